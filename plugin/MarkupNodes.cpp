/*
 * Walks an annotation down through nested sets to its markups and gives each markup a host node
 * that carries its own mesh joined with those of its leaders. Cascaded attributes are computed at
 * every level from the level above, so a removed or hidden state travels down the walk. The
 * context's markup list and its byte list run in parallel and record which markups were handled,
 * so that a markup reached again reuses its node. The two entry points at the end share one walk
 * and differ only in how it hides and whether mesh boxes are collected.
 */
#include "plugin/MarkupNodes.h"

#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvMarkup.h"
#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvView.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/HostMeshMerge.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/KvJ5Node.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "plugin/MarkupMeshSupport.h"
#include "plugin/MarkupMeshes.h"
#include "plugin/ViewBuildContext.h"

#include <memory>

namespace {

// Sets nest no deeper than a file can hold them.
constexpr int kMaxSetDepth = static_cast<int>(KvAnnotationSet::kMaxReadDepth);

// The layer filter wins over the show state: on a filtered layer the result is 0 even when shown
// is 1.
std::uint8_t MarkupVisibility(const KvVorqCascadedAttributes& attributes) {
    return IsLayerFilteredOut(attributes, attributes.layer) ? 0 : attributes.shown;
}

// Hidden for the view: entities below stay hidden unless their own graphics pass a show state down.
void HideForView(KvVorqCascadedAttributes& attributes) {
    attributes.shown = 0;
    attributes.flags[KvCascadedAttributes::kShownImposed] = 1;
}

// Compares pointers, not contents, and gives the first index when an entity is listed twice.
// Callers use the index in a second, parallel list, so they must check it against that list's
// count as well as against -1.
int FindHandle(const KvgArrayOfHandle& list, const void* entity) {
    for (std::uint32_t i = 0; i < list.GetCount(); ++i)
        if (list[static_cast<int>(i)].Get() == entity)
            return static_cast<int>(i);
    return -1;
}

KvAnnotationEntity* AsAnnotation(KvStep* step) {
    return step && step->IsKindOf(KvAnnotationEntity::kClassId) ? static_cast<KvAnnotationEntity*>(step) : nullptr;
}

KvAnnotationEntity* AsAnnotation(const KvHandle& handle) {
    return AsAnnotation(static_cast<KvStep*>(handle.Get()));
}

KvMarkup* AsMarkup(const KvHandle& handle) {
    KvStep* step = static_cast<KvStep*>(handle.Get());
    return step && step->IsKindOf(KvMarkup::kClassId) ? static_cast<KvMarkup*>(step) : nullptr;
}

// The leaders' meshes merged into one (a counted reference), or null.
HostMesh* BuildLeaderMeshes(ViewBuildContext& context, KvMarkup& markup) {
    HostMesh* kept = nullptr;
    for (const KvHandle& handle : markup.GetLeaders()) {
        KvStep* step = static_cast<KvStep*>(handle.Get());
        if (!step || !step->IsKindOf(KvMarkupLeader::kClassId))
            continue;
        const KvMarkupTessData* tessellation = static_cast<KvMarkupLeader*>(step)->GetTessellation();
        if (!tessellation)
            continue;
        HostMesh* mesh = BuildLeaderMesh(&context, tessellation);
        if (!mesh)
            continue;
        // One reference is held in kept throughout. A merged mesh is released because its content
        // now lives in kept; when the merge is refused, the earlier mesh is dropped and the later
        // one takes its place. With leaders A, B and C where only B into A is refused, the result
        // is B with C merged in.
        if (!kept) {
            kept = mesh;
        } else if (MergeHostMesh(kept, mesh)) {
            mesh->Release();
        } else {
            kept->Release();
            kept = mesh;
        }
    }
    return kept;
}

// How an annotation walk hides: the view walk hides when told (at its top only), the walk outside the views hides
// an annotation that only a view other than the default one shows, when the list has a default view.
struct AnnotationWalk {
    ViewBuildContext& context;
    HostNode* parent;
    KvArrayOfBoundingBox* boxes;
    bool inView;
    bool hasDefaultView;

    // The annotation's index in ViewAnnotations selects its view in AnnotatedViews. An annotation
    // not listed there, or listed past the end of the views, is not hidden; one whose view entry
    // is null or not a view is.
    bool HiddenOutsideViews(const KvAnnotationEntity* entity) const {
        if (inView || !hasDefaultView)
            return false;
        const int k = FindHandle(context.ViewAnnotations(), entity);
        const KvgArrayOfHandle& views = context.AnnotatedViews();
        if (k < 0 || static_cast<std::uint32_t>(k) >= views.GetCount())
            return false;
        const KvStep* view = static_cast<const KvStep*>(views[k].Get());
        return !view || !view->IsKindOf(KvView::kClassId) || !static_cast<const KvView*>(view)->IsDefaultView();
    }

