// The markup fonts set up per import against the stand-in engine: the symbol font, the families, the default.
#include "plugin/MarkupFonts.h"

#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "fonts/KvFontManager.h"
#include "platform/vyxutils/VyxUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The engine's log lines that name one of the calls the set-up makes.
std::vector<std::string> SetUpCalls() {
    std::vector<std::string> out;
    std::istringstream log(GetVectorFontCallLog());
    for (std::string line; std::getline(log, line);)
        if (line.rfind("SetDefaultFont", 0) == 0 || line.rfind("vf_GetFontFamilyStructs", 0) == 0)
            out.push_back(line);
    ClearVectorFontCallLog();
    return out;
}

std::string Utf8(const KvString& s) {
    char* t = s.ToUtf8();
    std::string out = t ? t : "";
    std::free(t);
    return out;
}

} // namespace

TEST(MarkupFontsTest, SetUpPerImportAndDefaultFamilyNames) {
    GetStepSession();
    ImportCleanup();
    setenv("VORQ_LANGID", "0x0407", 1);
    ClearVectorFontCallLog();

    // A name before the set-up becomes the default, then "Selvane Pro" replaces it; the name stays remembered.
    InitMarkupFonts("DejaVu Serif");
    EXPECT_EQ(SetUpCalls(),
              (std::vector<std::string>{"vf_GetFontFamilyStructs 0x0407 -> 4", "SetDefaultFont \"Selvane Pro\" 0"}));
    unsetenv("VORQ_LANGID");
    KvFontManager* fonts = KvFontManager::GetInstance();
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(Utf8(fonts->GetDefaultFamilyName()), "Selvane Pro");
    EXPECT_EQ(Utf8(KvFontManager::GetFamily(fonts->GetSymbolHandle()).name), "Selvane CAD");

    struct Step {
        const char* name;
        std::vector<std::string> calls;
    } steps[] = {
        {"DejaVu Serif", {}},
        {nullptr, {}},
        {"", {}},
        {"DejaVu Sans Mono", {"SetDefaultFont \"DejaVu Sans Mono\" 0"}},
        {"DejaVu Sans Mono", {}},
        {"DejaVu Serif", {"SetDefaultFont \"DejaVu Serif\" 0"}},
        // A family the engine does not list is remembered and set, with no engine default font.
        {"Nowhere", {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name ? s.name : "null");
        EXPECT_EQ(InitMarkupFonts(s.name), 0);
        EXPECT_EQ(SetUpCalls(), s.calls);
    }
    EXPECT_EQ(Utf8(fonts->GetDefaultFamilyName()), "Nowhere");

    // The end of the import clears the families and the remembered name: the next import sets everything up again.
    ImportCleanup();
    EXPECT_TRUE(fonts->GetFamilies().empty());
    InitMarkupFonts(nullptr);
    InitMarkupFonts("DejaVu Serif");
    EXPECT_EQ(SetUpCalls(),
              (std::vector<std::string>{"vf_GetFontFamilyStructs 0x0409 -> 4", "SetDefaultFont \"Selvane Pro\" 0",
                                        "SetDefaultFont \"DejaVu Serif\" 0"}));
    ImportCleanup();
}

// The triangulator's pools, which the faces of an import share, go when the import ends.
TEST(MarkupFontsTest, ImportCleanupFreesTheTriangulatorPools) {
    InitTriangulator(100);
    ReleaseTriangulatorWork();
    const TriangulatorState& s = GetTriangulatorState();
    ASSERT_NE(s.trianglePool.firstBlock, nullptr);
    ImportCleanup();
    for (const DelaunayPool* pool : {&s.trianglePool, &s.subsegmentPool, &s.vertexPool, &s.floodPool})
        EXPECT_EQ(pool->firstBlock, nullptr);
    EXPECT_EQ(s.dummyTriangleBlock, nullptr);
    EXPECT_EQ(s.dummySubsegmentBlock, nullptr);
}

// Two imports in one host process: each sets the fonts up from the engine's families (the first cleared them at
// its end), and the font table ends the engine's instance when the plug-in goes.
TEST(MarkupFontsTest, EveryImportOfAHostProcessSetsTheFontsUp) {
    char path[] = "/tmp/vorq-vf-log-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string file = std::string(VORQ_FIXTURES) + "/corpus/asy_cube_tessellated.prc";
    const std::string command = std::string("VORQ_LANGID=0x0409 VORQ_VF_BOXES=1 VORQ_VF_LOG=") + path + " " +
                                VORQ_HOST + " import " + file + " " + file + " --plugin " + VORQ_PLUGIN + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::remove(path);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "vf_GetFontFamilyStructs 0x0409 -> 4", "SetDefaultFont \"Selvane Pro\" 0",
                         "vf_GetFontFamilyStructs 0x0409 -> 4", "SetDefaultFont \"Selvane Pro\" 0", "vf_EndInstance"}));
}
