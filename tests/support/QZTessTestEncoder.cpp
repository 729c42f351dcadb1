/*
 * Turns a triangle mesh into the arrays of a compressed tessellation and writes those arrays as
 * bits. The encoder merges triangle sides into edges, starts from seed triangles and grows across
 * edges kept on a stack, appending vertices, normals, colours and texture coordinates as it
 * reaches each triangle. It keeps points, normals and (u, v) pairs as rebuilt from their rounded
 * values and computes later ones from those, so the order of the walk and of the appends is part
 * of the encoding. The header writer puts out the finished arrays field by field and can stop at a
 * named field. Two small generators supply a cube and a flat grid.
 */
#include "tests/support/QZTessTestEncoder.h"

#include "tests/support/QZTestCoding.h"
#include "tests/support/QZTestVectors.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

using namespace qzvec;

// 2^-23, the machine epsilon of float. Lengths below it count as zero, and UVDiffer scales it by
// the size of the values compared.
constexpr double kEpsilon = 1.1920928955078125e-7;
constexpr double kHalfPi = 1.5707963267948966;

[[noreturn]] void Fail(const char* what) {
    throw std::runtime_error(std::string("QZ test encoder: ") + what);
}

// Y and Z for an X of a triangle without a normal, as the decoder makes them.
void Fallback(const Vec& x, Vec& y, Vec& z) {
    // Crossing with the y axis fails when x lies along it, so the z axis is tried next: for x =
    // (0, 2, 0) the result is y = (0, 0, 1) and z = (1, 0, 0). The returned y stays the coordinate
    // axis chosen, even where x is not perpendicular to it.
    const Vec unit = Unit(x);
    y = {0, 1, 0};
    z = Cross(unit, y);
    // Compares a squared length: 1e-12 means the sine of the angle between the two unit vectors is
    // below 1e-6.
    if (Dot(z, z) < 1e-12) {
        y = {0, 0, 1};
        z = Cross(unit, y);
        if (Dot(z, z) < 1e-12)
            Fail("no fallback frame");
    }
    if (Length(z) >= kEpsilon)
        z = Unit(z);
}

double Angle(const Vec& u, const Vec& v) {
    double c = Dot(Unit(u), Unit(v));
    // Rounding can push the dot product of unit vectors slightly past 1, for which acos returns
    // NaN.
    c = std::max(-1.0, std::min(1.0, c));
    return std::acos(c);
}

// The frame quantised normals are relative to.
void TriangleFrame(const Vec& p0, const Vec& p1, const Vec& p2, bool flip, Vec& x, Vec& y, Vec& z) {
    Vec ea = Sub(p1, p0), eb = Sub(p2, p0), ec = Sub(p2, p1);
    if (Length(ea) < kEpsilon || Length(eb) < kEpsilon || Length(ec) < kEpsilon)
        Fail("triangle edge too short for a normal frame");
    ea = Unit(ea);
    eb = Unit(eb);
    ec = Unit(ec);
    // How far the angles at p0, p1 and p2 are from a right angle. The corner nearest to 90 degrees
    // supplies the two edges of the frame, which keeps their cross product well away from zero.
    const double d0 = std::fabs(Angle(ea, eb) - kHalfPi);
    const double d1 = std::fabs(Angle(ec, Neg(ea)) - kHalfPi);
    const double d2 = std::fabs(Angle(Neg(eb), Neg(ec)) - kHalfPi);
    // p0 wins only when strictly best; between the others a tie goes to p2. The order of these
    // tests matters, because the stored angles mean nothing without the same frame. For (0,0,0),
    // (1,0,0), (0,1,0) p0 wins and x, y, z are the coordinate axes.
    if (d1 > d0 && d2 > d0) {
        x = ea;
        z = Cross(ea, eb);
    } else if (d2 > d1) {
        x = ec;
        z = Cross(ea, ec);
    } else {
        x = Neg(eb);
        z = Cross(eb, ec);
    }
    if (Length(z) < kEpsilon)
        Fallback(x, y, z);
    else
        z = Unit(z);
    // Negated before y is derived from it, so y turns over too and the frame stays right-handed,
    // while x is unchanged.
    if (flip)
        z = Neg(z);
    y = Cross(z, x);
    if (Length(y) < kEpsilon)
        Fallback(x, y, z);
    else
        y = Unit(y);
}

bool UVDiffer(double a, double b) {
    // The margin grows with the values: about 1.2e-7 near 0 and 1.2e-4 near 1000.
    return std::fabs(a - b) > (std::max(std::fabs(a), std::fabs(b)) + 1.0) * kEpsilon;
}

// A repeat is recognised by exact equality with the wanted normal, while everything computed
// further uses the decoded one.
struct Own {
    Vec wanted;  // the mesh's normal
    Vec decoded; // what the decoder makes of its angles
};

// What one decoded point has stored so far. The flag for several normals is fixed at the first
// corner; the list keeps the order of writing, on which the back references of CornerNormal rest.
struct VertexNormals {
    bool used = false;
    bool several = false;
    std::vector<Own> own;
};

// The slots hold triangle numbers in decoding order, not mesh order, with -1 for empty. The count
// may pass 2 on a non-manifold edge while the slots keep the first two. The pushed flag is not
// cleared when the edge is popped, so an edge enters the stack at most once.
struct EdgeState {
    std::int32_t slots[2] = {-1, -1};
    std::uint32_t count = 0;
    bool pushed = false;
};

// Good for one Run, since the state only grows. It refers to the mesh and options without copying
// them, so both must outlive it.
class Encoder {
public:
    Encoder(const QZTestMesh& mesh, const QZTestEncodeOptions& options) : m_mesh(mesh), m_options(options) {}