    void Walk(KvAnnotationEntity* entity, const KvVorqCascadedAttributes& parentAttributes, bool hide, int depth) {
        // The top entity has depth 0. The limit also ends the recursion when a set contains
        // itself, directly or through others.
        if (!entity || depth > kMaxSetDepth)
            return;
        auto attributes = std::make_unique<KvVorqCascadedAttributes>();
        attributes->ApplyToEntity(*entity, parentAttributes, true, false);
        // Nothing below a removed entity is visited, so its markups get no node from this walk.
        if (attributes->removed)
            return;
        // This has to follow ApplyToEntity, which fills the attributes, and precede the visits
        // below, which take them as their parent state.
        if (hide || HiddenOutsideViews(entity))
            HideForView(*attributes);
        if (entity->IsAnnotationSet()) {
            KvgArrayOfHandle members(static_cast<KvAnnotationSet*>(entity)->GetAnnotations());
            // The hide argument is not handed on: members inherit the hidden state through the
            // attributes instead, which lets a member's own graphics override it. Outside the
            // views each member is still tested by HiddenOutsideViews.
            for (const KvHandle& member : members)
                Walk(AsAnnotation(member), *attributes, false, depth + 1);
            return;
        }
        KvgArrayOfHandle markups;
        entity->CollectMarkups(markups, nullptr);
        for (const KvHandle& markup : markups)
            if (KvMarkup* m = AsMarkup(markup))
                BuildMarkupNode(context, parent, m, *attributes, boxes);
    }
};

} // namespace

// Each result is 0x10000000 plus one lower bit chosen by the type, so type 7 gives 0x10000020. A
// null markup, a failed type query and an unlisted type share 0x10000400; the subtype has no
// influence.
std::uint32_t MarkupNodeFlags(const KvMarkup* markup) {
    std::uint32_t type = 0, subType = 0;
    if (!markup || markup->GetTypeAndSubType(type, subType) != 0)
        return 0x10000400;
    switch (type) {
    case 1:
        return 0x10000200;
    case 2:
        return 0x10000100;
    case 7:
        return 0x10000020;
    case 9:
        return 0x10000080;
    case 12:
        return 0x10000040;
    default:
        return 0x10000400;
    }
}

bool FindBuiltMarkupNode(ViewBuildContext&, const KvMarkup* markup, KvVorqCascadedAttributes& attributes,
                         HostNode*& node) {
    // The out parameter is overwritten in either case and is null when the answer is false. The
    // second lookup works from the attributes, on which BuildMarkupNode has already run
    // ComputeNodeName.
    node = GetSingleCachedNode(markup);
    if (!node)
        node = FindCachedNodeByExtension(*markup, attributes);
    return node != nullptr;
}

void BuildMarkupNode(ViewBuildContext& context, HostNode* parent, KvMarkup* markup,
                     const KvVorqCascadedAttributes& parentAttributes, KvArrayOfBoundingBox* boxes) {
    if (!markup)
        return;
    auto attributes = std::make_unique<KvVorqCascadedAttributes>();
    attributes->ApplyToEntity(*markup, parentAttributes, true, false);
    if (attributes->removed)
        return;
    ComputeNodeName(*attributes, *markup);
    const std::uint8_t visible = MarkupVisibility(*attributes);

    const int k = FindHandle(context.markups, markup);
    // A markup missing from the list, or without a byte, skips this block and gets a new node on
    // each call.
    if (k >= 0 && static_cast<std::uint32_t>(k) < context.markupBytes.GetCount()) {
        std::uint8_t& built = context.markupBytes[k];
        if (built == 1) {
            HostNode* node = nullptr;
            if (FindBuiltMarkupNode(context, markup, *attributes, node)) {
                // A visibility of 0 is passed on only if bit 0 of displayFlags is set; otherwise 1
                // is passed. So 0 with displayFlags 2 gives 1, 0 with displayFlags 3 gives 0, and
                // a nonzero visibility goes through unchanged.
                SetNodeVisibility(node, visible == 0 && !(node->displayFlags & 1) ? 1 : visible, false);
                if (const HostMesh* mesh = static_cast<HostMesh*>(node->GetInterface(1)); mesh && boxes)
                    AppendMeshBox(*mesh, *boxes);
                return;
            }
        }
        // Also reached when the byte was already 1 but no node was found; the markup is then built
        // again. The reference writes straight into the context's list.
        built = 1;
    }

    HostNode* node = CreateHostNodeWithFlags(parent, markup, *attributes, MarkupNodeFlags(markup));
    HostMesh* leaderMesh = BuildLeaderMeshes(context, *markup);
    if (node)
        node->Op22(hostop::kFilled);
    SetNodeVisibility(node, visible, false);
    // The leader mesh's reference must end in one of the two branches: BuildMarkupMesh takes it
    // over, or it is released here. Leaders of a markup without a tessellation of its own are
    // therefore not drawn.
    if (const KvMarkupTessData* tessellation = markup->GetTessellation())
        BuildMarkupMesh(&context, node, markup, tessellation, leaderMesh, boxes);
    else
        ReleaseMesh(leaderMesh);
    CacheHostNode(node, markup);
}

void BuildViewAnnotationMarkups(ViewBuildContext& context, HostNode* parent, KvStep* entity,
                                const KvVorqCascadedAttributes& parentAttributes, KvArrayOfBoundingBox* boxes,
                                bool hide) {
    // With inView true, HiddenOutsideViews answers false at once, so the false given for
    // hasDefaultView has no effect and only the hide argument and the attributes can hide.
    AnnotationWalk{context, parent, boxes, true, false}.Walk(AsAnnotation(entity), parentAttributes, hide, 0);
}

void BuildAnnotationMarkups(ViewBuildContext& context, HostNode* parent, KvStep* entity,
                            const KvVorqCascadedAttributes& parentAttributes, bool hasDefaultView) {
    // No box list is passed, so these meshes add to no view's box, and hiding is decided for each
    // entity by its view.
    AnnotationWalk{context, parent, nullptr, false, hasDefaultView}.Walk(AsAnnotation(entity), parentAttributes, false,
                                                                         0);
}
