// Small pieces the markup mesh builders share: host meshes sized by count operations that the host may refuse,
// packed colours and the colour list of a stream.
#pragma once

#include <cstdint>
#include <vector>

class HostMesh;

// A new "j5_mesh" from the running import's context; null without a context or when the host gives none.
HostMesh* MakeMarkupHostMesh();

// Count operations that check the host took them: false when the host left the arrays short.
bool AllocateMeshPositions(HostMesh* mesh, std::uint32_t points);
bool AllocateMeshLines(HostMesh* mesh, std::uint32_t lines);
bool AllocateMeshTriangles(HostMesh* mesh, std::uint32_t triangles);
bool AllocateMeshColours(HostMesh* mesh, std::uint32_t colours);

// Gives every line of the mesh the first line colour of the other mesh, when that has line colours; with
// allocate the mesh's line colours are made first (AllocateLineColours).
void ColourLinesLike(HostMesh* mesh, const HostMesh* from, bool allocate);

// Releases the mesh when there is one and clears the pointer.
void ReleaseMesh(HostMesh*& mesh);

// The red, green and blue of a packed 0x00BBGGRR colour, each / 255.
void UnpackColour(std::uint32_t packed, float out[3]);

// Distinct packed colours in order of first use.
class MarkupColourList {
public:
    void Add(std::uint32_t packed);
    // The position of the colour in the list; 0 when absent.
    std::uint32_t IndexOf(std::uint32_t packed) const;
    const std::vector<std::uint32_t>& Colours() const { return m_colours; }

private:
    std::vector<std::uint32_t> m_colours;
};

// Gives the mesh the list's colours (AllocateColours); false when the host refuses.
bool FillMeshColours(HostMesh* mesh, const MarkupColourList& list);