    QZTestEncoding Run();

private:
    std::uint32_t EdgeOf(std::uint32_t triangle, std::uint32_t u, std::uint32_t v) const;
    // The other triangle of a manifold edge, or -1.
    std::int64_t Across(std::uint32_t edge, std::uint32_t triangle) const;
    std::uint32_t LocalCorner(std::uint32_t triangle, std::uint32_t point) const;
    std::uint32_t Vertex(std::uint32_t meshVertex, const Vec* seedBase, const Vec* m, const Vec* o, std::uint32_t lo,
                         std::uint32_t hi);
    void Triangle(std::uint32_t triangle, std::uint32_t lo, std::uint32_t hi, std::uint32_t added,
                  const std::array<std::uint32_t, 3>& corners, std::uint32_t loNew, std::uint32_t hiNew);
    Vec CornerNormal(std::uint32_t point, const Vec& wanted, const Vec& p0, const Vec& p1, const Vec& p2);
    Vec OwnNormal(const Vec& wanted, const Vec& p0, const Vec& p1, const Vec& p2);
    void TriangleUV(std::uint32_t triangle, const std::array<std::uint32_t, 3>& corners);
    void AddSlot(std::uint32_t edge, std::int32_t triangle);
    bool ShouldPush(std::uint32_t edge, std::uint32_t triangle) const;

    const QZTestMesh& m_mesh;
    const QZTestEncodeOptions& m_options;
    QZTestEncoding m_out;
    // An alias into the result: whatever the methods append to h is returned as part of m_out.
    QZTestHeader& h = m_out.header;

    // Indexed by mesh triangle, as is m_visited; m_edgeTriangles, m_edgeEnds and m_edges share the
    // edge number.
    std::vector<std::array<std::uint32_t, 3>> m_triangleEdges;
    std::vector<std::vector<std::uint32_t>> m_edgeTriangles;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_edgeEnds; // mesh vertices, lower first
    std::vector<EdgeState> m_edges;
    std::vector<bool> m_visited;
    // From mesh vertex to decoded point, -1 until the vertex is written. The result's
    // meshVertexOfPoint is the inverse.
    std::vector<std::int64_t> m_pointOfVertex;
    // Positions as rebuilt from the rounded steps; all later bases and frames are taken from here,
    // not from the mesh.
    std::vector<Vec> m_decoded;
    std::vector<std::array<std::uint32_t, 3>> m_corners; // by decoded triangle, corner-list order
    std::vector<std::uint32_t> m_stack;
    std::vector<VertexNormals> m_normals;
    std::vector<bool> m_several; // by mesh vertex
    std::vector<bool> m_faceKnown;
    std::vector<Vec> m_faceNormal;
    // By option entry: whether its first triangle, which writes a line value, has been met.
    std::vector<bool> m_entrySeen;
    // By decoded point: the (u, v) the mesh wants and what the decoder holds for it.
    std::vector<std::vector<std::array<double, 4>>> m_uv;
    bool m_originSet = false;
    // Triangles finished so far, which is also the number the next one gets in decoding order.
    std::uint32_t m_triangleCount = 0;
};

// Takes mesh vertices in either order; the ends are stored lower first, so the pair is sorted
// before the search.
std::uint32_t Encoder::EdgeOf(std::uint32_t triangle, std::uint32_t u, std::uint32_t v) const {
    const auto& t = m_mesh.triangles[triangle].v;
    const std::uint32_t lo = std::min(u, v), hi = std::max(u, v);
    for (std::uint32_t e : m_triangleEdges[triangle]) {
        if (m_edgeEnds[e].first == lo && m_edgeEnds[e].second == hi)
            return e;
    }
    (void)t;
    Fail("edge not in its triangle");
}

std::int64_t Encoder::Across(std::uint32_t edge, std::uint32_t triangle) const {
    const auto& list = m_edgeTriangles[edge];
    // A border edge has one triangle and a non-manifold edge three or more. Growth crosses
    // neither, so triangles beyond them are reached over another edge or from a new seed.
    if (list.size() != 2)
        return -1;
    return list[0] == triangle ? list[1] : list[0];
}

// Maps a decoded point back to its place in the mesh triangle, because normals, colours and (u, v)
// pairs are stored in mesh corner order while the encoding has its own.
std::uint32_t Encoder::LocalCorner(std::uint32_t triangle, std::uint32_t point) const {
    const auto& t = m_mesh.triangles[triangle].v;
    for (std::uint32_t j = 0; j < 3; ++j) {
        if (t[j] == m_out.meshVertexOfPoint[point])
            return j;
    }
    Fail("corner not in its triangle");
}

void Encoder::AddSlot(std::uint32_t edge, std::int32_t triangle) {
    EdgeState& s = m_edges[edge];
    if (s.count < 2)
        s.slots[s.count] = triangle;
    ++s.count;
}

// The far triangle must exist, be the only other one and still be unvisited. The caller has
// already marked its own triangle as visited.
bool Encoder::ShouldPush(std::uint32_t edge, std::uint32_t triangle) const {
    if (m_edges[edge].pushed)
        return false;
    const std::int64_t other = Across(edge, triangle);
    return other >= 0 && !m_visited[static_cast<std::size_t>(other)];
}

