/*
 * Walks a model file's product tree depth first and mirrors it as host nodes: an occurrence
 * recurses into its part's items and then its sons, a set into its elements. Each level derives
 * its own cascaded state from its parent's, and a removed state ends that branch. The walk shares
 * one path object, cleared at the start of a build, and gathers flags, placeholder nodes and the
 * smallest tolerance in the import summary. The later passes depend on those results: the scene
 * box comes first, then views and axis triads, and last the placeholders, whose size is taken from
 * that box.
 */
#include "plugin/HostSceneBuilder.h"

#include "KvKernel/KvKGeom/KvgPointFit.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvBaseTessData.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvMatrix.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvSet.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "platform/win/WideFormat.h"
#include "plugin/FeatureFlags.h"
#include "plugin/HostAttributeConversion.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/ImportContext.h"
#include "plugin/ImportSummary.h"
#include "plugin/ItemClassifiers.h"
#include "plugin/KvJ5Node.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "plugin/NodePlacement.h"
#include "plugin/SceneBuildHooks.h"
#include "plugin/ViewBuildContext.h"
#include "plugin/WalkPath.h"
#include "sdk/Matrix3d.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The kind is a value in bits 20 to 23 and has to be compared whole under this mask. Testing
// single bits would mix kinds up, since 0x500000 also contains 0x400000.
constexpr std::uint32_t kKindMask = 0xF00000;
constexpr std::uint32_t kKindDirection = 0x400000;
constexpr std::uint32_t kKindPlane = 0x500000;
constexpr std::uint32_t kKindCoordinateSystem = 0xA00000;
constexpr std::uint32_t kEntityNode = 0x20000000;
// The type word's bit of a coordinate-system item's node, whose sprite gets an axis triad.
constexpr std::uint32_t kCoordinateSystemNode = 0x2;
// Belongs to the display flags, not to the type word. Hidden items get it as well as placeholder
// geometry, so a node with this bit is not necessarily in the summary's placeholder list.
constexpr std::uint32_t kPlaceholderBit = 0x40000;
// The import context's type word: the scene has views to build.
constexpr std::uint32_t kContextHasViews = 0x8000;

// The occurrences and sets on the path from the top of the walk.
WalkPath g_path(KvProductOccurence::kMaxTreeDepth);

HostImportContext* Context() {
    return GetImportContext();
}

std::uint32_t GetTypeWord(HostNode* node) {
    return static_cast<std::uint32_t>(node->GetParam(hostparam::kTypeWord, 0, 1));
}

void SetDisplayWord(HostNode* node, std::uint32_t word) {
    node->SetParam(hostparam::kDisplayFlags, word, 2);
}

// The summary is optional. Without one the bits are dropped, and BuildHostScene later works as if
// all flags were set.
void OrSummary(ImportSummary* summary, std::uint32_t bits) {
    if (summary)
        summary->flags |= bits;
}

// The occurrence at the end of a root's chain, whose flags choose the roots.
KvProductOccurence* ChainEnd(KvProductOccurence* root) {
    // A prototype takes precedence over external data when a root has both.
    if (KvProductOccurence* prototype = root->GetPrototype())
        return prototype->GetLastLinked();
    if (KvProductOccurence* external = root->GetExternalData())
        return external->GetLastLinked();
    return root;
}

// The coordinate system that places an item: the current entity reference's, else the item's own.
KvCoordinateSystem* ItemCoordinateSystem(const KvVorqCascadedAttributes& state, const KvRepresentationItem& item) {
    return state.coordinateSystem ? state.coordinateSystem : item.GetLocalCoordinateSystem();
}

void PlaceByCoordinateSystem(HostNode* node, const KvCoordinateSystem* system) {
    if (system)
        SetNodeTransform(node, system->GetTransformation());
}

// The flag is read on the first call and kept for the life of the process, so a later change has
// no effect until a restart.
bool DirectionArrowsOn() {
    static const bool on = ReadFeatureFlagFromBothKeys(kFeatureDirectionArrows, 0) != 0;
    return on;
}

