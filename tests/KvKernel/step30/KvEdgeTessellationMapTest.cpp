/*
 * Exercises the map that numbers edges and keeps their samples, the shared tessellation settings
 * and callback, and the way a part's tessellation uses and releases topology contexts. Map records
 * carry a stamp, and a lookup compares it with the map's current one to decide whether to reuse,
 * refresh or drop the record. For the release test, probe items write down the connex counts they
 * see while being tessellated, and the counts after the run show whether the context was emptied.
 * The closing tests cover how bodies join, change and leave a context.
 */
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The connex count of every body of the context, as "2,1".
std::string ConnexCounts(const KvTopoContext& context) {
    // Two bodies with their topology give "2,2"; after a release they are still listed but give
    // "0,0". The cast needs every body in the context to be a KvBrepData.
    std::string counts;
    for (std::uint32_t b = 0; b < context.GetBodyCount(); ++b)
        counts += (b ? "," : "") + std::to_string(static_cast<KvBrepData*>(context.GetBody(int(b)))->GetConnexCount());
    return counts;
}

// A B-rep model whose tessellation notes the connex counts of its context's bodies.
class ProbeModel : public KvBrepModel {
public:
    std::int32_t ComputeTessellation(std::uint32_t, KvProductTessellation* request) override {
        seenMap = request && request->GetEdgeMap();
        // The counts are taken during the call, so a release made before this item's turn would
        // show up here. The item needs a body that already has a context, since both are
        // dereferenced.
        seen = ConnexCounts(*static_cast<KvBody*>(GetBody())->GetTopoContext());
        if (!makesTessellation)
            return -1;
        SetTessellation(new Kv3DTessData());
        return 0;
    }
    std::string seen;
    bool seenMap = false;
    bool makesTessellation = true;
};

// A body of two connexes in the context.
KvHandleT<KvBrepData> NewBody(KvTopoContext* context) {
    KvHandleT<KvBrepData> body(new KvBrepData());
    for (int i = 0; i < 2; ++i)
        body->AddConnex(new KvConnex());
    // The context lists the body without keeping it alive, so the caller has to hold on to the
    // returned handle.
    EXPECT_EQ(body->SetTopoContext(context), 0);
    return body;
}

int g_calls = 0;
int CountingCallback(KvRepresentationItem*, KvGraphicParameters*) {
    ++g_calls;
    return 7;
}

} // namespace

TEST(EdgeTessellationMapTest, KeysAreNumberedInRegistrationOrder) {
    KvEdgeTessellationMap map;
    // The map takes plain addresses as keys, so locals can serve as edges.
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(map.FindEdgeNumber(&a), -1);
    map.CreateTables();
    EXPECT_EQ(map.RegisterEdge(&a), 0);
    EXPECT_EQ(map.RegisterEdge(&b), 1);
    EXPECT_EQ(map.RegisterEdge(&c), 2);
    EXPECT_EQ(map.FindEdgeNumber(&b), 1);
    EXPECT_EQ(map.FindEdgeNumber(&a), 0);
}

TEST(EdgeTessellationMapTest, RecordsAreJudgedByTheirStamp) {
    auto* map = new KvEdgeTessellationMap;
    KvHandleT<KvEdgeTessellationMap> keep(map);
    int kept = 0, dropped = 0, unknown = 0;
    std::uint8_t found = 9;
    EXPECT_EQ(map->FindEdgeSamples(&unknown, found), nullptr);
    EXPECT_EQ(found, 9);

    map->SetStamp(1);
    KvEdgeTessellationRecord* record = map->AddRecord(&kept, 1);
    record->value = 77;
    for (std::uint32_t offset : {0u, 3u}) {
        KvTessSample sample;
        sample.poolOffset = offset;
        record->samples.Append(sample);
    }
    std::uint64_t value = 0;
    EXPECT_EQ(map->FindEdgeSamples(&kept, found, nullptr, &value), record);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(record->samples[1].poolOffset, 3u);

    KvEdgeTessellationRecord* second = map->AddRecord(&dropped, 1);
    second->flag = 1;
    // Moving to stamp 2 makes both records stale; their flags decide what happens to each.
    map->SetStamp(2);
    // Stale with the flag clear: kept, its samples to be pooled again.
    EXPECT_EQ(map->FindEdgeSamples(&kept, found), record);
    EXPECT_EQ(found, 0);
    for (const KvTessSample& sample : record->samples)
        EXPECT_EQ(sample.poolOffset, 0xFFFFFFFFu);
    // Stale with the flag set: removed.
    KvgArrayOfHandle* handles = nullptr;
    std::uint8_t flag = 0;
    EXPECT_EQ(map->FindEdgeSamples(&dropped, found, &handles, nullptr, &flag), nullptr);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(handles, nullptr);
    EXPECT_EQ(map->GetRecordCount(), 1u);
    // Removal shows in the second lookup: a stale record sets found to 0, while a key without a
    // record leaves it alone, so 5 survives.
    found = 5;
    EXPECT_EQ(map->FindEdgeSamples(&dropped, found), nullptr);
    EXPECT_EQ(found, 5);
}

