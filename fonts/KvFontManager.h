// The process-wide vector-font table of the markup text, between the PRC fonts and the vector-font engine.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfString.h"
#include "fonts/KvFontHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

struct VfRenderOutput;

// Lists the engine's families once per import, resolves font requests (family, point size, attributes) to handles,
// loads engine fonts on demand per family, style and point size, and measures and renders texts. One table per
// process, reached through a global pointer: every operation does nothing (false, 0) while there is no table.
class KvFontManager {
public:
    // An engine font shared by the size slots that hold it; the last reference destroys it in the engine.
    struct EngineFont {
        explicit EngineFont(std::uint32_t engineId) : id(engineId) {}
        ~EngineFont();
        EngineFont(const EngineFont&) = delete;
        EngineFont& operator=(const EngineFont&) = delete;
        std::uint32_t id;
    };

    struct SizeSlot {
        std::uint16_t pointSize = 0;
        std::shared_ptr<EngineFont> engineFont; // null until loaded
        float scale = 0;                        // 1 / reference height, 0 until computed
        float descent = 0;
        float ascent = 0;
    };

    // Style kinds: 0 regular, 1 italic, 2 bold, 3 bold italic.
    struct StyleEntry {
        std::uint32_t kind = 0;
        // 1 when the engine has no face of this (non-regular) kind: the engine makes the style from another face.
        std::uint8_t softwareStyle = 0;
        std::vector<SizeSlot> sizes;
    };

    struct FamilyEntry {
        KvString name;
        std::int32_t engineByte = 0;
        std::uint32_t word = 0x40000000;
        KvString faceNames[4]; // by style kind; empty when the engine has no face of that kind
        std::vector<StyleEntry> styles;
    };

    // Builds the table (symbol family "OVK SYMBOLS", no families, no default family) and stores it in the global.
    // A second call replaces the first table.
    static void Create();
    // Ends the engine's instance, releases the table and clears the global; nothing without a table.
    static void Destroy();
    // The table, or null outside Create and Destroy.
    static KvFontManager* GetInstance();

    static void SetSymbolFontName(const KvString& name);
    // The default family, used when a requested family is not found; its regular face becomes the engine's
    // default font.
    static void SetDefaultFamily(const KvString& name);

    // Loads the engine's families when the list is empty (sorted by name without regard to case), appends their
    // names to names and finds the symbol handle (symbol family, 10 points).
    static void LoadFamilies(std::uint16_t languageId, KvgArrayOfString& names);
    // Empties the family list; engine fonts go with their last reference. Handles made before are no longer valid.
    static void ClearFamilies();

    // Resolves a request to a handle: the family (else the default family, else family 0), the style kind of the
    // bold (0x02) and italic (0x04) bits of the attribute byte, the point size (0 means 10). Style entries and
    // size slots are made as needed. False, out untouched, when there is no family at all.
    static bool FindFont(const KvString& familyName, std::uint16_t pointSize, std::uint8_t attributes,
                         KvFontHandle& out);
    // The family of a handle; an invalid family index is an assertion failure.
    static const FamilyEntry& GetFamily(const KvFontHandle& handle);

    // The advance of the text in text units (engine advance x scale), with software styles applied; 0 for an
    // invalid handle or without an engine font. The flag, when given, is set to 0.
    static float MeasureText(const KvFontHandle& handle, const char16_t* text, int* flag = nullptr);
    // The engine's unscaled advance and the slot's ascent, from an engine font already loaded (0 without one).
    static void MeasureAdvanceAndAscent(const KvFontHandle& handle, const char16_t* text, float& advance,
                                        float& ascent);
    // Renders the text with a loaded engine font; sizes is the pair (first, second) of text size values or null.
    // The engine's result, or 0 and no output for an invalid handle or without a loaded engine font.
    static int RenderText(const KvFontHandle& handle, const char16_t* text, VfRenderOutput& out, const float* sizes);

    static bool IsValid(const KvFontHandle& handle);
    static bool IsBold(const KvFontHandle& handle);
    static bool IsItalic(const KvFontHandle& handle);
    static bool IsSoftwareStyle(const KvFontHandle& handle);
    static bool IsSymbolFont(const KvFontHandle& handle);
    // The flag byte with bits 0x02 and 0x04 replaced by the style's bold and italic (cleared when not valid).
    static std::uint8_t GetAttributeByte(const KvFontHandle& handle);
    static std::uint16_t GetPointSize(const KvFontHandle& handle);
    // 1 / the engine font's reference height (1 when that is 0), loading the engine font when needed; 0 without.
    static float GetScale(const KvFontHandle& handle);
    static float GetScalePixel(const KvFontHandle& handle);
    static float GetAscent(const KvFontHandle& handle);
    static float GetDescent(const KvFontHandle& handle);
    // The family's face of the handle's style kind, else its first face of kinds 0 to 3 (empty when it has none).
    // The handle's family and style must be valid.
    static KvString GetStyleFaceName(const KvFontHandle& handle);

    const KvString& GetSymbolFontName() const { return m_symbolFontName; }
    const KvString& GetDefaultFamilyName() const { return m_defaultFamilyName; }
    const KvFontHandle& GetSymbolHandle() const { return m_symbolHandle; }
    const std::vector<FamilyEntry>& GetFamilies() const { return m_families; }

private:
    KvFontManager();

    // Index of the family for a name (family-name suffixes taken into account); -1 when none.
    int FindFamily(const KvString& name) const;
    SizeSlot* GetSlot(const KvFontHandle& handle);
    // The slot's engine font, loaded when asked and not loaded yet; null when there is none.
    EngineFont* GetEngineFont(const KvFontHandle& handle, bool load);

    KvString m_symbolFontName;
    std::vector<FamilyEntry> m_families;
    KvString m_defaultFamilyName;
    KvFontHandle m_symbolHandle;
};
