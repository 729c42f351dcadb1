/*
 * Turns the control bits and quantised angles of a triangle corner into a normal and a reference
 * to where that normal is kept. A corner either repeats a normal its vertex already has or takes
 * two new angles, decoded in a frame built from the triangle. The angle bit count is process-wide
 * and has to be set before angles are decoded. Corners must come in stream order, since each
 * depends on the bit position, angle cursor and vertex state left by the ones before.
 */
#include "KvKernel/step30/serialization/QZTessNormals.h"

namespace {

static_assert(KvgArray<QZTessNormal>::kCapacityLimit < kQZTessOwnRef &&
                  KvgArray<QZTessVertexNormals>::kCapacityLimit < kQZTessOwnRef,
              "normal references tell own normals from vertices");

std::uint32_t g_angleBits = 1;

// ApproxCos and ApproxSin of a quantised angle (value * pi/2 / the largest value), kept for the recent values:
// normals of a mesh repeat their angles.
struct CosineAndSine {
    std::uint64_t key; // the bit count, the value and a top bit set (0: an empty entry)
    double cosine;
    double sine;
};

// A value has one slot, found by folding its two bytes together, so 258 (0x0102) and 3 share slot
// 3 and evict each other. The bit count in the key makes entries of another setting miss. The
// reference is to the slot itself: a later call on the same thread may overwrite it.
const CosineAndSine& CosineAndSineOf(std::uint16_t value) {
    constexpr std::uint32_t kEntries = 256;
    thread_local CosineAndSine recent[kEntries] = {};
    const std::uint64_t key = 1ull << 63 | std::uint64_t(g_angleBits) << 16 | value;
    CosineAndSine& entry = recent[(value ^ value >> 8) & (kEntries - 1)];
    if (entry.key != key) {
        const double angle = value * kQZHalfPi / static_cast<double>(GetNormalAngleMax());
        entry.key = key;
        entry.cosine = ApproxCos(angle);
        entry.sine = ApproxSin(angle);
    }
    return entry;
}

// Orientation bit, two sign bits and two angles of an own normal.
int ReadOwnNormal(QZTessNormal& record, const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, QZBitSequence& bits,
                  const std::uint16_t* angles, std::uint32_t& cursor, std::uint32_t end) {
    std::uint32_t orientation = 0, s0 = 0, s1 = 0;
    if (bits.ReadBit(orientation) != 0 || bits.ReadBit(s0) != 0 || bits.ReadBit(s1) != 0)
        return -1;
    // The first test keeps the unsigned end - cursor from wrapping.
    if (cursor > end || end - cursor < 2)
        return -1;
    const std::uint16_t a = angles[cursor];
    const std::uint16_t b = angles[cursor + 1];
    cursor += 2;
    return DecodeQuantisedNormal(p0, p1, p2, orientation, s0 + 2 * s1, a, b, record);
}

} // namespace

void SetNormalAngleBits(std::uint32_t bits) {
    g_angleBits = bits;
}

std::uint32_t GetNormalAngleBits() {
    return g_angleBits;
}

std::uint32_t GetNormalAngleMax() {
    return (1u << g_angleBits) - 1u;
}

// Angle a turns from the X axis towards Y, and b lifts the result towards Z: a = b = 0 gives X,
// and b at its largest gives Z whatever a is. Both span a quarter turn, so the signs are needed to
// reach the other X and Y quadrants. Only record.normal is written; previousOwn stays as the
// caller set it.
int DecodeQuantisedNormal(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation,
                          std::uint32_t signs, std::uint16_t a, std::uint16_t b, QZTessNormal& record) {
    PrcPt x, y, z;
    if (!ComputeTriangleFrame(p0, p1, p2, orientation, x, y, z))
        return -1;
    const CosineAndSine& ca = CosineAndSineOf(a);
    // Copied out before the second look-up, which may refill the same slot.
    const double cosA = ca.cosine, sinA = ca.sine;
    const CosineAndSine& cb = CosineAndSineOf(b);
    double cx = cosA * cb.cosine;
    double cy = sinA * cb.cosine;
    const double cz = cb.sine;
    if (signs & 1u)
        cx = -cx;
    if (signs & 2u)
        cy = -cy;
    PrcPt v{(x.x * cx + y.x * cy) + z.x * cz, (x.y * cx + y.y * cy) + z.y * cz, (x.z * cx + y.z * cy) + z.z * cz};
    const double length = ApproxLength(v);
    // A vector too short to divide by its length is kept as it is.
    if (length >= kQZTessEpsilon)
        v = OverLength(v, length);
    record.normal = v;
    return 0;
}

int DecodeCornerNormalFromBits(QZTessVertexNormals& vertex, std::uint32_t vertexIndex, KvgArray<QZTessNormal>& own,
                               const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, QZBitSequence& bits,
                               const std::uint16_t* angles, std::uint32_t& cursor, std::uint32_t end, PrcPt& normal,
                               std::uint32_t& ref) {
    ref = vertexIndex;
    if (vertex.ownCount == 0) {
        std::uint32_t several = 0;
        if (bits.ReadBit(several) != 0)
            several = 0;
        vertex.ownCount = 1 | (several ? QZTessVertexNormals::kSeveral : 0u);
        vertex.lastOwn = kQZTessNone;
        QZTessNormal first;
        if (ReadOwnNormal(first, p0, p1, p2, bits, angles, cursor, end) != 0)
            return -1;
        vertex.first = first.normal;
        normal = vertex.first;
        return 0;
    }
    if (!(vertex.ownCount & QZTessVertexNormals::kSeveral)) {
        normal = vertex.first;
        return 0;
    }
    std::uint32_t repeat = 0;
    if (bits.ReadBit(repeat) != 0)
        return -1;
    const std::uint32_t ownCount = vertex.ownCount & ~QZTessVertexNormals::kSeveral;
    if (repeat) {
        // Index 0 names the most recent own normal, own count - 1 the first.
        std::uint32_t index = 0;
        if (bits.ReadIndex(ownCount - 1, index) != 0)
            return -1;
        // With ownCount 3 and table entries 4 and then 9 added, the chain runs 9, 4, kQZTessNone:
        // index 0 gives entry 9, index 1 entry 4 and index 2 the vertex's first normal.
        std::uint32_t named = vertex.lastOwn;
        for (std::uint32_t i = 0; i < index; ++i) {
            if (named == kQZTessNone)
                return -1;
            named = own.GetData()[named].previousOwn;
        }
        if (named == kQZTessNone) {
            normal = vertex.first;
        } else {
            normal = own.GetData()[named].normal;
            ref = kQZTessOwnRef | named;
        }
        return 0;
    }
    // The vertex is linked to the record only after decoding succeeds, so a failure leaves its
    // chain and count unchanged.
    QZTessNormal record;
    record.previousOwn = vertex.lastOwn;
    if (ReadOwnNormal(record, p0, p1, p2, bits, angles, cursor, end) != 0)
        return -1;
    vertex.lastOwn = static_cast<std::uint32_t>(own.Append(record));
    vertex.ownCount = (ownCount + 1) | QZTessVertexNormals::kSeveral;
    normal = record.normal;
    ref = kQZTessOwnRef | vertex.lastOwn;
    return 0;
}