// A direction defined as an arrow: its end points replace the first six stored coordinates.
void ApplyDirectionDefinition(KvRepresentationItem* item) {
    if (!DirectionArrowsOn() || !item->IsKindOf(KvDirection::kClassId))
        return;
    DirectionArrowDefinition definition;
    ReadDirectionDefinition(item, definition);
    if (!definition.present)
        return;
    KvBaseTessData* tessellation = item->GetTessellation();
    // Two end points need six floats. A shorter tessellation has no room for both and is left as
    // it is.
    if (!tessellation || tessellation->GetCoordinates().GetCount() < 6)
        return;
    KvgArrayOfFloat& coordinates = tessellation->GetCoordinates();
    for (int i = 0; i < 3; ++i) {
        coordinates[i] = definition.start[i];
        coordinates[3 + i] = definition.end[i];
    }
}

// The item's mesh (or the placeholder marks and the tolerance it comes with); the state byte is returned.
std::uint8_t BuildItemGeometry(HostNode* node, KvRepresentationItem* item, KvVorqCascadedAttributes& state,
                               const KvCoordinateSystem* system) {
    // Has to run before the mesh is built, because it rewrites the stored coordinates of the
    // item's tessellation.
    ApplyDirectionDefinition(item);
    std::uint32_t flags = 0;
    std::uint8_t itemState = 0;
    float tolerance = 0.0f;
    HostMesh* mesh = BuildHostMesh(item, state, flags, itemState, tolerance);
    node->AttachGeometry(mesh);
    // Gives up this function's own reference once the mesh has been attached to the node.
    if (mesh)
        ReleaseCountedMesh(mesh);
    SetNodeTypeFlags(node, flags, false);
    ImportSummary* summary = state.summary;
    if ((flags & kItemFlagCompressed) && tolerance != 0.0f) {
        // The value handed over is the address of the local float, not the number itself, and that
        // address is good only until this function returns.
        node->SetParam(hostparam::kTolerance, reinterpret_cast<std::uint64_t>(&tolerance), 3);
        OrSummary(summary, ImportSummary::kFlagTriads);
        if (summary && tolerance < summary->smallestTolerance)
            summary->smallestTolerance = tolerance;
    }
    // Bit 0 of the state byte marks a placeholder. Its final size depends on the whole scene, so
    // the node is only listed here and BuildHostScene resizes it after the walk.
    if (itemState & 1) {
        SetDisplayWord(node, node->displayFlags | kPlaceholderBit);
        if (summary)
            summary->placeholderNodes.Append(node);
    }
    // Repeats the caller's placement with the same system, now that the geometry is attached. A
    // node that already has children keeps the first placement.
    if (!node->firstChild)
        PlaceByCoordinateSystem(node, system);
    // The caller still needs this byte: its bit 2 hides the node.
    return itemState;
}

} // namespace

// Null when there is no import context, so the result needs a check. The minimum corner is in
// elements 0 to 2, the maximum in 3 to 5.
const float* GetSceneBox() {
    HostImportContext* context = Context();
    return context ? context->sceneBox : nullptr;
}

std::uint8_t SetNodeVisibility(HostNode* node, std::uint8_t visible, bool checkParent) {
    if (!node)
        return visible;
    // Bit 0 of the display flags means hidden, the reverse of the visible argument. Only the
    // direct parent is looked at, so hiding passes down several levels only if the nodes are set
    // from the top.
    if (checkParent && node->parent && (node->parent->displayFlags & 1))
        visible = 0;
    node->SetParam(hostparam::kVisibility, visible, 1);
    return visible;
}

HostNode* CreateHostNode(HostNode* parent, KvStep* entity, KvVorqCascadedAttributes& state) {
    HostImportContext* context = Context();
    if (!context)
        return nullptr;
    HostNode* node = context->MakeNode(0, 0, nullptr);
    if (!node)
        return nullptr;
    // A node made without a parent is a top node, which BuildOccurrenceNode also scales.
    if (parent)
        node->AttachToParent(parent);
    SetHostNodeName(node, state.nodeName.GetText());
    node->namedFlag = 1;
    // The entity travels as its bare address in a 64-bit value. A null entity is stored as 0 and
    // brings no attributes.
    node->SetParam(hostparam::kEntity, reinterpret_cast<std::uint64_t>(entity), 2);
    if (entity)
        ConvertAttributesToHost(node, *entity, state.summary);
    return node;
}

