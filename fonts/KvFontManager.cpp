/*
 * Keeps one table of font families for the process and hands out fonts as index handles into it.
 * LoadFamilies fills the table from the font engine, and FindFont turns a name, size and
 * attributes into a handle, adding style and size entries as they are asked for. An engine font is
 * made only when GetEngineFont is told to load, which GetScale and MeasureText do; the other
 * measuring calls and RenderText work with what is already loaded. Handles are plain indices, so
 * they hold only while the family list keeps its contents and order.
 */
#include "fonts/KvFontManager.h"

#include "KvKernel/base/KvgExceptions.h"
#include "platform/vyxutils/VyxUtils.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

KvFontManager* g_fontManager = nullptr;

// Family-name suffixes and their kinds, tried in this order; a name without any has kind 0.
struct NameSuffix {
    const char16_t* text;
    int kind;
};
const NameSuffix kSuffixes[] = {{u" (ps)", 3}, {u" (fnx)", 4}, {u" (font)", 2}};

// The name without its suffix (cut from the suffix's first occurrence to the end), and the suffix's kind.
KvString CutSuffix(const KvString& name, int& kind) {
    for (const NameSuffix& s : kSuffixes) {
        const int at = name.Find(s.text);
        if (at >= 0) {
            kind = s.kind;
            return name.Left(at);
        }
    }
    kind = 0;
    return name;
}

bool IsEmpty(const KvString& s) {
    return s.GetLength() == 0;
}

// A wide text of at most capacity units, cut at the first zero.
KvString BoundedText(const char16_t* text, std::size_t capacity) {
    std::size_t n = 0;
    while (n < capacity && text[n])
        ++n;
    KvString s(u"");
    s.Append(static_cast<std::uint32_t>(n), text);
    return s;
}

} // namespace

// Slots hold this object through a shared pointer, so copies of a slot share one engine id and it
// is destroyed once, with the last holder.
KvFontManager::EngineFont::~EngineFont() {
    vf_Destroy(id);
}

KvFontManager::KvFontManager() : m_symbolFontName(u"OVK SYMBOLS"), m_defaultFamilyName(u"") {}

void KvFontManager::Create() {
    // The new table is built before the old one is deleted, so a constructor that throws leaves
    // the old table in place.
    KvFontManager* table = new KvFontManager();
    delete g_fontManager;
    g_fontManager = table;
}

void KvFontManager::Destroy() {
    if (!g_fontManager)
        return;
    vf_EndInstance(g_fontManager);
    delete g_fontManager;
    g_fontManager = nullptr;
}

KvFontManager* KvFontManager::GetInstance() {
    return g_fontManager;
}

void KvFontManager::SetSymbolFontName(const KvString& name) {
    if (g_fontManager)
        g_fontManager->m_symbolFontName = name;
}

void KvFontManager::SetDefaultFamily(const KvString& name) {
    KvFontManager* m = g_fontManager;
    if (!m)
        return;
    // The name is kept even when no loaded family matches, because FindFont looks it up later as
    // its fallback. The engine's default font is set only when the first match, compared without
    // case, has a face of kind 0.
    m->m_defaultFamilyName = name;
    for (const FamilyEntry& family : m->m_families) {
        if (family.name.CompareNoCase(name.GetText()) != 0)
            continue;
        if (!IsEmpty(family.faceNames[0])) {
            V4CString face(family.faceNames[0].GetText());
            SetDefaultFont(&face, 0);
        }
        return;
    }
}