// Returns the decoded point number of a mesh vertex, writing the vertex if it is new. With a seed
// base the offsets run along the coordinate axes; with a null one, m and o must be given and the
// offsets are taken in a frame on the edge (lo, hi). Exactly one reuse flag is appended either
// way.
std::uint32_t Encoder::Vertex(std::uint32_t meshVertex, const Vec* seedBase, const Vec* m, const Vec* o,
                              std::uint32_t lo, std::uint32_t hi) {
    // A known vertex costs a flag and its number; no coordinates are stored and no frame is
    // computed.
    if (m_pointOfVertex[meshVertex] >= 0) {
        h.reuseFlags.push_back(true);
        h.reusedIndexes.push_back(static_cast<std::uint32_t>(m_pointOfVertex[meshVertex]));
        ++m_out.reusedVertices;
        return static_cast<std::uint32_t>(m_pointOfVertex[meshVertex]);
    }
    h.reuseFlags.push_back(false);
    const double t = h.tolerance;
    const Vec& target = m_mesh.points[meshVertex];
    const auto quantise = [&](double d) {
        // With a tolerance of 0.01 an offset of 0.237 becomes 24 steps and comes back as 0.24. The
        // limit keeps the cast to 32 bits defined.
        const double q = std::round(d / t);
        if (std::fabs(q) > 2147483647.0)
            Fail("coordinate too far for the tolerance");
        return static_cast<std::int32_t>(q);
    };
    Vec p;
    if (seedBase) {
        Vec base = *seedBase;
        if (!m_originSet) {
            m_originSet = true;
            // The first vertex of the walk becomes the origin, rounded to float. The steps below
            // then carry only the rounding error, which is 0 steps when it is under half the
            // tolerance. Older versions keep the base passed in.
            if (h.version >= 7031) {
                for (int i = 0; i < 3; ++i)
                    h.origin[i] = static_cast<float>(target[i]);
                base = {h.origin[0], h.origin[1], h.origin[2]};
            }
        }
        std::int32_t q[3];
        for (int i = 0; i < 3; ++i) {
            q[i] = quantise(target[i] - base[i]);
            h.coordinates.push_back(q[i]);
        }
        p = {base[0] + t * q[0], base[1] + t * q[1], base[2] + t * q[2]};
    } else {
        // The frame of the edge (lo, hi) with the old triangle's opposite corner o.
        Vec u = Sub(m_decoded[lo], m_decoded[hi]);
        if (Length(u) >= kEpsilon)
            u = Unit(u);
        Vec n = Cross(Sub(*o, *m), u);
        // The normal vanishes when o lies on the line of the edge. Then a direction perpendicular
        // to the edge is made from the y axis, or from the x axis for an edge along y.
        if (Length(n) >= kEpsilon) {
            n = Unit(n);
        } else {
            const Vec unit = Unit(u);
            n = Cross(unit, {0, 1, 0});
            if (Length(n) < kEpsilon)
                n = Cross(unit, {1, 0, 0});
            n = Unit(n);
        }
        Vec v = Cross(n, u);
        if (Length(v) < kEpsilon)
            Fail("degenerate edge frame");
        v = Unit(v);
        // Turns v toward the old triangle, and n with it so that the handedness stays. With lo
        // (1,0,0), hi (0,0,0) and o (0.5,1,0), v becomes (0,1,0) and n (0,0,1); a new vertex at
        // (0.5,-1,0) with tolerance 0.01 is then stored as 0, -100, 0.
        if (Dot(v, Sub(*m, *o)) > 0) {
            v = Neg(v);
            n = Neg(n);
        }
        const Vec d = Sub(target, *m);
        const std::int32_t q[3] = {quantise(Dot(d, u)), quantise(Dot(d, v)), quantise(Dot(d, n))};
        for (std::int32_t value : q)
            h.coordinates.push_back(value);
        const double x = t * q[0], y = t * q[1], z = t * q[2];
        // The brackets fix the order of the additions. Another grouping could change the last bits
        // of p, and later points are built on it.
        for (int i = 0; i < 3; ++i)
            p[i] = (((*m)[i] + x * u[i]) + y * v[i]) + z * n[i];
    }
    // Points are numbered in the order they are written. The four per-point lists below grow
    // together, so one number indexes them all.
    const std::uint32_t point = static_cast<std::uint32_t>(m_decoded.size());
    m_decoded.push_back(p);
    m_pointOfVertex[meshVertex] = point;
    m_out.meshVertexOfPoint.push_back(meshVertex);
    m_normals.emplace_back();
    m_uv.emplace_back();
    return point;
}

// Appends three sign bits and two angles, and returns the normal those rounded angles stand for,
// not the wanted one. The angle width must be 1 to 16 bits, since the steps are held in 16.
Vec Encoder::OwnNormal(const Vec& wanted, const Vec& p0, const Vec& p1, const Vec& p2) {
    Vec x, y, z;
    TriangleFrame(p0, p1, p2, false, x, y, z);
    bool orientation = false;
    // A normal on the far side of the triangle is measured in the flipped frame. Its z part is
    // then not negative, and angles from 0 to 90 degrees are enough.
    if (Dot(wanted, z) < 0) {
        orientation = true;
        TriangleFrame(p0, p1, p2, true, x, y, z);
    }
    // The clamp removes a negative z left by rounding or by a fallback frame, which would give a
    // negative angle B.
    const double cx = Dot(wanted, x), cy = Dot(wanted, y), cz = std::max(0.0, Dot(wanted, z));
    const double max = static_cast<double>((1u << h.angleBits) - 1);
    const double angleA = std::atan2(std::fabs(cy), std::fabs(cx));
    const double angleB = std::atan2(cz, std::hypot(cx, cy));
    // With 10 bits the full scale is 1023 for 90 degrees, so 30 degrees is stored as 341.
    const auto a = static_cast<std::uint16_t>(std::lround(angleA * max / kHalfPi));
    const auto b = static_cast<std::uint16_t>(std::lround(angleB * max / kHalfPi));
    h.normalBits.push_back(orientation);
    h.normalBits.push_back(cx < 0);
    h.normalBits.push_back(cy < 0);
    h.angles.push_back(a);
    h.angles.push_back(b);
    // Computed from the rounded integers, so the caller decides the triangle's side with the
    // normal that can be read back.
    const double da = a * kHalfPi / max, db = b * kHalfPi / max;
    const double dx = std::cos(da) * std::cos(db) * (cx < 0 ? -1 : 1);
    const double dy = std::sin(da) * std::cos(db) * (cy < 0 ? -1 : 1);
    const double dz = std::sin(db);
    return Unit(Add(Add(Scale(x, dx), Scale(y, dy)), Scale(z, dz)));
}

