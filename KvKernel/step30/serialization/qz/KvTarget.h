// Base of the compressed reader's transient records: the co-edge a curve record is bound to.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"

class KvCoEdge;

// Answers the class id 1000040 and PRC type 0 of its base. The target is not counted.
class KvTarget : public KvMemoryManageableObject {
public:
    KvTarget() noexcept = default;
    KvTarget(const KvTarget&) = delete;
    KvTarget& operator=(const KvTarget&) = delete;
    ~KvTarget() override;

    KvCoEdge* GetTarget() const { return m_target; }
    // Binds the record once: true when no target was set and the co-edge now is; false, nothing changed, when one
    // was set already.
    bool SetTarget(KvCoEdge* coEdge);

private:
    KvCoEdge* m_target = nullptr;
};
