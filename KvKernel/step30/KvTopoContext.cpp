#include "KvKernel/step30/KvTopoContext.h"

#include "KvKernel/step30/KvBody.h"

KvTopoContext::~KvTopoContext() = default;

std::uint32_t KvTopoContext::GetClassId() const {
    return kClassId;
}

bool KvTopoContext::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvTopoContext::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvTopoContext::AddBody(KvBody* body) {
    if (body->GetTopoContext() && body->GetTopoContext() != this)
        return -1;
    for (std::uint32_t i = 0; i < m_bodies.GetCount(); ++i)
        if (m_bodies[int(i)] == body)
            return 0;
    m_bodies.Append(body);
    return 0;
}

std::int32_t KvTopoContext::RemoveBody(KvBody* body) {
    const std::uint32_t n = m_bodies.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        if (m_bodies[int(i)] != body)
            continue;
        for (std::uint32_t k = i + 1; k < n; ++k)
            m_bodies[int(k - 1)] = m_bodies[int(k)];
        m_bodies.Resize(n - 1);
        return 0;
    }
    return -1;
}