// Writes nothing for a later corner of a point with a single normal. The first corner writes the
// flag for several normals and then a normal; on a point with several, later corners write 1 and a
// back reference, or 0 and a new normal.
Vec Encoder::CornerNormal(std::uint32_t point, const Vec& wanted, const Vec& p0, const Vec& p1, const Vec& p2) {
    VertexNormals& state = m_normals[point];
    if (!state.used) {
        state.used = true;
        state.several = m_several[m_out.meshVertexOfPoint[point]];
        h.normalBits.push_back(state.several);
        state.own.push_back({wanted, OwnNormal(wanted, p0, p1, p2)});
        return state.own.back().decoded;
    }
    if (!state.several)
        return state.own.front().decoded;
    for (std::size_t j = 0; j < state.own.size(); ++j) {
        if (state.own[j].wanted == wanted) {
            const std::uint32_t m = static_cast<std::uint32_t>(state.own.size() - 1);
            const std::uint32_t index = m - static_cast<std::uint32_t>(j); // 0 names the most recent
            h.normalBits.push_back(true);
            // The smallest k of at least 1 with 2^(k-1) >= m, which has room for every index from
            // 0 to m. With three normals held m is 2 and k is 2; the oldest has index 2 and is
            // written low bit first as 0, 1.
            std::uint32_t k = 1;
            while ((std::uint64_t(1) << (k - 1)) < m)
                ++k;
            for (std::uint32_t i = 0; i < k; ++i)
                h.normalBits.push_back((index >> i) & 1u);
            return state.own[j].decoded;
        }
    }
    h.normalBits.push_back(false);
    state.own.push_back({wanted, OwnNormal(wanted, p0, p1, p2)});
    return state.own.back().decoded;
}

// Works in two passes: the three reuse bits come first, so that the mean of the reused pairs is
// known before a new pair is predicted from it.
void Encoder::TriangleUV(std::uint32_t triangle, const std::array<std::uint32_t, 3>& corners) {
    const auto& tri = m_mesh.triangles[triangle];
    std::array<double, 2> wanted[3];
    bool repeated[3] = {false, false, false};
    double meanU = 0, meanV = 0;
    std::uint32_t r = 0;
    for (int j = 0; j < 3; ++j) {
        wanted[j] = tri.uv[LocalCorner(triangle, corners[j])];
        const auto& list = m_uv[corners[j]];
        bool found = false;
        for (std::size_t i = 0; i < list.size() && !found; ++i) {
            // Matched by the mesh's exact values, while the mean uses the decoded ones in places 2
            // and 3. The index written is the position in this point's list, so entries must keep
            // their order.
            if (list[i][0] == wanted[j][0] && list[i][1] == wanted[j][1]) {
                h.uvReuseBits.push_back(true);
                h.uvReuseIndexes.push_back(static_cast<std::uint32_t>(i));
                meanU += list[i][2];
                meanV += list[i][3];
                ++r;
                found = repeated[j] = true;
            }
        }
        if (!found)
            h.uvReuseBits.push_back(false);
    }
    // With no reused pair the mean stays 0 and the first new pair is stored from there.
    if (r > 1) {
        meanU /= r;
        meanV /= r;
    }
    for (int j = 0; j < 3; ++j) {
        if (repeated[j])
            continue;
        double u, v;
        // A quantum of zero selects plain floats, which use no prediction and leave the mean
        // alone.
        if (h.uvQuantum == 0.0) {
            const float fu = static_cast<float>(wanted[j][0]), fv = static_cast<float>(wanted[j][1]);
            h.uvRawValues.push_back(fu);
            h.uvRawValues.push_back(fv);
            u = fu;
            v = fv;
        } else {
            const double qu = std::round((wanted[j][0] - meanU) / h.uvQuantum);
            const double qv = std::round((wanted[j][1] - meanV) / h.uvQuantum);
            h.uvQuantisedValues.push_back(static_cast<std::int32_t>(qu));
            h.uvQuantisedValues.push_back(static_cast<std::int32_t>(qv));
            u = static_cast<std::int32_t>(qu) * h.uvQuantum + meanU;
            v = static_cast<std::int32_t>(qv) * h.uvQuantum + meanV;
            // Each new pair joins the mean for the next one. With quantum 0.01 and u values 0.20,
            // 0.40, 0.60 the steps are 20, 20 and 30, since the mean goes from 0 to 0.20 and then
            // 0.30.
            meanU = (r * meanU + u) / (r + 1);
            meanV = (r * meanV + v) / (r + 1);
            ++r;
        }
        auto& list = m_uv[corners[j]];
        for (const auto& held : list) {
            // Two pairs that differ in the mesh can round to the same decoded pair. The list would
            // then hold two entries that cannot be told apart, so the mesh is refused for this
            // quantum.
            if (!UVDiffer(held[2], u) && !UVDiffer(held[3], v))
                Fail("a new (u, v) equal to one its vertex holds");
        }
        list.push_back({wanted[j][0], wanted[j][1], u, v});
    }
}

