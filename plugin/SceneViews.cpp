/*
 * Turns the views of the product tree into host cameras once the host nodes exist. Control runs
 * from BuildSceneViews, which picks the roots, through BuildOccurrenceViews, which descends with
 * cascaded attributes and a growing matrix stack, to BuildViewCameras, which applies one view to
 * the nodes, measures the visible box and creates the camera. What a view changes on a node is
 * followed by a mark with the first token of the context; HideViewNodes uses the second.
 * BuildSceneViews obtains both tokens, so marking relies on it having run, and ReleaseViewTokens
 * ends their use.
 */
#include "plugin/SceneViews.h"

#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvMatrix.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvView.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/HostCameras.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/ImportContext.h"
#include "plugin/KvJ5Node.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "plugin/NodePlacement.h"
#include "plugin/PluginModule.h"
#include "plugin/ViewBuildContext.h"
#include "plugin/WalkPath.h"
#include "sdk/Matrix3d.h"

#include <cmath>
#include <memory>

namespace {

// Present in displayFlags only around the box query: MarkTokenNodes sets it before and clears it
// after.
constexpr std::uint32_t kViewPassMark = 0x100;
constexpr std::uint32_t kGroupViewOrMarkup = 0x10000000;
constexpr unsigned kCameraFallbackString = 102;
constexpr int kVisibleBoxFlags = 0x402;
constexpr float kViewAngle = 0.3054326167330146f; // 17.5 degrees

// The node keeps its source entity as an integer parameter. Loops over arbitrary nodes must expect
// null here.
KvStep* EntityOf(HostNode* node) {
    return reinterpret_cast<KvStep*>(node->GetParam(hostparam::kEntity, 0, 2));
}

// The node of an entity: its only cached node, else the one whose name carries the attributes' extension.
HostNode* FindEntityNode(const KvStep& entity, KvVorqCascadedAttributes& attributes) {
    if (HostNode* node = GetSingleCachedNode(&entity))
        return node;
    return FindCachedNodeByExtension(entity, attributes);
}

// Pushes the transformation's matrix on the drawing state (applied to the current one) for the scope.
class MatrixScope {
public:
    MatrixScope(KvDrawingState& state, const KvTransformation3d* transformation) : m_state(state) {
        // Without a transformation nothing is pushed, and m_pushed then stops the destructor from
        // popping a matrix that belongs to an enclosing scope.
        if (!transformation)
            return;
        KvMatrix matrix;
        transformation->GetMatrix(matrix);
        // The push comes before the apply, so the enclosing matrix survives underneath and the pop
        // restores it. Instances have to be named locals, because a temporary would pop at the end
        // of its own statement.
        m_state.PushMatrix();
        m_state.ApplyMatrix(matrix);
        m_pushed = true;
    }
    ~MatrixScope() {
        if (m_pushed)
            m_state.PopMatrix();
    }

private:
    KvDrawingState& m_state;
    bool m_pushed = false;
};

// The placement a linked item gives its target's node: the item's coordinate system relative to the node's
// parent, through the current matrix.
void PlaceLinkedTarget(ViewBuildContext& context, HostNode* node, const KvCoordinateSystem* system) {
    // With no coordinate system, or one without a transformation, local stays as constructed.
    // SetMatrix still runs, so the node's previous placement is replaced in that case too.
    MATRIX3D local;
    if (system && system->GetTransformation()) {
        MATRIX3D location, parentInverse;
        GetTransformationMatrix(*system->GetTransformation(), location.m);
        if (node->parent) {
            MATRIX3D parentWorld;
            node->parent->GetWorldMatrix(&parentWorld, 0);
            parentInverse.Invert(parentWorld);
        }
        // A node's matrix is relative to its parent, so the parent's world matrix is cancelled
        // through its inverse before the current drawing matrix is applied. A node without a
        // parent uses parentInverse as constructed.
        local.SetMul(location, parentInverse);
        MATRIX3D current;
        std::copy(context.drawingState.GetCurrentMatrix(), context.drawingState.GetCurrentMatrix() + 16, current.m);
        local.Transform(current);
    }
    node->SetMatrix(&local, 0);
}

} // namespace

void MarkNodeWithViewToken(ViewBuildContext& context, HostNode* node) {
    if (node)
        node->MarkWithToken(&context.viewTokens[0], 1);
}

