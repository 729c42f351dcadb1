/*
 * Makes the host sprite that stands for a coordinate-system item, using the import context to
 * create the object and to look up its material.
 */
#include "plugin/HostSprites.h"

#include "KvKernel/step30/KvCoordinateSystem.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/HostMaterials.h"
#include "plugin/ImportContext.h"

HostSprite* CreateHostSprite(KvRepresentationItem* item) {
    if (!item || !item->IsKindOf(KvCoordinateSystem::kClassId))
        return nullptr;
    HostImportContext* context = GetImportContext();
    auto* sprite = context ? static_cast<HostSprite*>(context->MakeObject("j5_sprite")) : nullptr;
    if (!sprite)
        return nullptr;
    sprite->material = GetContextCollectionItem(0);
    sprite->SetParam(hostparam::kOpenSurface, 1, 1);
    sprite->SetImageName(u"");
    // Sent last, once the material, parameter and image name are set.
    sprite->Op22(hostop::kFilled);
    return sprite;
}
