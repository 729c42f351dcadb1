/*
 * Follows a chain of session lookups, from line style to material to texture application, and
 * answers -1 as soon as a link fails.
 */
#include "KvKernel/step30/KvStyleTextureLayer.h"

#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvMaterial.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureApplication.h"

std::int32_t GetStyleTextureCoordinateSet(std::uint16_t style) {
    KvStepSession& session = GetStepSession();
    // Must precede GetAt, so that a style past the table is never looked up.
    if (style >= session.GetLineStyles().GetCount())
        return -1;
    const KvCategory1LineStyle& lineStyle = session.GetLineStyles().GetAt(style);
    // A style that names a material beyond the session table names none.
    if (!lineStyle.IsMaterial() || !session.GetMaterials().IsValidIndex(lineStyle.GetMaterialIndex()))
        return -1;
    KvHandleT<KvMaterial> material = lineStyle.GetMaterial();
    if (!material || !material->IsTextureApplication())
        return -1;
    // The static_cast relies on the IsTextureApplication test above.
    return static_cast<const KvTextureApplication*>(material.Get())->GetUVCoordinatesIndex();
}