TEST(TessellationStateTest, SettingsAreCappedAndKept) {
    struct Case {
        double given;
        double granularity;
        double thickness;
    };
    // The caps are 0.001 for granularity and 0.1 for thickness: 0.5 is cut to each, while 0.0001
    // lies under both and is stored as given.
    for (const Case& c : {Case{0.5, 0.001, 0.1}, Case{0.0001, 0.0001, 0.0001}, Case{1.0, 0.001, 0.1}}) {
        SetTessellationGranularity(c.given);
        SetTessellationThickness(c.given);
        EXPECT_EQ(*GetTessellationGranularity(), c.granularity) << c.given;
        EXPECT_EQ(*GetTessellationThickness(), c.thickness) << c.given;
    }

    KvBoundingBox box;
    box.min = {0, 0, 0};
    box.max = {2, 1, 1};
    KvBoundingBox cube;
    // Here each side moves outwards by 1.0, so x goes from 0..2 to -1..3 and y and z from 0..1 to
    // -1..2; the result is 4 by 3 by 3, not a cube.
    KvBoundingBox::MakeCube(cube, box, 1.0);
    EXPECT_EQ(cube.min.x, -1.0);
    EXPECT_EQ(cube.min.y, -1.0);
    EXPECT_EQ(cube.min.z, -1.0);
    EXPECT_EQ(cube.max.x, 3.0);
    EXPECT_EQ(cube.max.y, 2.0);
    EXPECT_EQ(cube.max.z, 2.0);
    // Points on the faces count as inside, and there is no tolerance: 1e-7 past the y limit is
    // already out.
    EXPECT_TRUE(KvBoundingBox::Contains(box, {2, 1, 0}));
    EXPECT_FALSE(KvBoundingBox::Contains(box, {2, 1.0000001, 0}));

    // The box is shared and grows with the points given to it, so those from earlier use must be
    // cleared first.
    GetTessellationBoundingBox()->Reset();
    ExtendTessellationBoundingBox({1, 2, 3});
    ExtendTessellationBoundingBox({-1, 0, 5});
    EXPECT_EQ(GetTessellationBoundingBox()->min.x, -1.0);
    EXPECT_EQ(GetTessellationBoundingBox()->max.z, 5.0);
    GetTessellationBoundingBox()->Reset();
}

TEST(TessellationStateTest, CallbackDefaultAnswersMinusOne) {
    EXPECT_EQ(InvokeTessellationCallback(nullptr, nullptr), -1);
    g_calls = 0;
    SetTessellationCallback(&CountingCallback);
    EXPECT_EQ(InvokeTessellationCallback(nullptr, nullptr), 7);
    EXPECT_EQ(g_calls, 1);
    SetTessellationCallback(nullptr);
    // Passing null brings back the default answer; the call count staying at 1 shows the old
    // callback is no longer reached.
    EXPECT_EQ(InvokeTessellationCallback(nullptr, nullptr), -1);
    EXPECT_EQ(g_calls, 1);
}

TEST(EdgeTessellationMapTest, PartTessellationGetsANewMap) {
    KvPartDefinition part;
    KvProductTessellation tessellation;
    auto* old = new KvEdgeTessellationMap;
    // This handle keeps the old map alive after the tessellation lets go of it, so that its
    // reference count of 1 can still be read.
    KvHandleT<KvEdgeTessellationMap> watch(old);
    tessellation.SetEdgeMap(old);
    EXPECT_EQ(part.TessellateItems(tessellation, GetCurrentTessellationRun()), 0);
    ASSERT_NE(tessellation.GetEdgeMap(), nullptr);
    EXPECT_NE(tessellation.GetEdgeMap(), old);
    EXPECT_EQ(old->GetReferenceCount(), 1u);
    EXPECT_EQ(tessellation.GetEdgeMap()->FindEdgeNumber(&part), -1);
}