HostNode* CreateHostNodeWithFlags(HostNode* parent, KvStep* entity, KvVorqCascadedAttributes& state,
                                  std::uint32_t flags) {
    HostNode* node = CreateHostNode(parent, entity, state);
    SetNodeTypeFlags(node, flags, false);
    return node;
}

HostNode* CreateGroupNode(HostNode* parent, std::uint32_t flags, const char16_t* name) {
    HostImportContext* context = Context();
    HostNode* node = context ? context->MakeNode(0, 0, nullptr) : nullptr;
    if (!node)
        return nullptr;
    SetNodeTypeFlags(node, flags, false);
    if (parent)
        node->AttachToParent(parent);
    // The own name is put in front of the parent name's last dot, so the parent's ending stays at
    // the end: "pump.12" and "views" give "pump.views.12", while "pump" gives "pump.views". With
    // an unnamed parent the own name stands alone.
    const std::u16string own = name ? name : u"node";
    std::u16string full = own;
    const std::u16string parentName = ReadHostNodeName(parent);
    if (!parentName.empty()) {
        const auto dot = parentName.rfind(u'.');
        if (dot != std::u16string::npos)
            full = parentName.substr(0, dot) + u"." + own + u"." + parentName.substr(dot + 1);
        else
            full = parentName + u"." + own;
    }
    SetHostNodeNameAndFlag(node, full.c_str());
    return node;
}

bool ApplyEntityFilter(KvProductOccurence* occurrence, KvVorqCascadedAttributes& state) {
    KvFilter* filter = occurrence->GetEntityFilter();
    if (!filter || filter->GetEntities().IsEmpty())
        return false;
    // The second byte holds the sense of the list, 1 for inclusive and 0 for exclusive. Both are
    // set on the occurrence's state, from which those of its part and sons are derived.
    state.flags[KvCascadedAttributes::kFilterActive] = 1;
    state.flags[KvCascadedAttributes::kFilterMarkValue] = filter->IsEntityListInclusive() ? 1 : 0;
    MarkReferencedEntities(occurrence, filter->GetEntities(), true);
    return true;
}

void CollectEntityReferences(KvProductOccurence* occurrence, KvgArrayOfHandle& out, KvVorqCascadedAttributes& state) {
    const KvgArrayOfHandle& references = occurrence->GetEntityReferences();
    out.SetCapacity(references.GetCount());
    out.AppendAll(references);
    // The state keeps a pointer to out, not a copy, so out must live as long as the state is used.
    // BuildOccurrenceNode holds both as locals across the recursion. An empty list leaves the
    // state's pointer alone.
    if (!out.IsEmpty())
        state.references = &out;
}