// Appends all per-triangle data of a triangle whose three points exist already, then pushes its
// open edges. The edges loNew and hiNew run from lo and hi to the added point. The caller must
// have entered the triangle in their slots under the current m_triangleCount, which goes up only
// at the end.
void Encoder::Triangle(std::uint32_t triangle, std::uint32_t lo, std::uint32_t hi, std::uint32_t added,
                       const std::array<std::uint32_t, 3>& corners, std::uint32_t loNew, std::uint32_t hiNew) {
    const auto& tri = m_mesh.triangles[triangle];
    const std::int32_t face = tri.face;
    // Without faces all triangles share entry 0, although their face index is still recorded. An
    // entry beyond the given options gets the defaults.
    const std::uint32_t entry = h.hasFaces ? static_cast<std::uint32_t>(face) : 0;
    const QZTestFaceOptions faceOptions = entry < m_options.faces.size() ? m_options.faces[entry] : QZTestFaceOptions{};
    m_visited[triangle] = true;
    h.faceIndexes.push_back(face);
    m_corners.push_back(corners);
    m_out.meshTriangleOfTriangle.push_back(triangle);

    if (entry >= m_entrySeen.size())
        m_entrySeen.resize(entry + 1, false);
    // Either one value at the entry's first triangle or one for every triangle; the values carry
    // no index, so their order is that of the walk.
    if (!m_entrySeen[entry] || faceOptions.lineAttributePerTriangle)
        h.lineValues.push_back(faceOptions.lineAttributePerTriangle ? tri.lineAttribute : faceOptions.lineAttribute);
    m_entrySeen[entry] = true;
    if (faceOptions.coloured) {
        for (int g = 0; g < 3; ++g) {
            const auto& rgba = tri.rgba[LocalCorner(triangle, corners[g])];
            // Each corner gets a leading byte before its colour, which is 1 only for the first
            // corner and only with colourAlpha. Colours follow the order of corners, which for a
            // seed can differ from lo, hi, added.
            h.colourBytes.push_back(g == 0 && m_options.colourAlpha ? 1 : 0);
            h.colourBytes.insert(h.colourBytes.end(), rgba.begin(), rgba.end());
        }
    }

    // References into a growing vector: they hold because nothing in this method adds a point.
    const Vec& p0 = m_decoded[lo];
    const Vec& p1 = m_decoded[hi];
    const Vec& p2 = m_decoded[added];
    // Points against the usual counter-clockwise normal: (0,0,0), (1,0,0), (0.5,1,0) give
    // (0,0,-1). A mesh normal of +z therefore sets flip here.
    const Vec ng = Cross(Sub(p2, Half(p0, p1)), Sub(p1, p0));
    bool flip = false;
    if (h.recalculateNormals) {
        flip = Dot(ng, tri.normal[0]) < 0;
        h.orientation.push_back(flip);
    } else {
        const std::size_t f = static_cast<std::size_t>(face);
        if (f >= m_faceKnown.size()) {
            m_faceKnown.resize(f + 1, false);
            m_faceNormal.resize(f + 1);
        }
        // A face with a single normal writes it at its first triangle; its later triangles take
        // the decoded copy and write no normal bits.
        const bool single = f < m_options.singleNormal.size() && m_options.singleNormal[f];
        Vec nl;
        if (single && m_faceKnown[f]) {
            nl = m_faceNormal[f];
        } else {
            nl = CornerNormal(lo, tri.normal[LocalCorner(triangle, lo)], p0, p1, p2);
            if (single) {
                m_faceKnown[f] = true;
                m_faceNormal[f] = nl;
            } else {
                // The results are not needed, but the calls append bits and update the points'
                // lists, so their order of lo, hi, added is part of the encoding.
                CornerNormal(hi, tri.normal[LocalCorner(triangle, hi)], p0, p1, p2);
                CornerNormal(added, tri.normal[LocalCorner(triangle, added)], p0, p1, p2);
            }
        }
        // Unlike the recalculated case no bit is stored for this, so it has to come from the
        // decoded normal and not from the mesh's.
        flip = Dot(ng, nl) < 0;
    }

    // The flip decides which new edge counts as first. The stack is last in, first out, so with
    // mask 3 the second edge is grown before the first.
    const std::uint32_t first = flip ? loNew : hiNew;
    const std::uint32_t second = flip ? hiNew : loNew;
    std::uint8_t mask = 0;
    if (ShouldPush(first, triangle)) {
        mask |= 1;
        m_edges[first].pushed = true;
        m_stack.push_back(first);
    }
    if (ShouldPush(second, triangle)) {
        mask |= 2;
        m_edges[second].pushed = true;
        m_stack.push_back(second);
    }
    h.masks.push_back(mask);

    if (faceOptions.textured)
        TriangleUV(triangle, {lo, hi, added});
    ++m_triangleCount;
}

