/*
 * Turns a FreeType outline into polygons, and polygons into triangles, as two separate steps with
 * the contour list between them. FlattenOutline lets FreeType walk the outline and call the move,
 * line and curve functions, which share a FlattenState through the user pointer. Triangulate feeds
 * the polygons to the GLU tessellator, whose callbacks collect vertex numbers in a TessState. The
 * mesh is touched after the tessellator has finished, so a failed run adds nothing to it.
 */
#include "platform/vyxutils/GlyphTessellator.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <GL/glu.h>

#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace {

// Reaches the outline callbacks as their user pointer. lastX and lastY hold the current point
// unscaled, because curve control points arrive unscaled too.
struct FlattenState {
    GlyphContours* contours;
    double scale;
    double lastX;
    double lastY;
};

// Needs a contour already opened by MoveTo, since back() on an empty list is undefined. Scaling
// happens here, after a curve point has been computed.
void AddPoint(FlattenState& s, double x, double y) {
    s.contours->back().push_back(x * s.scale);
    s.contours->back().push_back(y * s.scale);
    s.lastX = x;
    s.lastY = y;
}

int MoveTo(const FT_Vector* to, void* user) {
    FlattenState& s = *static_cast<FlattenState*>(user);
    s.contours->emplace_back();
    AddPoint(s, to->x, to->y);
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    FlattenState& s = *static_cast<FlattenState*>(user);
    AddPoint(s, to->x, to->y);
    return 0;
}

// Evaluates the quadratic curve at even steps of t. From (0,0) with control (50,100) to (100,0),
// step 4 of 8 has t = 0.5 and gives (50,50).
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    FlattenState& s = *static_cast<FlattenState*>(user);
    // Copied first, because each AddPoint below moves lastX and lastY.
    const double x0 = s.lastX, y0 = s.lastY;
    // Starts at 1, as the start point is already in the contour. The last step has t exactly 1, so
    // the end point comes out without rounding.
    for (int i = 1; i <= GlyphTessellator::kBezierSegments; ++i) {
        const double t = double(i) / GlyphTessellator::kBezierSegments, u = 1.0 - t;
        AddPoint(s, u * u * x0 + 2 * u * t * control->x + t * t * to->x,
                 u * u * y0 + 2 * u * t * control->y + t * t * to->y);
    }
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    FlattenState& s = *static_cast<FlattenState*>(user);
    const double x0 = s.lastX, y0 = s.lastY;
    for (int i = 1; i <= GlyphTessellator::kBezierSegments; ++i) {
        const double t = double(i) / GlyphTessellator::kBezierSegments, u = 1.0 - t;
        // These weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        AddPoint(s, a * x0 + b * c1->x + c * c2->x + d * to->x, a * y0 + b * c1->y + c * c2->y + d * to->y);
    }
    return 0;
}

// What the tessellator's callbacks fill.
struct TessState {
    std::deque<std::array<GLdouble, 3>> vertices; // stable addresses for the tessellator
    std::vector<std::uint32_t> corners;
    bool failed = false;
};

void TessBegin(GLenum, void*) {}
void TessEnd(void*) {}
void TessEdgeFlag(GLboolean, void*) {}

// vertex is not an address but a 1-based number, so number 1 becomes index 0 in
// TessState::vertices.
void TessVertex(void* vertex, void* user) {
    TessState& s = *static_cast<TessState*>(user);
    s.corners.push_back(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(vertex) - 1));
}

// Called where edges cross or points merge. The new vertex goes behind the existing ones, and the
// size after the push is its 1-based number: with 10 vertices present it gets number 11, index 10.
void TessCombine(GLdouble coords[3], void* [4], GLfloat[4], void** out, void* user) {
    TessState& s = *static_cast<TessState*>(user);
    s.vertices.push_back({coords[0], coords[1], 0.0});
    *out = reinterpret_cast<void*>(static_cast<std::uintptr_t>(s.vertices.size()));
}

void TessError(GLenum, void* user) {
    static_cast<TessState*>(user)->failed = true;
}

} // namespace

bool GlyphTessellator::FlattenOutline(const void* outline, double scale, GlyphContours& contours) {
    // Zeroed shift and delta make FreeType hand over the coordinates unchanged.
    FT_Outline_Funcs funcs = {};
    funcs.move_to = &MoveTo;
    funcs.line_to = &LineTo;
    funcs.conic_to = &ConicTo;
    funcs.cubic_to = &CubicTo;
    FlattenState state = {&contours, scale, 0.0, 0.0};
    const std::size_t first = contours.size();
    FT_Outline* o = const_cast<FT_Outline*>(static_cast<const FT_Outline*>(outline));
    if (FT_Outline_Decompose(o, &funcs, &state) != 0)
        return false;
    // The decomposition ends each contour on its first point again: drop the repeat.
    for (std::size_t c = first; c < contours.size(); ++c) {
        std::vector<double>& p = contours[c];
        const std::size_t n = p.size();
        // Exact comparison works because both ends are the same integer point times the same
        // scale. A square arrives as 5 points, 10 numbers, and is cut to 8.
        if (n >= 4 && p[0] == p[n - 2] && p[1] == p[n - 1])
            p.resize(n - 2);
    }
    return true;
}

bool GlyphTessellator::Triangulate(const GlyphContours& contours, GlyphMesh& mesh) {
    TessState state;
    for (const std::vector<double>& c : contours)
        for (std::size_t i = 0; i + 1 < c.size(); i += 2)
            state.vertices.push_back({c[i], c[i + 1], 0.0});
    if (state.vertices.empty())
        return true;
    GLUtesselator* tess = gluNewTess();
    if (!tess)
        return false;
    using Callback = void (*)();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<Callback>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<Callback>(&TessEnd));
    // An edge-flag callback makes the tessellator hand out separate triangles only (no strips or fans).
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&TessEdgeFlag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&TessError));
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess, &state);
    std::size_t next = 0;
    for (const std::vector<double>& c : contours) {
        // Fewer than three points enclose no area. Their numbers are still counted, or later
        // contours would be paired with the wrong vertices.
        if (c.size() < 6) {
            next += c.size() / 2;
            continue;
        }
        gluTessBeginContour(tess);
        for (std::size_t i = 0; i + 1 < c.size(); i += 2) {
            ++next;
            // Vertex data carry the 1-based vertex number, so that none is null.
            gluTessVertex(tess, state.vertices[next - 1].data(), reinterpret_cast<void*>(next));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    if (state.failed || state.corners.size() % 3 != 0)
        return false;

    // Only the vertices that triangles use go to the mesh.
    std::unordered_map<std::uint32_t, std::uint32_t> renumber;
    // New vertices are numbered after those already in mesh. With 4 there, corners 7, 2, 7 become
    // indices 4, 5, 4.
    const std::uint32_t base = static_cast<std::uint32_t>(mesh.xy.size() / 2);
    for (std::uint32_t v : state.corners) {
        auto it = renumber.find(v);
        if (it == renumber.end()) {
            it = renumber.emplace(v, base + static_cast<std::uint32_t>(renumber.size())).first;
            mesh.xy.push_back(static_cast<float>(state.vertices[v][0]));
            mesh.xy.push_back(static_cast<float>(state.vertices[v][1]));
        }
        mesh.indices.push_back(it->second);
    }
    return true;
}
