/*
 * Applies, compares and composes a placement with one scale per axis and an optional mirror. A
 * point is scaled along the local axes, carried onto the placement's directions and moved by its
 * origin; GetMatrix writes the same map with the axes as rows. The bits in m_behaviour tell which
 * of these parts are in use, and IsIdentity relies on them, so a change of placement or scale must
 * keep them in step. Multiply works on a copy through ComposeWith, which uses the cached inverses
 * of both operands.
 */
#include "KvKernel/step30/KvCartesianTransformation3d.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kRadiansToDegrees = 180.0 / 3.14159265358979323846;

// The angle between a unit axis and the reference axis, in degrees.
bool AxisWithin(const KvgVector3d& axis, const KvgVector3d& reference, double toleranceDegrees) {
    double angle = 0.0;
    // An angle that cannot be computed counts as outside the tolerance.
    if (KvgVector3d::Angle(axis, reference, angle) != kKvOk)
        return false;
    return !(angle * kRadiansToDegrees > toleranceDegrees);
}
} // namespace

KvCartesianTransformation3d::~KvCartesianTransformation3d() = default;

std::uint32_t KvCartesianTransformation3d::GetClassId() const {
    return kClassId;
}

bool KvCartesianTransformation3d::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTransformation3d::IsKindOf(classId);
}

std::uint32_t KvCartesianTransformation3d::GetPRCType() const {
    return kPRCType;
}

double KvCartesianTransformation3d::GetScale() const {
    // Three different scales are answered by their largest, so (2, 3, 0.5) gives 3; otherwise x
    // speaks for all three.
    if (HasNonUniformScale())
        return std::max({m_scale.x, m_scale.y, m_scale.z});
    return m_scale.x;
}

int KvCartesianTransformation3d::TransformPoint(KvgVector3d& point, bool withTranslation) const {
    // The mirror flips only the local z term. With scales of 2, unaltered axes, origin (1, 0, 0)
    // and the mirror bit, the point (1, 1, 1) becomes (3, 2, -2); without translation, as a
    // direction needs, it becomes (2, 2, -2).
    const double m = (m_behaviour & kMirror) ? -1.0 : 1.0;
    KvgVector3d result = (point.x * m_scale.x) * m_placement.GetXDirection() +
                         (point.y * m_scale.y) * m_placement.GetYDirection() +
                         (point.z * m_scale.z * m) * m_placement.GetZDirection();
    if (withTranslation)
        result = result + m_placement.GetOrigin();
    point = result;
    return 0;
}

int KvCartesianTransformation3d::GetMatrix(KvMatrix& out) const {
    const double m = (m_behaviour & kMirror) ? -1.0 : 1.0;
    const KvgVector3d rows[4] = {m_scale.x * m_placement.GetXDirection(), m_scale.y * m_placement.GetYDirection(),
                                 (m_scale.z * m) * m_placement.GetZDirection(), m_placement.GetOrigin()};
    for (int r = 0; r < 4; ++r) {
        out.At(r, 0) = rows[r].x;
        out.At(r, 1) = rows[r].y;
        out.At(r, 2) = rows[r].z;
        out.At(r, 3) = r == 3 ? 1.0 : 0.0;
    }
    return 0;
}

bool KvCartesianTransformation3d::IsIdentity(const double& linearTolerance, const double& angleTolerance,
                                             const double& scaleTolerance) const {
    // No bits set means no part is in use, so placement and scale are not looked at.
    if (m_behaviour == 0)
        return true;
    if (IsMirror())
        return false;
    if (HasScale()) {
        for (double s : {m_scale.x, m_scale.y, m_scale.z})
            if (std::fabs(std::fabs(s) - 1.0) > scaleTolerance)
                return false;
    }
    if (m_placement.GetOrigin().Length() > linearTolerance)
        return false;
    // The angle tolerance is in degrees. Testing x and y is enough: the mirror is already ruled
    // out, so z follows from them.
    if (!AxisWithin(m_placement.GetXDirection(), KvgVector3d{1.0, 0.0, 0.0}, angleTolerance))
        return false;
    if (!AxisWithin(m_placement.GetYDirection(), KvgVector3d{0.0, 1.0, 0.0}, angleTolerance))
        return false;
    return true;
}

