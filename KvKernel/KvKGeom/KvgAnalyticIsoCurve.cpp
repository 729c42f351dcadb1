#include "KvKernel/KvKGeom/KvgAnalyticIsoCurve.h"

#include "KvKernel/KvKGeom/KvgSurface.h"

KvgAnalyticIsoCurve::KvgAnalyticIsoCurve(const KvgGeometryHandle& surface, bool alongV, double fixedValue,
                                         double tolerance)
    : m_surface(surface), m_fixedValue(fixedValue), m_alongV(alongV), m_tolerance(tolerance) {}

KvgAnalyticIsoCurve::KvgAnalyticIsoCurve(const KvgAnalyticIsoCurve& other)
    : KvgCurve(other), m_surface(other.m_surface), m_fixedValue(other.m_fixedValue), m_alongV(other.m_alongV),
      m_tolerance(other.m_tolerance) {}

KvgAnalyticIsoCurve::~KvgAnalyticIsoCurve() = default;

std::uint32_t KvgAnalyticIsoCurve::GetClassId() const {
    return kClassId;
}

bool KvgAnalyticIsoCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgCurve::IsKindOf(classId);
}

KvStatus KvgAnalyticIsoCurve::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    referenced.Append(m_surface.object.Get());
    return kKvOk;
}

KvStatus KvgAnalyticIsoCurve::Clone(KvgCurve** out) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgAnalyticIsoCurve::Evaluate(const double&, const double&, bool, KvgVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgAnalyticIsoCurve::EvaluateDerivatives(const double&, const int&, const double&, bool, KvgVector3d*, bool,
                                                  int) const {
    return kKvUndefinedFct;
}

KvStatus KvgAnalyticIsoCurve::ConvertToBSpline(const KvgInterval*, const KvgBSplineOptions&, void**, KvgCurve** out,
                                               double*) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgAnalyticIsoCurve::GetRange(KvgInterval& range) const {
    range = KvgInterval(1.0, -1.0);
    return kKvOk;
}

KvStatus KvgAnalyticIsoCurve::ProjectPoint(const KvgInterval*, const KvgVector3d&, double, int, double, bool,
                                           bool& found, KvgCurveProjection&, bool) const {
    found = false;
    return kKvUndefinedFct;
}

KvStatus KvgAnalyticIsoCurve::ProjectPointAll(const KvgInterval*, const KvgVector3d&, bool, const double*, double, bool,
                                              KvgArrayOfCurveProjection&, const double*) const {
    return kKvUndefinedFct;
}

KvStatus KvgAnalyticIsoCurve::EnsureApproximation() const {
    return kKvUndefinedFct;
}

KvgVector2d KvgAnalyticIsoCurve::OwnParameters(double t) const {
    return m_alongV ? KvgVector2d{m_fixedValue, t} : KvgVector2d{t, m_fixedValue};
}
