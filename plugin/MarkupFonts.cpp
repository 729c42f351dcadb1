#include "plugin/MarkupFonts.h"

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfString.h"
#include "KvKernel/step30/KvSymbolFontName.h"
#include "KvKernel/step30/KvTriangulatorBuffers.h"
#include "KvKernel/step30/serialization/KvGlobalsReader.h"
#include "fonts/KvFontManager.h"
#include "platform/win/WinSystem.h"

#include <cstdlib>
#include <memory>

namespace {

// 1 once the fonts are set up for the running import.
unsigned char g_fontsSetUp = 0;
// The last family name a caller gave, or null.
KvString* g_rememberedName = nullptr;

void SetMarkupDefaultFont(const KvString& name) {
    // The UTF-8 text comes from the C heap.
    std::unique_ptr<char, decltype(&std::free)> text(name.ToUtf8(), &std::free);
    InitMarkupFonts(text ? text.get() : "");
}

} // namespace

int InitMarkupFonts(const char* utf8FamilyName) {
    if (utf8FamilyName && *utf8FamilyName) {
        KvString name;
        name.SetFromUtf8(utf8FamilyName);
        if (!g_rememberedName || g_rememberedName->Compare(name.GetText()) != 0)
            KvFontManager::SetDefaultFamily(name);
        if (!g_rememberedName)
            g_rememberedName = new KvString();
        *g_rememberedName = name;
    }
    if (g_fontsSetUp == 1)
        return 0;
    SetSymbolFontName(new KvString(u"Selvane CAD"));
    KvgArrayOfString names;
    KvFontManager::LoadFamilies(GetSystemDefaultLangID(), names);
    KvFontManager::SetDefaultFamily(KvString(u"Selvane Pro"));
    g_fontsSetUp = 1;
    return 0;
}

const KvGlobalsFontServices& MarkupFontServices() {
    static const KvGlobalsFontServices services = [] {
        KvGlobalsFontServices markup = KvGlobalsFontServices::Default();
        markup.setDefaultFont = SetMarkupDefaultFont;
        return markup;
    }();
    return services;
}

void ImportCleanup() {
    // The triangulator's pools (the running import's tessellation run's) serve every face of the import and go
    // with it.
    FreeTriangulatorPools();
    if (g_fontsSetUp == 1)
        KvFontManager::ClearFamilies();
    g_fontsSetUp = 0;
    delete g_rememberedName;
    g_rememberedName = nullptr;
}
