#include "KvKernel/step30/KvFaceTessData.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvTessEntityKinds.h"

#include <algorithm>

namespace {

// Positions of the triangulated indices beyond the largest index array the kernel can hold never exist.
constexpr std::uint64_t kPositionLimit = KvgArrayOfUInt::kCapacityLimit;

// Visits the positions of one face record in layout order and checks the stored value of each.
class IndexCheck {
public:
    IndexCheck(const Kv3DTessData& tessellation, KvgArrayOfUInt& stored, bool recalculateNormals, std::uint64_t start,
               std::uint64_t& skipped)
        : m_stored(stored), m_recalculate(recalculateNormals), m_start(start), m_skipped(skipped),
          m_points(tessellation.GetCoordinates().GetCount()), m_normals(tessellation.GetNumberOfNormalCoordinates()),
          m_textures(tessellation.GetNumberOfTextureCoordinates()) {}

    // count triangles of a normal per corner. When every position lies within the stored list the values are
    // checked in one pass; otherwise (and for shared normals) triangle by triangle, failing where the list ends.
    bool Triangles(const KvTessEntityLayout& layout, std::uint64_t count) {
        const std::uint64_t corners = 3 * count;
        const std::uint64_t logical = m_start + m_position;
        const std::uint64_t positions = corners * (2 + std::uint64_t(layout.textures));
        const std::uint64_t taken = m_recalculate ? corners * (1 + std::uint64_t(layout.textures)) : positions;
        if (layout.sharedNormal || logical < m_skipped || logical + positions > kPositionLimit ||
            logical - m_skipped + taken > m_stored.GetCount()) {
            for (std::uint64_t i = 0; i < count; ++i) {
                if (!Entity(layout, 3))
                    return false;
            }
            return true;
        }
        std::uint32_t* value = m_stored.GetData() + (logical - m_skipped);
        if (InRange(value, corners, layout.textures)) {
            if (m_recalculate)
                m_skipped += corners;
            m_position += positions;
            return true;
        }
        for (std::uint64_t v = 0; v < corners; ++v) {
            if (m_recalculate)
                ++m_skipped;
            else if (!NormalValue(*value++))
                return false;
            for (std::uint32_t l = 0; l < layout.textures; ++l) {
                if (!TextureValue(*value++))
                    return false;
            }
            if (!PointValue(*value++))
                return false;
        }
        m_position += positions;
        return true;
    }

    // The n vertices of one entity.
    bool Entity(const KvTessEntityLayout& layout, std::uint64_t n) {
        if (layout.sharedNormal && !Normal())
            return false;
        for (std::uint64_t v = 0; v < n; ++v) {
            if (!layout.sharedNormal && !Normal())
                return false;
            for (std::uint32_t l = 0; l < layout.textures; ++l) {
                if (!Texture())
                    return false;
            }
            if (!Point())
                return false;
        }
        return true;
    }

private:
    // Whether every stored value of the corners (a normal unless normals are recalculated, t texture indices, a
    // point) lies within its array, so that the one-pass check would change nothing. Read only and without early
    // exits, so that the common shapes compile to straight loops.
    bool InRange(const std::uint32_t* value, std::uint64_t corners, std::uint32_t t) const {
        if (t == 0)
            return m_recalculate ? InRange<0, 0>(value, corners) : InRange<1, 0>(value, corners);
        if (t == 1)
            return m_recalculate ? InRange<0, 1>(value, corners) : InRange<1, 1>(value, corners);
        return false;
    }
    // A value below a count and a multiple of 3 (of 2) is one whose product with the inverse of 3 modulo 2^32 (whose
    // rotation by one bit) is at most the largest quotient below the count: the other values give 2^32 / 3 or more
    // (2^31 or more). One multiplication and one comparison a value, so that the loops vectorise.
    static constexpr std::uint32_t kInverseOf3 = 0xAAAAAAABu;
    static std::uint32_t LastTriple(std::uint32_t count) { return (count - 1) / 3; }
    static std::uint32_t LastPair(std::uint32_t count) { return (count - 1) / 2; }
    template <std::uint32_t N, std::uint32_t T> bool InRange(const std::uint32_t* value, std::uint64_t corners) const {
        if (m_points == 0 || (N == 1 && m_normals == 0) || (T == 1 && m_textures == 0))
            return corners == 0;
        const std::uint32_t lastNormal = LastTriple(m_normals);
        const std::uint32_t lastTexture = LastPair(m_textures);
        const std::uint32_t lastPoint = LastTriple(m_points);
        std::uint32_t bad = 0;
        const auto check = [&](const std::uint32_t* corner) {
            if constexpr (N == 1)
                bad |= std::uint32_t(corner[0] * kInverseOf3 > lastNormal);
            if constexpr (T == 1)
                bad |= std::uint32_t(((corner[N] >> 1) | (corner[N] << 31)) > lastTexture);
            bad |= std::uint32_t(corner[N + T] * kInverseOf3 > lastPoint);
        };
        // Blocks of a fixed number of corners, which the compiler vectorises; then the last few.
        constexpr std::uint32_t kStride = N + T + 1;
        constexpr std::uint32_t kBlock = 16;
        std::uint64_t v = 0;
        for (; v + kBlock <= corners; v += kBlock, value += kBlock * kStride) {
            for (std::uint32_t k = 0; k < kBlock; ++k)
                check(value + k * kStride);
        }
        for (; v < corners; ++v, value += kStride)
            check(value);
        return bad == 0;
    }

