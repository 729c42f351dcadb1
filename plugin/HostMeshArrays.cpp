/*
 * Runs the host's mesh allocations and charges what they take to the current import budget. Most
 * wrappers go through CountGrowth, which measures the mesh with HostMeshArrayBytes before and
 * after the host's call; texture coordinates are counted separately. ExpectColouredCopy announces
 * a later copy, CopyMesh checks and charges it, and ReleaseCountedMesh gives bytes back with the
 * last reference. Without a budget the host's operations still run and nothing is counted.
 */
#include "plugin/HostMeshArrays.h"

#include "KvKernel/base/KvImportBudget.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "platform/hostapi/HostObjects.h"

#include <initializer_list>

namespace {

// Each is 12 bytes. Their 64-bit type carries the products with the mesh's counts in 64 bits.
constexpr std::uint64_t kTriple = 3 * sizeof(float);
constexpr std::uint64_t kIndexTriple = 3 * sizeof(std::uint32_t);

// The growth of the mesh's arrays across one operation goes into the budget; a shrink gives nothing back, as the
// host may keep what it had.
template <class Operation> void CountGrowth(HostMesh* mesh, Operation&& operation) {
    // Measuring the arrays themselves, not the request, is what makes a refused allocation cost
    // nothing. Growing the positions from 100 to 150 points adds 600 bytes.
    const std::uint64_t before = HostMeshArrayBytes(*mesh);
    operation();
    const std::uint64_t after = HostMeshArrayBytes(*mesh);
    if (KvImportBudget* budget = GetImportBudget(); budget && after > before)
        budget->AddHostBytes(after - before);
}

} // namespace

// An array that is absent adds nothing, whatever its count says. Four points and two triangles
// with no other arrays make 48 + 24 = 72 bytes.
std::uint64_t HostMeshArrayBytes(const HostMesh& mesh) {
    std::uint64_t bytes = 0;
    if (mesh.positions)
        bytes += kTriple * mesh.pointCount;
    if (mesh.normals)
        bytes += kTriple * mesh.normalCount;
    if (mesh.colours)
        bytes += kTriple * mesh.colourCount;
    if (mesh.colourAlpha)
        bytes += sizeof(float) * std::uint64_t(mesh.colourCount);
    // These four arrays have no counts of their own; each holds three indices for every triangle.
    for (const std::uint32_t* indices :
         {mesh.triangles, mesh.triangleTextureIndices, mesh.triangleNormalIndices, mesh.triangleColourIndices})
        if (indices)
            bytes += kIndexTriple * mesh.triangleCount;
    if (mesh.triangleColours)
        bytes += kTriple * mesh.triangleCount;
    if (mesh.triangleMaterials)
        bytes += sizeof(HostMaterial*) * std::uint64_t(mesh.triangleCount);
    if (mesh.lines)
        bytes += 2 * sizeof(std::uint32_t) * std::uint64_t(mesh.lineCount);
    if (mesh.lineColours)
        bytes += kTriple * mesh.lineCount;
    return bytes;
}

bool HostMeshFitsImportBudget(std::uint64_t bytes) {
    return ImportBudgetFitsOptionalWork(bytes);
}

void ReportMeshSkippedForMemory(const KvRepresentationItem* item) {
    KvImportBudget* budget = GetImportBudget();
    if (!budget)
        return;
    // Counted before the reporting limit is tested, so the total includes the meshes that get no
    // message.
    budget->CountSkippedMesh();
    if (!budget->IsSkipReportedEach())
        return;
    // A null item, a null name and an empty name are all reported as unnamed.
    const char16_t* name = item ? item->GetName() : nullptr;
    GetReportTable().printWarning(nullptr, u"Not enough memory within the import's ceiling: \"%s\" gets no mesh\n",
                                  name && *name ? name : u"(unnamed)");
}

void AllocateMeshLines(HostMesh* mesh, std::uint32_t n, int perLine, int keep) {
    CountGrowth(mesh, [&] { mesh->AllocateLines(n, perLine, keep); });
}

void AllocateMeshLineColours(HostMesh* mesh) {
    CountGrowth(mesh, [&] { mesh->AllocateLineColours(); });
}

