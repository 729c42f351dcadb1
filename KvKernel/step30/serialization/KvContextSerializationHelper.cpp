#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"

KvContextSerializationHelper::~KvContextSerializationHelper() = default;

void KvContextSerializationHelper::AddPendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex,
                                                  KvPRCAllBase* item) {
    m_pending.push_back({contextNumber, bodyIndex, item});
}