void HideViewNodes(ViewBuildContext& context) {
    HostImportContext* host = GetImportContext();
    if (!host || !host->nodes)
        return;
    for (std::int64_t i = 0; i < host->nodes->GetCount(); ++i) {
        auto* node = static_cast<HostNode*>(host->nodes->At(static_cast<int>(i)));
        if (!node)
            continue;
        node->MarkWithToken(nullptr, 1);
        // Nodes without this bit keep their visibility but still receive both marks. The mark with
        // the second token follows the visibility change, the same order as in the view functions.
        if (static_cast<std::uint32_t>(node->GetParam(hostparam::kTypeWord, 0, 1)) & kGroupViewOrMarkup)
            SetNodeVisibility(node, 0, false);
        node->MarkWithToken(&context.viewTokens[1], 1);
    }
}

void ResetContextViewState(ViewBuildContext&) {
    if (HostImportContext* host = GetImportContext())
        host->ResetViewState(0);
}

void ReleaseViewTokens(ViewBuildContext& context) {
    HostImportContext* host = GetImportContext();
    if (!host)
        return;
    host->GiveBackToken(&context.viewTokens[1]);
    host->GiveBackToken(&context.viewTokens[0]);
    host->GiveBackToken(nullptr);
}

void MarkTokenNodes(const std::uint8_t* token, bool on, std::uint32_t& localToken) {
    HostImportContext* host = GetImportContext();
    if (!host)
        return;
    // The on call and the off call of one measurement must pass the same localToken: the first
    // marks hidden nodes with it, the second gives it back.
    const auto* local = reinterpret_cast<const std::uint8_t*>(&localToken);
    // The collection is emptied and released here in both directions. When there is none, just the
    // flag changes are skipped; an off call still gives the local token back.
    if (j5_COLLECTION* marked = host->GetTokenNodes(token)) {
        for (std::int64_t i = 0; i < marked->GetCount(); ++i) {
            auto* node = static_cast<HostNode*>(marked->At(static_cast<int>(i)));
            if (!node)
                continue;
            if (on) {
                node->displayFlags |= kViewPassMark;
                if (node->displayFlags & 1)
                    node->MarkWithToken(local, 1);
            } else {
                node->displayFlags &= ~kViewPassMark;
            }
        }
        marked->DeleteAll();
        marked->Release();
    }
    if (!on)
        host->GiveBackToken(local);
}

void ComputeViewDistance(const float box[6], bool ok, float centre[3], double& distance) {
    if (!ok) {
        centre[0] = centre[1] = centre[2] = 0.0f;
        distance = 1.0;
        return;
    }
    // An empty box has no extent: the reset box's corners would give a distance beyond the range of floats.
    if (box[3] < box[0]) {
        centre[0] = centre[1] = centre[2] = 0.0f;
        distance = 0.0;
        return;
    }
    // The distance is the box diagonal divided by the tangent of the view angle. A box from (0, 0,
    // 0) to (3, 4, 0) has centre (1.5, 2, 0) and diagonal 5, which gives about 15.9.
    double length = 0.0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = (box[k] + box[3 + k]) / 2.0f;
        const double d = static_cast<double>(box[3 + k]) - box[k];
        length += d * d;
    }
    const double angle = kViewAngle;
    distance = std::sqrt(length) * std::cos(angle) / std::sin(angle);
}

void ApplyViewAttributesToSubtree(ViewBuildContext& context, HostNode* first,
                                  const KvVorqCascadedAttributes& attributes) {
    // Following siblings of the first node are included, so a caller that wants just the contents
    // of one node passes its firstChild. Siblings cascade from the same attributes, children from
    // their parent's state.
    for (HostNode* node = first; node; node = node->nextSibling) {
        KvStep* entity = EntityOf(node);
        // A node without an entity is passed over together with everything below it, since there
        // is nothing to cascade from.
        if (!entity)
            continue;
        auto state = CascadedAttributesOf(*entity, attributes);
        SetNodeVisibility(node, ShownUnlessFilteredOut(*state), false);
        MarkNodeWithViewToken(context, node);
        ApplyViewAttributesToSubtree(context, node->firstChild, *state);
    }
}

