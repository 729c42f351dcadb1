/*
 * Defines view steps of the scene build with empty bodies: each call returns at once, and node
 * pointers passed by reference keep the values the caller gave them.
 */
#include "plugin/SceneBuildHooks.h"

void HideViewNodes(ViewBuildContext&) {}
void BuildSceneViews(ViewBuildContext&, HostNode*) {}
void ResetContextViewState(ViewBuildContext&) {}
void BuildViewGroups(ViewBuildContext&, HostNode*, KvgArrayOfHandle&, KvgArrayOfHandle&, KvVorqCascadedAttributes&,
                     HostNode*&, HostNode*&, HostNode*&) {}
void BuildPartViewGroups(ViewBuildContext&, HostNode*, KvPartDefinition*, KvVorqCascadedAttributes&, HostNode*&,
                         HostNode*&, HostNode*&) {}
