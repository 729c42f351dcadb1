// The product trees of corpus files with nested groups, imported through the plug-in: the node lines of the scene
// dump (names, type words, entities, matrices and nesting) against reviewed expected dumps; and damaged trees.
#include "KvKernel/step30/KvProductOccurence.h"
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

// Copies of mgl_groups.prc whose box_group is its own son or its own prototype: the link to itself is passed over
// and the import ends with the tree of the good file.
TEST(CorpusSceneTreeTest, AnOccurrenceThatRefersToItselfIsBuiltOnce) {
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    const std::string expected = ReadText(kFixtures + "scene-trees/mgl_groups.prc.tree");
    ASSERT_FALSE(expected.empty());
    for (const char* file : {"tree_own_son.prc", "tree_own_prototype.prc"}) {
        SCOPED_TRACE(file);
        TestHost::ImportResult result = host.ImportFile(kFixtures + "corpus/bad/" + file, TestHost::ImportOptions());
        ASSERT_TRUE(result.matched);
        EXPECT_EQ(TreeLines(TestHost::Dump(result)), expected);
    }
}

// A copy of mgl_groups.prc whose root is the top of a chain of 100,000 occurrences, each the only son of the next:
// the import ends with the top levels up to the tree bound as nested nodes, and its release does not overflow the
// stack.
TEST(CorpusSceneTreeTest, ATreeNestedDeeperThanTheBoundEndsTheImport) {
    TestHost host;
    ASSERT_TRUE(host.Open(VORQ_PLUGIN));
    TestHost::ImportResult result =
        host.ImportFile(kFixtures + "corpus/bad/tree_deep_100000.prc", TestHost::ImportOptions());
    ASSERT_TRUE(result.matched);
    ASSERT_TRUE(result.scene);
    EXPECT_EQ(result.scene->nodes.size(), static_cast<std::size_t>(KvProductOccurence::kMaxTreeDepth));
    int depth = 0;
    for (const TestHostNode* n = result.scene->nodes.back(); n->parent; n = static_cast<TestHostNode*>(n->parent))
        ++depth;
    EXPECT_EQ(depth, KvProductOccurence::kMaxTreeDepth - 1);
    EXPECT_TRUE(result.log.empty());
}