bool ApplyLinkedItemToNodes(ViewBuildContext& context, HostNode* start, KvMarkupLinkedItem& item,
                            const KvVorqCascadedAttributes& withItem, const KvVorqCascadedAttributes& withoutItem) {
    KvStep* target = item.GetTarget();
    // The search is depth first and ends at the first match, whose true result is handed up
    // through the recursion. It also runs over the siblings after start; a null start gives false.
    for (HostNode* node = start; node; node = node->nextSibling) {
        if (target && EntityOf(node) == target) {
            // The target is cascaded twice, under the attributes with and without the item.
            // Differing coordinate systems therefore mean that the item's side brings a placement
            // of its own; equal ones leave the node where it is.
            auto without = CascadedAttributesOf(*target, withoutItem);
            auto with = CascadedAttributesOf(*target, withItem);
            SetNodeVisibility(node, ShownUnlessFilteredOut(*with), false);
            MarkNodeWithViewToken(context, node);
            if (with->coordinateSystem != without->coordinateSystem) {
                PlaceLinkedTarget(context, node, with->coordinateSystem);
                // The placement changed the node after its first mark, so it is marked again.
                MarkNodeWithViewToken(context, node);
            }
            ApplyViewAttributesToSubtree(context, node->firstChild, *with);
            return true;
        }
        if (node->firstChild && ApplyLinkedItemToNodes(context, node->firstChild, item, withItem, withoutItem))
            return true;
    }
    return false;
}

void ShowViewAnnotation(ViewBuildContext& context, KvStep* entity, const KvVorqCascadedAttributes& attributes) {
    // A null entry of a set or of the markups is passed over.
    if (!entity)
        return;
    // The entry stays on the path for the whole call, including the recursion into set members. A
    // refused entry ends this branch.
    WalkPath::Entry entry(context.annotationPath, entity);
    if (!entry.Entered())
        return;
    auto state = CascadedAttributesOf(*entity, attributes);
    if (state->removed)
        return;
    // Sets may nest: members are visited recursively with the set's state, so attributes flow from
    // set to member to markup.
    if (entity->IsKindOf(KvAnnotationSet::kClassId)) {
        KvgArrayOfHandle members(static_cast<KvAnnotationSet*>(entity)->GetAnnotations());
        for (const KvHandle& member : members)
            ShowViewAnnotation(context, static_cast<KvStep*>(member.Get()), *state);
        return;
    }
    if (!entity->IsKindOf(KvAnnotationEntity::kClassId))
        return;
    KvgArrayOfHandle markups;
    static_cast<KvAnnotationEntity*>(entity)->CollectMarkups(markups, nullptr);
    for (const KvHandle& handle : markups) {
        auto* markup = static_cast<KvStep*>(handle.Get());
        if (!markup)
            continue;
        auto markupState = CascadedAttributesOf(*markup, *state);
        if (markupState->removed)
            continue;
        if (HostNode* node = FindEntityNode(*markup, *markupState)) {
            // A markup that is not removed is shown outright; the filter test used for linked
            // items is not applied here.
            SetNodeVisibility(node, 1, false);
            MarkNodeWithViewToken(context, node);
        }
    }
}

