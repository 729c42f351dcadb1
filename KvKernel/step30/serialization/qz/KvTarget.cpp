/*
 * Binds a record to one co-edge; binding null leaves it open.
 */
#include "KvKernel/step30/serialization/qz/KvTarget.h"

KvTarget::~KvTarget() = default;

bool KvTarget::SetTarget(KvCoEdge* coEdge) {
    if (m_target)
        return false;
    m_target = coEdge;
    return true;
}
