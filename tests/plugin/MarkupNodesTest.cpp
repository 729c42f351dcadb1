// Markup nodes under the "3D PMI" group: their flags, leaders, reuse and visibility, and the annotation-view frame.
#include "plugin/MarkupNodes.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvView.h"
#include "plugin/AnnotationViewFrame.h"
#include "plugin/KvJ5Node.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "plugin/MarkupMeshes.h"
#include "plugin/ViewBuildContext.h"
#include "tests/plugin/HostImportFixture.h"
#include "tests/plugin/MarkupStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Builds markup nodes under a host group node and reads back what the host recorded: parameters,
// geometry, meshes and boxes. Fixture helpers make markups and annotation items, and the tests
// pass these with one shared build context to the node builders. That context decides reuse,
// because a markup on its list is built once and later reached again, while an unlisted one is
// built each time. The last test needs no host node and checks the frame mesh computed from a
// plane and a set of boxes. The class here reports failure when asked for its type, which
// exercises the fallback flags.
class UnreadableTypeMarkup : public KvMarkup {
public:
    int GetTypeAndSubType(std::uint32_t&, std::uint32_t&) const override { return -1; }
};

class MarkupNodesTest : public HostImportFixture {
protected:
    void SetUp() override {
        HostImportFixture::SetUp();
        // The base SetUp has to run first, since the group node is made through the scene's
        // context.
        pmi = static_cast<TestHostNode*>(scene->context->MakeNode(0, 0, "j5_node"));
    }

    // A markup drawing one line, in an annotation item of its own.
    KvMarkup* NewMarkup(KvMarkup* markup = new KvMarkup) {
        // The handle keeps the markup alive for the whole test, so the raw pointer returned stays
        // usable after the call.
        markups.emplace_back(markup);
        MarkupStream s;
        s.Polyline({0, 0, 0, 2, 1, 0});
        markup->SetTessellation(s.Get());
        return markup;
    }
    // A null markup is accepted and gives an item with nothing to draw, which the set test uses.
    KvAnnotationItem* NewItem(KvMarkup* markup) {
        auto* item = new KvAnnotationItem;
        annotations.emplace_back(item);
        item->SetMarkup(markup);
        return item;
    }
    // Puts the markup on the context's list, not yet built.
    void ListMarkup(KvMarkup* markup) {
        // The two arrays run in parallel: the byte at a markup's index is 0 until its node is
        // built and 1 afterwards, so both must grow together.
        context.markups.Append(KvHandle(markup));
        context.markupBytes.Append(0);
    }
    std::vector<TestHostNode*> MarkupNodes() const { return pmi->Children(); }
    // The tests read two ids through this: 513 holds the node's flags and 100 its visibility, 1
    // for shown and 0 for hidden.
    static std::uint64_t Param(TestHostNode* node, int id) { return node->GetParam(id, 0, 1); }

    ViewBuildContext context{nullptr};
    KvVorqCascadedAttributes root;
    TestHostNode* pmi = nullptr;
    std::vector<KvHandle> markups, annotations;
};

TEST_F(MarkupNodesTest, NodeFlagsFollowTheMarkupType) {
    const std::pair<std::uint32_t, std::uint32_t> types[] = {{1, 0x10000200}, {2, 0x10000100},  {7, 0x10000020},
                                                             {9, 0x10000080}, {12, 0x10000040}, {3, 0x10000400}};
    for (const auto& t : types) {
        KvMarkup markup;
        markup.SetTypeAndSubType(t.first, 0);
        EXPECT_EQ(MarkupNodeFlags(&markup), t.second) << t.first;
    }
    // With no readable type the flags match those of type 3 above, 0x10000400.
    UnreadableTypeMarkup unreadable;
    EXPECT_EQ(MarkupNodeFlags(&unreadable), 0x10000400u);

    KvMarkup* markup = NewMarkup();
    markup->SetTypeAndSubType(9, 0);
    BuildMarkupNode(context, pmi, markup, root, nullptr);
    BuildMarkupNode(context, pmi, NewMarkup(new UnreadableTypeMarkup), root, nullptr);
    ASSERT_EQ(MarkupNodes().size(), 2u);
    EXPECT_EQ(Param(MarkupNodes()[0], 513), 0x10000080u);
    EXPECT_EQ(Param(MarkupNodes()[1], 513), 0x10000400u);
    EXPECT_EQ(Param(MarkupNodes()[0], 100), 1u);
    // Host call 22 must be recorded exactly once for a built node.
    EXPECT_EQ(std::count(MarkupNodes()[0]->state.calls.begin(), MarkupNodes()[0]->state.calls.end(), 22), 1);
}

