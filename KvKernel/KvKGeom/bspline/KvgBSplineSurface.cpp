#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <Geom_BSplineSurface.hxx>

KvgBSplineSurface::KvgBSplineSurface() = default;

KvgBSplineSurface::KvgBSplineSurface(const opencascade::handle<Geom_BSplineSurface>& surface) {
    SetLibrarySurface(surface.get());
    ResetCaches();
    (void)SetUpDomain();
}

KvgBSplineSurface::KvgBSplineSurface(const KvgBSplineSurface& other)
    : KvgGeometry(other), m_periodicFlags(other.m_periodicFlags), m_uTolerance(other.m_uTolerance),
      m_vTolerance(other.m_vTolerance), m_param2d(other.m_param2d) {
    if (other.m_surface)
        SetLibrarySurface(Handle(Geom_BSplineSurface)::DownCast(other.m_surface->Copy()).get());
}

KvgBSplineSurface::~KvgBSplineSurface() {
    (void)ReleaseProjectionTree();
    SetLibrarySurface(nullptr);
}

std::uint32_t KvgBSplineSurface::GetClassId() const {
    return kClassId;
}

bool KvgBSplineSurface::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || classId == kSurfaceBaseClassId || KvgGeometry::IsKindOf(classId);
}

KvStatus KvgBSplineSurface::Clone(KvgBSplineSurface**) const {
    return kKvUndefinedFct;
}

bool KvgBSplineSurface::IsPeriodic(bool, const double*) {
    return false;
}

KvStatus KvgBSplineSurface::EvaluateDerivatives(const double*, unsigned int, const double*, bool, KvgVector3d*, bool,
                                                bool) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::EvaluateNormal(const double*, const double*, bool, KvgVector3d*) const {
    return kKvUndefinedFct;
}

void KvgBSplineSurface::GetDomain(KvgBox2d& box) const {
    box = m_param2d.GetDomain();
}

bool KvgBSplineSurface::UsesNumericProjection() const {
    return true;
}

KvStatus KvgBSplineSurface::Segment(const KvgBox2d&) {
    return kKvUndefinedFct;
}

bool KvgBSplineSurface::IsDegenerateAt(const double*, bool*, const double*) const {
    return false;
}

KvStatus KvgBSplineSurface::IncreaseDegree(bool, unsigned int) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::InsertKnot(bool, const double*, unsigned int) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::MakeCompatible(bool, KvgBSplineSurface&) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::Join(const KvgGeometry&, bool, KvgBSplineSurface**) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::Create(const KvgArrayOfVector3d&, const KvgArrayOfDouble*, const KvgArrayOfDouble&,
                                   const KvgArrayOfDouble&, const KvgArrayOfUInt&, const KvgArrayOfUInt&, unsigned int,
                                   unsigned int, const bool*, const bool*, KvgBSplineSurface**) {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::Build(const KvgArrayOfVector3d&, const KvgArrayOfDouble*, const KvgArrayOfDouble&,
                                  const KvgArrayOfDouble&, const KvgArrayOfUInt&, const KvgArrayOfUInt&, unsigned int,
                                  unsigned int, const bool*, const bool*) {
    return kKvUndefinedFct;
}

void KvgBSplineSurface::ResetCaches() {
    m_periodicFlags = 0;
    m_uTolerance = m_vTolerance = DBL_MAX;
    (void)ReleaseProjectionTree();
}

KvStatus KvgBSplineSurface::SetUpDomain() {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::ReleaseProjectionTree() {
    return kKvOk;
}

KvStatus KvgBSplineSurface::GetPoles(KvgArrayOfVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::GetWeights(KvgArrayOfDouble&) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::GetKnots(bool, KvgArrayOfDouble&, KvgArrayOfUInt*) const {
    return kKvUndefinedFct;
}

unsigned int KvgBSplineSurface::GetDegree(bool u) const {
    return m_surface ? static_cast<unsigned int>(u ? m_surface->UDegree() : m_surface->VDegree()) : 0;
}

unsigned int KvgBSplineSurface::GetPoleCount(bool u) const {
    return m_surface ? static_cast<unsigned int>(u ? m_surface->NbUPoles() : m_surface->NbVPoles()) : 0;
}

bool KvgBSplineSurface::IsRational() const {
    return m_surface && (m_surface->IsURational() || m_surface->IsVRational());
}

KvStatus KvgBSplineSurface::GetDefinition(KvgArrayOfVector3d&, KvgArrayOfDouble&, KvgArrayOfDouble&,
                                          KvgArrayOfDouble&, KvgArrayOfUInt&, KvgArrayOfUInt&, unsigned int&,
                                          unsigned int&) const {
    return kKvUndefinedFct;
}

KvStatus KvgBSplineSurface::GetNonPeriodicDefinition(KvgArrayOfVector3d&, KvgArrayOfDouble&, KvgArrayOfDouble&,
                                                     KvgArrayOfDouble&, KvgArrayOfUInt&, KvgArrayOfUInt&,
                                                     unsigned int&, unsigned int&, bool&, bool&) const {
    return kKvUndefinedFct;
}

void KvgBSplineSurface::SetLibrarySurface(Geom_BSplineSurface* surface) {
    if (surface == m_surface)
        return;
    if (surface)
        surface->IncrementRefCounter();
    Geom_BSplineSurface* old = m_surface;
    m_surface = surface;
    if (old && old->DecrementRefCounter() == 0)
        old->Delete();
}

void KvgBSplineSurface::MapUV(const double uv[2], double own[2]) const {
    const KvgVector2d mapped = m_param2d.MapUV(KvgVector2d{uv[0], uv[1]}, true);
    own[0] = mapped.x;
    own[1] = mapped.y;
}