QZTestEncoding Encoder::Run() {
    const QZTestEncodeOptions& o = m_options;
    h.isCalculated = o.isCalculated;
    h.hasFaces = o.hasFaces;
    h.tolerance = o.tolerance;
    h.version = o.version;
    h.coordinatesHuffman = h.masksHuffman = h.faceIndexesHuffman = h.anglesHuffman = h.colourBytesHuffman =
        h.lineValuesHuffman = h.behavioursHuffman = o.huffman;
    h.recalculateNormals = o.recalculateNormals;
    h.angleBits = o.angleBits;
    h.smoothingAngle = o.smoothingAngle;
    h.recalculationFlags = o.recalculationFlags;
    h.uvQuantum = o.uvQuantum;

    // Edges: every triangle side, merged by its two vertices.
    const std::size_t count = m_mesh.triangles.size();
    // The key holds the lower vertex in the high half and the other in the low half, so sorting
    // brings equal sides together whatever their direction. Sides 3-7 and 7-3 both become 3 << 32
    // | 7.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> sides;
    sides.reserve(3 * count);
    for (std::uint32_t t = 0; t < count; ++t) {
        const auto& v = m_mesh.triangles[t].v;
        for (int j = 0; j < 3; ++j) {
            const std::uint32_t a = std::min(v[j], v[(j + 1) % 3]), b = std::max(v[j], v[(j + 1) % 3]);
            if (a == b)
                Fail("a triangle with a repeated vertex");
            sides.push_back({std::uint64_t(a) << 32 | b, t});
        }
    }
    std::sort(sides.begin(), sides.end());
    m_triangleEdges.assign(count, {0, 0, 0});
    std::vector<int> filled(count, 0);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (i == 0 || sides[i].first != sides[i - 1].first) {
            m_edgeTriangles.emplace_back();
            m_edgeEnds.push_back({static_cast<std::uint32_t>(sides[i].first >> 32),
                                  static_cast<std::uint32_t>(sides[i].first & 0xFFFFFFFFu)});
        }
        // The edge opened last; the sides of one edge are adjacent, so they all land in it. The
        // filled array gives the next free one of the triangle's three places.
        const std::uint32_t e = static_cast<std::uint32_t>(m_edgeTriangles.size() - 1);
        m_edgeTriangles[e].push_back(sides[i].second);
        m_triangleEdges[sides[i].second][filled[sides[i].second]++] = e;
    }
    sides.clear();
    sides.shrink_to_fit();
    m_edges.assign(m_edgeTriangles.size(), EdgeState());
    m_visited.assign(count, false);
    m_pointOfVertex.assign(m_mesh.points.size(), -1);

    // A vertex whose corners want more than one normal says so at its first corner.
    m_several.assign(m_mesh.points.size(), false);
    {
        // Comparing with the first normal seen is enough, since a vertex has several exactly when
        // some corner differs from that one. The pointers refer to the mesh, which does not change
        // here.
        std::vector<const Vec*> firstWanted(m_mesh.points.size(), nullptr);
        for (const auto& tri : m_mesh.triangles) {
            for (int j = 0; j < 3; ++j) {
                const std::uint32_t v = tri.v[j];
                if (!firstWanted[v])
                    firstWanted[v] = &tri.normal[j];
                else if (*firstWanted[v] != tri.normal[j])
                    m_several[v] = true;
            }
        }
    }

    std::uint32_t candidate = 0;
    std::uint32_t visited = 0;
    while (m_triangleCount < count) {
        if (m_stack.empty()) {
            // The candidate only moves forward, because triangles stay visited, so all seed
            // searches together pass over the mesh once. While the count is not reached an
            // unvisited triangle exists and the loop stops in range.
            while (m_visited[candidate])
                ++candidate;
            const auto& v = m_mesh.triangles[candidate].v;
            // Start from a side with nothing left across it, since a seed does not push its first side.
            int r = 0;
            for (int j = 0; j < 3; ++j) {
                // If all three sides are still open, r stays 0 and the triangle across that side
                // has to be reached another way.
                const std::int64_t across = Across(EdgeOf(candidate, v[j], v[(j + 1) % 3]), candidate);
                if (across < 0 || m_visited[static_cast<std::size_t>(across)]) {
                    r = j;
                    break;
                }
            }
            // Rotates the corners and keeps their cyclic order, so the winding of the mesh
            // triangle is preserved.
            const std::uint32_t a = v[r], b = v[(r + 1) % 3], c = v[(r + 2) % 3];
            const Vec origin = {h.origin[0], h.origin[1], h.origin[2]};
            const std::uint32_t pa = Vertex(a, &origin, nullptr, nullptr, 0, 0);
            // A copy, since the next call appends to m_decoded and may move its elements. Each
            // seed corner is measured from those before it, so a, b, c must be written in this
            // order.
            const Vec baseB = m_decoded[pa];
            const std::uint32_t pb = Vertex(b, &baseB, nullptr, nullptr, 0, 0);
            const Vec baseC = Half(m_decoded[pa], m_decoded[pb]);
            const std::uint32_t pc = Vertex(c, &baseC, nullptr, nullptr, 0, 0);
            const std::uint32_t ab = EdgeOf(candidate, a, b), ac = EdgeOf(candidate, a, c),
                                bc = EdgeOf(candidate, b, c);
            const std::int32_t number = static_cast<std::int32_t>(m_triangleCount);
            AddSlot(ab, number);
            AddSlot(ac, number);
            AddSlot(bc, number);
            const std::uint32_t lo = std::min(pa, pb), hi = std::max(pa, pb);
            ++m_out.seeds;
            // A reused vertex can make pb lower than pa, so the edge belonging to lo is chosen
            // here. The corner list keeps the order pa, pb, pc.
            Triangle(candidate, lo, hi, pc, {pa, pb, pc}, lo == pa ? ac : bc, lo == pa ? bc : ac);
            ++visited;
            continue;
        }
        const std::uint32_t edge = m_stack.back();
        m_stack.pop_back();
        // Between push and pop the triangle across may have been reached over another of its
        // sides. Both slots are then taken and nothing is left to grow.
        if (m_edges[edge].count >= 2) {
            ++m_out.dropped;
            continue;
        }
        // With a count below 2 slot 0 holds the one triangle decoded at this edge. It is a
        // decoding number and has to be mapped back to the mesh.
        const std::int32_t old = m_edges[edge].slots[0];
        const std::uint32_t oldMesh = m_out.meshTriangleOfTriangle[static_cast<std::size_t>(old)];
        const std::int64_t across = Across(edge, oldMesh);
        if (across < 0 || m_visited[static_cast<std::size_t>(across)])
            Fail("a popped edge with nothing left across it");
        const std::uint32_t next = static_cast<std::uint32_t>(across);
        const std::uint32_t ua = static_cast<std::uint32_t>(m_pointOfVertex[m_edgeEnds[edge].first]);
        const std::uint32_t ub = static_cast<std::uint32_t>(m_pointOfVertex[m_edgeEnds[edge].second]);
        const std::uint32_t lo = std::min(ua, ub), hi = std::max(ua, ub);
        std::uint32_t opposite = 0;
        // The corner of the old triangle off the edge. There is exactly one, since triangles with
        // a repeated vertex were refused above.
        for (std::uint32_t c : m_corners[static_cast<std::size_t>(old)]) {
            if (c != lo && c != hi) {
                opposite = c;
                break;
            }
        }
        std::uint32_t third = 0;
        for (std::uint32_t w : m_mesh.triangles[next].v) {
            if (w != m_edgeEnds[edge].first && w != m_edgeEnds[edge].second)
                third = w;
        }
        // Copies, because Vertex holds pointers to them while it appends to m_decoded.
        const Vec m = Half(m_decoded[lo], m_decoded[hi]);
        const Vec po = m_decoded[opposite];
        const std::uint32_t added = Vertex(third, nullptr, &m, &po, lo, hi);
        const std::uint32_t e1 = EdgeOf(next, m_out.meshVertexOfPoint[lo], third);
        const std::uint32_t e2 = EdgeOf(next, m_out.meshVertexOfPoint[hi], third);
        const std::int32_t number = static_cast<std::int32_t>(m_triangleCount);
        // Only the two new edges get a slot. The edge grown across needs none, since its pushed
        // flag already keeps it off the stack.
        AddSlot(e1, number);
        AddSlot(e2, number);
        ++m_out.grown;
        Triangle(next, lo, hi, added, {lo, hi, added}, e1, e2);
        ++visited;
    }

    // Per-face arrays.
    std::int32_t largest = 0;
    for (std::int32_t f : h.faceIndexes)
        largest = std::max(largest, f);
    const std::uint32_t faceCount = static_cast<std::uint32_t>(largest) + 1;
    // Face options have one entry per face, or a single one without faces. The single-normal flags
    // are sized by face in both cases.
    const std::uint32_t entries = h.hasFaces ? faceCount : 1;
    h.singleNormal.assign(faceCount, false);
    for (std::uint32_t f = 0; f < faceCount && f < o.singleNormal.size(); ++f)
        h.singleNormal[f] = o.singleNormal[f];
    const auto face = [&](std::uint32_t e) { return e < o.faces.size() ? o.faces[e] : QZTestFaceOptions{}; };
    h.faceColour.assign(entries, false);
    h.faceLineAttribute.assign(entries, false);
    h.faceTextured.assign(entries, false);
    h.behaviours.assign(entries, 1);
    // Starts true and is cleared by the first untextured entry, while the has flags start from the
    // header's values and are set by the first entry that needs them.
    h.allTextured = true;
    for (std::uint32_t e = 0; e < entries; ++e) {
        h.faceColour[e] = face(e).coloured;
        h.hasColours = h.hasColours || face(e).coloured;
        h.faceLineAttribute[e] = face(e).lineAttributePerTriangle;
        h.hasLineAttributeFlags = h.hasLineAttributeFlags || face(e).lineAttributePerTriangle;
        h.faceTextured[e] = face(e).textured;
        h.hasTexture = h.hasTexture || face(e).textured;
        h.allTextured = h.allTextured && face(e).textured;
        h.behaviours[e] = face(e).behaviour;
    }
    h.hasBehaviours = o.behaviours;
    return m_out;
}