void BuildViewCameras(ViewBuildContext& context, HostNode* occurrenceNode, KvgArrayOfHandle& views,
                      const KvVorqCascadedAttributes& attributes) {
    KvgArrayOfHandle held(views);
    for (const KvHandle& handle : held) {
        auto* view = static_cast<KvView*>(handle.Get());
        if (!view)
            continue;
        auto a = CascadedAttributesOf(*view, attributes);
        // Copied before a receives references and filters, so a2 remains the unchanged baseline
        // that ApplyLinkedItemToNodes compares with.
        KvVorqCascadedAttributes a2(*a);
        if (a->removed)
            continue;
        // A view without a node is left out entirely: no annotations, no linked items and no
        // camera.
        HostNode* viewNode = FindEntityNode(*view, *a);
        if (!viewNode)
            continue;
        SetNodeVisibility(viewNode, 1, false);
        MarkNodeWithViewToken(context, viewNode);

        KvgArrayOfHandle annotations(view->GetAnnotations());
        for (const KvHandle& annotation : annotations)
            ShowViewAnnotation(context, static_cast<KvStep*>(annotation.Get()), *a);

        // Each linked item applies under a, whose reference list holds just that item, and not under a2.
        KvgArrayOfHandle current;
        KvgArrayOfHandle items(view->GetLinkedItems());
        for (const KvHandle& handle : items) {
            auto* item = static_cast<KvStep*>(handle.Get());
            if (!item || !item->IsKindOf(KvStepEntityReference::kClassId))
                continue;
            current.Reset();
            current.Append(handle);
            // The attributes hold a pointer to this list, not a copy, so current has to live as
            // long as a is in use and is refilled for the next item.
            a->references = &current;
            auto* linked = static_cast<KvMarkupLinkedItem*>(item);
            KvStep* target = linked->GetTarget();
            if (!target)
                continue;
            KvStep* extra = linked->GetExtraTarget();
            // An extra target narrows the search to its own node and needs exactly one cached node
            // for that; otherwise the occurrence's node is searched.
            HostNode* searchNode = extra ? GetSingleCachedNode(extra) : occurrenceNode;
            if (!searchNode)
                continue;
            std::unique_ptr<KvVorqCascadedAttributes> extraState;
            if (extra) {
                // With an extra target the item's target is cascaded below it, and the name is
                // computed first because FindEntityNode may have to tell several nodes apart by
                // it.
                extraState = CascadedAttributesOf(*extra, *a);
                ComputeNodeName(*extraState, *extra);
            }
            auto t = CascadedAttributesOf(*target, extraState ? *extraState : *a);
            HostNode* targetNode = FindEntityNode(*target, *t);
            if (!targetNode)
                continue;
            // Starting at the children keeps the search inside searchNode, as the siblings of the
            // start are visited too. If searchNode is itself the target, its children would miss
            // it, so the search starts right there.
            HostNode* start = searchNode != targetNode ? searchNode->firstChild : targetNode;
            ApplyLinkedItemToNodes(context, start, *linked, *a, a2);
        }

        // The view's display filters decide the visibility of the items of the occurrence's part.
        if (!view->GetFilters().IsEmpty()) {
            // Filters enter a only after the linked items were applied, so those items were judged
            // without them.
            ApplyDisplayFilters(*a, view->GetFilters());
            KvStep* entity = occurrenceNode ? EntityOf(occurrenceNode) : nullptr;
            KvPartDefinition* part = entity && entity->IsKindOf(KvProductOccurence::kClassId)
                                         ? static_cast<KvProductOccurence*>(entity)->GetEffectivePart()
                                         : nullptr;
            if (part) {
                KvgArrayOfHandle partItems(part->GetRepresentationItems());
                for (const KvHandle& partItem : partItems) {
                    if (!partItem)
                        continue;
                    // A throwaway item that carries nothing but a target lets
                    // ApplyLinkedItemToNodes serve plain part items as well. The handle frees it
                    // at the end of the pass.
                    KvHandleT<KvMarkupLinkedItem> temporary(new KvMarkupLinkedItem());
                    temporary->GetTargetHandle() = static_cast<KvStep*>(partItem.Get());
                    ApplyLinkedItemToNodes(context, occurrenceNode, *temporary, *a, a2);
                }
            }
        }

        // An inverted box can be recognised afterwards: if the query adds nothing, the maximum
        // stays below the minimum and ComputeViewDistance treats it as empty.
        context.sceneBox[0] = context.sceneBox[1] = context.sceneBox[2] = 1e38f;
        context.sceneBox[3] = context.sceneBox[4] = context.sceneBox[5] = -1e38f;
        std::uint32_t localToken = 0;
        // The marks must bracket the query. Its result is merely stored, so the marks are cleared
        // on failure too, before the distance is computed.
        MarkTokenNodes(&context.viewTokens[0], true, localToken);
        HostImportContext* host = GetImportContext();
        const MATRIX3D identity;
        const bool ok = host && host->GetVisibleBox(context.sceneBox, &identity, 0, kVisibleBoxFlags);
        MarkTokenNodes(&context.viewTokens[0], false, localToken);
        ComputeViewDistance(context.sceneBox, ok, context.boxCentre, context.viewingDistance);

        char16_t fallback[260] = {};
        LoadResourceString(kCameraFallbackString, fallback, 260);
        CreateHostCamera(context, fallback, view, viewNode);
    }
}