void KvFontManager::LoadFamilies(std::uint16_t languageId, KvgArrayOfString& names) {
    KvFontManager* m = g_fontManager;
    if (!m)
        return;
    // The engine is asked only while the table is empty. A later call sorts a list already in
    // order, which moves nothing and keeps handles valid, then appends the names again.
    if (m->m_families.empty()) {
        VfFamilyRecord* records = nullptr;
        const int n = vf_GetFontFamilyStructs(&records, languageId, &names);
        if (records && n >= 1) {
            m->m_families.reserve(static_cast<std::size_t>(n));
            for (int r = 0; r < n; ++r) {
                const VfFamilyRecord& record = records[r];
                // The face list, cut at each '|'.
                const KvString list = BoundedText(record.faceNames, sizeof record.faceNames / sizeof(char16_t));
                std::vector<KvString> faces;
                const char16_t* t = list.GetText();
                // Text "A|B" gives two faces, "A||B" three with an empty one in the middle, and
                // empty text a single empty face. The piece is stored before the zero ends the
                // loop, so the last face is not lost.
                for (int start = 0, i = 0;; ++i) {
                    if (t[i] == u'|' || t[i] == 0) {
                        KvString face(u"");
                        face.Append(static_cast<std::uint32_t>(i - start), t + start);
                        faces.push_back(face);
                        start = i + 1;
                        if (t[i] == 0)
                            break;
                    }
                }
                // A face's kind is in the record's six kind bytes: more faces than that are not read.
                const int count =
                    std::min<int>({record.faceCount, static_cast<int>(faces.size()), int(sizeof record.faceKinds)});
                // Set at the first face and used only within this record, so a family appended for
                // a later record cannot leave it dangling. A record whose count is 0 adds no
                // family.
                FamilyEntry* family = nullptr;
                for (int k = 0; k < count; ++k) {
                    const std::uint8_t kind = record.faceKinds[k];
                    if (k == 0) {
                        m->m_families.emplace_back();
                        family = &m->m_families.back();
                        family->name = BoundedText(record.familyName, sizeof record.familyName / sizeof(char16_t));
                        family->engineByte = record.engineByte;
                        family->word = 0x40000000;
                    }
                    // The kind is the index into the four face names: 0 plain, 1 italic, 2 bold, 3
                    // both. A face of a higher kind is dropped, and a second face of the same kind
                    // replaces the first.
                    if (kind < 4)
                        family->faceNames[kind] = faces[k];
                    // The symbol family draws every style with its first face.
                    if (k == 0 && family->name.CompareNoCase(m->m_symbolFontName.GetText()) == 0)
                        for (KvString& face : family->faceNames)
                            if (IsEmpty(face))
                                face = faces[k];
                }
            }
        }
        std::free(records);
    }
    // Sorting has to come before the symbol font is looked up, since the handle stored there is an
    // index into this order. Stable sorting keeps families with equal names in the engine's order.
    std::stable_sort(m->m_families.begin(), m->m_families.end(), [](const FamilyEntry& a, const FamilyEntry& b) {
        return a.name.CompareNoCase(b.name.GetText()) < 0;
    });
    for (const FamilyEntry& family : m->m_families)
        names.Append(family.name);
    FindFont(m->m_symbolFontName, 10, 0, m->m_symbolHandle);
}

// Styles, sizes and the slots' hold on engine fonts go with the families, so handles given out
// before must not be used again, even after a reload. The symbol and default names stay.
void KvFontManager::ClearFamilies() {
    if (g_fontManager)
        g_fontManager->m_families.clear();
}

int KvFontManager::FindFamily(const KvString& name) const {
    if (IsEmpty(name))
        return -1;
    int kind = 0;
    const KvString wanted = CutSuffix(name, kind);
    // A family with the same stem but another suffix is the second choice, and the last such
    // family wins. Asking for "Roman (ps)" among "Roman" and "Roman (font)" gives the latter if it
    // comes later in the list. Stems are compared with case.
    int sameStem = -1;
    for (std::size_t i = 0; i < m_families.size(); ++i) {
        int familyKind = 0;
        const KvString stem = CutSuffix(m_families[i].name, familyKind);
        if (stem.Compare(wanted.GetText()) != 0)
            continue;
        if (familyKind == kind)
            return static_cast<int>(i);
        sameStem = static_cast<int>(i);
    }
    return sameStem;
}

