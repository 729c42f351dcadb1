#include "plugin/SceneBuildHooks.h"

#include "KvKernel/step30/KvDirection.h"

void RegisterLineStyleMaterials() {}


HostSprite* CreateHostSprite(KvRepresentationItem*) {
    return nullptr;
}


void BuildAxisTriad(HostNode*) {}

void HideViewNodes(ViewBuildContext&) {}
void BuildSceneViews(ViewBuildContext&, HostNode*) {}
void ResetContextViewState(ViewBuildContext&) {}
void BuildViewGroups(ViewBuildContext&, HostNode*, KvgArrayOfHandle&, KvgArrayOfHandle&, KvVorqCascadedAttributes&,
                     HostNode*&, HostNode*&, HostNode*&) {}
void BuildPartViewGroups(ViewBuildContext&, HostNode*, KvPartDefinition*, KvVorqCascadedAttributes&, HostNode*&,
                         HostNode*&, HostNode*&) {}
