/*
 * Evaluates a wrap between two linear transforms, for points, for derivatives along one parameter
 * and for grids of partials over two. Each evaluation runs the inner transform into q, carries q
 * through the wrap into r, and hands r to the outer transform. Entry 0 of these arrays is the
 * point itself, and the derivative formulas need it because the wrap's slope depends on the
 * position.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"

#include <algorithm>
#include <cmath>

namespace {
// Room for orders 0 to 19, which is 20 entries, and for the largest grid of (3 + 1) * (3 + 1) =
// 16; raising either limit means raising this too.
constexpr int kScratchSize = 20;

// Copies the transform so that two objects never own the same one; an empty pointer stays empty.
std::unique_ptr<KvgLinearTransfo3d> CloneTransform(const std::unique_ptr<KvgLinearTransfo3d>& transform) {
    return transform ? std::make_unique<KvgLinearTransfo3d>(*transform) : nullptr;
}
} // namespace

KvgNonLinearTransfo3d::KvgNonLinearTransfo3d(const KvgNonLinearTransfo3d& other)
    : KvgMathFunction3d(other), m_inner(CloneTransform(other.m_inner)), m_outer(CloneTransform(other.m_outer)),
      m_unused(other.m_unused), m_wrap(other.m_wrap) {
    std::copy(other.m_unusedIntegers, other.m_unusedIntegers + 3, m_unusedIntegers);
}

KvStatus KvgNonLinearTransfo3d::Clone(KvgMathFunction3d*& out) const {
    out = new KvgNonLinearTransfo3d(*this);
    return kKvOk;
}

KvgVector3d KvgNonLinearTransfo3d::Wrap(const KvgVector3d& q) const {
    // x acts as the radius and m_wrap * y as the angle in radians: with a factor of 1, (2, pi/2,
    // 5) goes to (0, 2, 5).
    return KvgVector3d{q.x * std::cos(m_wrap * q.y), q.x * std::sin(m_wrap * q.y), q.z};
}

KvgVector3d KvgNonLinearTransfo3d::WrapFirst(const KvgVector3d& q, const KvgVector3d& a) const {
    const double c = std::cos(m_wrap * q.y), s = std::sin(m_wrap * q.y), k = m_wrap, x = q.x;
    // a.x moves along the radius and a.y turns at rate k * x: with k = 1, q = (2, 0, 0) and a =
    // (0, 1, 0) the result is (0, 2, 0).
    return KvgVector3d{a.x * c - k * x * s * a.y, a.x * s + k * x * c * a.y, a.z};
}

KvgVector3d KvgNonLinearTransfo3d::WrapSecond(const KvgVector3d& q, const KvgVector3d& a, const KvgVector3d& b,
                                              const KvgVector3d& e) const {
    const double c = std::cos(m_wrap * q.y), s = std::sin(m_wrap * q.y), k = m_wrap, x = q.x;
    // The mixed term of radius and angle; when a and b are the same vector it becomes 2 * a.x *
    // a.y, as a pure second derivative needs.
    const double cross = a.x * b.y + b.x * a.y;
    return KvgVector3d{e.x * c - k * s * cross - k * k * c * x * a.y * b.y - k * s * x * e.y,
                       e.x * s + k * c * cross - k * k * s * x * a.y * b.y + k * c * x * e.y, e.z};
}

KvStatus KvgNonLinearTransfo3d::Evaluate(const KvgVector3d& p, KvgVector3d& out) const {
    if (!m_inner || !m_outer)
        return kKvNullPointer;
    KvgVector3d q;
    KvStatus status = m_inner->Evaluate(p, q);
    if (status != kKvOk)
        return status;
    return m_outer->Evaluate(Wrap(q), out);
}

KvStatus KvgNonLinearTransfo3d::EvaluateDerivatives(int order, const KvgVector3d* in, KvgVector3d* out) const {
    if (!m_inner || !m_outer)
        return kKvNullPointer;
    if (order < 0 || order > kMaxOrder)
        return kKvInvalidInput;
    // r starts at zero, so the orders from 3 up, which are not computed below, reach the outer
    // transform as zeros.
    KvgVector3d q[kScratchSize], r[kScratchSize] = {};
    KvStatus status = m_inner->EvaluateDerivatives(order, in, q);
    if (status != kKvOk)
        return status;
    r[0] = Wrap(q[0]);
    if (order >= 1)
        r[1] = WrapFirst(q[0], q[1]);
    if (order >= 2)
        r[2] = WrapSecond(q[0], q[1], q[1], q[2]);
    return m_outer->EvaluateDerivatives(order, r, out);
}

KvStatus KvgNonLinearTransfo3d::EvaluatePartials(int n, const KvgVector3d* in, KvgVector3d* out) const {
    if (!m_inner || !m_outer)
        return kKvNullPointer;
    if (n < 0 || n > kMaxGrid)
        return kKvInvalidInput;
    KvgVector3d q[kScratchSize], r[kScratchSize] = {};
    KvStatus status = m_inner->EvaluatePartials(n, in, q);
    if (status != kKvOk)
        return status;
    // Entries are laid out in rows of n + 1. For n = 2, r[1] and r[2] belong to the first
    // parameter, r[3] and r[6] to the second, and r[4] is the mixed partial.
    const int row = n + 1;
    r[0] = Wrap(q[0]);
    if (n >= 1) {
        r[1] = WrapFirst(q[0], q[1]);
        r[row] = WrapFirst(q[0], q[row]);
    }
    if (n >= 2) {
        r[2] = WrapSecond(q[0], q[1], q[1], q[2]);
        r[row + 1] = WrapSecond(q[0], q[1], q[row], q[row + 1]);
        r[2 * row] = WrapSecond(q[0], q[row], q[row], q[2 * row]);
    }
    return m_outer->EvaluatePartials(n, r, out);
}