    // The stored entry of the next position, null when the position lies past the stored list.
    std::uint32_t* Next() {
        const std::uint64_t logical = m_start + m_position;
        if (logical >= m_stored.GetCount() + m_skipped || logical >= kPositionLimit || logical < m_skipped)
            return nullptr;
        ++m_position;
        return m_stored.GetData() + (logical - m_skipped);
    }

    bool Normal() {
        if (m_recalculate) {
            // The file omits the normal; only the logical position counts.
            const std::uint64_t logical = m_start + m_position;
            if (logical >= m_stored.GetCount() + m_skipped || logical >= kPositionLimit)
                return false;
            ++m_position;
            ++m_skipped;
            return true;
        }
        std::uint32_t* value = Next();
        return value && NormalValue(*value);
    }

    bool Texture() {
        std::uint32_t* value = Next();
        return value && TextureValue(*value);
    }

    bool Point() {
        std::uint32_t* value = Next();
        return value && PointValue(*value);
    }

    // A stored normal or texture index outside its array is set to 0 when the array has one.
    bool NormalValue(std::uint32_t& value) const {
        if (value < m_normals && value % 3 == 0)
            return true;
        if (m_normals == 0)
            return false;
        value = 0;
        return true;
    }
    bool TextureValue(std::uint32_t& value) const {
        if (value < m_textures && value % 2 == 0)
            return true;
        if (m_textures == 0)
            return false;
        value = 0;
        return true;
    }
    bool PointValue(std::uint32_t value) const { return value < m_points && value % 3 == 0; }

    KvgArrayOfUInt& m_stored;
    const bool m_recalculate;
    const std::uint64_t m_start;
    std::uint64_t& m_skipped;
    const std::uint32_t m_points;
    const std::uint32_t m_normals;
    const std::uint32_t m_textures;
    std::uint64_t m_position = 0;
};

// Walks the size entries with one running index: each used kind, in order, moves it past its count entry and,
// for fans and strips, past its entity entries. visit (kind, count, first, end) sees the kind's count and the
// range of its entity entries within the list (entries past the list read 0, so a walk over them is cut short);
// the walk stops at the first visit that answers false, and answers whether none did.
template <class Visit> bool WalkEntityRuns(const KvFaceTessData& data, Visit visit) {
    const std::uint64_t sizeCount = data.GetTriangulatedSizes().GetCount();
    std::uint64_t e = 0;
    for (std::uint16_t kind : kKvTessEntityKindOrder) {
        if (!(data.GetUsedEntities() & kind))
            continue;
        const std::uint64_t count = data.GetTriangulatedSize(e++);
        if (KvTessIsTriangleKind(kind)) {
            if (!visit(kind, count, e, e))
                return false;
            continue;
        }
        if (!visit(kind, count, e, std::min(e + count, sizeCount)))
            return false;
        e += count;
    }
    return true;
}

} // namespace

