#include "plugin/HostMaterials.h"

#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvMaterial.h"
#include "KvKernel/step30/KvStepSession.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/ImportDriver.h"

#include <cstdio>

namespace {

void SetColour(HostMaterial* material, int id, const float rgb[3]) {
    material->SetParam(id, reinterpret_cast<std::uint64_t>(rgb), 1);
}

void SetFloat(HostMaterial* material, int id, float value) {
    material->SetParam(id, reinterpret_cast<std::uint64_t>(&value), 3);
}

} // namespace

HostMaterial* GetContextCollectionItem(std::int64_t i) {
    HostImportContext* context = GetImportContext();
    if (!context || !context->materials || i < 0 || i >= context->materials->GetCount())
        return nullptr;
    return static_cast<HostMaterial*>(context->materials->At(static_cast<int>(i)));
}

bool CreateColorMaterial(const KvCategory1LineStyle& style, std::uint32_t index) {
    HostImportContext* context = GetImportContext();
    HostMaterial* material = context ? context->MakeMaterial(0) : nullptr;
    if (!material)
        return false;
    material->field50 = 1;
    bool named = false;
    if (const char16_t* name = style.GetName(); name && *name) {
        material->SetName(name);
        named = true;
    }
    bool coloured = false;
    if (style.IsMaterial()) {
        KvHandleT<KvMaterial> source = style.GetMaterial();
        float rgb[3];
        if (source->GetAmbientRgb(rgb)) {
            SetColour(material, 200, rgb);
            coloured = true;
        }
        if (source->GetDiffuseRgb(rgb)) {
            SetColour(material, 201, rgb);
            coloured = true;
        }
        if (source->GetEmissiveRgb(rgb))
            SetColour(material, 215, rgb);
        if (source->GetSpecularRgb(rgb))
            SetColour(material, 202, rgb);
        SetFloat(material, 221, source->GetShininess());
    }
    if (!named) {
        char narrow[24];
        std::snprintf(narrow, sizeof narrow, "PRCColor#%u", index);
        char16_t wide[24] = {};
        for (int k = 0; narrow[k] && k < 23; ++k)
            wide[k] = static_cast<char16_t>(narrow[k]);
        material->SetName(wide);
    }
    const std::int32_t colour = style.GetColorIndex();
    if (!coloured && colour != -1) {
        float rgb[3] = {0, 0, 0};
        GetStepSession().GetColors().GetRgb(colour, rgb);
        SetColour(material, 201, rgb);
    }
    if (style.IsTransparencyDefined())
        SetFloat(material, 210, style.GetTransparency() / 255.0f);
    return true;
}

HostMaterial* GetHostMaterialForStyle(const KvCategory1LineStyle& style, bool* madeNew) {
    if (madeNew)
        *madeNew = false;
    KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
    const std::uint32_t count = styles.GetCount();
    const std::uint16_t i = styles.FindOrAdd(style, nullptr);
    if (i >= count) {
        if (!CreateColorMaterial(style, i))
            return nullptr;
        if (madeNew)
            *madeNew = true;
    }
    return GetContextCollectionItem(std::int64_t(i) + 1);
}
