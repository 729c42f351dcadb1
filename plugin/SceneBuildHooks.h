// The builders the scene build calls: materials, meshes, sprites, direction arrows and axis triads from their own
// headers, and the view builders, which answer as a scene without views.
#pragma once

#include "plugin/AxisTriads.h"
#include "plugin/DirectionArrows.h"
#include "plugin/HostMaterials.h"
#include "plugin/HostSprites.h"
#include "plugin/HostMeshBuilder.h"

#include <cstdint>

class HostNode;
class KvgArrayOfHandle;
class KvPartDefinition;
class KvVorqCascadedAttributes;
class ViewBuildContext;

void HideViewNodes(ViewBuildContext& context);
void BuildSceneViews(ViewBuildContext& context, HostNode* dropWhenEmpty);
void ResetContextViewState(ViewBuildContext& context);
void BuildViewGroups(ViewBuildContext& context, HostNode* parent, KvgArrayOfHandle& views,
                     KvgArrayOfHandle& annotations, KvVorqCascadedAttributes& attributes, HostNode*& pmiGroup,
                     HostNode*& productViewsGroup, HostNode*& annotationViewsGroup);
void BuildPartViewGroups(ViewBuildContext& context, HostNode* parent, KvPartDefinition* part,
                         KvVorqCascadedAttributes& attributes, HostNode*& pmiGroup, HostNode*& productViewsGroup,
                         HostNode*& annotationViewsGroup);