void BuildOccurrenceNode(HostNode* parent, KvProductOccurence* occurrence, const KvVorqCascadedAttributes& parentState,
                         double scale, ImportSummary* summary) {
    if (!occurrence || occurrence->IsSkipped())
        return;
    // Guards against cycles and excessive depth. As a scoped object it needs no clean-up at the
    // early returns. Only ancestors count, so the same occurrence may still appear in separate
    // branches.
    WalkPath::Entry entry(g_path, occurrence);
    if (!entry.Entered())
        return;
    // Kept off the call stack: the walk recurses once per level.
    auto state = std::make_unique<KvVorqCascadedAttributes>();
    state->ApplyToEntity(*occurrence, parentState, true, false);
    // A removed occurrence takes its whole subtree with it, because its part and sons are built
    // further down.
    if (state->removed)
        return;
    ComputeNodeName(*state, *occurrence);
    state->unit = occurrence->GetUnit();
    // The byte is the one BuildHostScene was given, shared by pointer. It only goes from 0 to 1
    // here, so a single occurrence with the unit key settles it for the whole build.
    if (state->unitKnown && !*state->unitKnown)
        if (const KvProductInformation* information = occurrence->GetEffectiveProductInformation())
            if (information->HasKey(kKvProductKeyUnit))
                *state->unitKnown = 1;

    // Kept in a local because the same entity list is needed again to take the marks off after the
    // sons.
    KvFilter* filter = occurrence->GetEntityFilter();
    const bool marks = ApplyEntityFilter(occurrence, *state);
    if (!occurrence->GetDisplayFilters().IsEmpty())
        ApplyDisplayFilters(*state, occurrence->GetDisplayFilters());
    // The walk only notes that views exist. BuildHostScene reads the flag afterwards to decide
    // whether to build the scene views.
    if (!occurrence->GetEffectiveViews().IsEmpty() || !occurrence->GetEffectiveAnnotations().IsEmpty())
        OrSummary(summary, ImportSummary::kFlagViews);

    HostNode* node = CreateHostNode(parent, occurrence, *state);
    CacheHostNode(node, occurrence);

    KvgArrayOfHandle references;
    CollectEntityReferences(occurrence, references, *state);

    KvPartDefinition* part = occurrence->GetEffectivePart();
    if (part && node) {
        if (!part->GetViews().IsEmpty() || !part->GetAnnotations().IsEmpty())
            OrSummary(summary, ImportSummary::kFlagViews);
        // The part's state derives from the occurrence's, so the items inherit from both. The sons
        // below start from the occurrence's state and do not see the part's. A removed part loses
        // its items, but the sons are still built.
        auto partState = std::make_unique<KvVorqCascadedAttributes>();
        partState->ApplyToEntity(*part, *state, true, false);
        if (!partState->removed) {
            ConvertAttributesToHost(node, *part, partState->summary);
            // The loop runs over its own array of handles, so it does not depend on the part's
            // list staying unchanged while the items are built.
            KvgArrayOfHandle items(part->GetRepresentationItems());
            for (const KvHandle& item : items)
                if (item)
                    BuildRepresentationItemNode(node, static_cast<KvRepresentationItem*>(item.Get()), *partState);
        }
    }

    // Without a node the sons are dropped, not attached further up.
    if (node)
        BuildSonNodes(node, occurrence, *state, scale, summary);
    // The marks must cover the part's items and all the sons. There is no return between setting
    // and clearing them, and a new one would leave entities marked for the rest of the build; this
    // is why the test for a missing node comes only afterwards.
    if (marks)
        MarkReferencedEntities(occurrence, filter->GetEntities(), false);
    if (!node)
        return;

    SetNodeTransform(node, occurrence->GetEffectiveLocation());
    // Only a finite factor other than 0 scales: a NaN would spoil every top-level matrix.
    if (!parent && scale != 0.0 && std::isfinite(scale)) {
        // The matrix is read back after the location has been set, so that order matters. Only top
        // nodes are scaled: their children hang below them, and a factor of 0.001 applied on two
        // levels would act as 0.000001.
        MATRIX3D matrix;
        node->GetMatrix(&matrix, 0);
        const float s = static_cast<float>(scale);
        matrix.Scale(POINT3D(s, s, s));
        node->SetMatrix(&matrix, 0);
    }

    // Comes after the items and sons, whose nodes have been created and cached by then. The group
    // pointers start as null and pass through both calls, the occurrence's groups first and the
    // part's second.
    if (ViewBuildContext* views = state->viewBuildContext) {
        PrepareViewBuildContext(*views, occurrence);
        HostNode *pmi = nullptr, *productViews = nullptr, *annotationViews = nullptr;
        BuildViewGroups(*views, node, occurrence->GetEffectiveViews(), occurrence->GetEffectiveAnnotations(), *state,
                        pmi, productViews, annotationViews);
        FinishViewBuildContext(*views);
        if (part)
            BuildPartViewGroups(*views, node, part, *state, pmi, productViews, annotationViews);
    }
}

// The scale is only handed on; with a parent node a son does not apply it. Each son starts from
// the same constant state, so siblings do not influence each other.
void BuildSonNodes(HostNode* node, KvProductOccurence* occurrence, const KvVorqCascadedAttributes& state, double scale,
                   ImportSummary* summary) {
    KvgArrayOfHandle sons;
    occurrence->CollectSons(sons);
    for (const KvHandle& son : sons)
        if (son)
            BuildOccurrenceNode(node, static_cast<KvProductOccurence*>(son.Get()), state, scale, summary);
}

