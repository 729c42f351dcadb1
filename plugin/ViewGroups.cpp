/*
 * Turns the views and annotations of an occurrence or part into host nodes. BuildViewGroups first
 * surveys the views to decide which groups are needed, then makes one node per view together with
 * the markups that view shows, and last handles markups that no view has built. The cached-node
 * flag on each markup carries that knowledge from the second step to the third, so the context's
 * markup list must be filled beforehand. BuildPartViewGroups wraps the same work for a part: it
 * collects the markups, builds, and clears the flags again.
 */
#include "plugin/ViewGroups.h"

#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvView.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/HostAttributeConversion.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/ImportContext.h"
#include "plugin/KvJ5Node.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "plugin/ViewBuildContext.h"
#include "plugin/ViewMarkupOutput.h"


namespace {

constexpr std::uint32_t kViewNodeMakeFlags = 0x1000;
constexpr std::uint32_t kViewNodeFlags = 0x10000800;
constexpr std::uint32_t kAnnotationViewFlag = 0x80000;
constexpr std::uint32_t kContextHasAnnotationViews = 0x40000;
// Equal in value to the context flag above but unrelated to it: this bit goes into a node's
// display flags, the other into the import context's type flags.
constexpr std::uint32_t kOutOfBounds = 0x40000;
constexpr unsigned kViewNameString = 101;

KvView* ViewAt(const KvHandle& handle) {
    return static_cast<KvView*>(handle.Get());
}

} // namespace

