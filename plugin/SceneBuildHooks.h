// The builders the scene build calls for materials, meshes, sprites, direction arrows, axis triads and views. They
// answer as a scene without them: no materials, no meshes or sprites, no arrow definitions, no views.
#pragma once

#include <cstdint>

class HostMesh;
class HostNode;
class HostSprite;
class KvgArrayOfHandle;
class KvPartDefinition;
class KvRepresentationItem;
class KvVorqCascadedAttributes;
class ViewBuildContext;

// The arrow a direction item may be defined as: start and end points, and whether the definition was complete.
struct DirectionArrowDefinition {
    bool present = false;
    float start[3] = {};
    float end[3] = {};
};

void RegisterLineStyleMaterials();
// The item's host mesh (null for none); flags receive item bits, state bit 0 marks an unbounded placeholder, bit 2
// a hidden item; tolerance the item's tolerance.
HostMesh* BuildHostMesh(KvRepresentationItem* item, KvVorqCascadedAttributes& attributes, std::uint32_t& flags,
                        std::uint8_t& state, float& tolerance);
HostSprite* CreateHostSprite(KvRepresentationItem* item);
// 0 no item, 1 not a direction, 3 no attribute list, 4 no definition attribute, 5 read into the definition.
int ReadDirectionDefinition(KvRepresentationItem* item, DirectionArrowDefinition& definition);
void BuildAxisTriad(HostNode* node);

void HideViewNodes(ViewBuildContext& context);
void BuildSceneViews(ViewBuildContext& context, HostNode* dropWhenEmpty);
void ResetContextViewState(ViewBuildContext& context);
void BuildViewGroups(ViewBuildContext& context, HostNode* parent, KvgArrayOfHandle& views,
                     KvgArrayOfHandle& annotations, KvVorqCascadedAttributes& attributes, HostNode*& pmiGroup,
                     HostNode*& productViewsGroup, HostNode*& annotationViewsGroup);
void BuildPartViewGroups(ViewBuildContext& context, HostNode* parent, KvPartDefinition* part,
                         KvVorqCascadedAttributes& attributes, HostNode*& pmiGroup, HostNode*& productViewsGroup,
                         HostNode*& annotationViewsGroup);