void BuildRepresentationItemNode(HostNode* parent, KvRepresentationItem* item,
                                 const KvVorqCascadedAttributes& parentState) {
    if (!item)
        return;
    auto state = std::make_unique<KvVorqCascadedAttributes>();
    state->ApplyToEntity(*item, parentState, true, false);
    if (state->removed)
        return;
    ComputeNodeName(*state, *item);
    HostNode* node = CreateHostNode(parent, item, *state);
    if (!node)
        return;
    CacheHostNode(node, item);

    const KvCoordinateSystem* system = ItemCoordinateSystem(*state, *item);
    PlaceByCoordinateSystem(node, system);

    std::uint8_t itemState = 0;
    if (item->IsKindOf(KvSet::kClassId)) {
        BuildSetItemNodes(node, static_cast<KvSet*>(item), *state);
    } else if (item->IsKindOf(KvCoordinateSystem::kClassId)) {
        HostSprite* sprite = CreateHostSprite(item);
        node->AttachGeometry(sprite);
        // CreateHostSprite hands over one reference, which is given back after attaching.
        if (sprite)
            sprite->Release();
        SetNodeTypeFlags(node, kCoordinateSystemNode, false);
        // Follows the general placement above and uses the item's own transformation, even where
        // an entity reference supplied another system.
        SetNodeTransform(node, static_cast<KvCoordinateSystem*>(item)->GetTransformation());
        // Without this flag the triad pass after the walk may be skipped and the node would get no
        // axes.
        OrSummary(state->summary, ImportSummary::kFlagTriads);
    } else {
        itemState = BuildItemGeometry(node, item, *state, system);
    }

    node->Op22(hostop::kFilled);
    // Starts from the cascaded visibility and can only be lowered: bit 2 of the state byte or a
    // filtered layer hides the node, and nothing here shows a hidden one.
    std::uint8_t visible = state->shown;
    if (itemState & 4)
        visible = 0;
    else if (IsLayerFilteredOut(*state, state->layer))
        visible = 0;
    SetNodeVisibility(node, visible, false);
    // Reads the hidden bit back from the node, so it must stay below the visibility call. The
    // extra bit keeps a hidden item from counting as real geometry in
    // ExcludePlaceholdersFromBounds.
    if (node->displayFlags & 1)
        SetDisplayWord(node, node->displayFlags | kPlaceholderBit);
}

void BuildSetItemNodes(HostNode* node, KvSet* set, const KvVorqCascadedAttributes& parentState) {
    // Sets may hold sets, so they share the path with the occurrences. A set met again inside
    // itself ends here, and the node already made for it stays without children.
    WalkPath::Entry entry(g_path, set);
    if (!entry.Entered())
        return;
    auto state = std::make_unique<KvVorqCascadedAttributes>();
    state->ApplyToEntity(*set, parentState, true, false);
    if (state->removed)
        return;
    KvgArrayOfHandle elements(set->GetElements());
    // Empty handles need no test, since BuildRepresentationItemNode returns at once for a null
    // item.
    for (const KvHandle& element : elements)
        BuildRepresentationItemNode(node, static_cast<KvRepresentationItem*>(element.Get()), *state);
}

// Placeholder marks last only while some other geometry can define the box. One solid and two
// planes keep the marks on the planes; two planes alone lose theirs before the box is updated.
void ExcludePlaceholdersFromBounds() {
    HostImportContext* context = Context();
    if (!context)
        return;
    std::vector<HostNode*> shown;
    bool onlyPlaceholders = true;
    if (j5_COLLECTION* nodes = context->nodes)
        for (std::int64_t i = 0; i < nodes->GetCount(); ++i) {
            auto* node = static_cast<HostNode*>(nodes->At(static_cast<int>(i)));
            // Nodes without positions count neither as placeholders nor as real geometry.
            if (!node || !node->geometry || !node->geometry->HasPositions())
                continue;
            shown.push_back(node);
            if (!(node->displayFlags & kPlaceholderBit))
                onlyPlaceholders = false;
        }
    // The nodes stay in the summary's list even when their bit is cleared, so they can still be
    // resized later.
    if (onlyPlaceholders)
        for (HostNode* node : shown)
            node->displayFlags &= ~kPlaceholderBit;
    // Must follow the loop above, so that the box is computed with the final marks.
    context->UpdateSceneBox(0);
}

