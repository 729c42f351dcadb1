#include "KvKernel/step30/KvSingleWireBody.h"

#include "KvKernel/step30/KvWireEdge.h"

KvSingleWireBody::~KvSingleWireBody() = default;

std::uint32_t KvSingleWireBody::GetClassId() const {
    return kClassId;
}

bool KvSingleWireBody::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvBody::IsKindOf(classId);
}

std::uint32_t KvSingleWireBody::GetPRCType() const {
    return kPRCType;
}

std::uint32_t KvSingleWireBody::GetCompressedPRCType() const {
    return kCompressedPRCType;
}

KvHandleT<KvWireEdge>& KvSingleWireBody::GetConnexes() {
    return m_wireEdge;
}

const KvHandleT<KvWireEdge>& KvSingleWireBody::GetConnexes() const {
    return m_wireEdge;
}

std::int32_t KvSingleWireBody::Make(KvTopoContext* context, std::uint8_t behaviour, KvSingleWireBody** out) {
    *out = nullptr;
    KvHandleT<KvSingleWireBody> body(new KvSingleWireBody());
    const std::int32_t bound = body->BindToContext(context, behaviour);
    if (bound != 0)
        return bound;
    *out = DetachForCaller(body);
    return 0;
}

std::int32_t KvSingleWireBody::SetWireEdge(KvWireEdge* edge) {
    m_wireEdge.Assign(edge);
    return 0;
}

std::int32_t KvSingleWireBody::Clone(KvSingleWireBody** out) const {
    *out = nullptr;
    return 22;
}

std::int32_t CloneWireEdge(const KvWireEdge&, KvMapPtrToPtr&, KvWireEdge** out) {
    *out = nullptr;
    return 22;
}
