#include "KvKernel/step30/serialization/qz/KvQZBSplineHermiteCurve.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <algorithm>

namespace {

// Point and tangent widths from this one on announce three PRC Doubles.
constexpr std::uint32_t kFirstDoubleWidth = 31;
// A point or tangent costs at least three sign bits.
constexpr std::uint32_t kLeastBitsPerVector = 3;

// One point or tangent: three PRC Doubles for a wide field, else a quantised triple.
bool ReadHermiteVector(KvQZDeserialization& qz, std::uint32_t width, const double* quantum, KvgVector3d& out) {
    if (width >= kFirstDoubleWidth)
        return ReadVector3d(*qz.GetDeserialization(), out);
    return qz.ReadQuantisedTriple(width, quantum, out);
}

} // namespace

KvQZBSplineHermiteCurve::~KvQZBSplineHermiteCurve() = default;

std::uint32_t KvQZBSplineHermiteCurve::GetClassId() const {
    return kClassId;
}

bool KvQZBSplineHermiteCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCurve::IsKindOf(classId);
}

bool KvQZBSplineHermiteCurve::Read(KvQZDeserialization& qz) {
    std::uint32_t countWidth = 0;
    std::uint32_t count = 0;
    if (!qz.ReadUnsignedBits(4, countWidth) || !qz.ReadUnsignedBits(countWidth, count))
        return false;
    if (!qz.GetDeserialization()->CheckCount(count, kLeastBitsPerVector))
        return false;
    m_points.Resize(0);
    m_tangents.Resize(0);
    m_points.Resize(count);
    m_tangents.Resize(count);
    // Points are stored as halves of the tolerance.
    const double quantum = *GetQZTolerance() * 0.5;
    std::uint32_t pointWidth = 0;
    if (!qz.ReadUnsignedBits(6, pointWidth))
        return false;
    for (std::uint32_t i = 1; i + 1 < count; ++i) {
        if (!ReadHermiteVector(qz, pointWidth, &quantum, m_points[i]))
            return false;
    }
    std::uint32_t tangentWidth = 0;
    if (!qz.ReadUnsignedBits(6, tangentWidth))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!ReadHermiteVector(qz, tangentWidth, &quantum, m_tangents[i]))
            return false;
    }
    return true;
}

bool KvQZBSplineHermiteCurve::Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) {
    const std::uint32_t n = m_points.GetCount();
    if (n == 0 || m_tangents.GetCount() != n)
        return false;
    KvgArrayOfUInt mults;
    mults.Resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
        mults[i] = (i == 0 || i + 1 == n) ? 4u : 3u;

    // The stored differences become absolute points between the two ends.
    m_points[0] = start;
    m_points[n - 1] = end;
    for (std::uint32_t i = 1; i + 1 < n; ++i)
        m_points[i] = m_points[i] + m_points[i - 1];

    // Knots at accumulated chord lengths, each step at least the quantum so that they increase strictly.
    const double step = *GetQZQuantum();
    KvgArrayOfDouble knots;
    knots.Resize(n);
    knots[0] = 0.0;
    for (std::uint32_t i = 1; i < n; ++i)
        knots[i] = knots[i - 1] + std::max(step, (m_points[i] - m_points[i - 1]).Length());

    for (KvgVector3d& tangent : m_tangents) {
        if (!tangent.Normalize())
            tangent = KvgVector3d{};
    }

    // Each span is the Bezier form of the Hermite cubic: inner poles a third of the chord along the tangents.
    KvgArrayOfVector3d poles;
    poles.Reserve(3 * n - 2);
    for (std::uint32_t i = 1; i < n; ++i) {
        const double third = (m_points[i] - m_points[i - 1]).Length() / 3.0;
        poles.Append(m_points[i - 1]);
        poles.Append(m_points[i - 1] + third * m_tangents[i - 1]);
        poles.Append(m_points[i] - third * m_tangents[i]);
    }
    poles.Append(m_points[n - 1]);

    KvgBSplineCurve* made = nullptr;
    const KvStatus status = CreateBSplineCurve(poles, nullptr, knots, mults, 3, 3, nullptr, &made);
    KvHandleT<KvgCurve> curve(made);
    if (status != kKvOk || !made)
        return false;
    out = curve;
    return true;
}
