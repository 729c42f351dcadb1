#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"

#include "KvKernel/KvKGeom/KvgCurve.h"

KvgSurfOfRevolution::KvgSurfOfRevolution() = default;

KvgSurfOfRevolution::KvgSurfOfRevolution(const KvgVector3d& origin, const KvgVector3d& xDirection,
                                         const KvgVector3d& yDirection)
    : KvgSurface(origin, xDirection, yDirection) {}

KvgSurfOfRevolution::KvgSurfOfRevolution(const KvgSurfOfRevolution& other)
    : KvgSurface(other), m_axis(other.m_axis), m_profile(other.m_profile), m_tolerance(other.m_tolerance),
      m_profileBSplineDeviation(other.m_profileBSplineDeviation),
      m_profileInMeridianPlane(other.m_profileInMeridianPlane), m_invertBothHalves(other.m_invertBothHalves) {}

KvgSurfOfRevolution::~KvgSurfOfRevolution() = default;

std::uint32_t KvgSurfOfRevolution::GetClassId() const {
    return kClassId;
}

bool KvgSurfOfRevolution::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurface::IsKindOf(classId);
}

KvStatus KvgSurfOfRevolution::CollectReferencedGeometry(KvgArrayOfPointer& referenced) const {
    referenced.Append(m_profile.object.Get());
    return kKvOk;
}

bool KvgSurfOfRevolution::Read(KvgDeserialization& reader) {
    return KvgSurface::Read(reader);
}

KvStatus KvgSurfOfRevolution::Clone(KvgSurface** out) const {
    *out = nullptr;
    try {
        *out = new KvgSurfOfRevolution(*this);
    } catch (...) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

bool KvgSurfOfRevolution::UsesNumericProjection() const {
    return true;
}

KvStatus KvgSurfOfRevolution::EvaluateLocal(const KvgVector2d&, double, bool, KvgVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::EvaluateLocalDerivatives(const KvgVector2d&, int, int, bool, bool, bool, double, bool,
                                                       KvgVector3d*) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::EvaluateLocalNormal(const KvgVector2d& own, bool sideU, bool sideV, double tolerance,
                                                  bool extrapolate, KvgVector3d& normal) const {
    return KvgSurface::EvaluateLocalNormal(own, sideU, sideV, tolerance, extrapolate, normal);
}

KvStatus KvgSurfOfRevolution::GetLocalParameters(const KvgBox2d&, bool, const KvgVector3d&, double, double, bool,
                                                 KvgArrayOfVector2d&, const double*, const double*) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                                double halfTolerance, double tolerance, bool noClamp, bool& found,
                                                KvgVector2d& out, bool noRefine) const {
    return GetLocalParameterByInversion(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgSurfOfRevolution::IsLocalSingular(const KvgVector2d&, double, bool&, bool&) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::GetLocalOrientedBox(const KvgBox2d&, KvgOrientedBox&) const {
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    uStraight = false;
    vStraight = false;
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetLocalIsoCurve(bool, double, double, KvgCurve** curve) const {
    *curve = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::ConvertLocalToBSpline(const KvgBox2d&, const KvgBSplineOptions&, KvgBSplineSurface** out,
                                                    double&) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::MakeOffset(double, KvgSurface** out) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::ScaleSize(double) {
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::OnRangeChanged(const KvgArrayOfBox2d&) {
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::CanExtendDomain(const KvgBox2d&, bool& canExtend) const {
    canExtend = false;
    return kKvUndefinedFct;
}

KvStatus KvgSurfOfRevolution::ReplaceUnsupported(const KvgBSplineOptions&, double& deviation) {
    deviation = 0.0;
    return kKvOk;
}

KvStatus KvgSurfOfRevolution::GetParametersOfPoint(const KvgVector3d&, KvgVector2d&) const {
    return kKvSevere;
}

bool KvgSurfOfRevolution::IsProfileInMeridianPlane() const {
    return m_profileInMeridianPlane;
}

KvgCurve* KvgSurfOfRevolution::GetProfile() const {
    return static_cast<KvgCurve*>(m_profile.object.Get());
}

KvStatus KvgSurfOfRevolution::AnalyzeProfile() {
    return m_profile.object ? kKvOk : kKvNullPointer;
}

void KvgSurfOfRevolution::SetProfile(KvgCurve* profile) {
    m_profile.object = profile;
    m_profile.shared = true;
    ReleaseCaches();
}

KvStatus KvgSurfOfRevolution::BuildApproximation(double) const {
    return kKvUndefinedFct;
}

void KvgSurfOfRevolution::ReleaseCaches() const {
    m_cachedBSplineSurface = nullptr;
    m_cachedBSplineProfile = nullptr;
}