void BuildOccurrenceViews(ViewBuildContext& context, KvProductOccurence* occurrence,
                          const KvVorqCascadedAttributes& parentAttributes) {
    if (!occurrence || occurrence->IsSkipped())
        return;
    WalkPath::Entry entry(context.occurrencePath, occurrence);
    if (!entry.Entered())
        return;
    auto a = CascadedAttributesOf(*occurrence, parentAttributes);
    if (a->removed)
        return;
    // The placement stays pushed until this function returns, so the sons' placements accumulate
    // on top of it.
    MatrixScope placement(context.drawingState, occurrence->GetEffectiveLocation());
    ComputeNodeName(*a, *occurrence);

    // The entity filter marks its entities for the sons, as in the node walk.
    KvFilter* filter = occurrence->GetEntityFilter();
    // The filter's marks have to last through the views and the sons and are taken back at the
    // end. The early returns all lie above this line, so none of them can leave marks behind.
    const bool marks = ApplyEntityFilter(occurrence, *a);
    if (!occurrence->GetDisplayFilters().IsEmpty())
        ApplyDisplayFilters(*a, occurrence->GetDisplayFilters());
    KvgArrayOfHandle references;
    CollectEntityReferences(occurrence, references, *a);

    // This may be null. The views are still handled, but linked items without an extra target and
    // the filters on part items then have no node to work on and are skipped.
    HostNode* node = GetSingleCachedNode(occurrence);
    BuildViewCameras(context, node, occurrence->GetEffectiveViews(), *a);
    if (KvPartDefinition* part = occurrence->GetEffectivePart()) {
        // The part's views inherit through the part's own state, yet they are searched from the
        // same occurrence node.
        auto partState = CascadedAttributesOf(*part, *a);
        if (!partState->removed)
            BuildViewCameras(context, node, part->GetViews(), *partState);
    }

    KvgArrayOfHandle sons;
    occurrence->CollectSons(sons);
    for (const KvHandle& son : sons) {
        KvVorqCascadedAttributes copy(*a);
        BuildOccurrenceViews(context, static_cast<KvProductOccurence*>(son.Get()), copy);
    }
    if (marks)
        MarkReferencedEntities(occurrence, filter->GetEntities(), false);
}

void BuildSceneViews(ViewBuildContext& context, HostNode* dropWhenEmpty) {
    HostImportContext* host = GetImportContext();
    if (!host)
        return;
    // The tokens are needed before the first node is marked, hence before any root is walked.
    host->HandOutViewTokens(&context.viewTokens[0], &context.viewTokens[1]);

    KvgArrayOfHandle roots;
    if (KvModelFile* modelFile = context.GetModelFile())
        roots = modelFile->GetRootOccurrences();
    KvProductOccurence *viewRoot = nullptr, *firstRoot = nullptr;
    bool anyViewRoot = false;
    for (const KvHandle& handle : roots) {
        auto* root = static_cast<KvProductOccurence*>(handle.Get());
        if (!root)
            continue;
        if (!firstRoot)
            firstRoot = root;
        const std::uint32_t flags = root->GetLastLinked()->GetFlags();
        if (flags & KvProductOccurence::kFlagView) {
            anyViewRoot = true;
            // The first root that carries both flags wins; later ones are ignored.
            if (!viewRoot && (flags & KvProductOccurence::kFlagDefault))
                viewRoot = root;
        }
    }
    KvVorqCascadedAttributes rootAttributes;
    if (anyViewRoot) {
        // No view root is the default one, so the first non-null root stands in. It cannot be null
        // here, because firstRoot is assigned before any flag is read.
        if (!viewRoot)
            viewRoot = firstRoot;
        // The chosen root is not passed to BuildOccurrenceViews, only its sons are. Its location
        // must therefore be pushed here, or the sons would be placed without it.
        MatrixScope placement(context.drawingState, viewRoot->GetLocation());
        KvgArrayOfHandle sons;
        viewRoot->CollectSons(sons);
        for (const KvHandle& son : sons)
            BuildOccurrenceViews(context, static_cast<KvProductOccurence*>(son.Get()), rootAttributes);
    } else {
        for (const KvHandle& handle : roots)
            BuildOccurrenceViews(context, static_cast<KvProductOccurence*>(handle.Get()), rootAttributes);
    }

    // Tested last, when it is settled whether the walk put anything into the group.
    if (dropWhenEmpty && !dropWhenEmpty->firstChild)
        host->RemoveNode(dropWhenEmpty);
}
