// Leaves out of the 3D and wire tessellations the triangles and wire segments that use a point or normal that is not
// finite.
#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/Kv3DWireTessDataCursor.h"
#include "KvKernel/step30/KvFaceTessData.h"
#include "KvKernel/step30/KvTessDataIterator.h"
#include "KvKernel/step30/KvTessEntityKinds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Whether the first count values are all finite: a value is not when its exponent bits are all set. One pass
// without branches, in blocks of a fixed size so that the compiler vectorises them (the values are almost always
// finite).
bool AllFinite(const float* data, std::uint32_t count) {
    constexpr std::uint32_t kExponent = 0x7F800000u;
    constexpr std::uint32_t kBlock = 32;
    std::uint32_t bad = 0;
    std::uint32_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        std::uint32_t bits[kBlock];
        std::memcpy(bits, data + i, sizeof bits);
        for (std::uint32_t k = 0; k < kBlock; ++k)
            bad |= std::uint32_t((bits[k] & kExponent) == kExponent);
    }
    for (; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, data + i, sizeof bits);
        bad |= std::uint32_t((bits & kExponent) == kExponent);
    }
    return bad == 0;
}

// The triples of floats (points or normals) that hold a value that is not finite, by index / 3; empty when every
// value is finite.
std::vector<bool> NonFiniteTriples(const KvgArrayOfFloat& values) {
    std::vector<bool> flags;
    const std::uint32_t count = values.GetCount() / 3;
    const float* data = values.GetData();
    if (AllFinite(data, 3 * count))
        return flags;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (std::isfinite(data[3 * i]) && std::isfinite(data[3 * i + 1]) && std::isfinite(data[3 * i + 2]))
            continue;
        if (flags.empty())
            flags.assign(count, false);
        flags[i] = true;
    }
    return flags;
}

bool IsFlagged(const std::vector<bool>& flags, std::uint32_t index) {
    return !flags.empty() && index / 3 < flags.size() && flags[index / 3];
}

// Each flagged triple becomes the first unflagged one, or zeros when there is none.
void ReplaceFlagged(KvgArrayOfFloat& values, const std::vector<bool>& flags) {
    if (flags.empty())
        return;
    float finite[3] = {0, 0, 0};
    float* data = values.GetData();
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (!flags[i]) {
            std::copy(data + 3 * i, data + 3 * i + 3, finite);
            break;
        }
    }
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (flags[i])
            std::copy(finite, finite + 3, data + 3 * i);
    }
}

// The four triangle kinds a face is rewritten into, in walk order: by texturing, then by a shared normal.
constexpr std::array<std::uint16_t, 4> kTriangleKinds = {kKvTessTriangles, kKvTessOneNormalTriangles,
                                                         kKvTessTexturedTriangles, kKvTessOneNormalTexturedTriangles};

// A face's triangles with the index values of their corners.
class TriangleWalk : public KvTessDataIterator {
public:
    TriangleWalk(const KvFaceTessData& face, const Kv3DTessData& tessellation)
        : KvTessDataIterator(&face, tessellation, kFaceStyle, 0), m_layers(face.GetTextureIndexesPerVertex()) {}

    struct Triangle {
        std::uint32_t normal[3];
        std::uint32_t point[3];
        std::uint64_t vertex[3];
        std::uint64_t texture[3]; // offset of the first texture index
        bool sharedNormal;
        bool textured;
    };

    bool Next(Triangle& t) {
        Corner c[3];
        if (!NextCorners(c))
            return false;
        for (int k = 0; k < 3; ++k) {
            t.normal[k] = ValueAt(c[k].normal);
            t.point[k] = ValueAt(c[k].point);
            t.vertex[k] = c[k].vertex;
            t.texture[k] = c[k].texture;
        }
        // An entity with one normal places it once, before its vertices: every corner names the same entry.
        t.sharedNormal = c[0].normal == c[1].normal && c[1].normal == c[2].normal;
        t.textured = c[0].textured;
        return true;
    }

