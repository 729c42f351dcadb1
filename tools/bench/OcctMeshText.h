// Reads the triangulations of an Open CASCADE face back from the text BRepTools::Write gives (format version 3):
// Debian's Open CASCADE 7.6.3 cannot compile Poly_Triangulation.hxx.
#pragma once

#include <gp_Pnt.hxx>

#include <array>
#include <cstddef>
#include <vector>

class TopoDS_Face;

struct OcctMesh {
    std::vector<gp_Pnt> points;
    std::vector<std::array<std::size_t, 3>> triangles; // 0-based indices into points
};

// Appends the face's triangulations to the mesh, their indices shifted past the points already there. False at a
// malformed triangulation (what was read before it stays).
bool AppendOcctMesh(const TopoDS_Face& face, OcctMesh& mesh);
