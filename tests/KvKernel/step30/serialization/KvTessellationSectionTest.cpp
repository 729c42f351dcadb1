/*
 * Checks how a tessellation section is read into the helper and how waiting items are linked to
 * what was read. Items are registered first with 1-based indices, which the helper keeps as
 * 0-based positions. Reading the section then stores each known entity at its position in the
 * stream, and the links are resolved once the entities are through. A link to a position that
 * holds nothing fails the section. The last two tests drive the helper directly, without a stream,
 * to show what a link does to an item and which references the helper holds.
 */
#include "TessStream.h"

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvPolyWire.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tessstream;

namespace {

// A referring item of no tessellation-taking class.
KvHandleT<KvgCountedObjectWithType> NewItem() {
    // The returned handle is the only reference at this point, so a count of 1 later means that
    // the helper has let go.
    return KvHandleT<KvgCountedObjectWithType>(new KvMemoryManageableObject());
}

// A section of three entities: a 3D tessellation, a foreign entity the schema reads past, a wire tessellation.
std::unique_ptr<SchemaReader> ThreeEntitySection() {
    PrcTestWriter w;
    w.WriteUnsignedInteger(3);
    Write3D(w, Square(), 8137);
    w.WriteUnsignedInteger(999);
    w.WriteUnsignedInteger(12);
    TessWire wire;
    wire.coordinates = {0, 0, 0, 1, 1, 1};
    WriteWire(w, wire);
    auto reader = Finish(w, 8137);
    // The reader has to know type 999 before the section is read, or it could not step over that
    // entity to reach the wire tessellation.
    reader->AddForeign(999);
    return reader;
}

TEST(KvTessellationSection, PositionsCountEveryEntityAndLinksResolveByPosition) {
    struct LinkCase {
        const char* name;
        std::vector<std::uint32_t> pending; // 1-based indices
        bool read;
    };
    // Index 3 becomes position 2 and may be named twice. Index 2 becomes position 1, which stays
    // empty, and index 4 becomes position 3, one past the last entity.
    const std::vector<LinkCase> cases = {
        {"no pending item", {}, true},
        {"indices 1 and 3 name the stored entities", {1, 3, 3}, true},
        {"index 2 names the entity read past", {1, 2}, false},
        {"an index past the section", {4}, false},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        KvTessellationSerializationHelper helper;
        std::vector<KvHandleT<KvgCountedObjectWithType>> items;
        // Items are registered before the read because the section read resolves the links itself.
        for (std::uint32_t index : c.pending) {
            items.push_back(NewItem());
            ASSERT_EQ(helper.AddPendingItem(index, items.back().Get()), 1);
        }
        auto reader = ThreeEntitySection();
        EXPECT_EQ(ReadTessellationSection(helper, *reader), c.read ? 1 : 0);
        // A failed link also raises the reader's status, although every entity was read without
        // error.
        EXPECT_EQ(reader->GetStatus(), c.read ? 0u : 1u);
        // Entities and links made before a failure stay in place.
        EXPECT_EQ(helper.GetTessellationCount(), 2u);
        ASSERT_NE(helper.GetTessellation(0), nullptr);
        EXPECT_EQ(helper.GetTessellation(0)->GetPRCType(), 172u);
        // The entity read past leaves a gap, so the count above is 2 while the last occupied
        // position is also 2. The count is therefore no upper bound for positions.
        EXPECT_EQ(helper.GetTessellation(1), nullptr);
        ASSERT_NE(helper.GetTessellation(2), nullptr);
        EXPECT_EQ(helper.GetTessellation(2)->GetPRCType(), 175u);
        if (c.read) {
            EXPECT_TRUE(reader->AtMarker());
        }
    }
}

TEST(KvTessellationSection, AnEmptySectionReadsItsCountAndThenOnlyLinks) {
    for (bool withItem : {false, true}) {
        KvTessellationSerializationHelper helper;
        KvHandleT<KvgCountedObjectWithType> item = NewItem();
        // Index 1 asks for position 0, which an empty section never fills, so the read fails on
        // the link alone.
        if (withItem)
            helper.AddPendingItem(1, item.Get());
        PrcTestWriter w;
        w.WriteUnsignedInteger(0);
        auto reader = Finish(w, 8137);
        EXPECT_EQ(ReadTessellationSection(helper, *reader), withItem ? 0 : 1);
        // This holds in both runs: the count has been consumed before the link is tried.
        EXPECT_TRUE(reader->AtMarker());
    }
}

TEST(KvTessellationSection, AnErrorReportedInsideAnEntityStopsTheSection) {
    KvTessellationSerializationHelper helper;
    auto reader = ThreeEntitySection();
    reader->statusOnHook = 172; // the 3D entity reads to its end, but an error was reported on the way
    EXPECT_EQ(ReadTessellationSection(helper, *reader), 0);
    // The entity in which the error was reported is still stored; the read stops only afterwards.
    EXPECT_EQ(helper.GetTessellationCount(), 1u);
    // 175 is the type of the wire tessellation, the third entity, so a zero here shows it was not
    // reached.
    EXPECT_EQ(reader->hooks[175], 0) << "nothing is read after it";
}

TEST(KvTessellationSection, RepresentationItemsTakeTheClassesTheyHold) {
    KvTessellationSerializationHelper helper;
    KvHandleT<KvBaseTessData> tess(new Kv3DTessData());
    KvHandleT<KvBaseTessData> wire(new Kv3DWireTessData());
    // Positions here and in LinkItem are 0-based, unlike the indices given to AddPendingItem.
    helper.SetTessellation(0, tess.Get());
    helper.SetTessellation(1, wire.Get());
    KvHandleT<KvRepresentationItem> mesh(new KvPolyBrepModel());
    KvHandleT<KvRepresentationItem> polyline(new KvPolyWire());
    KvHandleT<KvRepresentationItem> refused(new KvPolyWire());
    // A poly-wire refuses a 3D tessellation; the link is made all the same.
    EXPECT_EQ(helper.LinkItem(0, mesh.Get()), 1);
    EXPECT_EQ(helper.LinkItem(1, polyline.Get()), 1);
    // The result 1 says that the position holds a tessellation, not that the item accepted it. The
    // null pointer checked below shows the refusal.
    EXPECT_EQ(helper.LinkItem(0, refused.Get()), 1);
    EXPECT_EQ(mesh->GetTessellation(), tess.Get());
    EXPECT_EQ(polyline->GetTessellation(), wire.Get());
    EXPECT_EQ(refused->GetTessellation(), nullptr);
}

TEST(KvTessellationSection, HeldReferencesAndPendingItems) {
    KvHandleT<KvBaseTessData> tess(new Kv3DTessData());
    KvHandleT<KvgCountedObjectWithType> item = NewItem();
    {
        KvTessellationSerializationHelper helper;
        helper.SetTessellation(0, tess.Get());
        // Each position holds its own reference: the handle and two positions make 3. Positions 1
        // to 4 remain empty.
        helper.SetTessellation(5, tess.Get());
        EXPECT_EQ(tess->GetReferenceCount(), 3u);
        EXPECT_EQ(helper.AddPendingItem(0, item.Get()), 0) << "index 0 means no tessellation";
        EXPECT_EQ(helper.AddPendingItem(1, nullptr), 0);
        // One tessellation shared by two items.
        EXPECT_EQ(helper.AddPendingItem(6, item.Get()), 1);
        EXPECT_EQ(helper.AddPendingItem(1, item.Get()), 1);
        ASSERT_EQ(helper.GetPendingItems().GetCount(), 2u);
        // Index 6 is kept as position 5 and index 1 as position 0, in the order they were added.
        EXPECT_EQ(helper.GetPendingItems()[0].position, 5u);
        EXPECT_EQ(helper.GetPendingItems()[1].position, 0u);
        // The same item may wait more than once: the handle and two pending entries make 3.
        EXPECT_EQ(item->GetReferenceCount(), 3u);
        EXPECT_EQ(helper.LinkPendingItems(), 1);
        // Position 1 lies between the two filled ones but holds nothing, so the link fails.
        EXPECT_EQ(helper.LinkItem(1, item.Get()), 0);
        EXPECT_EQ(helper.ReleaseMap(), 0);
        EXPECT_EQ(tess->GetReferenceCount(), 1u);
        EXPECT_EQ(helper.GetTessellation(0), nullptr);
        // Fills the released map again, so that the destructor has a reference to give back;
        // otherwise the tessellation's count after the block would already be 1.
        helper.SetTessellation(0, tess.Get());
    }
    EXPECT_EQ(tess->GetReferenceCount(), 1u) << "the helper's destruction releases what it holds";
    EXPECT_EQ(item->GetReferenceCount(), 1u);
}

} // namespace