bool KvFontManager::FindFont(const KvString& familyName, std::uint16_t pointSize, std::uint8_t attributes,
                             KvFontHandle& out) {
    KvFontManager* m = g_fontManager;
    if (!m)
        return false;
    int family = m->FindFamily(familyName);
    // The search falls back to the default family and then to the first in the table, so with a
    // table present it fails only when there are no families.
    if (family < 0 && !IsEmpty(m->m_defaultFamilyName))
        family = m->FindFamily(m->m_defaultFamilyName);
    if (family < 0 && !m->m_families.empty())
        family = 0;
    if (family < 0)
        return false;

    const bool bold = (attributes & 0x02) != 0, italic = (attributes & 0x04) != 0;
    // The kind is not the attribute bits shifted: bold 0x02 gives 2, italic 0x04 gives 1, and 0x06
    // gives 3.
    const std::uint32_t kind = bold ? (italic ? 3 : 2) : (italic ? 1 : 0);
    const std::uint16_t size = pointSize ? pointSize : 10;
    FamilyEntry& entry = m->m_families[family];

    KvFontHandle handle;
    handle.family = family;
    // Styles and sizes are searched first and otherwise appended, so the indices in earlier
    // handles stay right and equal requests share one slot.
    for (std::size_t s = 0; s < entry.styles.size() && handle.style < 0; ++s)
        if (entry.styles[s].kind == kind)
            handle.style = static_cast<std::int32_t>(s);
    if (handle.style < 0) {
        StyleEntry style;
        style.kind = kind;
        // Marks a style for which the family has no face of its own; GetStyleFaceName then answers
        // another face, and MeasureText has the engine embolden or slant it.
        style.softwareStyle = IsEmpty(entry.faceNames[kind]) && kind != 0 ? 1 : 0;
        style.sizes.emplace_back();
        style.sizes.back().pointSize = size;
        entry.styles.push_back(std::move(style));
        handle.style = static_cast<std::int32_t>(entry.styles.size() - 1);
        handle.size = 0;
    } else {
        std::vector<SizeSlot>& sizes = entry.styles[handle.style].sizes;
        for (std::size_t z = 0; z < sizes.size() && handle.size < 0; ++z)
            if (sizes[z].pointSize == size)
                handle.size = static_cast<std::int32_t>(z);
        if (handle.size < 0) {
            // Growing the list may move its slots, so a SizeSlot pointer from GetSlot must not be
            // kept across a FindFont call.
            sizes.emplace_back();
            sizes.back().pointSize = size;
            handle.size = static_cast<std::int32_t>(sizes.size() - 1);
        }
    }
    // Bold and italic are left out because the style entry holds them. Attributes 0x0A give flags
    // 0x09 and a style of kind 2, from which GetAttributeByte makes 0x0B.
    handle.flags = 0x01 | (attributes & 0x38);
    out = handle;
    return true;
}

// Unlike the queries that answer false or 0, a bad family index here raises an assertion. Style
// and size are not looked at.
const KvFontManager::FamilyEntry& KvFontManager::GetFamily(const KvFontHandle& handle) {
    KvFontManager* m = g_fontManager;
    if (!m || handle.family < 0 || static_cast<std::size_t>(handle.family) >= m->m_families.size())
        ThrowStrongAssertFailed();
    return m->m_families[handle.family];
}

// Each index is checked before the next level is read through it, and negative values are refused
// before the cast to an unsigned size. This is a range check only: it cannot tell a handle made
// before a reload.
bool KvFontManager::IsValid(const KvFontHandle& h) {
    const KvFontManager* m = g_fontManager;
    if (!m || h.family < 0 || static_cast<std::size_t>(h.family) >= m->m_families.size())
        return false;
    const FamilyEntry& family = m->m_families[h.family];
    if (h.style < 0 || static_cast<std::size_t>(h.style) >= family.styles.size())
        return false;
    return h.size >= 0 && static_cast<std::size_t>(h.size) < family.styles[h.style].sizes.size();
}

KvFontManager::SizeSlot* KvFontManager::GetSlot(const KvFontHandle& h) {
    if (!IsValid(h))
        return nullptr;
    return &m_families[h.family].styles[h.style].sizes[h.size];
}

