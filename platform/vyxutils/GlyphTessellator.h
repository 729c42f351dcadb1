// Glyph outlines to filled triangles: Bezier flattening and the GLU tessellator under the non-zero rule.
#pragma once

#include <cstdint>
#include <vector>

// Flat 2D triangles: vertices (x, y) and three indices per triangle.
struct GlyphMesh {
    std::vector<float> xy;
    std::vector<std::uint32_t> indices;
};

// Closed polygons in 2D, each a list of (x, y) pairs without the closing repeat of the first point.
using GlyphContours = std::vector<std::vector<double>>;

class GlyphTessellator {
public:
    // Segments per quadratic or cubic Bezier arc.
    static constexpr int kBezierSegments = 8;

    // Flattens a FreeType outline (FT_Outline*, passed untyped so that the header needs no FreeType) into
    // contours, every coordinate multiplied by scale. False when FreeType rejects the outline.
    static bool FlattenOutline(const void* outline, double scale, GlyphContours& contours);

    // Triangulates the region that the contours enclose with non-zero winding; holes come out as holes.
    // Appends to mesh; false (mesh unchanged) when the tessellator reports an error.
    static bool Triangulate(const GlyphContours& contours, GlyphMesh& mesh);
};
