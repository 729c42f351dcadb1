// The distinct vertex colours of all face records of a 3D tessellation in one sorted table, and the line styles of
// its faces that name texture applications.
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cstdint>
#include <vector>

class Kv3DTessData;

class Kv3DTessDataColorAndTextureMap {
public:
    Kv3DTessDataColorAndTextureMap() = default;
    Kv3DTessDataColorAndTextureMap(const Kv3DTessDataColorAndTextureMap&) = delete;
    Kv3DTessDataColorAndTextureMap& operator=(const Kv3DTessDataColorAndTextureMap&) = delete;
    virtual ~Kv3DTessDataColorAndTextureMap();

    // Fills the map; -1 when the tessellation has no face record, or neither colours nor texture styles.
    int Build(const Kv3DTessData& tessellation);
    // The number of the colour at the bytes in the table, packed as a face of that colour size stores it (an RGB
    // colour with alpha 255); 0xFFFFFFFF when the table lacks it.
    std::uint32_t FindColor(const std::uint8_t* colour, bool rgba) const;
    // The bytes of colour i; untouched outputs when i is not below the count.
    void GetColorRGBA(std::uint32_t i, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b, std::uint8_t& a) const;
    void GetColorRGB(std::uint32_t i, std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) const;

    const KvgArrayOfUInt& GetColors() const { return m_colors; }
    const KvgArrayOfUShort& GetTextureStyles() const { return m_textureStyles; }
    bool HasAlpha() const { return m_hasAlpha != 0; }
    bool HasTexturedEntities() const { return m_hasTexturedEntities != 0; }

    static constexpr std::uint16_t kTexturedKinds = 0x0200 | 0x0400 | 0x0800 | 0x2000 | 0x4000 | 0x8000;

private:
    // The slot of a packed colour in the hash: where it is, or the empty slot where it would go.
    std::uint32_t SlotOf(std::uint32_t value) const;
    // Adds a packed colour to the hash unless it is there; the hash grows to stay at most three quarters full.
    void Insert(std::uint32_t value);
    // The entry of the recent-colour cache for a packed colour.
    std::uint32_t RecentOf(std::uint32_t value) const { return (value * 0x9E3779B1u) >> (32 - m_recentBits); }

    KvgArrayOfUInt m_colors; // red << 24 | green << 16 | blue << 8 | alpha, ascending, each once
    // An open-addressing hash from a packed colour to its number in m_colors (kNoSlot marks an empty slot).
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
    // A slot keeps a colour beside its number, so that a look-up reads one place of memory.
    struct Slot {
        std::uint32_t colour;
        std::uint32_t number;
    };
    std::vector<Slot> m_slots;
    // Neighbouring vertices mostly repeat a few colours: a small direct-mapped cache of the colours met last (with
    // their numbers once numbered) answers most of them without reaching into the larger hash; while the map is
    // built it holds colours already inserted. An entry whose number is kNoSlot is empty. Look-ups refill it,
    // hence mutable.
    static constexpr std::uint32_t kRecentMinBits = 4;
    static constexpr std::uint32_t kRecentMaxBits = 12;
    std::uint32_t m_recentBits = kRecentMinBits;
    mutable std::vector<Slot> m_recent;
    // The distinct colours in the order the faces' colours first met them, with their numbers; FindColor's place
    // in it (mutable as the cache is).
    std::vector<Slot> m_firstMet;
    mutable std::size_t m_nextFirstMet = 0;
    std::uint32_t m_slotBits = 0;
    std::uint32_t m_distinct = 0;
    KvgArrayOfUShort m_textureStyles; // session line-style indices, ascending, each once
    std::uint8_t m_hasAlpha = 0;
    std::uint8_t m_hasTexturedEntities = 0;
};

// The session style at the index names a material that is a texture application.
bool IsTexturedLineStyle(std::uint16_t style);