bool KvCartesianTransformation3d::IsEqual(const KvTransformation3d& other, double tolerance) const {
    // Another class is compared through the matrix, with this transformation rewritten as a
    // general one.
    if (!other.IsKindOf(kClassId)) {
        KvGeneralTransformation3d general;
        KvMatrix matrix;
        GetMatrix(matrix);
        general.SetMatrix(matrix);
        return general.IsEqual(other, tolerance);
    }
    const auto& o = static_cast<const KvCartesianTransformation3d&>(other);
    if (IsMirror() != o.IsMirror())
        return false;
    // One tolerance serves for the origin distance, the differences of the unit directions and the
    // scale difference.
    const KvgVector3d differences[4] = {m_placement.GetOrigin() - o.m_placement.GetOrigin(),
                                        m_placement.GetXDirection() - o.m_placement.GetXDirection(),
                                        m_placement.GetYDirection() - o.m_placement.GetYDirection(),
                                        m_scale - o.m_scale};
    for (const KvgVector3d& d : differences)
        if (d.Length() > tolerance)
            return false;
    return true;
}

KvTransformation3d* KvCartesianTransformation3d::Clone() const {
    return new KvCartesianTransformation3d(*this);
}

bool KvCartesianTransformation3d::IsMirror() const {
    return (m_behaviour & kMirror) != 0;
}

// The caller owns the result. The base class's product takes over when the classes differ or the
// composition cannot be written as a placement with scales, as when a rotation and unequal scales
// produce shear.
KvTransformation3d* KvCartesianTransformation3d::Multiply(const KvTransformation3d& other) const {
    if (!other.IsKindOf(kClassId))
        return KvTransformation3d::Multiply(other);
    auto* result = new KvCartesianTransformation3d(*this);
    if (result->ComposeWith(static_cast<const KvCartesianTransformation3d&>(other)) == 0)
        return result;
    delete result;
    return KvTransformation3d::Multiply(other);
}

int KvCartesianTransformation3d::ComposeWith(const KvCartesianTransformation3d& other) {
    // Composing through the inverses leaves the inverse of the result at hand for the cache. A
    // matrix that cannot be inverted or split into placement and scales answers -1.
    if (!EnsureCachedInverse() || !other.EnsureCachedInverse())
        return -1;
    // (other x this)^-1 = this^-1 x other^-1.
    const KvMatrix inverse = other.GetCachedInverse()->Multiply(*GetCachedInverse());
    KvMatrix m;
    if (!m.SetInverseOf(inverse))
        return -1;
    KvgAxis2Placement placement;
    double scales[3];
    if (!m.ToPlacement(placement, scales))
        return -1;

    // The bits are rebuilt from the result and not merged from the operands, since parts can
    // cancel: scales of 2 and 0.5 leave 1 and set no scale bit.
    std::uint8_t behaviour = 0;
    const KvgVector3d origin = placement.GetOrigin();
    const KvgVector3d x = placement.GetXDirection();
    const KvgVector3d y = placement.GetYDirection();
    // The limit is on the squared length, so an origin within 1e-12 counts as no translation.
    if (origin.SquaredLength() > 1e-24)
        behaviour |= kTranslate;
    const bool axesAligned = IsNearlyEqual(x.x, 1.0) && IsNearlyEqual(x.y, 0.0) && IsNearlyEqual(x.z, 0.0) &&
                             IsNearlyEqual(y.x, 0.0) && IsNearlyEqual(y.y, 1.0) && IsNearlyEqual(y.z, 0.0);
    if (!axesAligned)
        behaviour |= kRotate;
    const bool uniform = IsNearlyEqual(scales[0], scales[1]) && IsNearlyEqual(scales[1], scales[2]);
    if (uniform) {
        if (!IsNearlyEqual(scales[0], 1.0))
            behaviour |= kUniformScale;
    } else {
        behaviour |= kNonUniformScale;
    }
    // A negative determinant means the handedness is reversed; two mirrors give a positive one and
    // clear the bit.
    if (m.Determinant() < 0.0)
        behaviour |= kMirror;

    // Placement, scale and bits are replaced only after the last step that can fail, so a failed
    // composition leaves them as they were.
    SetCachedInverse(inverse);
    m_placement = placement;
    m_scale = KvgVector3d{scales[0], scales[1], scales[2]};
    m_behaviour = behaviour;
    return 0;
}
