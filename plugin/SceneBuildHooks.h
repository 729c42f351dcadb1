// The builders the scene build calls for materials, meshes, sprites, direction arrows, axis triads and views. They
// answer as a scene without them: no materials, no meshes or sprites, no arrow definitions, no views.
#pragma once

#include "plugin/DirectionArrows.h"
#include "plugin/HostMeshBuilder.h"

#include <cstdint>

class HostMesh;
class HostNode;
class HostSprite;
class KvgArrayOfHandle;
class KvPartDefinition;
class KvRepresentationItem;
class KvVorqCascadedAttributes;
class ViewBuildContext;


void RegisterLineStyleMaterials();
HostSprite* CreateHostSprite(KvRepresentationItem* item);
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
