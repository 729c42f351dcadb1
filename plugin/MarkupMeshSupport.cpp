/*
 * Wraps the host's mesh allocations so that the markup builders get a plain yes or no before they
 * write into the arrays. A builder collects its colours in a MarkupColourList, sizes the mesh, and
 * fills the colour table from the list; the position of a colour in the list is then the index its
 * triangles carry.
 */
#include "plugin/MarkupMeshSupport.h"

#include "platform/hostapi/HostObjects.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/ImportContext.h"

#include <algorithm>

HostMesh* MakeMarkupHostMesh() {
    HostImportContext* context = GetImportContext();
    if (!context)
        return nullptr;
    HostGeometry* geometry = context->MakeObject("j5_mesh");
    // The context hands out a general geometry; one that is not a HostMesh is released here, as
    // the caller gets null and could not do it.
    HostMesh* mesh = dynamic_cast<HostMesh*>(geometry);
    if (!mesh && geometry)
        geometry->Release();
    return mesh;
}

bool AllocateMeshPositions(HostMesh* mesh, std::uint32_t points) {
    AllocateMeshPositions(mesh, points, 1);
    // Success is judged by the count and the array left in the mesh. A request for zero entries
    // succeeds without an array.
    return mesh->pointCount == points && (points == 0 || mesh->positions);
}

bool AllocateMeshLines(HostMesh* mesh, std::uint32_t lines) {
    AllocateMeshLines(mesh, lines, 2, 1);
    if (mesh->lineCount != lines || (lines != 0 && !mesh->lines))
        return false;
    AllocateMeshLineColours(mesh);
    return lines == 0 || mesh->lineColours;
}

bool AllocateMeshTriangles(HostMesh* mesh, std::uint32_t triangles) {
    AllocateMeshTriangles(mesh, triangles, 3, 1);
    if (mesh->triangleCount != triangles || (triangles != 0 && !mesh->triangles))
        return false;
    // Colour indices are requested only once the triangle count is confirmed.
    UseMeshColourIndices(mesh, 1, 1);
    return triangles == 0 || mesh->triangleColourIndices;
}

bool AllocateMeshColours(HostMesh* mesh, std::uint32_t colours) {
    AllocateMeshColours(mesh, colours, 1);
    return mesh->colourCount == colours && (colours == 0 || mesh->colours);
}

void ColourLinesLike(HostMesh* mesh, const HostMesh* from, bool allocate) {
    if (!from->lineColours || from->lineCount == 0)
        return;
    if (allocate || !mesh->lineColours)
        AllocateMeshLineColours(mesh);
    // Just the first three floats of the source are used, so a source with lines of several
    // colours gives its first line's colour to all.
    for (std::uint32_t i = 0; mesh->lineColours && i < mesh->lineCount; ++i)
        for (int k = 0; k < 3; ++k)
            mesh->lineColours[3 * i + k] = from->lineColours[k];
}

void ReleaseMesh(HostMesh*& mesh) {
    if (mesh)
        ReleaseCountedMesh(mesh);
    mesh = nullptr;
}

// Red sits in the low byte: 0x000080FF gives 1.0, about 0.502 (128 / 255) and 0.
void UnpackColour(std::uint32_t packed, float out[3]) {
    out[0] = static_cast<float>((packed & 0xFF) / 255.0);
    out[1] = static_cast<float>(((packed >> 8) & 0xFF) / 255.0);
    out[2] = static_cast<float>(((packed >> 16) & 0xFF) / 255.0);
}

void MarkupColourList::Add(std::uint32_t packed) {
    if (std::find(m_colours.begin(), m_colours.end(), packed) == m_colours.end())
        m_colours.push_back(packed);
}

std::uint32_t MarkupColourList::IndexOf(std::uint32_t packed) const {
    const auto it = std::find(m_colours.begin(), m_colours.end(), packed);
    // Absent and first colour both answer 0, so a caller that must tell them apart has to Add the
    // colour beforehand.
    return it == m_colours.end() ? 0 : static_cast<std::uint32_t>(it - m_colours.begin());
}

bool FillMeshColours(HostMesh* mesh, const MarkupColourList& list) {
    const std::uint32_t n = static_cast<std::uint32_t>(list.Colours().size());
    if (!AllocateMeshColours(mesh, n))
        return false;
    // The order of the list is kept, which is what makes IndexOf valid as an index into the mesh's
    // colours.
    for (std::uint32_t i = 0; i < n; ++i)
        UnpackColour(list.Colours()[i], mesh->colours + 3 * i);
    return true;
}
