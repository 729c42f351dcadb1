#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"

#include <algorithm>

KvContextSerializationHelper::~KvContextSerializationHelper() = default;

void KvContextSerializationHelper::AddPendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex,
                                                  KvPRCAllBase* item) {
    m_pending.push_back({contextNumber, bodyIndex, item});
}

void KvContextSerializationHelper::RemovePendingBodies(const KvPRCAllBase* item) {
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [item](const PendingBody& entry) { return entry.item == item; }),
                    m_pending.end());
}

KvgCountedObject* KvContextSerializationHelper::GetBody(std::uint32_t, std::uint32_t) const {
    return nullptr;
}