namespace {

HostMesh* PlaceholderMesh(HostNode* node) {
    if (!node || !node->geometry)
        return nullptr;
    return static_cast<HostMesh*>(node->GetInterface(1));
}

} // namespace

// Keeps the midpoint and the direction and moves only the ends. A line from x = 2 to x = 6 with a
// half length of 5 has its centre at 4 and afterwards runs from -1 to 9.
void ResizeLinePlaceholder(HostNode* node, float halfLength) {
    HostMesh* mesh = PlaceholderMesh(node);
    // The line is its first two positions; a mesh with fewer is left alone.
    if (!mesh || !mesh->positions || mesh->pointCount < 2)
        return;
    float* p = mesh->positions;
    float centre[3], direction[3];
    float length = 0.0f;
    for (int i = 0; i < 3; ++i) {
        centre[i] = (p[i] + p[3 + i]) / 2.0f;
        direction[i] = p[3 + i] - p[i];
        length += direction[i] * direction[i];
    }
    length = std::sqrt(length);
    // Two equal points give no direction. The division is skipped, the direction stays zero and
    // both ends land on the centre.
    if (length > 0.0f)
        for (float& d : direction)
            d /= length;
    for (int i = 0; i < 3; ++i) {
        p[i] = centre[i] - direction[i] * halfLength;
        p[3 + i] = centre[i] + direction[i] * halfLength;
    }
    mesh->Update();
}

// Replaces the first four positions by a square centred on the fitted point and lying in the
// fitted plane, with sides of twice halfSize. When the fit or the axes fail, the mesh is left
// unchanged.
void ResizePlanePlaceholder(HostNode* node, float halfSize) {
    HostMesh* mesh = PlaceholderMesh(node);
    // The plane is its first four positions; a mesh with fewer is left alone.
    if (!mesh || !mesh->positions || mesh->pointCount < 4)
        return;
    KvgArrayOfVector3d points;
    points.Resize(mesh->pointCount);
    for (std::uint32_t i = 0; i < mesh->pointCount; ++i)
        points[static_cast<int>(i)] =
            KvgVector3d{mesh->positions[3 * i], mesh->positions[3 * i + 1], mesh->positions[3 * i + 2]};
    KvgVector3d point, normal;
    if (!FitPlaneLeastSquares(points, point, normal))
        return;
    KvMatrix rotation;
    if (!rotation.SetAxesFromDirection(normal))
        return;
    // The corners run around the square in the plane's own axes; for a half size of 2 they go from
    // (-2, -2) over (2, -2) and (2, 2) to (-2, 2). The mesh's indices are not touched here, so
    // this order matters.
    const double corners[4][2] = {
        {-halfSize, -halfSize}, {halfSize, -halfSize}, {halfSize, halfSize}, {-halfSize, halfSize}};
    for (int c = 0; c < 4; ++c) {
        KvgVector3d corner{corners[c][0], corners[c][1], 0.0}, out;
        TransformPointByMatrix(rotation, corner, out, false);
        // The matrix only turns the corner about the origin; adding the fitted point moves it into
        // place.
        mesh->positions[3 * c] = static_cast<float>(out.x + point.x);
        mesh->positions[3 * c + 1] = static_cast<float>(out.y + point.y);
        mesh->positions[3 * c + 2] = static_cast<float>(out.z + point.z);
    }
    mesh->Update();
}

