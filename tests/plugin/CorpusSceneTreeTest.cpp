// The product trees of corpus files with nested groups, imported through the plug-in: the node lines of the scene
// dump (names, type words, entities, matrices and nesting) against reviewed expected dumps.
#include "platform/testhost/TestHost.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::string kFixtures = std::string(VORQ_FIXTURES) + "/";

// The context line and the node lines of a dump; geometry and material lines belong to the mesh and material
// builders and are left out.
std::string TreeLines(const std::string& dump) {
    std::istringstream in(dump);
    std::string line, out;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos)
            continue;
        if (line.compare(start, 5, "node#") == 0 || line.compare(0, 8, "context ") == 0)
            out += line + "\n";
    }
    return out;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Expected dumps: tests/fixtures/scene-trees/<file>.tree, the lines above of `vorq-host import <file> --dump tree`.
TEST(CorpusSceneTreeTest, NestedGroupsBecomeNestedNodes) {
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    for (const char* file : {"asy_groups_nested.prc", "prclib_groups_transforms.prc", "mgl_groups.prc"}) {
        SCOPED_TRACE(file);
        TestHost::ImportResult result = host.ImportFile(kFixtures + "corpus/" + file, TestHost::ImportOptions());
        ASSERT_TRUE(result.matched);
        const std::string expected = ReadText(kFixtures + "scene-trees/" + file + ".tree");
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(TreeLines(TestHost::Dump(result)), expected);
    }
}
