#include "KvKernel/step30/KvBody.h"

KvBody::~KvBody() {
    if (m_context)
        m_context->RemoveBody(this);
}

std::uint32_t KvBody::GetClassId() const {
    return kClassId;
}

bool KvBody::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::int32_t KvBody::SetTopoContext(KvTopoContext* context) {
    if (context == m_context.Get())
        return 0;
    if (m_context) {
        const std::int32_t left = m_context->RemoveBody(this);
        if (left != 0)
            return left;
        m_context.Assign(nullptr);
    }
    if (!context)
        return 0;
    const std::int32_t joined = context->AddBody(this);
    if (joined != 0)
        return joined;
    m_context.Assign(context);
    return 0;
}
