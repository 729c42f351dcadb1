/*
 * Joins a wire edge to its two vertices through handles, and answers class and search questions
 * about them.
 */
#include "KvKernel/step30/KvEdge.h"

#include "KvKernel/step30/KvVertex.h"

KvEdge::KvEdge(KvVertex* start, KvVertex* end, KvgCurve* curve, const KvgInterval& interval, double tolerance)
    : KvWireEdge(curve, interval), m_start(start), m_end(end), m_tolerance(tolerance) {}

KvEdge::~KvEdge() {
    m_end.Release();
    m_start.Release();
}

std::uint32_t KvEdge::GetClassId() const {
    return kClassId;
}

bool KvEdge::IsKindOf(std::uint32_t classId) const {
    // KvTopoItem is asked directly, skipping KvWireEdge, so the wire edge's id 1000017 does not
    // match.
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvEdge::GetPRCType() const {
    return kPRCType;
}

void KvEdge::SetStartVertex(KvVertex* vertex) {
    m_start.Assign(vertex);
}

void KvEdge::SetEndVertex(KvVertex* vertex) {
    m_end.Assign(vertex);
}

std::int32_t KvEdge::FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out) const {
    out = nullptr;
    if (classId != kClassId)
        return 20;
    if (!target)
        return 0;
    // Vertices match by address, not by position; a hit on either one answers the edge, never the
    // vertex.
    if (target == this || (target->IsKindOf(KvVertex::kClassId) && (target == m_start.Get() || target == m_end.Get())))
        out = const_cast<KvEdge*>(this);
    return 0;
}