// Read from the style entry, not from the handle's flags, so AddStyleFlags on a handle does not
// change the answer.
bool KvFontManager::IsBold(const KvFontHandle& h) {
    if (!IsValid(h))
        return false;
    const std::uint32_t kind = g_fontManager->m_families[h.family].styles[h.style].kind;
    return kind == 2 || kind == 3;
}

bool KvFontManager::IsItalic(const KvFontHandle& h) {
    if (!IsValid(h))
        return false;
    const std::uint32_t kind = g_fontManager->m_families[h.family].styles[h.style].kind;
    return kind == 1 || kind == 3;
}

bool KvFontManager::IsSoftwareStyle(const KvFontHandle& h) {
    return IsValid(h) && g_fontManager->m_families[h.family].styles[h.style].softwareStyle != 0;
}

bool KvFontManager::IsSymbolFont(const KvFontHandle& h) {
    return g_fontManager && h.family == g_fontManager->m_symbolHandle.family;
}

std::uint8_t KvFontManager::GetAttributeByte(const KvFontHandle& h) {
    // The mask clears 0x02 and 0x04, so whatever the handle carries there gives way to the style's
    // own kind.
    std::uint8_t b = static_cast<std::uint8_t>(h.flags & 0xF9);
    if (IsBold(h))
        b |= 0x02;
    if (IsItalic(h))
        b |= 0x04;
    return b;
}

KvString KvFontManager::GetStyleFaceName(const KvFontHandle& h) {
    const FamilyEntry& family = GetFamily(h);
    if (h.style < 0 || static_cast<std::size_t>(h.style) >= family.styles.size())
        ThrowStrongAssertFailed();
    const std::uint32_t kind = family.styles[h.style].kind;
    if (kind < 4 && !IsEmpty(family.faceNames[kind]))
        return family.faceNames[kind];
    // Without a face of its own kind, the style borrows the first one present in kind order, plain
    // first. The result is empty only when the family has no face name at all.
    for (const KvString& face : family.faceNames)
        if (!IsEmpty(face))
            return face;
    return kind < 4 ? family.faceNames[kind] : KvString(u"");
}

// Answers a pointer the slot owns, or null. With load false it reports only what an earlier call
// made. A failed load is not recorded, so the next loading call tries again.
KvFontManager::EngineFont* KvFontManager::GetEngineFont(const KvFontHandle& h, bool load) {
    SizeSlot* slot = GetSlot(h);
    if (!slot)
        return nullptr;
    if (!slot->engineFont && load) {
        const KvString face = GetStyleFaceName(h);
        if (IsEmpty(face))
            return nullptr;
        V4CString name(face.GetText());
        const std::uint32_t id = vf_GetVectorFont(&name, slot->pointSize);
        if (id == 0)
            return nullptr;
        slot->engineFont = std::make_shared<EngineFont>(id);
        // Ascent and descent are stored here and nowhere else, so GetAscent and GetDescent report
        // the engine's values only once the font is loaded.
        slot->descent = vf_GetDescent(id);
        slot->ascent = vf_GetAscent(id);
    }
    return slot->engineFont.get();
}

std::uint16_t KvFontManager::GetPointSize(const KvFontHandle& h) {
    const SizeSlot* slot = g_fontManager ? g_fontManager->GetSlot(h) : nullptr;
    return slot ? slot->pointSize : 0;
}

float KvFontManager::GetScale(const KvFontHandle& h) {
    KvFontManager* m = g_fontManager;
    SizeSlot* slot = m ? m->GetSlot(h) : nullptr;
    if (!slot)
        return 0.0f;
    // Zero means not yet worked out. A reference height of 20 gives 0.05, kept in the slot; a
    // height of 0 gives 1, which avoids the division and still counts as worked out.
    if (slot->scale != 0.0f)
        return slot->scale;
    EngineFont* font = m->GetEngineFont(h, true);
    if (!font)
        return 0.0f;
    const float height = vf_GetReferenceHeight(font->id);
    slot->scale = height != 0.0f ? 1.0f / height : 1.0f;
    return slot->scale;
}

