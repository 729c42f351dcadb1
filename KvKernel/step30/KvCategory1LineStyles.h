// The session line-style table, addressed by u16 indices (65535 none), each style with its origin list.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvFileStructureOrigins.h"

#include <cstdint>

class KvDeserialization;

class KvCategory1LineStyles : public KvMemoryManageableObject {
public:
    // The index that names no style; the table holds at most this many styles.
    static constexpr std::uint16_t kNoStyle = 0xFFFF;

    KvCategory1LineStyles() noexcept = default;
    ~KvCategory1LineStyles() override;
    KvCategory1LineStyles(const KvCategory1LineStyles&) = delete;
    KvCategory1LineStyles& operator=(const KvCategory1LineStyles&) = delete;

    // The first style of the whole table that IsSame holds for is the hit; with a file-structure id the style's
    // origin joins its list. A miss appends a copy of the style (with its PRC base) without an id, or its value
    // copy and a list of its origin with one, and answers the previous count; a full table (65535 styles) adds
    // nothing more and answers 65535.
    std::uint16_t FindOrAdd(const KvCategory1LineStyle& style, const KvUniqueId* fileStructureId);

    // A file's style list: an UnsignedInteger count, then per entry a type: 701 is followed by a style, which is
    // appended; another type is read past through the schema and keeps its place as an empty entry. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader);
    // The older record form (not used for PRC files): a count and that many styles. true or false.
    [[nodiscard]] bool ReadLegacy(KvDeserialization& reader);

    std::uint32_t GetCount() const { return m_styles.GetCount(); }
    const KvCategory1LineStyle& GetAt(int index) const { return m_styles[index]; }
    KvCategory1LineStyle& GetAt(int index) { return m_styles[index]; }
    const KvFileStructureOrigins& GetOrigins(int index) const { return m_origins[index]; }
    // Whether the entry holds a style: false for the places of the entries that Read skipped.
    bool HoldsStyle(int index) const { return m_holdsStyle[index] != 0; }

    // Frees every style and every origin list; count 0 (the session's Reset).
    void Clear();

private:
    void Append(const KvCategory1LineStyle& style, const KvFileStructureOrigins& origins, bool holdsStyle);

    KvgArray<KvCategory1LineStyle, kKvgNoArrayLimit> m_styles;
    KvgArray<KvFileStructureOrigins, kKvgNoArrayLimit> m_origins;
    KvgArrayOfByte m_holdsStyle;
};
