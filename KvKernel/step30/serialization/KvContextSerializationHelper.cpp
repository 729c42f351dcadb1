#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"

#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/KvRepresentationItem.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kRepresentationItemClassId = KvRepresentationItem::kClassId;
constexpr std::uint32_t kPlaneClassId = 1000055;

} // namespace

KvContextSerializationHelper::~KvContextSerializationHelper() = default;

void KvContextSerializationHelper::AddPendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex,
                                                  KvPRCAllBase* item) {
    m_pending.push_back({contextNumber, bodyIndex, KvHandleT<KvPRCAllBase>(item)});
}

void KvContextSerializationHelper::RemovePendingBodies(const KvPRCAllBase* item) {
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [item](const PendingBody& entry) { return entry.item.Get() == item; }),
                    m_pending.end());
}

KvgCountedObject* KvContextSerializationHelper::GetBody(std::uint32_t, std::uint32_t) const {
    return nullptr;
}

bool KvContextSerializationHelper::AreItemsDeferrable() const {
    for (const PendingBody& pending : m_pending) {
        const KvPRCAllBase* item = pending.item.Get();
        if (!item || !item->IsKindOf(kRepresentationItemClassId) || item->IsKindOf(kPlaneClassId))
            continue;
        if (!static_cast<const KvRepresentationItem*>(item)->GetTessellation())
            return false;
    }
    return true;
}

KvContextSerialData& KvContextSerializationHelper::BeginContextSerialData() {
    m_serialData.push_back(std::make_unique<KvContextSerialData>());
    m_current = m_serialData.back().get();
    return *m_current;
}
