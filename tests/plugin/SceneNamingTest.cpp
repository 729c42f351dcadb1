// Host node names: occurrence stems and extensions, item names, bare extensions, group names and file-name splits.
#include "plugin/KvVorqCascadedAttributes.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "platform/testhost/TestHost.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/ImportDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A KvString may hold a null text, from which a std::u16string must not be built; it becomes an
// empty one.
std::u16string Text(const KvString& s) {
    return s.GetText() ? std::u16string(s.GetText()) : std::u16string();
}

// A null name leaves the occurrence unnamed, which differs from giving it an empty name.
KvHandleT<KvProductOccurence> Occurrence(const char16_t* name) {
    KvHandleT<KvProductOccurence> o(new KvProductOccurence());
    if (name)
        o->SetName(name);
    return o;
}

} // namespace

TEST(SceneNamingTest, OccurrenceAndItemNames) {
    struct Case {
        const char16_t* occurrence;
        const char16_t* prototype;
        const char16_t* expectedOccurrence;
        const char16_t* expectedItem; // of an item named Body1 below it
    };
    // "Bolt.prt" keeps its name and passes its extension on without the dot: Body1 becomes
    // Body1prt. A bare ".prt" borrows the stem Bolt from its prototype, or without one has the
    // extension added again as ".prtprt". "Bolt" has no extension, and both names come out empty
    // although the calls succeed.
    const Case cases[] = {
        {u"Bolt.prt", nullptr, u"Bolt.prt", u"Body1prt"},
        {u".prt", u"Bolt.prt", u"Bolt.prt", u"Body1prt"},
        {u".prt", nullptr, u".prtprt", u"Body1prt"},
        {u"Bolt", nullptr, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.occurrence, c.occurrence + std::char_traits<char16_t>::length(c.occurrence)));
        KvHandleT<KvProductOccurence> occurrence = Occurrence(c.occurrence);
        // Declared outside the condition so that the prototype lives until both names are
        // computed.
        KvHandleT<KvProductOccurence> prototype;
        if (c.prototype) {
            prototype = Occurrence(c.prototype);
            occurrence->SetPrototype(prototype.Get());
        }
        KvVorqCascadedAttributes root, state;
        // The state has to take in the entity before ComputeNodeName reads it.
        state.ApplyToEntity(*occurrence, root, true, false);
        ASSERT_TRUE(ComputeNodeName(state, *occurrence));
        EXPECT_EQ(Text(state.nodeName), c.expectedOccurrence);

        KvHandleT<KvBrepModel> item(new KvBrepModel());
        item->SetName(u"Body1");
        KvVorqCascadedAttributes itemState;
        // The occurrence's state is passed as the parent here; through it the item learns the
        // extension.
        itemState.ApplyToEntity(*item, state, true, false);
        ASSERT_TRUE(ComputeNodeName(itemState, *item));
        EXPECT_EQ(Text(itemState.nodeName), c.expectedItem);
    }
}

TEST(SceneNamingTest, AnEntityWithoutNameKeepsTheState) {
    KvHandleT<KvProductOccurence> occurrence = Occurrence(nullptr);
    KvVorqCascadedAttributes state;
    state.nodeName = KvString(u"before");
    // A return of false must go with an unchanged state, so the name set before stays.
    EXPECT_FALSE(ComputeNodeName(state, *occurrence));
    EXPECT_EQ(Text(state.nodeName), u"before");
}

TEST(SceneNamingTest, SplitFileName) {
    KvString stem, extension;
    // The split is at the last dot, and the extension keeps its dot.
    ASSERT_TRUE(SplitFileName(KvString(u"a.b.c"), stem, extension));
    EXPECT_EQ(Text(stem), u"a.b");
    EXPECT_EQ(Text(extension), u".c");
    // Without a dot there is nothing to split, so this fails, as the empty name does.
    EXPECT_FALSE(SplitFileName(KvString(u"abc"), stem, extension));
    EXPECT_FALSE(SplitFileName(KvString(u""), stem, extension));
}

TEST(SceneNamingTest, HostNamesAndGroupNames) {
    TestHostScene scene;
    scene.context = new TestHostImportContext(&scene);
    // CreateGroupNode below takes no context argument, so the current one has to be set before it.
    SetImportContext(scene.context);
    HostNode* bare = scene.context->MakeNode(0, 0, nullptr);
    // A name that begins with its extension gets "node" as its stem.
    ASSERT_TRUE(SetHostNodeNameAndFlag(bare, u".prtprt"));
    EXPECT_EQ(static_cast<TestHostNode*>(bare)->Name(), u"node.prtprt");
    EXPECT_EQ(bare->namedFlag, 1u);
    EXPECT_FALSE(SetHostNodeName(nullptr, u"x"));
    EXPECT_FALSE(SetHostNodeName(bare, nullptr));

    HostNode* dotted = scene.context->MakeNode(0, 0, nullptr);
    dotted->SetName(u"a.b");
    HostNode* plain = scene.context->MakeNode(0, 0, nullptr);
    plain->SetName(u"a");
    HostNode* unnamed = scene.context->MakeNode(0, 0, nullptr);
    // The group's name goes before the parent's extension: "a.b" and "x" give "a.x.b". Without an
    // extension it is added at the end, and without a parent name it stands alone.
    EXPECT_EQ(static_cast<TestHostNode*>(CreateGroupNode(dotted, 0, u"x"))->Name(), u"a.x.b");
    EXPECT_EQ(static_cast<TestHostNode*>(CreateGroupNode(plain, 0, u"x"))->Name(), u"a.x");
    EXPECT_EQ(static_cast<TestHostNode*>(CreateGroupNode(unnamed, 0, u"x"))->Name(), u"x");
    // Neither parent nor name is required; the node is then called "node" and the flags still
    // arrive in parameter 513.
    TestHostNode* group = static_cast<TestHostNode*>(CreateGroupNode(nullptr, 0x100, nullptr));
    EXPECT_EQ(group->Name(), u"node");
    EXPECT_EQ(group->state.params.at(513).raw, 0x100u);
    // The scene dies with this test, so the global pointer to its context is cleared for the tests
    // that follow.
    SetImportContext(nullptr);
}