// A width list of signed widths: Huffman-coded 6-bit two's-complement symbols, or raw bytes.
void WriteWidthList(PrcTestWriter& out, const std::vector<std::int64_t>& widths, bool huffman) {
    WriteQZTestByteArray(out, widths, huffman, 6);
}

// Values with absolute widths.
void WriteAbsolute(PrcTestWriter& out, const std::vector<std::int32_t>& values, bool huffman) {
    // Two passes, because the complete width list stands before the first value in the stream.
    std::vector<std::int64_t> widths;
    for (std::int32_t v : values)
        widths.push_back(QZTestSignedWidth(v));
    WriteWidthList(out, widths, huffman);
    for (std::size_t i = 0; i < values.size(); ++i)
        WriteQZTestSignedBits(out, values[i], static_cast<std::uint32_t>(widths[i]));
}

// Values as running sums of differences, the widths of the differences accumulated.
void WriteRunning(PrcTestWriter& out, const std::vector<std::int64_t>& values, bool huffman) {
    std::vector<std::int64_t> list;
    std::vector<std::int32_t> differences;
    std::int64_t previousValue = 0;
    std::int64_t previousWidth = 0;
    for (std::int64_t v : values) {
        const std::int32_t d = static_cast<std::int32_t>(v - previousValue);
        const std::int64_t w = QZTestSignedWidth(d);
        // Widths are differenced as well: widths of 4, 1, 4 are listed as 4, -3, 3. The loop below
        // sums them up again to get each width back. Differences of the values must fit in 32
        // bits.
        list.push_back(w - previousWidth);
        differences.push_back(d);
        previousValue = v;
        previousWidth = w;
    }
    WriteWidthList(out, list, huffman);
    previousWidth = 0;
    for (std::size_t i = 0; i < differences.size(); ++i) {
        previousWidth += list[i];
        WriteQZTestSignedBits(out, differences[i], static_cast<std::uint32_t>(previousWidth));
    }
}

void WriteU16(PrcTestWriter& out, const std::vector<std::uint16_t>& values, bool huffman, std::uint32_t bits) {
    // Writes its own Huffman flag, whereas for the width lists the caller writes it or derives it.
    out.WriteBoolean(huffman);
    if (!huffman) {
        WriteQZTestRawU16(out, values);
        return;
    }
    std::vector<std::int64_t> symbols(values.begin(), values.end());
    WriteQZBitArray(out, EncodeQZTestHuffman(symbols, bits));
}

void WriteBooleans(PrcTestWriter& out, const std::vector<bool>& flags) {
    // No count is written: either the caller puts one in front, as for the reuse flags and normal
    // bits, or the length has to follow from other data.
    for (bool f : flags)
        out.WriteBoolean(f);
}

} // namespace

QZTestEncoding EncodeQZTess(const QZTestMesh& mesh, const QZTestEncodeOptions& options) {
    // A fresh Encoder for each call, since Run relies on empty state.
    return Encoder(mesh, options).Run();
}

