#include "KvKernel/KvKGeom/KvgSatIntCur.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

#include <algorithm>

namespace {
KvgGeometryHandle Share(KvgGeometry* object) {
    KvgGeometryHandle handle;
    handle.object = KvHandleT<KvgGeometry>(object);
    return handle;
}
} // namespace

KvgSatIntCur::KvgSatIntCur() = default;

KvgSatIntCur::KvgSatIntCur(KvgSurface* firstSupport, KvgSurface* secondSupport, KvgCurve* spaceCurve, KvgCurve* first2d,
                           KvgCurve* second2d, double tolerance, std::uint32_t kind, const KvgArrayOfDouble* parameters)
    : m_firstSupport(Share(firstSupport)), m_secondSupport(Share(secondSupport)), m_first2d(Share(first2d)),
      m_second2d(Share(second2d)), m_spaceCurve(Share(spaceCurve)), m_tolerance(tolerance), m_kind(kind) {
    if (parameters)
        m_parameters = *parameters;
    KvgInterval interval;
    if (spaceCurve) {
        if (spaceCurve->GetRange(interval) != kKvOk)
            return;
    } else if (m_parameters.GetCount() > 0) {
        interval = KvgInterval(m_parameters[0], m_parameters[int(m_parameters.GetCount() - 1)]);
    } else {
        return;
    }
    if (kind == kPeriodicKind)
        m_param = new KvgPeriodicParam1d(interval, interval.min, std::max(0.0, interval.max - interval.min));
    else
        m_param = new KvgParam1d(interval, 1.0, 0.0);
}

KvgSatIntCur::KvgSatIntCur(const KvgSatIntCur& other) = default;

KvgSatIntCur::~KvgSatIntCur() = default;

std::uint32_t KvgSatIntCur::GetClassId() const {
    return kClassId;
}

bool KvgSatIntCur::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgCurve::IsKindOf(classId);
}

bool KvgSatIntCur::Read(KvgDeserialization& reader) {
    return KvgCurve::Read(reader);
}

KvStatus KvgSatIntCur::GetLocalParameter(bool, const KvgVector3d&, double, bool, KvgArrayOfDouble&, const double*,
                                         const double*) const {
    return kKvUndefinedFct;
}

KvStatus KvgSatIntCur::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    const KvgCurve* space = GetSpaceCurve();
    if (!space)
        return kKvSevere;
    return space->GetOrientedBox(&own, box);
}

KvStatus KvgSatIntCur::ConvertLocalToBSpline(const KvgInterval&, const KvgBSplineOptions&, double&,
                                             KvgCurve** out) const {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgSatIntCur::BuildSpaceCurve() {
    return kKvOk;
}

KvgCurve* KvgSatIntCur::GetSpaceCurve() const {
    return static_cast<KvgCurve*>(m_spaceCurve.object.Get());
}

KvgSurface* KvgSatIntCur::GetFirstSurface() const {
    return static_cast<KvgSurface*>(m_firstSupport.object.Get());
}

KvgSurface* KvgSatIntCur::GetSecondSurface() const {
    return static_cast<KvgSurface*>(m_secondSupport.object.Get());
}

KvgCurve* KvgSatIntCur::GetFirst2dCurve() const {
    return static_cast<KvgCurve*>(m_first2d.object.Get());
}

KvgCurve* KvgSatIntCur::GetSecond2dCurve() const {
    return static_cast<KvgCurve*>(m_second2d.object.Get());
}

void KvgSatIntCur::SetFirstSurface(KvgSurface* surface) {
    m_firstSupport = Share(surface);
}

void KvgSatIntCur::SetSecondSurface(KvgSurface* surface) {
    m_secondSupport = Share(surface);
}

void KvgSatIntCur::SetFirst2dCurve(KvgCurve* curve) {
    m_first2d = Share(curve);
}

void KvgSatIntCur::SetSecond2dCurve(KvgCurve* curve) {
    m_second2d = Share(curve);
}

void KvgSatIntCur::SetSpaceCurve(KvgCurve* curve) {
    m_spaceCurve = Share(curve);
}