TEST(EdgeTessellationMapTest, ContextsLoseTheirTopologyAfterTheirLastItem) {
    struct Case {
        const char* name;
        std::uint32_t release;
        bool bodyOfAnotherPart;
        // Whether the second item is left without a tessellation, its exact body all it has.
        bool secondUntessellated;
        const char* firstSaw;
        const char* secondSaw;
        const char* after;
    };
    // At release level 2 the context is emptied only if all its bodies belong to this part and
    // both items end up with a tessellation; the last two rows each break one of these conditions.
    const Case cases[] = {
        {"kept at release 0", 0, false, false, "2,2", "2,2", "2,2"},
        {"released after the second item", 2, false, false, "2,2", "2,2", "0,0"},
        {"shared with another part", 2, true, false, "2,2,2", "2,2,2", "2,2,2"},
        {"kept for an item without tessellation", 2, false, true, "2,2", "2,2", "2,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvHandleT<KvTopoContext> context(new KvTopoContext());
        KvHandleT<ProbeModel> first(new ProbeModel()), second(new ProbeModel());
        KvHandleT<KvBrepData> firstBody = NewBody(context.Get()), secondBody = NewBody(context.Get());
        first->SetBody(firstBody.Get());
        second->SetBody(secondBody.Get());
        second->makesTessellation = !c.secondUntessellated;
        KvPartDefinition part;
        part.AddRepresentationItem(first.Get(), false);
        part.AddRepresentationItem(second.Get(), false);
        KvHandleT<KvBrepData> otherBody;
        KvHandleT<KvBrepModel> otherItem(new KvBrepModel());
        if (c.bodyOfAnotherPart) {
            otherBody = NewBody(context.Get());
            otherItem->SetBody(otherBody.Get());
        }
        KvProductTessellation tessellation;
        tessellation.GetSettings().releaseLevel = c.release;
        EXPECT_EQ(part.TessellateItems(tessellation, GetCurrentTessellationRun()), 0);
        EXPECT_TRUE(first->seenMap);
        EXPECT_EQ(first->seen, c.firstSaw);
        // The second item must still see full topology: emptying the context after the first would
        // leave it nothing to tessellate from.
        EXPECT_EQ(second->seen, c.secondSaw);
        EXPECT_EQ(ConnexCounts(*context), c.after);
    }
}

TEST(TopoContextTest, BodiesJoinOneContextAndLeaveItWhenDestroyed) {
    KvHandleT<KvTopoContext> context(new KvTopoContext(3)), other(new KvTopoContext());
    EXPECT_TRUE(context->IsKindOf(1000044));
    EXPECT_EQ(context->GetPRCType(), 141u);
    KvHandleT<KvBrepData> body(new KvBrepData());
    EXPECT_TRUE(body->IsKindOf(KvBody::kClassId));
    EXPECT_TRUE(body->IsKindOf(KvTopoItem::kClassId));
    EXPECT_EQ(body->SetTopoContext(context.Get()), 0);
    // SetTopoContext has already listed the body, so adding it again succeeds without a second
    // entry.
    EXPECT_EQ(context->AddBody(body.Get()), 0);
    EXPECT_EQ(context->GetBodyCount(), 1u);
    // AddBody refuses a body that belongs to another context, whereas SetTopoContext moves it and
    // takes it off the old list.
    EXPECT_EQ(other->AddBody(body.Get()), -1);
    EXPECT_EQ(body->SetTopoContext(other.Get()), 0);
    EXPECT_EQ(context->GetBodyCount(), 0u);
    EXPECT_EQ(context->RemoveBody(body.Get()), -1);
    // Dropping the last handle destroys the body, which takes itself off the context's list.
    body = KvHandleT<KvBrepData>();
    EXPECT_EQ(other->GetBodyCount(), 0u);
}

TEST(TopoContextTest, BodiesLeavingFromAnyPlaceKeepTheOthersInOrder) {
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    std::vector<KvHandleT<KvBrepData>> bodies;
    for (int i = 0; i < 50; ++i)
        bodies.push_back(NewBody(context.Get()));
    ASSERT_EQ(context->GetBodyCount(), 50u);
    // Added twice, listed once.
    EXPECT_EQ(context->AddBody(bodies[7].Get()), 0);
    EXPECT_EQ(context->GetBodyCount(), 50u);
    // From the middle, the front and near the back; a body that left is no longer found.
    for (int i : {20, 0, 47}) {
        EXPECT_EQ(context->RemoveBody(bodies[std::size_t(i)].Get()), 0);
        EXPECT_FALSE(context->HasBody(bodies[std::size_t(i)].Get()));
        EXPECT_EQ(context->RemoveBody(bodies[std::size_t(i)].Get()), -1);
    }
    std::vector<const KvBody*> expected;
    for (int i = 0; i < 50; ++i)
        if (i != 20 && i != 0 && i != 47)
            expected.push_back(bodies[std::size_t(i)].Get());
    std::vector<const KvBody*> listed;
    for (std::uint32_t b = 0; b < context->GetBodyCount(); ++b)
        listed.push_back(context->GetBody(int(b)));
    EXPECT_EQ(listed, expected);
    // Removing body 0 moved this one from place 7 to 6, and the lookup has to follow that shift.
    EXPECT_TRUE(context->HasBody(bodies[7].Get()));
}
