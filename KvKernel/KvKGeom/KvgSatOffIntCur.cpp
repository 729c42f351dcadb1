#include "KvKernel/KvKGeom/KvgSatOffIntCur.h"

#include "KvKernel/KvKGeom/law/KvgLawEvaluator.h"
#include "KvKernel/base/KvgExceptions.h"

KvgSatOffIntCur::KvgSatOffIntCur() = default;

KvgSatOffIntCur::KvgSatOffIntCur(const KvgGeometryHandle& baseCurve, const double* offset, const double* angle,
                                 const KvHandleT<KvgLawEvaluator>& offsetLaw,
                                 const KvHandleT<KvgLawEvaluator>& angleLaw, const KvgVector3d& direction)
    : m_offset(*offset), m_angle(*angle), m_offsetLaw(offsetLaw), m_angleLaw(angleLaw),
      m_direction(direction), m_baseCurve{baseCurve.object, true} {}

KvgSatOffIntCur::KvgSatOffIntCur(const KvgSatOffIntCur& other) = default;

KvgSatOffIntCur::~KvgSatOffIntCur() = default;

KvStatus KvgSatOffIntCur::Create(const KvgGeometryHandle&, const double*, const double*, KvgSatOffIntCur** out,
                                 const double*) {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSatOffIntCur::SetUp(const double*) {
    return kKvUndefinedFct;
}

const KvgCurve& KvgSatOffIntCur::Base() const {
    const KvgGeometry* base = m_baseCurve.object.Get();
    if (base == nullptr)
        ThrowStrongAssertFailed();
    return *static_cast<const KvgCurve*>(base);
}

KvStatus KvgSatOffIntCur::EvaluateOffset(double, int, double*) const {
    return kKvUndefinedFct;
}

KvStatus KvgSatOffIntCur::EvaluateAngle(double, int, double*) const {
    return kKvUndefinedFct;
}

std::uint32_t KvgSatOffIntCur::GetClassId() const {
    return kClassId;
}

bool KvgSatOffIntCur::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || classId == 14319 || KvgCurve::IsKindOf(classId);
}

KvStatus KvgSatOffIntCur::Clone(KvgCurve** out) const {
    *out = nullptr;
    try {
        *out = new KvgSatOffIntCur(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus KvgSatOffIntCur::ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint,
                                       double tolerance, bool noRangeCheck, bool& found, KvgCurveProjection& record,
                                       bool wrap) const {
    const KvgCurve& target = m_spaceCurve ? *m_spaceCurve : Base();
    return target.ProjectPoint(range, point, start, hint, tolerance, noRangeCheck, found, record, wrap);
}

KvStatus KvgSatOffIntCur::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    return EvaluateLocalDerivatives(s, 0, false, tolerance, noRangeCheck, &local);
}

KvStatus KvgSatOffIntCur::EvaluateLocalDerivatives(double, int, bool, double, bool, KvgVector3d*) const {
    return kKvUndefinedFct;
}
