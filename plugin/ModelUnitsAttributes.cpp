/*
 * Reads a type and a value, both real numbers, from one titled attribute of a model file. The two
 * are filled independently, so either may stay 0 while the other is set, and a caller cannot tell
 * a missing entry from a stored 0.
 */
#include "plugin/ModelUnitsAttributes.h"

#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvModelFile.h"

#include <cmath>

const char16_t kModelUnitsFlagTitle[] = u"__PRC_RESERVED_ATTRIBUTE_Vyx_SettingsModelUnitsFlag";
const char16_t kModelUnitsTypeTitle[] = u"__PRC_RESERVED_ATTRIBUTE_Vyx_SettingsModelUnitsType";
const char16_t kModelUnitsValueTitle[] = u"__PRC_RESERVED_ATTRIBUTE_Vyx_SettingsModelUnitsValue";

void ReadModelUnitsAttributes(const KvModelFile* modelFile, double& type, double& value) {
    type = 0;
    value = 0;
    const KvArrayOfModellerAttributes* attributes = modelFile ? modelFile->GetModellerAttributes() : nullptr;
    if (!attributes)
        return;
    int index = attributes->FindByTitle(kModelUnitsFlagTitle);
    if (index < 0)
        return;
    const KvModellerAttribute& settings = attributes->GetAt(index);
    bool haveType = false, haveValue = false;
    for (std::uint32_t i = 0; i < settings.GetCount(); ++i) {
        const KvSingleModellerAttribute& entry = settings.GetAt(static_cast<int>(i));
        // Unusable entries are passed over before their title is looked at, so they do not use up
        // the first match: type entries NaN, 4 and 7 give 4.
        if (entry.GetType() != kKvAttributeDouble || !std::isfinite(entry.GetDouble()))
            continue;
        KvString title = entry.GetTitle();
        if (!haveType && title.Compare(kModelUnitsTypeTitle) == 0) {
            type = entry.GetDouble();
            haveType = true;
        } else if (!haveValue && title.Compare(kModelUnitsValueTitle) == 0) {
            value = entry.GetDouble();
            haveValue = true;
        }
    }
}
