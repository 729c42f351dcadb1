// The globals section of a file structure: its entries merged into the session, the file indices remapped.
#pragma once

#include "KvKernel/base/KvString.h"
#include "fonts/KvFontHandle.h"

#include <cstdint>

class KvDeserialization;
class KvFileStructureContext;
class KvFileStructureGlobals;

// What the globals reader asks of the markup fonts. The default services use the font manager alone; the bridge
// installs its own for an import (its markup-font set-up takes the default font), and tests can watch the calls.
struct KvGlobalsFontServices {
    // The file's default font name (not empty) becomes the markup default family.
    void (*setDefaultFont)(const KvString& name);
    // A font by family, point size, attributes and character set; false when none is found.
    bool (*findFont)(const KvString& family, std::uint16_t size, std::uint8_t attributes, std::uint32_t charset,
                     KvFontHandle& out);
    // The family name of a found font.
    KvString (*getFamilyName)(const KvFontHandle& handle);
    // Measures a text with the font, which loads it.
    void (*measureText)(const KvFontHandle& handle, const char16_t* text);

    // The font manager's: the default font becomes the manager's default family.
    static const KvGlobalsFontServices& Default();
};

// Installs font services (null: the default ones) and answers the previous ones.
const KvGlobalsFontServices* SetGlobalsFontServices(const KvGlobalsFontServices* services);

// From the tolerances to the coordinate systems: every list read, merged into the session and recorded in the
// context's index tables. With the tree flag set the fonts are not part of the content. true or false.
[[nodiscard]] bool ReadGlobalsContent(KvFileStructureContext& context, KvDeserialization& reader, bool treeFlag);

// The section's content after its PRC base: the referenced file structures (each must be listed in the header,
// else status 1), then ReadGlobalsContent. true or false.
[[nodiscard]] bool ReadGlobalsSectionContent(KvFileStructureGlobals& section, KvDeserialization& reader);
