#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"

#include <Geom_BSplineCurve.hxx>

KvgBSplineCurve::KvgBSplineCurve() = default;

KvgBSplineCurve::KvgBSplineCurve(unsigned int dimension, const opencascade::handle<Geom_BSplineCurve>& curve)
    : m_dimension(dimension) {
    SetLibraryCurve(curve.get());
}

KvgBSplineCurve::KvgBSplineCurve(const KvgBSplineCurve& other) : KvgGeometry(other), m_dimension(other.m_dimension) {
    if (other.m_curve)
        SetLibraryCurve(Handle(Geom_BSplineCurve)::DownCast(other.m_curve->Copy()).get());
    if (other.m_param) {
        KvgParam1d* param = nullptr;
        if (other.m_param->Clone(&param) == kKvOk)
            m_param = param;
    }
}

KvgBSplineCurve::~KvgBSplineCurve() {
    (void)DropProjectionCacheEntry();
    SetLibraryCurve(nullptr);
    delete m_param;
}

std::uint32_t KvgBSplineCurve::GetClassId() const {
    return kClassId;
}

bool KvgBSplineCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || classId == kCurveBaseClassId || KvgGeometry::IsKindOf(classId);
}

KvStatus KvgBSplineCurve::Clone(KvgBSplineCurve**) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::Evaluate(const double*, const double*, bool, KvgVector3d*) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::EvaluateDerivatives(const double*, const unsigned int*, const double*, bool, KvgVector3d*,
                                              bool, int) const {
    return kKvUndefinedFct;
}

bool KvgBSplineCurve::IsNotBSpline() const {
    return false;
}

KvStatus KvgBSplineCurve::Join(KvgBSplineCurve&, const double*) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::GetContinuity(unsigned int*) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::ConvertToLineOrCircle(const double*, KvgGeometry**) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::IncreaseDegree(unsigned int) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::InsertKnot(const double*, unsigned int) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::MakeCompatible(KvgBSplineCurve&) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::Build(const KvgArrayOfVector3d&, const KvgArrayOfDouble*, const KvgArrayOfDouble&,
                                const KvgArrayOfUInt&, unsigned int, unsigned int, const bool*) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::CreateFromLibraryCurve(const opencascade::handle<Geom_BSplineCurve>&, unsigned int,
                                                 KvgBSplineCurve**) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::SetUpRange(const bool*) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::DropProjectionCacheEntry() {
    return kKvOk;
}

KvStatus KvgBSplineCurve::GetPoles(KvgArrayOfVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::GetWeights(KvgArrayOfDouble&) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::GetKnots(KvgArrayOfDouble&) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineCurve::GetMultiplicities(KvgArrayOfUInt&) const {
    return kKvUndefinedFct;
}

unsigned int KvgBSplineCurve::GetDegree() const {
    return m_curve ? static_cast<unsigned int>(m_curve->Degree()) : 0;
}

bool KvgBSplineCurve::IsRational() const {
    return m_curve && m_curve->IsRational();
}

KvStatus KvgBSplineCurve::GetDefinition(KvgArrayOfVector3d&, KvgArrayOfDouble&, KvgArrayOfDouble&, KvgArrayOfUInt&,
                                        unsigned int&, unsigned int&, bool&) const {
    return kKvUndefinedFct;
}

KvgInterval KvgBSplineCurve::GetRange() const {
    return m_param ? m_param->GetInterval() : KvgInterval{1.0, -1.0};
}

double KvgBSplineCurve::MapParameter(double t) const {
    return m_param ? m_param->MapParameter(t) : t;
}

bool KvgBSplineCurve::IsSmoothlyClosed(const double*) const {
    return false;
}

void KvgBSplineCurve::SetLibraryCurve(Geom_BSplineCurve* curve) {
    if (curve == m_curve)
        return;
    if (curve)
        curve->IncrementRefCounter();
    Geom_BSplineCurve* old = m_curve;
    m_curve = curve;
    if (old && old->DecrementRefCounter() == 0)
        old->Delete();
}

void KvgBSplineCurve::AdoptParam1d(KvgParam1d* param) {
    delete m_param;
    m_param = param;
}

KvStatus BuildLibraryCurve(const KvgArrayOfVector3d&, const KvgArrayOfDouble*, const KvgArrayOfDouble&,
                           const KvgArrayOfUInt&, unsigned int, unsigned int, opencascade::handle<Geom_BSplineCurve>&) {
    return kKvUndefinedFct;
}
