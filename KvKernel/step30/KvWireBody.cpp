/*
 * Implements a body whose connexes are its wire edges: the generic connex queries and AddWireEdge
 * all work on the same array.
 */
#include "KvKernel/step30/KvWireBody.h"

#include "KvKernel/step30/KvWireEdge.h"

KvWireBody::~KvWireBody() = default;

std::uint32_t KvWireBody::GetClassId() const {
    return kClassId;
}

bool KvWireBody::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvBody::IsKindOf(classId);
}

std::uint32_t KvWireBody::GetPRCType() const {
    return kPRCType;
}

KvgArrayOfHandle& KvWireBody::GetConnexes() {
    return m_wireEdges;
}

const KvgArrayOfHandle& KvWireBody::GetConnexes() const {
    return m_wireEdges;
}

std::uint32_t KvWireBody::GetConnexCount() const {
    return m_wireEdges.GetCount();
}

// The handle makes the body a counted holder of the edge, which keeps its place in order of
// adding.
void KvWireBody::AddWireEdge(KvWireEdge* edge) {
    m_wireEdges.Append(KvHandle(edge));
}