float KvFontManager::GetScalePixel(const KvFontHandle& h) {
    EngineFont* font = g_fontManager ? g_fontManager->GetEngineFont(h, false) : nullptr;
    return font ? vf_GetScalePixel(font->id) : 0.0f;
}

float KvFontManager::GetAscent(const KvFontHandle& h) {
    const SizeSlot* slot = g_fontManager ? g_fontManager->GetSlot(h) : nullptr;
    return slot ? slot->ascent : 0.0f;
}

float KvFontManager::GetDescent(const KvFontHandle& h) {
    const SizeSlot* slot = g_fontManager ? g_fontManager->GetSlot(h) : nullptr;
    return slot ? slot->descent : 0.0f;
}

float KvFontManager::MeasureText(const KvFontHandle& h, const char16_t* text, int* flag) {
    if (flag)
        *flag = 0;
    KvFontManager* m = g_fontManager;
    EngineFont* font = m ? m->GetEngineFont(h, true) : nullptr;
    if (!font)
        return 0.0f;
    // The software settings must be made before the advance is asked for, so that the engine
    // measures with them in force.
    if (IsSoftwareStyle(h)) {
        // The settings stay on the engine font, which only this slot holds.
        if (IsBold(h))
            vf_SetBoldSoftware(font->id, 1);
        if (IsItalic(h))
            vf_SetItalicSoftware(font->id, 1);
    }
    V4CString s(text);
    // The advance is scaled by the reciprocal of the reference height: an advance of 40 at height
    // 20 gives 2. MeasureAdvanceAndAscent returns its values unscaled.
    return vf_GetAdvance(font->id, &s) * GetScale(h);
}

void KvFontManager::MeasureAdvanceAndAscent(const KvFontHandle& h, const char16_t* text, float& advance,
                                            float& ascent) {
    // Both results are cleared first, so a font not yet loaded leaves zeros. Null or empty text
    // still gets the ascent, with an advance of 0.
    advance = 0.0f;
    ascent = 0.0f;
    KvFontManager* m = g_fontManager;
    EngineFont* font = m ? m->GetEngineFont(h, false) : nullptr;
    if (!font)
        return;
    ascent = m->GetSlot(h)->ascent;
    if (text && *text) {
        V4CString s(text);
        advance = vf_GetAdvance(font->id, &s);
    }
}

// Answers 0 without drawing when the font is not loaded, so a call that loads it, such as
// MeasureText or GetScale, has to come first.
int KvFontManager::RenderText(const KvFontHandle& h, const char16_t* text, VfRenderOutput& out, const float* sizes) {
    KvFontManager* m = g_fontManager;
    EngineFont* font = m ? m->GetEngineFont(h, false) : nullptr;
    if (!font)
        return 0;
    const std::uint32_t b = h.flags & 0xFF;
    VfRenderParams params;
    std::memset(&params, 0, sizeof params);
    params.pointSize = m->GetSlot(h)->pointSize;
    // The handle's bits are mapped one by one to the engine's flags. FindFont never sets 0x80; it
    // arrives only if the handle's flags were changed afterwards.
    params.flags = ((b & 0x08) ? kVfRenderFlag08 : 0) | ((b & 0x20) ? kVfRenderFlag20 : 0) |
                   ((b & 0x10) ? kVfRenderFlag10 : 0) | ((b & 0x80) ? kVfRenderFlag80 : 0);
    // When given, sizes must hold two values: the height first, then the one for sizeValue8.
    // Without it both are passed as -1.
    params.sizeValue8 = sizes ? sizes[1] : -1.0f;
    params.height = sizes ? sizes[0] : -1.0f;
    params.scale = GetScale(h);
    params.scalePixel = vf_GetScalePixel(font->id);
    params.fontId = static_cast<std::uint16_t>(font->id & 0xFFFF);
    V4CString s(text);
    return vf_Render(&params, &s, &out);
}