TEST_F(MarkupNodesTest, LeadersAndTessellationShareOneMesh) {
    KvMarkup* markup = NewMarkup();
    // Each leader adds one line of two points, at y = 5 and y = 6. With the markup's own line that
    // makes 3 lines and 6 points in the mesh.
    for (float y : {5.0f, 6.0f}) {
        KvHandleT<KvMarkupLeader> leader(new KvMarkupLeader);
        MarkupStream s;
        s.Polyline({0, y, 0, 1, y, 0});
        leader->SetTessellation(s.Get());
        markup->GetLeaders().Append(KvHandle(leader.Get()));
    }
    KvArrayOfBoundingBox boxes;
    BuildMarkupNode(context, pmi, markup, root, &boxes);
    ASSERT_EQ(MarkupNodes().size(), 1u);
    const auto* mesh = dynamic_cast<const TestHostMesh*>(MarkupNodes()[0]->geometry);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->pointCount, 6u);
    EXPECT_EQ(mesh->lineCount, 3u);
    for (const HostGeometry* attached : MarkupNodes()[0]->Attached())
        EXPECT_EQ(attached, mesh);
    ASSERT_EQ(boxes.GetCount(), 1u);
    // The markup's line only reaches y = 1, so a maximum of 6 shows that the single box covers the
    // leaders too.
    EXPECT_EQ(boxes[0].max.y, 6.0);
}

TEST_F(MarkupNodesTest, AMarkupHiddenForAViewIsReusedLater) {
    KvMarkup* markup = NewMarkup();
    KvAnnotationItem* shown = NewItem(markup);
    KvAnnotationItem* again = NewItem(markup);
    KvHandleT<KvView> view(new KvView);
    // Entries at the same index belong together: this annotation is shown by the view appended on
    // the next line.
    context.ViewAnnotations().Append(KvHandle(shown));
    context.AnnotatedViews().Append(KvHandle(view.Get()));
    ListMarkup(markup);

    // Shown by a view that is not the default one while the list has a default view: built hidden.
    BuildAnnotationMarkups(context, pmi, shown, root, true);
    ASSERT_EQ(MarkupNodes().size(), 1u);
    TestHostNode* node = MarkupNodes()[0];
    EXPECT_EQ(Param(node, 100), 0u);
    EXPECT_EQ(context.markupBytes[0], 1);

    // Reached again: no second node; shown attributes show it, hidden ones hide it only while the node is hidden.
    BuildAnnotationMarkups(context, pmi, again, root, true);
    EXPECT_EQ(Param(node, 100), 1u);
    // Each case starts from the opposite visibility, 1 before the first and 0 before the second,
    // so a build that left the parameter alone would fail.
    struct Case {
        std::uint32_t displayFlags;
        std::uint64_t visible;
    } cases[] = {{1, 0}, {0, 1}};
    for (const Case& c : cases) {
        node->displayFlags = c.displayFlags;
        KvArrayOfBoundingBox boxes;
        BuildViewAnnotationMarkups(context, pmi, again, root, &boxes, true);
        EXPECT_EQ(Param(node, 100), c.visible) << c.displayFlags;
        // A reused node still contributes its box, although no geometry is built again.
        EXPECT_EQ(boxes.GetCount(), 1u);
    }
    EXPECT_EQ(MarkupNodes().size(), 1u);
    EXPECT_EQ(scene->meshes.size(), 1u);

    // The default view shows it as it is.
    view->SetDefaultView(true);
    // A fresh markup is needed because the first one already has its node and would take the reuse
    // path.
    KvMarkup* other = NewMarkup();
    KvAnnotationItem* item = NewItem(other);
    context.ViewAnnotations().Append(KvHandle(item));
    context.AnnotatedViews().Append(KvHandle(view.Get()));
    BuildAnnotationMarkups(context, pmi, item, root, true);
    ASSERT_EQ(MarkupNodes().size(), 2u);
    EXPECT_EQ(Param(MarkupNodes()[1], 100), 1u);
}

TEST_F(MarkupNodesTest, SetsPassOverNullsAndRemovedMarkups) {
    // The outer set holds a null, a drawable item and the inner set; the inner one holds an item
    // without markup, a removed markup and a drawable item. Two nodes are therefore expected,
    // which also shows that nested sets are walked.
    KvHandleT<KvAnnotationSet> set(new KvAnnotationSet), inner(new KvAnnotationSet);
    set->GetAnnotations().Append(KvHandle());
    set->GetAnnotations().Append(KvHandle(NewItem(NewMarkup())));
    set->GetAnnotations().Append(KvHandle(inner.Get()));
    inner->GetAnnotations().Append(KvHandle(NewItem(nullptr)));
    KvMarkup* removed = NewMarkup();
    // This behaviour value makes the builder treat the markup as removed, even though it has a
    // tessellation.
    removed->GetOrMakeNameInfo().behaviour = 0x2001;
    inner->GetAnnotations().Append(KvHandle(NewItem(removed)));
    inner->GetAnnotations().Append(KvHandle(NewItem(NewMarkup())));

    KvArrayOfBoundingBox boxes;
    BuildViewAnnotationMarkups(context, pmi, set.Get(), root, &boxes, false);
    EXPECT_EQ(MarkupNodes().size(), 2u);
    EXPECT_EQ(boxes.GetCount(), 2u);
    BuildAnnotationMarkups(context, pmi, set.Get(), root, false);
    // Not on the context's list: built again.
    EXPECT_EQ(MarkupNodes().size(), 4u);
}

