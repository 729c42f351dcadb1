/*
 * Maps points, vectors and boxes between a local frame and model space, scaling along the local
 * axes first and then rotating and shifting. The axes and origin come from the base class and the
 * three factors are held here; the point methods and the matrix methods combine them in the same
 * order and have to stay in agreement. Compose multiplies 4 x 4 matrices and splits the product
 * back into an origin, unit axes and factors.
 */
#include "KvKernel/KvKGeom/KvgTransform.h"

#include <cmath>
#include <math_Matrix.hxx>
#include <utility>

KvgTransform::KvgTransform(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                           const KvgVector3d* scale) {
    (void)SetFromAxes(origin, xDirection, yDirection, false); // a frame not built keeps what was set
    // The factors are taken even when the axes were refused; without a triple they stay at their
    // initial 1.
    if (scale)
        SetScale(*scale);
}

const KvgTransform& KvgTransform::CurveIdentity() {
    // Never freed, and built on first use so that no static initialisation order matters.
    static const KvgTransform* identity = new KvgTransform();
    return *identity;
}

const KvgTransform& KvgTransform::SurfaceIdentity() {
    static const KvgTransform* identity = new KvgTransform();
    return *identity;
}

KvStatus KvgTransform::Clone(KvgTransform** out) const {
    try {
        *out = new KvgTransform(*this);
    } catch (...) {
        // When new throws, the assignment has not happened, so *out still holds its old value.
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

void KvgTransform::SetScale(const KvgVector3d& scale) {
    m_sx = scale.x;
    m_sy = scale.y;
    m_sz = scale.z;
}

void KvgTransform::TransformPoint(const KvgVector3d& local, KvgVector3d& model) const {
    KvgVector3d v;
    TransformVector(local, v);
    model = GetOrigin() + v;
}

void KvgTransform::TransformVector(const KvgVector3d& local, KvgVector3d& model) const {
    model =
        (m_sx * local.x) * GetXDirection() + (m_sy * local.y) * GetYDirection() + (m_sz * local.z) * GetZDirection();
}

void KvgTransform::InverseTransformPoint(const KvgVector3d& model, KvgVector3d& local) const {
    const KvgVector3d d = model - GetOrigin();
    // Projecting on the axes undoes the rotation only while they are unit and perpendicular, and
    // no factor may be 0. With origin (1, 0, 0), X = (1, 0, 0) and sx = 2, a model x of 7 gives (7
    // - 1) / 2 = 3.
    local = KvgVector3d{d.Dot(GetXDirection()) / m_sx, d.Dot(GetYDirection()) / m_sy, d.Dot(GetZDirection()) / m_sz};
}

void KvgTransform::GetScaleMatrix(const KvgVector3d& scale, math_Matrix& matrix) {
    matrix.Init(0.0);
    // Indices start at the matrix's own lower bounds, so ranges 0..3 and 1..4 both work; the size
    // is not checked.
    const int r = matrix.LowerRow();
    const int c = matrix.LowerCol();
    matrix(r, c) = scale.x;
    matrix(r + 1, c + 1) = scale.y;
    matrix(r + 2, c + 2) = scale.z;
    matrix(r + 3, c + 3) = 1.0;
}

KvStatus KvgTransform::GetScaledMatrix(math_Matrix& matrix) const {
    const KvStatus status = GetMatrix(matrix);
    if (status != kKvOk || (m_sx == 1.0 && m_sy == 1.0 && m_sz == 1.0))
        return status;
    math_Matrix scale(0, 3, 0, 3);
    GetScaleMatrix(GetScale(), scale);
    // With the scale on the right the columns are multiplied, that is, local coordinates before
    // the rotation; the last 1 leaves the origin column alone.
    matrix = matrix.Multiplied(scale);
    return kKvOk;
}

namespace {
KvgVector3d Column(const math_Matrix& m, int j) {
    return KvgVector3d{m(m.LowerRow(), j), m(m.LowerRow() + 1, j), m(m.LowerRow() + 2, j)};
}

} // namespace

KvStatus KvgTransform::Compose(const KvgTransform& outer, const KvgVector3d* scale) {
    math_Matrix a(0, 3, 0, 3);
    math_Matrix b(0, 3, 0, 3);
    // Both are 4 x 4: neither can refuse.
    (void)GetScaledMatrix(a);
    (void)outer.GetMatrix(b);
    if (scale) {
        math_Matrix s(0, 3, 0, 3);
        GetScaleMatrix(*scale, s);
        // The triple acts between the two placements and so stretches this one's origin too: (1,
        // 0, 0) under (2, 2, 2) reaches the outer placement as (2, 0, 0).
        b = b.Multiplied(s);
    }
    // Both inputs are copied into matrices before a member is written, so outer may be this same
    // object.
    const math_Matrix c = b.Multiplied(a);

    const KvgVector3d c1 = Column(c, 0);
    const KvgVector3d c2 = Column(c, 1);
    const KvgVector3d c3 = Column(c, 2);
    m_sx = c1.Length();
    m_sy = c2.Length();
    m_sz = c3.Length();

    KvgVector3d x = c1;
    KvgVector3d y;
    // The lengths above have lost the sign, which the triple product still shows: factors (1, 1,
    // -1) under an identity outer placement give -1, and sz goes from 1 to -1.
    if (c1.Cross(c2).Dot(c3) < 0.0) {
        // A mirror: keep X and Y from the first two columns and carry the reflection in a negative sz, so
        // that points off the local xz plane do not come out mirrored.
        m_sz = -m_sz;
        y = c2;
        if (!x.Normalize() || !y.Normalize())
            return kKvSevere;
    } else {
        KvgVector3d z = c3;
        if (!x.Normalize() || !z.Normalize())
            return kKvSevere;
        // Unequal factors can leave the columns skewed, so Y is rebuilt perpendicular to Z and X
        // instead of being read from the second column.
        y = z.Cross(x);
        if (!y.Normalize())
            return kKvSevere;
    }
    return SetFromAxes(Column(c, 3), x, y, false) == kKvOk ? kKvOk : kKvSevere;
}

KvStatus KvgTransform::TransformBox(const KvgOrientedBox& local, KvBoundingBox* box, KvgOrientedBox* oriented) const {
    if (box) {
        KvgVector3d corners[8];
        if (local.GetCorners(corners) != kKvOk) {
            box->Reset(); // an empty local box has no corners to transform
        } else {
            for (int i = 0; i < 8; ++i) {
                KvgVector3d p;
                TransformPoint(corners[i], p);
                box->AddPoint(p, i > 0);
            }
        }
    }
    if (oriented) {
        const KvgVector3d frameAxes[3] = {GetXDirection(), GetYDirection(), GetZDirection()};
        KvgVector3d turned[3];
        for (int i = 0; i < 3; ++i) {
            const KvgVector3d& a = local.axes[i];
            turned[i] = a.x * frameAxes[0] + a.y * frameAxes[1] + a.z * frameAxes[2];
            if (!turned[i].Normalize())
                return kKvSevere;
        }
        (void)oriented->SetAxes(turned[0], turned[1], turned[2]); // the axes are normalised above
        const KvgVector3d origin = GetOrigin();
        const double scales[3] = {m_sx, m_sy, m_sz};
        for (int i = 0; i < 3; ++i) {
            const KvgInterval& in = local.intervals[i];
            KvgInterval& out = oriented->intervals[i];
            if (in.IsEmpty()) {
                out.SetEmpty();
                continue;
            }
            // Intervals are measured along an axis from the global origin, so the frame origin's
            // coordinate on that axis is added. With factor -2 and shift 5, [1, 3] gives 3 and -1,
            // which the swap orders as [-1, 3].
            const double shift = origin.Dot(turned[i]);
            out = KvgInterval(scales[i] * in.min + shift, scales[i] * in.max + shift);
            // A negative factor (every mirrored transform has one) turns the interval round.
            if (out.max < out.min)
                std::swap(out.min, out.max);
        }
    }
    return kKvOk;
}