void BuildViewGroups(ViewBuildContext& context, HostNode* parent, KvgArrayOfHandle& views,
                     KvgArrayOfHandle& annotations, KvVorqCascadedAttributes& attributes, HostNode*& pmiGroup,
                     HostNode*& productViewsGroup, HostNode*& annotationViewsGroup) {
    // What the views hold; the annotations each view shows go into the context's two parallel lists.
    bool hasAnnotations = false, productView = false, annotationView = false;
    for (const KvHandle& handle : views) {
        KvView* view = ViewAt(handle);
        if (!view)
            continue;
        // Both lists grow together, so entry i of one belongs to entry i of the other. A view
        // showing three annotations is therefore appended three times. This happens before the
        // removed check, so a removed view visited here is recorded as well.
        for (const KvHandle& annotation : view->GetAnnotations()) {
            context.AnnotatedViews().Append(handle);
            context.ViewAnnotations().Append(annotation);
        }
        auto state = CascadedAttributesOf(*view, attributes);
        if (state->removed)
            continue;
        if (!view->GetAnnotations().IsEmpty())
            hasAnnotations = true;
        if (view->IsAnnotationView())
            annotationView = true;
        else
            productView = true;
        if (hasAnnotations && annotationView && productView)
            break;
    }

    if (hasAnnotations && !pmiGroup)
        pmiGroup = CreateGroupNode(parent, kPmiGroupFlags, u"3D PMI");
    if ((productView || annotationView) && !productViewsGroup)
        productViewsGroup = CreateGroupNode(parent, kProductViewsGroupFlags, u"PRODUCT VIEWS");
    if (annotationView && !annotationViewsGroup) {
        // The annotation group hangs under the product views group. If that group could not be
        // made, the parent takes its place, and the caller's productViewsGroup handle then points
        // to the parent.
        if (!productViewsGroup)
            productViewsGroup = parent;
        annotationViewsGroup = CreateGroupNode(productViewsGroup, kAnnotationViewsGroupFlags, u"ANNOTATIONS VIEWS");
        SetNodeTypeFlags(GetImportContext(), kContextHasAnnotationViews, false);
    }

    bool hasDefault = false;
    for (const KvHandle& handle : views)
        if (ViewAt(handle) && ViewAt(handle)->IsDefaultView())
            hasDefault = true;

    KvArrayOfBoundingBox boxes;
    for (const KvHandle& handle : views) {
        KvView* view = ViewAt(handle);
        if (!view)
            continue;
        auto state = CascadedAttributesOf(*view, attributes);
        if (state->removed)
            continue;
        ComputeNodeName(*state, *view);
        // The name is computed into the cascaded state before CreateHostNodeWithFlags receives
        // that state. The boxes are emptied for each view so that a frame encloses only the
        // markups of its own view.
        boxes.Reset();

        HostNode* group = view->IsAnnotationView() ? annotationViewsGroup : productViewsGroup;
        HostNode* node = nullptr;
        if (group) {
            node = CreateHostNodeWithFlags(group, view, *state, kViewNodeMakeFlags);
            CacheHostNode(node, view);
            if (!view->HasName())
                NameNodeFromResource(node, kViewNameString);
            SetNodeTypeFlags(node, kViewNodeFlags | (view->IsAnnotationView() ? kAnnotationViewFlag : 0), false);
        }

        if (!view->GetAnnotations().IsEmpty() && !pmiGroup)
            pmiGroup = CreateGroupNode(parent, kPmiGroupFlags, u"3D PMI");
        // When some view is the default one, the markups of all the others are built hidden;
        // without a default view nothing is hidden here.
        const bool hide = hasDefault && !view->IsDefaultView();
        for (const KvHandle& annotation : view->GetAnnotations())
            if (annotation)
                BuildViewAnnotationMarkups(context, pmiGroup, static_cast<KvStep*>(annotation.Get()), *state, &boxes,
                                           hide);

        // A view without a node still had its markups built above; only the frame and the
        // visibility need the node.
        if (!node)
            continue;
        // The frame comes after the markup loop because that loop fills the boxes it is drawn
        // around.
        if (view->IsAnnotationView())
            if (HostMesh* frame = BuildAnnotationViewFrame(context, *view, boxes)) {
                node->AttachGeometry(frame);
                // The builder hands over one reference with the mesh; it is dropped here, after
                // the node has received the frame.
                frame->Release();
                // The bit is added to the node's present display flags, so those already set are
                // kept.
                node->SetParam(hostparam::kDisplayFlags, node->displayFlags | kOutOfBounds, 2);
            }
        SetNodeVisibility(node, ShownUnlessFilteredOut(*state), false);
    }

    // A flag still at 0 means that no view built the markup. The test covers the list as a whole:
    // one such markup is enough to send every non-null annotation to BuildAnnotationMarkups.
    bool unbuilt = false;
    for (const KvHandle& markup : context.markups)
        if (markup && GetCachedNodeFlag(static_cast<KvgObjectWithAdditionalData*>(markup.Get())) == 0)
            unbuilt = true;
    if (unbuilt) {
        if (!pmiGroup)
            pmiGroup = CreateGroupNode(parent, kPmiGroupFlags, u"3D PMI");
        for (const KvHandle& annotation : annotations)
            if (annotation)
                BuildAnnotationMarkups(context, pmiGroup, static_cast<KvStep*>(annotation.Get()), attributes,
                                       hasDefault);
    }

    // The handle is cleared with the removal, so that the part's markups do not go under a group out of the scene.
    if (pmiGroup && !pmiGroup->firstChild) {
        if (parent)
            parent->RemoveChild(pmiGroup);
        pmiGroup = nullptr;
    }
}

// With a null part both lists stay empty, so nothing from the previous owner is left behind. The
// two annotation lists are not touched.
void CollectPartMarkups(ViewBuildContext& context, KvPartDefinition* part) {
    context.markups.Reset();
    context.markupBytes.Reset();
    if (!part)
        return;
    part->CollectMarkups(context.markups, nullptr);
    ResetMarkupBytes(context);
}

void BuildPartViewGroups(ViewBuildContext& context, HostNode* parent, KvPartDefinition* part,
                         KvVorqCascadedAttributes& attributes, HostNode*& pmiGroup, HostNode*& productViewsGroup,
                         HostNode*& annotationViewsGroup) {
    // A null or removed part returns before the context is changed. Otherwise the part's own
    // cascaded state becomes the parent state for its views and annotations.
    if (!part)
        return;
    auto state = CascadedAttributesOf(*part, attributes);
    if (state->removed)
        return;
    CollectPartMarkups(context, part);
    BuildViewGroups(context, parent, part->GetViews(), part->GetAnnotations(), *state, pmiGroup, productViewsGroup,
                    annotationViewsGroup);
    // Clearing the flags lets a later pass over the same markups see them as unbuilt again.
    FinishViewBuildContext(context);
}
