/*
 * Takes the version out of an entity's reserved attribute, strips that attribute and passes the
 * resulting header version on to the secondary context.
 */
#include "KvKernel/step30/serialization/KvInternalVersion.h"

#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

void ApplyInternalVersionAttribute(KvPRCAllBase& entity, KvFileStructureContext& context) {
    KvVersionRecord& version = context.GetVersionRecord();
    if (KvArrayOfModellerAttributes* attributes = entity.FindModellerAttributes()) {
        // i advances only past attributes that stay; after a removal the next one is found at the
        // same index.
        for (std::uint32_t i = 0; i < attributes->GetCount();) {
            const KvModellerAttribute& attribute = attributes->GetAt(static_cast<int>(i));
            if (attribute.GetTitle().Compare(u"__PRC_RESERVED_ATTRIBUTE_PRCInternalVersion") != 0) {
                ++i;
                continue;
            }
            for (std::uint32_t j = 0; j < attribute.GetCount(); ++j) {
                const KvSingleModellerAttribute& value = attribute.GetAt(static_cast<int>(j));
                // With several integer values the last one wins; other types are skipped.
                if (value.GetType() == kKvAttributeInteger)
                    version.header = static_cast<std::uint32_t>(value.GetInteger());
            }
            attributes->RemoveAt(static_cast<int>(i));
        }
    }
    // Runs even when no attribute was found, so the secondary context still receives the current
    // header version.
    KvFileStructureContext* secondary = context.GetSecondaryContext();
    (secondary ? secondary->GetVersionRecord() : version).header = version.header;
}
