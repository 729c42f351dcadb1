// The builders the scene build calls: materials, meshes, sprites, direction arrows and axis triads, the view groups
// of the node walk and the view pass after it, each from its own header.
#pragma once

#include "plugin/AxisTriads.h"
#include "plugin/DirectionArrows.h"
#include "plugin/HostMaterials.h"
#include "plugin/HostSprites.h"
#include "plugin/HostMeshBuilder.h"
#include "plugin/SceneViews.h"
#include "plugin/ViewGroups.h"
