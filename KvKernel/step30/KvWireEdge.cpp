/*
 * Keeps a counted curve with a trim interval and decides which interval describes the edge: the
 * curve's own range when the stored one is unset or agrees with it, the stored one otherwise.
 */
#include "KvKernel/step30/KvWireEdge.h"

#include "KvKernel/KvKGeom/KvgCurve.h"

#include <cmath>

KvWireEdge::KvWireEdge(KvgCurve* curve, const KvgInterval& interval) : m_curve(curve), m_interval(interval) {}

KvWireEdge::~KvWireEdge() = default;

std::uint32_t KvWireEdge::GetClassId() const {
    return kClassId;
}

bool KvWireEdge::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvWireEdge::GetPRCType() const {
    return kPRCType;
}

void KvWireEdge::SetCurve(KvgCurve* curve) {
    m_curve.Assign(curve);
}

bool KvWireEdge::HasCurveInterval() const {
    if (m_interval.IsEmpty() || !m_curve)
        return true;
    KvgInterval range;
    if (m_curve->GetRange(range) != 0)
        return false;
    return std::fabs(range.min - m_interval.min) < 1e-12 && std::fabs(range.max - m_interval.max) < 1e-12;
}

void KvWireEdge::GetInterval(KvgInterval& out) const {
    if (m_curve && HasCurveInterval()) {
        KvgInterval range;
        // The range is asked for again because HasCurveInterval also answers true for an unset
        // interval without querying the curve; if this fails, the stored interval is handed out.
        if (m_curve->GetRange(range) == 0) {
            out = range;
            return;
        }
    }
    out = m_interval;
}