void WriteQZTessHeader(PrcTestWriter& out, const QZTestHeader& h, const QZTestCut* cut) {
    // At the named field the cut writes its own data and the header ends there, so all bits before
    // it equal those of the full header. A name in a section that is not written, such as "angles"
    // with recalculated normals, cuts nothing.
    const auto at = [&](const char* field) {
        if (!cut || cut->field != field)
            return false;
        cut->write(out);
        return true;
    };
    out.WriteBoolean(h.isCalculated);
    out.WriteBoolean(h.hasFaces);
    out.WriteDouble(h.tolerance);
    if (at("origin"))
        return;
    if (h.version >= 7031) {
        for (float f : h.origin)
            WriteQZTestFloat(out, f);
    }
    if (at("coordinates"))
        return;
    out.WriteBoolean(h.coordinatesHuffman);
    WriteAbsolute(out, h.coordinates, h.coordinatesHuffman);
    if (at("masks"))
        return;
    out.WriteBoolean(h.masksHuffman);
    WriteQZTestByteArray(out, std::vector<std::int64_t>(h.masks.begin(), h.masks.end()), h.masksHuffman, 2);
    if (at("faceIndexes"))
        return;
    out.WriteBoolean(h.faceIndexesHuffman);
    WriteRunning(out, std::vector<std::int64_t>(h.faceIndexes.begin(), h.faceIndexes.end()), h.faceIndexesHuffman);
    if (at("reuseFlags"))
        return;
    out.WriteUnsignedInteger(static_cast<std::uint32_t>(h.reuseFlags.size()));
    WriteBooleans(out, h.reuseFlags);
    if (at("reusedIndexes"))
        return;
    // The Huffman choice has no flag of its own here: it follows from the count, coded from four
    // indexes on.
    WriteRunning(out, std::vector<std::int64_t>(h.reusedIndexes.begin(), h.reusedIndexes.end()),
                 h.reusedIndexes.size() > 3);
    if (at("normals"))
        return;
    out.WriteBoolean(h.recalculateNormals);
    if (!h.recalculateNormals) {
        out.WriteCharacter(static_cast<std::uint8_t>(h.angleBits));
        if (at("normalBits"))
            return;
        out.WriteUnsignedInteger(static_cast<std::uint32_t>(h.normalBits.size()));
        WriteBooleans(out, h.normalBits);
        if (at("angles"))
            return;
        WriteU16(out, h.angles, h.anglesHuffman, h.angleBits);
        WriteBooleans(out, h.singleNormal);
    } else {
        WriteBooleans(out, h.orientation);
        out.WriteDouble(h.smoothingAngle);
        out.WriteCharacter(h.recalculationFlags);
    }
    if (at("colours"))
        return;
    out.WriteBoolean(h.hasColours);
    if (h.hasColours) {
        WriteBooleans(out, h.faceColour);
        out.WriteBoolean(h.colourBytesHuffman);
        WriteQZTestByteArray(out, std::vector<std::int64_t>(h.colourBytes.begin(), h.colourBytes.end()),
                             h.colourBytesHuffman, 8);
    }
    out.WriteBoolean(h.hasLineAttributeFlags);
    if (h.hasLineAttributeFlags)
        WriteBooleans(out, h.faceLineAttribute);
    if (at("lineValues"))
        return;
    WriteU16(out, h.lineValues, h.lineValuesHuffman, 16);
    if (at("texture"))
        return;
    // Stored inverted: a 1 bit means there is no texture data.
    out.WriteBoolean(!h.hasTexture);
    if (h.hasTexture) {
        QZTestBitArray reuse;
        for (bool b : h.uvReuseBits)
            reuse.PutBit(b);
        WriteQZBitArray(out, reuse);
        if (at("uvReuseIndexes"))
            return;
        out.WriteUnsignedInteger(static_cast<std::uint32_t>(h.uvReuseIndexes.size()));
        for (std::uint32_t i : h.uvReuseIndexes)
            WriteQZTestWidthPrefixed(out, i);
        out.WriteDouble(h.uvQuantum);
        if (at("uvValues"))
            return;
        // The same test as in TriangleUV, so the list written is the one that was filled. Raw
        // values are preceded by their count; quantised ones by the Huffman-coded list of their
        // widths.
        if (h.uvQuantum == 0.0) {
            out.WriteUnsignedInteger(static_cast<std::uint32_t>(h.uvRawValues.size()));
            for (float f : h.uvRawValues)
                WriteQZTestFloat(out, f);
        } else {
            std::vector<std::int64_t> widths;
            for (std::int32_t v : h.uvQuantisedValues)
                widths.push_back(QZTestSignedWidth(v));
            WriteQZBitArray(out, EncodeQZTestHuffman(widths, 6));
            for (std::size_t i = 0; i < widths.size(); ++i)
                WriteQZTestSignedBits(out, h.uvQuantisedValues[i], static_cast<std::uint32_t>(widths[i]));
        }
        out.WriteBoolean(h.allTextured);
        // The per-entry flags are left out when all entries are textured, as they would all be
        // true.
        if (!h.allTextured)
            WriteBooleans(out, h.faceTextured);
    }
    if (at("behaviours"))
        return;
    out.WriteBoolean(h.hasBehaviours);
    if (h.hasBehaviours) {
        out.WriteBoolean(h.behavioursHuffman);
        WriteQZTestByteArray(out, std::vector<std::int64_t>(h.behaviours.begin(), h.behaviours.end()),
                             h.behavioursHuffman, 8);
    }
}

QZTestMesh MakeQZTestCube() {
    QZTestMesh mesh;
    // The bits of i are the coordinates, x lowest: point 5 is binary 101 and lies at (1, 0, 1).
    for (int i = 0; i < 8; ++i)
        mesh.points.push_back({double(i & 1), double((i >> 1) & 1), double((i >> 2) & 1)});
    // Each face as four corners counter-clockwise seen from outside, and its axis.
    const struct {
        std::uint32_t c[4];
        Vec axis;
    } faces[6] = {
        {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}},  {{0, 1, 5, 4}, {0, -1, 0}},
        {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}},
    };
    for (std::int32_t f = 0; f < 6; ++f) {
        // Splits each face along the diagonal from its first to its third corner, so 4, 5, 7, 6
        // gives 4, 5, 7 and 4, 7, 6. Points are shared by three faces with different axes, so each
        // one wants several normals.
        for (const auto& corners : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            QZTestMesh::Triangle t;
            for (int j = 0; j < 3; ++j) {
                t.v[j] = faces[f].c[corners[j]];
                t.normal[j] = faces[f].axis;
            }
            t.face = f;
            mesh.triangles.push_back(t);
        }
    }
    return mesh;
}

QZTestMesh MakeQZTestGrid(std::uint32_t n) {
    QZTestMesh mesh;
    const std::uint32_t row = n + 1;
    for (std::uint32_t y = 0; y <= n; ++y) {
        for (std::uint32_t x = 0; x <= n; ++x)
            mesh.points.push_back({double(x), double(y), 0.0});
    }
    // Recovers column and row from the point number and scales them to 0 to 1. For n = 2 a row has
    // 3 points, and point 5 gets (1, 0.5).
    const auto uv = [&](std::uint32_t v) { return std::array<double, 2>{double(v % row) / n, double(v / row) / n}; };
    for (std::uint32_t y = 0; y < n; ++y) {
        for (std::uint32_t x = 0; x < n; ++x) {
            // The cell's corners counter-clockwise seen from +z, matching the normal below. For n
            // = 2 the cell x = 1, y = 0 has the corners 1, 2, 5, 4 and is split along 1-5.
            const std::uint32_t a = y * row + x, b = a + 1, c = a + row + 1, d = a + row;
            for (const auto& corners : {std::array<std::uint32_t, 3>{a, b, c}, std::array<std::uint32_t, 3>{a, c, d}}) {
                QZTestMesh::Triangle t;
                t.v = corners;
                for (int j = 0; j < 3; ++j) {
                    t.normal[j] = {0, 0, 1};
                    t.uv[j] = uv(corners[j]);
                }
                mesh.triangles.push_back(t);
            }
        }
    }
    return mesh;
}