    std::uint32_t TextureValue(std::uint64_t offset, std::uint32_t layer) const { return ValueAt(offset + layer); }
    std::uint32_t Layers(const Triangle& t) const { return t.textured ? m_layers : 0; }

private:
    const std::uint32_t m_layers;
};

// A face rebuilt from its finite triangles, as plain triangles of the four triangle kinds.
struct RebuiltFace {
    std::array<std::vector<std::uint32_t>, 4> entries;
    std::array<std::vector<std::uint8_t>, 4> colours;
    std::array<std::uint32_t, 4> counts = {0, 0, 0, 0};
};

class NonFiniteFilter {
public:
    NonFiniteFilter(Kv3DTessData& tessellation)
        : m_tess(tessellation), m_points(NonFiniteTriples(tessellation.GetCoordinates())),
          m_normals(NonFiniteTriples(tessellation.GetNormalArray())) {}

    bool Needed() const { return !m_points.empty() || !m_normals.empty(); }

    void Run() {
        for (KvFaceTessData& face : m_tess.GetFaces()) {
            FilterTriangles(face);
            FilterWires(face);
        }
        // Nothing uses the values any more; a finite copy keeps them out of every box made over all positions.
        ReplaceFlagged(m_tess.GetCoordinates(), m_points);
        ReplaceFlagged(m_tess.GetNormalArray(), m_normals);
        // A tessellation left with nothing to draw keeps no points either, so that no mesh is made of it.
        if ((m_triangles != 0 || m_segments != 0) && NothingLeft())
            m_tess.Clear();
        if (m_triangles != 0 || m_segments != 0)
            GetReportTable().printWarning(nullptr,
                                          u"A tessellation holds points or normals that are not finite numbers: %u "
                                          u"triangles and %u wire segments that use them are left out.\n",
                                          unsigned(m_triangles), unsigned(m_segments));
    }

private:
    bool NothingLeft() const {
        for (const KvFaceTessData& face : m_tess.GetFaces()) {
            if (face.GetTriangleCount() != 0 || !face.GetWireSizes().IsEmpty())
                return false;
        }
        return true;
    }

    bool IsBad(const TriangleWalk::Triangle& t) const {
        for (int k = 0; k < 3; ++k) {
            if (IsFlagged(m_points, t.point[k]) || IsFlagged(m_normals, t.normal[k]))
                return true;
        }
        return false;
    }

    bool HasBadTriangle(const KvFaceTessData& face) const {
        TriangleWalk walk(face, m_tess);
        TriangleWalk::Triangle t;
        while (walk.Next(t)) {
            if (IsBad(t))
                return true;
        }
        return false;
    }

