#include "plugin/SceneBuildHooks.h"

#include "KvKernel/step30/KvDirection.h"

void RegisterLineStyleMaterials() {}

HostMesh* BuildHostMesh(KvRepresentationItem*, KvVorqCascadedAttributes&, std::uint32_t&, std::uint8_t&, float&) {
    return nullptr;
}

HostSprite* CreateHostSprite(KvRepresentationItem*) {
    return nullptr;
}

int ReadDirectionDefinition(KvRepresentationItem* item, DirectionArrowDefinition& definition) {
    definition.present = false;
    if (!item)
        return 0;
    if (!item->IsKindOf(KvDirection::kClassId))
        return 1;
    return 4;
}

void BuildAxisTriad(HostNode*) {}

void HideViewNodes(ViewBuildContext&) {}
void BuildSceneViews(ViewBuildContext&, HostNode*) {}
void ResetContextViewState(ViewBuildContext&) {}
void BuildViewGroups(ViewBuildContext&, HostNode*, KvgArrayOfHandle&, KvgArrayOfHandle&, KvVorqCascadedAttributes&,
                     HostNode*&, HostNode*&, HostNode*&) {}
void BuildPartViewGroups(ViewBuildContext&, HostNode*, KvPartDefinition*, KvVorqCascadedAttributes&, HostNode*&,
                         HostNode*&, HostNode*&) {}
