#include "KvKernel/KvKGeom/KvgOffsetSurface.h"

#include "KvKernel/KvKGeom/KvgTransform.h"

namespace {

bool g_refineOffsetInversion = false;

} // namespace

void SetOffsetInversionRefinement(bool on) {
    g_refineOffsetInversion = on;
}

bool GetOffsetInversionRefinement() {
    return g_refineOffsetInversion;
}

KvgOffsetSurface::KvgOffsetSurface() = default;

KvgOffsetSurface::KvgOffsetSurface(double distance, const KvgGeometryHandle& base)
    : m_base{base.object, true}, m_distance(distance), m_flatBase{base.object, true}, m_flatDistance(distance) {}

KvgOffsetSurface::KvgOffsetSurface(const KvgOffsetSurface& other)
    : KvgSurface(other), m_base(other.m_base), m_distance(other.m_distance), m_flatBase(other.m_flatBase),
      m_flatDistance(other.m_flatDistance), m_boundaryFlags(other.m_boundaryFlags) {
    if (other.m_flatPlacement != nullptr)
        m_flatPlacement = new KvgTransform(*other.m_flatPlacement);
}

KvgOffsetSurface::~KvgOffsetSurface() {
    delete m_flatPlacement;
}

KvStatus KvgOffsetSurface::Create(double, const KvgGeometryHandle&, KvgOffsetSurface** out) {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::Initialise() {
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::SetBase(KvgSurface*) {
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::GetUniqueBase(KvgSurface** out) {
    *out = nullptr;
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::Flatten() {
    return kKvOk;
}

void KvgOffsetSurface::DetectDegenerateBoundaries() {
    m_boundaryFlags = 0;
}

const KvgSurface* KvgOffsetSurface::GetFlattenedBase() const {
    return static_cast<const KvgSurface*>(m_flatBase.object.Get());
}

std::uint32_t KvgOffsetSurface::GetClassId() const {
    return kClassId;
}

bool KvgOffsetSurface::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurface::IsKindOf(classId);
}

KvStatus KvgOffsetSurface::CollectReferencedGeometry(KvgArrayOfPointer& objects) const {
    objects.Append(m_base.object.Get());
    return kKvOk;
}

KvStatus KvgOffsetSurface::Clone(KvgSurface** out) const {
    *out = nullptr;
    *out = new KvgOffsetSurface(*this);
    return *out ? kKvOk : kKvNullPointer;
}

KvStatus KvgOffsetSurface::EvaluateLocal(const KvgVector2d&, double, bool, KvgVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::EvaluateLocalDerivatives(const KvgVector2d&, int, int, bool, bool, bool, double, bool,
                                                    KvgVector3d*) const {
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::EvaluateLocalNormal(const KvgVector2d&, bool, bool, double, bool, KvgVector3d&) const {
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::GetLocalParameters(const KvgBox2d&, bool, const KvgVector3d&, double, double, bool,
                                              KvgArrayOfVector2d&, const double*, const double*) const {
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                             double halfTolerance, double tolerance, bool noClamp, bool& found,
                                             KvgVector2d& out, bool noRefine) const {
    return KvgSurface::GetLocalParameter(local, seed, box, halfTolerance, tolerance, noClamp, found, out, noRefine);
}

KvStatus KvgOffsetSurface::GetLocalOrientedBox(const KvgBox2d&, KvgOrientedBox&) const {
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::GetLocalStraightDirections(bool& uStraight, bool& vStraight) const {
    return KvgSurface::GetLocalStraightDirections(uStraight, vStraight);
}

KvStatus KvgOffsetSurface::ScaleSize(double) {
    return kKvUndefinedFct;
}

KvStatus KvgOffsetSurface::CanExtendDomain(const KvgBox2d&, bool& canExtend) const {
    canExtend = false;
    return kKvUndefinedFct;
}

void KvgOffsetSurface::SetDistance(double distance) {
    m_distance = distance;
    m_flatDistance = distance;
}

KvStatus KvgOffsetSurface::EvaluateLocalDerivativesWithNormals(const KvgVector2d&, int, int, bool, bool, bool, double,
                                                               bool, KvgVector3d*, KvgVector3d*) const {
    return kKvUndefinedFct;
}

double KvgOffsetSurface::SignedDistance(const KvgVector2d&) const {
    return m_flatDistance;
}

bool KvgOffsetSurface::FlipsAt(const KvgVector2d&) const {
    return false;
}

KvStatus KvgOffsetSurface::EvaluateOffsetDerivatives(const KvgVector2d&, int, int, bool, bool, bool, double, bool,
                                                     KvgVector3d*, KvgVector3d*) const {
    return kKvUndefinedFct;
}
