// The host mesh count operations with the arrays they make the host allocate counted in the import's budget.
#pragma once

#include <cstdint>

class HostMesh;
class KvRepresentationItem;

// Bytes of the arrays a host mesh holds, from its counts and the arrays it has; texture coordinates, which carry no
// count of their own, are left out (AllocateMeshTextureCoordinates counts them).
std::uint64_t HostMeshArrayBytes(const HostMesh& mesh);

// Whether a mesh of these arrays fits the running import's budget, the scene's reserve kept back (true outside an
// import). Asked before a large mesh is made, so that a mesh that cannot fit is never started.
bool HostMeshFitsImportBudget(std::uint64_t bytes);

// A mesh the item does not get because it would pass the running import's budget: counted, and reported while the
// reports are few.
void ReportMeshSkippedForMemory(const KvRepresentationItem* item);

// The mesh operations of the same names (slots 67, 69 to 74, 76, 77, 79, 82, 100): each counts the bytes its arrays
// grew by in the thread's import budget (a host that refuses adds nothing).
void AllocateMeshLines(HostMesh* mesh, std::uint32_t n, int perLine, int keep);
void AllocateMeshLineColours(HostMesh* mesh);
void AllocateMeshPositions(HostMesh* mesh, std::uint32_t n, int keep);
void AllocateMeshTextureCoordinates(HostMesh* mesh, std::uint32_t n, int keep);
void AllocateMeshNormals(HostMesh* mesh, std::uint32_t n, int keep);
void AllocateMeshColours(HostMesh* mesh, std::uint32_t n, int keep);
void AllocateMeshTriangles(HostMesh* mesh, std::uint32_t n, int perTriangle, int keep);
void UseMeshTextureIndices(HostMesh* mesh, int on, int keep);
void UseMeshNormalIndices(HostMesh* mesh, int on, int keep);
void UseMeshColourIndices(HostMesh* mesh, int on, int keep);
void AllocateMeshTriangleMaterials(HostMesh* mesh);
void AllocateMeshTriangleColours(HostMesh* mesh);
void AllocateMeshColourAlpha(HostMesh* mesh);
// Releases a reference to the mesh (slot 2); when that was the last one, the host has destroyed the mesh and its
// arrays leave the budget.
void ReleaseCountedMesh(HostMesh* mesh);
// The copy operation (slot 25); the copy's arrays are counted (its texture coordinates as one pair a point). Null,
// as a host that cannot copy answers, when the copy with a material a triangle would pass the budget less a small
// reserve kept for the kernel.
HostMesh* CopyMesh(HostMesh* mesh, int mode);
// The scene build copies a mesh the tessellation callback made to give its triangles their materials: the copy is
// counted as expected from now on, so that the faces tessellated after it leave room for it.
void ExpectColouredCopy(const HostMesh& mesh);
