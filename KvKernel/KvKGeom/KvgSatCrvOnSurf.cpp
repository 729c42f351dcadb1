#include "KvKernel/KvKGeom/KvgSatCrvOnSurf.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

KvgSatCrvOnSurf::KvgSatCrvOnSurf() = default;

KvgSatCrvOnSurf::KvgSatCrvOnSurf(KvgSurface* firstSupport, KvgSurface* secondSupport, KvgCurve* spaceCurve,
                                 KvgCurve* first2d, KvgCurve* second2d, KvgCurve* uvCurve, double tolerance,
                                 std::uint32_t kind, const KvgArrayOfDouble* parameters, bool onFirst)
    : KvgSatIntCur(firstSupport, secondSupport, spaceCurve, first2d, second2d, tolerance, kind, parameters),
      m_onFirst(onFirst) {
    Set2dCurve(uvCurve ? uvCurve : (onFirst ? first2d : second2d));
}

KvgSatCrvOnSurf::KvgSatCrvOnSurf(const KvgSatCrvOnSurf& other) = default;

KvgSatCrvOnSurf::~KvgSatCrvOnSurf() = default;

KvStatus KvgSatCrvOnSurf::Create(const KvgSurface*, const KvgCurve*, KvgSatCrvOnSurf** out, const double*) {
    *out = nullptr;
    return kKvUndefinedFct;
}

std::uint32_t KvgSatCrvOnSurf::GetClassId() const {
    return kClassId;
}

bool KvgSatCrvOnSurf::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSatIntCur::IsKindOf(classId);
}

bool KvgSatCrvOnSurf::Read(KvgDeserialization& reader) {
    return KvgSatIntCur::Read(reader);
}

KvStatus KvgSatCrvOnSurf::Clone(KvgCurve** out) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSatCrvOnSurf::EvaluateLocal(double, double, bool, KvgVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgSatCrvOnSurf::EvaluateLocalDerivatives(double, int, bool, double, bool, KvgVector3d*) const {
    return kKvUndefinedFct;
}

KvStatus KvgSatCrvOnSurf::BuildSpaceCurve() {
    m_supportIndex = m_onFirst ? 0 : 1;
    return KvgSatIntCur::BuildSpaceCurve();
}

KvStatus KvgSatCrvOnSurf::ComputeSpaceCurve(double, bool) {
    return kKvUndefinedFct;
}

KvgCurve* KvgSatCrvOnSurf::Get2dCurve() const {
    return static_cast<KvgCurve*>(m_uvCurve.object.Get());
}

void KvgSatCrvOnSurf::Set2dCurve(KvgCurve* curve) {
    m_uvCurve.object = KvHandleT<KvgGeometry>(curve);
    m_uvCurve.shared = true;
}

KvgSurface* KvgSatCrvOnSurf::GetSupport() const {
    return m_supportIndex == 0 ? GetFirstSurface() : GetSecondSurface();
}

KvStatus ClipLine2dToBox(const KvgBox2d&, const KvgVector2d&, const KvgVector2d&, KvgInterval& interval) {
    interval = KvgInterval(1.0, -1.0);
    return kKvSevere;
}