TEST_F(MarkupNodesTest, NoNodeFromTheHostBuildsNoMesh) {
    // The host refuses call 45, so no node can be made for the markup.
    scene->context->state.refused = {45};
    KvMarkup* markup = NewMarkup();
    KvHandleT<KvMarkupLeader> leader(new KvMarkupLeader);
    MarkupStream s;
    s.Polyline({0, 0, 0, 1, 0, 0});
    leader->SetTessellation(s.Get());
    markup->GetLeaders().Append(KvHandle(leader.Get()));
    KvArrayOfBoundingBox boxes;
    BuildMarkupNode(context, pmi, markup, root, &boxes);
    EXPECT_TRUE(MarkupNodes().empty());
    EXPECT_EQ(boxes.GetCount(), 0u);
    // After the refusal the markup must not remember a node, and no box may have been added for
    // it.
    EXPECT_EQ(GetSingleCachedNode(markup), nullptr);
}

TEST_F(MarkupNodesTest, AnnotationViewFrameEnclosesTheBoxesInThePlane) {
    KvArrayOfBoundingBox boxes;
    // There is no frame without a plane, nor, in the next check, for a plane with no boxes to
    // enclose.
    EXPECT_EQ(BuildPlaneFrame(nullptr, boxes), nullptr);
    KvgAxis2Placement plane;
    EXPECT_EQ(BuildPlaneFrame(&plane, boxes), nullptr);

    // The plane z = 5 with X along world y and Y along world z; the boxes lie in it from u = 0 to 10 at v = 0.
    ASSERT_EQ(plane.SetFromAxes(KvgVector3d{0, 0, 5}, KvgVector3d{0, 1, 0}, KvgVector3d{0, 0, 1}, false), 0u);
    // In plane coordinates u is y and v is z - 5, so the boxes span u 0 to 4 and 7 to 10. One
    // frame encloses both and the gap between them. The margin d is a tenth of the diagonal: 10 /
    // 10 = 1.
    KvBoundingBox a, b;
    a.min = KvgVector3d{0, 0, 5};
    a.max = KvgVector3d{0, 4, 5};
    b.min = KvgVector3d{0, 7, 5};
    b.max = KvgVector3d{0, 10, 5};
    boxes.Append(a);
    boxes.Append(b);
    HostMesh* frame = BuildPlaneFrame(&plane, boxes);
    ASSERT_NE(frame, nullptr);
    // Four solid sides would give exactly 4 lines; more means that the sides are broken into
    // dashes.
    ASSERT_GT(frame->lineCount, 4u);
    // The limits start far outside the expected range so that the first point replaces them all.
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (std::uint32_t i = 0; i < frame->pointCount; ++i)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], frame->positions[3 * i + k]);
            hi[k] = std::max(hi[k], frame->positions[3 * i + k]);
        }
    // d = 1: u from -1 to 11, v from -1 to 1, mapped back into the plane.
    EXPECT_NEAR(lo[0], 0, 1e-5);
    EXPECT_NEAR(hi[0], 0, 1e-5);
    EXPECT_NEAR(lo[1], -1, 1e-5);
    EXPECT_NEAR(hi[1], 11, 1e-5);
    EXPECT_NEAR(lo[2], 4, 1e-5);
    EXPECT_NEAR(hi[2], 6, 1e-5);
    // The first dash starts at the first corner (u_min - d, v_max + d).
    EXPECT_NEAR(frame->positions[1], -1, 1e-5);
    EXPECT_NEAR(frame->positions[2], 6, 1e-5);
    // Colours are stored as three floats per line, and every dash must be green.
    for (std::uint32_t i = 0; i < frame->lineCount; ++i)
        ASSERT_EQ(std::vector<float>(frame->lineColours + 3 * i, frame->lineColours + 3 * i + 3),
                  (std::vector<float>{0, 1, 0}));
    // The caller owns the returned mesh and releases it only after the last read of its arrays.
    frame->Release();
}

} // namespace
