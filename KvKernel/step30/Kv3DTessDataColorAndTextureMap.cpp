/*
 * Gathers the distinct vertex colours and textured line styles of a tessellation and numbers the
 * colours in ascending order. Build packs each colour into 32 bits, passes it through a small
 * cache of recent colours into an open-addressing hash, then sorts the distinct values and writes
 * their final numbers back into the hash and the first-met list. FindColor depends on that
 * finished state: it tries the cache, then the first-met list, then the hash. GetColorRGBA goes
 * the other way, from number to bytes.
 */
#include "KvKernel/step30/Kv3DTessDataColorAndTextureMap.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvMaterial.h"
#include "KvKernel/step30/KvStepSession.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

std::uint32_t Pack(const std::uint8_t* c, bool rgba) {
    // The first byte is the most significant, so sorting the packed values orders by red, then
    // green, blue and alpha. Red without alpha becomes 0xFF0000FF, the same value as opaque red
    // with alpha, and the two share one number.
    return std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 | std::uint32_t(c[2]) << 8 | (rgba ? c[3] : 255u);
}

// Sorts distinct packed colours ascending: a least-significant-byte radix sort for large tables (a byte that all
// colours share, such as the alpha of RGB colours, takes no pass), a comparison sort for small ones.
void SortColours(std::uint32_t* data, std::uint32_t n) {
    if (n < 256) {
        std::sort(data, data + n);
        return;
    }
    std::uint32_t counts[4][256] = {};
    // All four histograms come from one walk; they stay valid through the passes because a pass
    // reorders the values without changing them.
    for (std::uint32_t i = 0; i < n; ++i)
        for (int b = 0; b < 4; ++b)
            ++counts[b][(data[i] >> (8 * b)) & 0xFF];
    std::vector<std::uint32_t> scratch(n);
    std::uint32_t* from = data;
    std::uint32_t* to = scratch.data();
    for (int b = 0; b < 4; ++b) {
        std::uint32_t* count = counts[b];
        // If the first value's byte accounts for all n values, the pass would move nothing.
        if (count[(from[0] >> (8 * b)) & 0xFF] == n)
            continue;
        std::uint32_t start = 0;
        // Turns counts into start positions: counts of 2, 3 and 1 become 0, 2 and 5.
        for (int k = 0; k < 256; ++k) {
            const std::uint32_t c = count[k];
            count[k] = start;
            start += c;
        }
        // Walking forward keeps equal bytes in their present order, which the later passes on
        // higher bytes rely on.
        for (std::uint32_t i = 0; i < n; ++i)
            to[count[(from[i] >> (8 * b)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    // After an odd number of passes the sorted values lie in the scratch buffer and must be copied
    // back.
    if (from != data)
        std::copy(from, from + n, data);
}

template <class Array> void SortUnique(Array& array) {
    auto* data = array.GetData();
    const std::uint32_t n = array.GetCount();
    std::sort(data, data + n);
    // Sorting first brings duplicates together, as std::unique needs: 5, 3, 5 becomes 3, 5 and
    // kept is 2.
    const std::uint32_t kept = static_cast<std::uint32_t>(std::unique(data, data + n) - data);
    array.Resize(kept);
    array.SetCapacity(kept);
}

} // namespace

bool IsTexturedLineStyle(std::uint16_t style) {
    KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
    // A style number beyond the session's table counts as untextured instead of reaching GetAt.
    if (style >= styles.GetCount())
        return false;
    const KvCategory1LineStyle& s = styles.GetAt(style);
    if (!s.IsMaterial())
        return false;
    KvHandleT<KvMaterial> material = s.GetMaterial();
    return material && material->IsTextureApplication();
}

Kv3DTessDataColorAndTextureMap::~Kv3DTessDataColorAndTextureMap() = default;

int Kv3DTessDataColorAndTextureMap::Build(const Kv3DTessData& tessellation) {
    // Results of an earlier Build are dropped first, so that even a return of -1 leaves no old
    // colours to be found.
    m_colors.SetCapacity(0);
    m_textureStyles.SetCapacity(0);
    m_slots.clear();
    m_firstMet.clear();
    m_nextFirstMet = 0;
    m_slotBits = 0;
    m_distinct = 0;
    m_hasAlpha = 0;
    m_hasTexturedEntities = 0;
    const KvgArrayOfFaceTessData& faces = tessellation.GetFaces();
    const std::uint32_t faceCount = faces.GetCount();
    if (faceCount == 0)
        return -1;

    bool anyColours = false;
    std::uint64_t colourBytes = 0;
    std::uint32_t textureCount = 0;
    for (std::uint32_t f = 0; f < faceCount; ++f) {
        const KvFaceTessData& face = faces[int(f)];
        if (face.HasVertexColours()) {
            anyColours = true;
            colourBytes += face.GetVertexColours().GetCount();
        }
        if (!m_hasTexturedEntities && (face.GetUsedEntities() & kTexturedKinds))
            m_hasTexturedEntities = 1;
        if (m_hasTexturedEntities) {
            const KvgArrayOfUShort& styles = face.GetLineAttributes();
            for (std::uint32_t s = 0; s < styles.GetCount(); ++s)
                if (IsTexturedLineStyle(styles[int(s)]))
                    ++textureCount;
        }
    }
    // Answers -1 when there is nothing to map; textured styles alone are enough to go on, and then
    // the colour list stays empty.
    if (!anyColours && textureCount == 0)
        return -1;
    // The cache of recent colours, no larger than the colours (a vertex has three bytes at least) need.
    m_recentBits = kRecentMinBits;
    // Doubles the cache until its entries, at three bytes each, cover the colour data or the upper
    // bound is reached. Between the bounds, 3000 bytes lead to 10 bits, as 3 * 1024 = 3072.
    while (m_recentBits < kRecentMaxBits && (std::uint64_t(3) << m_recentBits) < colourBytes)
        ++m_recentBits;
    m_recent.assign(std::size_t(1) << m_recentBits, Slot{0, kNoSlot});

    for (std::uint32_t f = 0; f < faceCount; ++f) {
        const KvFaceTessData& face = faces[int(f)];
        const KvgArrayOfUShort& styles = face.GetLineAttributes();
        // Here textureCount only tells whether to collect at all; repeated styles are appended
        // freely and removed by SortUnique at the end.
        for (std::uint32_t s = 0; textureCount && s < styles.GetCount(); ++s)
            if (IsTexturedLineStyle(styles[int(s)]))
                m_textureStyles.Append(styles[int(s)]);
        if (!face.HasVertexColours())
            continue;
        const KvgArrayOfByte& bytes = face.GetVertexColours();
        const bool rgba = (bytes[0] & KvFaceTessData::kColoursRGBA) != 0;
        if (rgba)
            m_hasAlpha = 1;
        const std::uint32_t size = rgba ? 4 : 3;
        // Byte 0 holds the flags and the colours follow it: 13 bytes without alpha give 12 / 3 = 4
        // colours. The division drops an incomplete last colour.
        const std::uint32_t n = (bytes.GetCount() - 1) / size;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::uint32_t value = Pack(bytes.GetData() + 1 + i * size, rgba);
            Slot& recent = m_recent[RecentOf(value)];
            // A hit proves that the colour is already in the hash. A miss proves nothing, since
            // another colour may have taken the entry, so Insert checks again.
            if (recent.number != kNoSlot && recent.colour == value)
                continue;
            recent = Slot{value, 0};
            Insert(value);
        }
    }
    // The distinct colours in ascending order give the numbers; the hash, whose slots held the order in which
    // their colours were first met until now, and the list in that order then answer them.
    m_firstMet.shrink_to_fit();
    m_colors.SetCapacity(m_distinct);
    for (const Slot& met : m_firstMet)
        m_colors.Append(met.colour);
    SortColours(m_colors.GetData(), m_colors.GetCount());
    for (std::uint32_t i = 0; i < m_colors.GetCount(); ++i) {
        Slot& slot = m_slots[SlotOf(m_colors[int(i)])];
        // The slot's first-met position must be used before the next line overwrites it. If
        // 0xFF0000FF was met first and 0x00FF00FF second, the latter sorts to 0, so m_firstMet[1]
        // gets number 0 and m_firstMet[0] gets 1.
        m_firstMet[slot.number].number = i;
        slot.number = i;
    }
    // While building, the cache entries carried 0 as a mere mark of presence; left in place, they
    // would make FindColor answer 0 for those colours.
    m_recent.assign(m_recent.size(), Slot{0, kNoSlot});
    SortUnique(m_textureStyles);
    return 0;
}

std::uint32_t Kv3DTessDataColorAndTextureMap::SlotOf(std::uint32_t value) const {
    const std::uint32_t mask = (1u << m_slotBits) - 1u;
    // The top bits of the product choose the start, then the probe steps on and wraps at the end.
    // It stops at the colour's own slot or at a free one, which exists because Insert keeps a
    // quarter of the table empty. m_slotBits must not be 0, or the shift would be by 32.
    std::uint32_t slot = (value * 0x9E3779B1u) >> (32 - m_slotBits);
    while (m_slots[slot].number != kNoSlot && m_slots[slot].colour != value)
        slot = (slot + 1) & mask;
    return slot;
}

void Kv3DTessDataColorAndTextureMap::Insert(std::uint32_t value) {
    // Grows before the table would be more than three quarters full: 64 slots take 48 colours, and
    // with 48 in, 4 * 49 = 196 exceeds 192 and the table doubles.
    if (m_slotBits == 0 || 4 * (std::uint64_t(m_distinct) + 1) > 3 * std::uint64_t(m_slots.size())) {
        std::vector<Slot> old = std::move(m_slots);
        m_slotBits = m_slotBits == 0 ? 6 : m_slotBits + 1;
        m_slots.assign(std::size_t(1) << m_slotBits, Slot{0, kNoSlot});
        // Start positions depend on m_slotBits, so each entry is placed anew, after the new size
        // and the empty table are set.
        for (const Slot& slot : old)
            if (slot.number != kNoSlot)
                m_slots[SlotOf(slot.colour)] = slot;
    }
    const std::uint32_t slot = SlotOf(value);
    if (m_slots[slot].number == kNoSlot) {
        // Until every colour is in, a slot holds its colour's place in the order first met.
        m_slots[slot] = Slot{value, m_distinct};
        // The stored number is this entry's index in m_firstMet, so the append and the count must
        // stay in step.
        m_firstMet.push_back(Slot{value, 0});
        ++m_distinct;
    }
}

std::uint32_t Kv3DTessDataColorAndTextureMap::FindColor(const std::uint8_t* colour, bool rgba) const {
    const std::uint32_t n = m_colors.GetCount();
    // An empty colour list may mean that the hash was never allocated, so SlotOf must not be
    // reached.
    if (!colour || n == 0)
        return 0xFFFFFFFFu;
    const std::uint32_t value = Pack(colour, rgba);
    // Though the method is const, a look-up updates this cache and the first-met position, so
    // concurrent look-ups on one map share changing state.
    Slot& recent = m_recent[RecentOf(value)];
    if (recent.number != kNoSlot && recent.colour == value)
        return recent.number;
    // Look-ups in the order the colours were read meet each colour for the first time in the order the map did:
    // the next colour of that list is tried before the hash.
    std::uint32_t number;
    // The position advances only on a match, so a look-up out of order goes to the hash and leaves
    // the list waiting at the same colour.
    if (m_nextFirstMet < m_firstMet.size() && m_firstMet[m_nextFirstMet].colour == value)
        number = m_firstMet[m_nextFirstMet++].number;
    else
        number = m_slots[SlotOf(value)].number;
    if (number != kNoSlot)
        recent = Slot{value, number};
    return number;
}

void Kv3DTessDataColorAndTextureMap::GetColorRGBA(std::uint32_t i, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b,
                                                  std::uint8_t& a) const {
    // An index past the end leaves the caller's bytes as they were.
    if (i >= m_colors.GetCount())
        return;
    const std::uint32_t c = m_colors[int(i)];
    // Undoes Pack, each cast keeping the low eight bits; a colour stored without alpha gives 255
    // for a.
    r = std::uint8_t(c >> 24);
    g = std::uint8_t(c >> 16);
    b = std::uint8_t(c >> 8);
    a = std::uint8_t(c);
}

void Kv3DTessDataColorAndTextureMap::GetColorRGB(std::uint32_t i, std::uint8_t& r, std::uint8_t& g,
                                                 std::uint8_t& b) const {
    std::uint8_t a = 0;
    GetColorRGBA(i, r, g, b, a);
}