void AllocateMeshPositions(HostMesh* mesh, std::uint32_t n, int keep) {
    CountGrowth(mesh, [&] { mesh->AllocatePositions(n, keep); });
}

void AllocateMeshTextureCoordinates(HostMesh* mesh, std::uint32_t n, int keep) {
    mesh->AllocateTextureCoordinates(n, keep);
    // HostMeshArrayBytes cannot see this array, so no growth can be measured: each successful call
    // adds the full 8 bytes for every pair.
    if (KvImportBudget* budget = GetImportBudget(); budget && mesh->textureCoordinates)
        budget->AddHostBytes(2 * sizeof(float) * std::uint64_t(n));
}

void AllocateMeshNormals(HostMesh* mesh, std::uint32_t n, int keep) {
    CountGrowth(mesh, [&] { mesh->AllocateNormals(n, keep); });
}

void AllocateMeshColours(HostMesh* mesh, std::uint32_t n, int keep) {
    CountGrowth(mesh, [&] { mesh->AllocateColours(n, keep); });
}

void AllocateMeshTriangles(HostMesh* mesh, std::uint32_t n, int perTriangle, int keep) {
    CountGrowth(mesh, [&] { mesh->AllocateTriangles(n, perTriangle, keep); });
}

void UseMeshTextureIndices(HostMesh* mesh, int on, int keep) {
    CountGrowth(mesh, [&] { mesh->UseTextureIndices(on, keep); });
}

void UseMeshNormalIndices(HostMesh* mesh, int on, int keep) {
    CountGrowth(mesh, [&] { mesh->UseNormalIndices(on, keep); });
}

void UseMeshColourIndices(HostMesh* mesh, int on, int keep) {
    CountGrowth(mesh, [&] { mesh->UseColourIndices(on, keep); });
}

void AllocateMeshTriangleMaterials(HostMesh* mesh) {
    CountGrowth(mesh, [&] { mesh->AllocateTriangleMaterials(); });
}

void AllocateMeshTriangleColours(HostMesh* mesh) {
    CountGrowth(mesh, [&] { mesh->AllocateTriangleColours(); });
}

void AllocateMeshColourAlpha(HostMesh* mesh) {
    CountGrowth(mesh, [&] { mesh->AllocateColourAlpha(); });
}

HostMesh* CopyMesh(HostMesh* mesh, int mode) {
    KvImportBudget* budget = GetImportBudget();
    std::uint64_t bytes = HostMeshArrayBytes(*mesh);
    if (mesh->textureCoordinates)
        bytes += 2 * sizeof(float) * std::uint64_t(mesh->pointCount);
    // A copy is made for the scene build: it may take the reserve kept for it, not the last of the ceiling, which
    // the kernel's own work needs.
    const std::uint64_t coloured = bytes + sizeof(HostMaterial*) * std::uint64_t(mesh->triangleCount);
    // One thirty-second of the ceiling has to stay free after the copy: 32 MB when the ceiling is
    // 1 GB.
    if (budget && !budget->Fits(coloured, budget->GetCeiling() / 32))
        return nullptr;
    HostMesh* copy = mesh->Copy(mode);
    if (budget && copy) {
        // The difference in brackets is the share of the texture coordinates, which the
        // measurement of the copy leaves out.
        budget->AddHostBytes(HostMeshArrayBytes(*copy) + (bytes - HostMeshArrayBytes(*mesh)));
        budget->MeetExpectedHostBytes(coloured);
    }
    return copy;
}

void ExpectColouredCopy(const HostMesh& mesh) {
    if (KvImportBudget* budget = GetImportBudget())
        budget->ExpectHostBytes(HostMeshArrayBytes(mesh) + sizeof(HostMaterial*) * std::uint64_t(mesh.triangleCount));
}

void ReleaseCountedMesh(HostMesh* mesh) {
    // Measured before the release, because the mesh may no longer exist after it.
    const std::uint64_t bytes = HostMeshArrayBytes(*mesh);
    // While others still hold the mesh its arrays stay in memory, so the bytes remain charged.
    if (mesh->Release() == 0)
        if (KvImportBudget* budget = GetImportBudget())
            budget->ReturnHostBytes(bytes);
}