    // A face that loses a triangle keeps the others as plain triangles (a fan or strip cannot lose one of its
    // triangles): their entries go after the tessellation's triangulated indices.
    void FilterTriangles(KvFaceTessData& face) {
        if (!HasBadTriangle(face))
            return;
        const bool withColours = face.HasVertexColours();
        const KvgArrayOfByte& oldColours = face.GetVertexColours();
        const std::uint32_t stride = withColours ? 3 + (oldColours[0] & KvFaceTessData::kColoursRGBA) : 0;
        RebuiltFace rebuilt;
        {
            TriangleWalk walk(face, m_tess);
            TriangleWalk::Triangle t;
            while (walk.Next(t)) {
                if (IsBad(t)) {
                    ++m_triangles;
                    continue;
                }
                const std::size_t slot = (t.textured ? 2 : 0) + (t.sharedNormal ? 1 : 0);
                std::vector<std::uint32_t>& out = rebuilt.entries[slot];
                if (t.sharedNormal)
                    out.push_back(t.normal[0]);
                for (int k = 0; k < 3; ++k) {
                    if (!t.sharedNormal)
                        out.push_back(t.normal[k]);
                    for (std::uint32_t l = 0; l < walk.Layers(t); ++l)
                        out.push_back(walk.TextureValue(t.texture[k], l));
                    out.push_back(t.point[k]);
                    for (std::uint32_t b = 0; b < stride; ++b)
                        rebuilt.colours[slot].push_back(oldColours[std::uint32_t(1 + t.vertex[k] * stride + b)]);
                }
                ++rebuilt.counts[slot];
            }
        }

        KvgArrayOfUInt& indices = m_tess.GetTriangulatedIndexArray();
        std::uint64_t added = 0;
        for (const std::vector<std::uint32_t>& entries : rebuilt.entries)
            added += entries.size();
        if (indices.GetCount() + added > KvgArrayOfUInt::kCapacityLimit) {
            // No room for the rewritten face: it goes whole.
            face.GetTriangulatedSizes().Clear();
            face.GetVertexColours().Clear();
            face.SetUsedEntities(0);
            face.SetStartTriangulated(0);
            return;
        }
        const std::uint8_t colourFlag = withColours ? oldColours[0] : 0;
        KvgArrayOfUInt sizes;
        KvgArrayOfByte colours;
        std::uint16_t used = 0;
        face.SetStartTriangulated(added != 0 ? indices.GetCount() : 0);
        if (withColours && added != 0)
            colours.Append(colourFlag);
        for (std::size_t slot = 0; slot < kTriangleKinds.size(); ++slot) {
            if (rebuilt.counts[slot] == 0)
                continue;
            used = std::uint16_t(used | kTriangleKinds[slot]);
            sizes.Append(rebuilt.counts[slot]);
            for (std::uint32_t value : rebuilt.entries[slot])
                indices.Append(value);
            for (std::uint8_t byte : rebuilt.colours[slot])
                colours.Append(byte);
        }
        face.GetTriangulatedSizes() = static_cast<KvgArrayOfUInt&&>(sizes);
        face.GetVertexColours() = static_cast<KvgArrayOfByte&&>(colours);
        face.SetUsedEntities(std::uint16_t((face.GetUsedEntities() & ~kKvTessAllEntityKinds) | used));
    }

    // A wire through a point that is not finite is cut there: the runs of two points or more on either side stay
    // as wires of their own (none closes a loop), written after the tessellation's wire indices.
    void FilterWires(KvFaceTessData& face) {
        if (m_points.empty() || face.GetWireSizes().IsEmpty())
            return;
        const KvgArrayOfUInt& wires = m_tess.GetWireIndexArray();
        bool bad = false;
        std::uint64_t w = face.GetStartWire();
        for (std::uint16_t size : face.GetWireSizes()) {
            for (std::uint32_t i = 0; i < (size & KvFaceTessData::kWireSizeMask); ++i)
                bad = bad || IsFlagged(m_points, wires[std::uint32_t(w + i)]);
            w += size & KvFaceTessData::kWireSizeMask;
        }
        if (!bad)
            return;

        std::vector<std::uint32_t> points;
        KvgArrayOfUShort sizes;
        w = face.GetStartWire();
        for (std::uint16_t size : face.GetWireSizes()) {
            const std::uint32_t n = size & KvFaceTessData::kWireSizeMask;
            const std::uint32_t first = std::uint32_t(w);
            w += n;
            auto flagged = [&](std::uint32_t i) { return IsFlagged(m_points, wires[first + i]); };
            bool cut = false;
            for (std::uint32_t i = 0; i < n; ++i)
                cut = cut || flagged(i);
            if (!cut) {
                for (std::uint32_t i = 0; i < n; ++i)
                    points.push_back(wires[first + i]);
                sizes.Append(size);
                continue;
            }
            for (std::uint32_t i = 0; i + 1 < n; ++i)
                m_segments += flagged(i) || flagged(i + 1) ? 1 : 0;
            if ((size & KvFaceTessData::kWireClosesLoop) && n >= 2 && (flagged(n - 1) || flagged(0)))
                ++m_segments;
            const std::uint16_t notDrawn = size & KvFaceTessData::kWireNotDrawn;
            std::uint32_t run = 0;
            for (std::uint32_t i = 0; i <= n; ++i) {
                if (i < n && !flagged(i)) {
                    points.push_back(wires[first + i]);
                    ++run;
                    continue;
                }
                // A run of two points or more is a wire; a lone point is none.
                if (run >= 2)
                    sizes.Append(std::uint16_t(run | notDrawn));
                else if (run == 1)
                    points.pop_back();
                run = 0;
            }
        }
        KvgArrayOfUInt& all = m_tess.GetWireIndexArray();
        if (all.GetCount() + points.size() > KvgArrayOfUInt::kCapacityLimit) {
            face.GetWireSizes().Clear();
            face.SetStartWire(0);
            return;
        }
        face.SetStartWire(points.empty() ? 0 : all.GetCount());
        for (std::uint32_t index : points)
            all.Append(index);
        face.GetWireSizes() = static_cast<KvgArrayOfUShort&&>(sizes);
    }