int BuildHostScene(KvModelFile* modelFile, KvVorqCascadedAttributes& root, double scale, ImportSummary* summary,
                   unsigned char& unitKnown) {
    RegisterLineStyleMaterials();
    // The states of the build reach the byte through the root for as long as it runs.
    root.unitKnown = &unitKnown;
    HostImportContext* context = Context();
    if (context)
        context->Op123(hostop::kMaterialsRegistered);
    // The path outlives a build. Anything left on it from an earlier walk would be taken for an
    // ancestor and its subtree passed over.
    g_path.Clear();

    bool viewRoot = false;
    KvgArrayOfHandle roots;
    if (modelFile)
        roots = modelFile->GetRootOccurrences();
    KvProductOccurence* chosen = nullptr;
    KvProductOccurence* firstRoot = nullptr;
    for (const KvHandle& handle : roots) {
        auto* occurrence = static_cast<KvProductOccurence*>(handle.Get());
        if (!occurrence)
            continue;
        if (!firstRoot)
            firstRoot = occurrence;
        const std::uint32_t flags = ChainEnd(occurrence)->GetFlags();
        // One root with the view flag is enough to change the mode: then only the sons of a single
        // root are built. The first with both view and default flags is chosen, otherwise the
        // first root of the list. With A plain, B view and C view and default, C is chosen;
        // without C it is A.
        if (flags & KvProductOccurence::kFlagView) {
            viewRoot = true;
            if (!chosen && (flags & KvProductOccurence::kFlagDefault))
                chosen = occurrence;
        }
    }
    if (viewRoot) {
        if (!chosen)
            chosen = firstRoot;
        KvgArrayOfHandle sons;
        // Cannot be null here, since a view root is only found after firstRoot has been set. The
        // sons get no parent node, so they become the top nodes and take the scale.
        chosen->CollectSons(sons);
        for (const KvHandle& son : sons)
            if (son)
                BuildOccurrenceNode(nullptr, static_cast<KvProductOccurence*>(son.Get()), root, scale, summary);
    } else {
        for (const KvHandle& handle : roots)
            if (handle)
                BuildOccurrenceNode(nullptr, static_cast<KvProductOccurence*>(handle.Get()), root, scale, summary);
    }

    // The byte belongs to the caller and root may outlive it, so the pointer is taken back before
    // any return.
    root.unitKnown = nullptr;
    if (!context)
        return 0;
    context->Op22(hostop::kFilled);
    ExcludePlaceholdersFromBounds();
    context->SetParam(hostparam::kSceneBuilt, 0, 1);

    const std::uint32_t summaryFlags = summary ? summary->flags : ImportSummary::kAllFlags;
    std::uint32_t word = (!summary || (summaryFlags & ImportSummary::kFlagViews) || viewRoot) ? kContextHasViews : 0u;
    SetNodeTypeFlags(context, word, false);

    ViewBuildContext* views = root.viewBuildContext;
    // A view root alone sets the type word above but does not lead here; the walk must have found
    // views or annotations, or there is no summary.
    if ((summaryFlags & ImportSummary::kFlagViews) && views) {
        HideViewNodes(*views);
        BuildSceneViews(*views, nullptr);
        ResetContextViewState(*views);
    }
    if ((summaryFlags & ImportSummary::kFlagTriads) && context->nodes) {
        // The count is read again on each turn, so nodes that join the collection during the loop
        // are visited too.
        for (std::int64_t i = 0; i < context->nodes->GetCount(); ++i) {
            auto* node = static_cast<HostNode*>(context->nodes->At(static_cast<int>(i)));
            if (!node)
                continue;
            const std::uint32_t type = GetTypeWord(node);
            if ((type & kEntityNode) && (type & kKindMask) == kKindCoordinateSystem)
                BuildAxisTriad(node);
        }
    }
    if ((summaryFlags & ImportSummary::kFlagPlaceholders) && summary) {
        const float* box = context->sceneBox;
        // An inverted box is empty and has no diagonal to size by, so the placeholders are left as
        // they are.
        if (box[0] > box[3])
            return 0;
        const float dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
        // The box diagonal sets the sizes. A box of 3 by 4 by 12 has a diagonal of 13, which gives
        // planes a half size of about 1.08 and lines a half length of 27.3.
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        for (void* pointer : summary->placeholderNodes) {
            auto* node = static_cast<HostNode*>(pointer);
            if (!node)
                continue;
            const std::uint32_t kind = GetTypeWord(node) & kKindMask;
            if (kind == kKindPlane)
                ResizePlanePlaceholder(node, length / 12.0f);
            else if (kind == kKindDirection)
                ResizeLinePlaceholder(node, length * 2.1f);
            // Cleared for every listed node, whatever its kind. The box is not computed again
            // here, so the new sizes do not feed back into it.
            SetDisplayWord(node, node->displayFlags & ~kPlaceholderBit);
        }
    }
    return 0;
}
