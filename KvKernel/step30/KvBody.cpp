/*
 * Ties a body to a topology context that several bodies can share. The link has two sides, the
 * body's handle and the context's list of bodies, and SetTopoContext and the destructor change
 * both. Scale changes are limited by who else is in that list.
 */
#include "KvKernel/step30/KvBody.h"

#include <cmath>

KvBody::~KvBody() {
    // Members are destroyed after this block, so the context is still held while it drops the body
    // from its list.
    if (m_context)
        m_context->RemoveBody(this);
}

std::uint32_t KvBody::GetClassId() const {
    return kClassId;
}

bool KvBody::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvBody::GetCompressedPRCType() const {
    return KvTopoItem::kPRCType;
}

std::int32_t KvBody::SetTopoContext(KvTopoContext* context) {
    if (context == m_context.Get())
        return 0;
    if (m_context) {
        const std::int32_t left = m_context->RemoveBody(this);
        if (left != 0)
            return left;
        // The old context is gone before the new one is joined, so a failing AddBody leaves the
        // body without context.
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

std::int32_t KvBody::BindToContext(KvTopoContext* context, std::uint8_t behaviour) {
    if (context) {
        if (context->GetBehaviour() != behaviour)
            return -1;
        return SetTopoContext(context);
    }
    // The local handle keeps the new context alive until the body holds it too.
    KvHandleT<KvTopoContext> made(new KvTopoContext(behaviour));
    return SetTopoContext(made.Get());
}

double KvBody::GetContextScale() const {
    return m_context ? m_context->GetScale() : 1.0;
}

double KvBody::GetContextTolerance() const {
    return m_context ? m_context->GetTolerance() : 0.0;
}

std::int32_t KvBody::SetContextScale(const double& value) {
    if (!m_context)
        return 0;
    if (m_context->GetBodyCount() == 1) {
        if (m_context->GetBody(0) != this)
            return -1;
        m_context->SetScale(value);
        return 0;
    }
    // A shared context keeps its scale: the other bodies' coordinates rely on it.
    return m_context->GetScale() == value ? 0 : -1;
}

std::uint8_t KvBody::IsFromCompressedData() const {
    return m_context->IsFromCompressedData();
}

void KvBody::SetFromCompressedData(std::uint8_t flag) {
    if (m_context)
        m_context->SetFromCompressedData(flag);
}