    Kv3DTessData& m_tess;
    const std::vector<bool> m_points;
    const std::vector<bool> m_normals;
    std::uint64_t m_triangles = 0;
    std::uint64_t m_segments = 0;
};

} // namespace

void Kv3DTessData::DropNonFiniteData() {
    NonFiniteFilter filter(*this);
    if (filter.Needed())
        filter.Run();
}

void Kv3DWireTessData::DropNonFiniteData() {
    const std::vector<bool> bad = NonFiniteTriples(GetCoordinates());
    if (bad.empty())
        return;
    // Without wire indices the tessellation is one polyline through every point: it is written out first.
    if (m_wireIndices.IsEmpty()) {
        const std::uint32_t points = GetCoordinates().GetCount() / 3;
        if (points < 2)
            return ReplaceFlagged(GetCoordinates(), bad);
        m_wireIndices.Append(points);
        for (std::uint32_t i = 0; i < points; ++i)
            m_wireIndices.Append(3 * i);
    }

    // Every segment in walk order; the runs of sound segments that join end to start become plain wires, each
    // vertex (or segment) with the colour it had.
    const bool withColours = m_wireColours.GetCount() > 1;
    const bool perSegment = withColours && (m_wireColours[0] & kColoursPerSegment) != 0;
    const std::uint32_t stride = withColours ? 3 + (m_wireColours[0] & kColoursRGBA) : 0;
    KvgArrayOfUInt words;
    std::vector<std::uint8_t> colours;
    bool coloursSound = withColours;
    std::uint32_t head = 0;
    std::uint32_t runEnd = 0xFFFFFFFFu;
    std::uint64_t dropped = 0;
    Kv3DWireTessDataCursor cursor(*this);
    std::uint32_t ends[2];
    const std::uint8_t* endColours[2];
    auto colour = [&](const std::uint8_t* c) {
        if (!c)
            coloursSound = false;
        else if (coloursSound)
            colours.insert(colours.end(), c, c + stride);
    };
    while (cursor.NextSegment(ends, endColours) == 0) {
        if (IsFlagged(bad, ends[0]) || IsFlagged(bad, ends[1])) {
            ++dropped;
            runEnd = 0xFFFFFFFFu;
            continue;
        }
        if (runEnd != ends[0] || words.GetCount() == 0 || (words[head] & kHeadCountMask) >= kHeadCountMask) {
            head = words.GetCount();
            words.Append(1);
            words.Append(ends[0]);
            if (withColours && !perSegment)
                colour(endColours[0]);
        }
        words[head] = words[head] + 1;
        words.Append(ends[1]);
        if (withColours)
            colour(perSegment ? endColours[0] : endColours[1]);
        runEnd = ends[1];
    }
    const std::uint8_t flags = withColours ? m_wireColours[0] : 0;
    m_wireIndices = static_cast<KvgArrayOfUInt&&>(words);
    m_wireColours.Clear();
    if (coloursSound && !m_wireIndices.IsEmpty()) {
        m_wireColours.Append(flags);
        for (std::uint8_t byte : colours)
            m_wireColours.Append(byte);
    }
    ReplaceFlagged(GetCoordinates(), bad);
    if (m_wireIndices.IsEmpty())
        GetCoordinates().Clear();
    if (dropped != 0)
        GetReportTable().printWarning(nullptr,
                                      u"A wire tessellation holds points that are not finite numbers: %u wire "
                                      u"segments that use them are left out.\n",
                                      unsigned(dropped));
}