void KvFaceTessData::Assign(const KvFaceTessData& other) {
    if (&other == this)
        return;
    m_lineAttributes.Assign(other.m_lineAttributes);
    m_vertexColours.Assign(other.m_vertexColours);
    m_startWire = other.m_startWire;
    m_wireSizes.Assign(other.m_wireSizes);
    m_usedEntities = other.m_usedEntities;
    m_startTriangulated = other.m_startTriangulated;
    m_triangulatedSizes.Assign(other.m_triangulatedSizes);
    m_behaviour = other.m_behaviour;
    m_texturesPerVertex = other.m_texturesPerVertex;
}

void KvFaceTessData::Empty() {
    m_lineAttributes.Clear();
    m_vertexColours.Clear();
    m_wireSizes.Clear();
    m_triangulatedSizes.Clear();
    m_startWire = 0;
    m_startTriangulated = 0;
    m_usedEntities = 0;
    m_texturesPerVertex = 0;
}

std::uint32_t KvFaceTessData::GetTriangulatedSize(std::uint64_t i) const {
    if (i >= m_triangulatedSizes.GetCount())
        return 0;
    return m_triangulatedSizes.GetData()[i] & kKvTessSizeMask;
}

std::uint64_t KvFaceTessData::GetVertexCount() const {
    std::uint64_t total = 0;
    WalkEntityRuns(*this, [&](std::uint16_t kind, std::uint64_t count, std::uint64_t first, std::uint64_t end) {
        if (KvTessIsTriangleKind(kind)) {
            total += 3 * count;
            return true;
        }
        for (std::uint64_t i = first; i < end; ++i)
            total += GetTriangulatedSize(i);
        return true;
    });
    return total;
}

std::uint64_t KvFaceTessData::GetTriangleCount() const {
    std::uint64_t total = 0;
    WalkEntityRuns(*this, [&](std::uint16_t kind, std::uint64_t count, std::uint64_t first, std::uint64_t end) {
        if (KvTessIsTriangleKind(kind)) {
            total += count;
            return true;
        }
        for (std::uint64_t i = first; i < end; ++i) {
            const std::uint32_t n = GetTriangulatedSize(i);
            if (n > 2)
                total += n - 2;
        }
        return true;
    });
    return total;
}

std::uint64_t KvFaceTessData::GetEntityCount() const {
    std::uint64_t total = 0;
    WalkEntityRuns(*this, [&](std::uint16_t, std::uint64_t count, std::uint64_t, std::uint64_t) {
        total += count;
        return true;
    });
    return total;
}

bool KvFaceTessData::CheckIndices(const Kv3DTessData& tessellation, KvgArrayOfUInt& stored, bool recalculateNormals,
                                  std::uint64_t& skipped) {
    if (m_startTriangulated > stored.GetCount() + skipped)
        return false;

    IndexCheck check(tessellation, stored, recalculateNormals, m_startTriangulated, skipped);
    const bool inside =
        WalkEntityRuns(*this, [&](std::uint16_t kind, std::uint64_t count, std::uint64_t first, std::uint64_t end) {
            if (KvTessIsTriangleKind(kind))
                return check.Triangles(KvTessEntityLayout::For(kind, 0, m_texturesPerVertex), count);
            for (std::uint64_t i = first; i < end; ++i) {
                std::uint32_t& entry = m_triangulatedSizes.GetData()[i];
                const std::uint32_t n = entry & kKvTessSizeMask;
                if (n < 3) {
                    // Fewer than three vertices make no triangle and own no positions.
                    entry = 0;
                    continue;
                }
                if (!check.Entity(KvTessEntityLayout::For(kind, entry, m_texturesPerVertex), n))
                    return false;
            }
            return true;
        });
    if (!inside)
        return false;

    std::uint64_t wireEnd = m_startWire;
    for (std::uint16_t size : m_wireSizes)
        wireEnd += size & kWireSizeMask;
    if (wireEnd > tessellation.GetWireIndexArray().GetCount())
        return false;

    const std::uint32_t colourBytes = m_vertexColours.GetCount();
    if (colourBytes == 0)
        return true;
    if (colourBytes < 2)
        return false;
    const std::uint64_t stride = 3 + (m_vertexColours.GetData()[0] & kColoursRGBA);
    return colourBytes == GetVertexCount() * stride + 1;
}
