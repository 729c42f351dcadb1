/*
 * Evaluates a curve given as a (u, v) curve on a support surface and builds the 3D curve that
 * approximates it. Points and the first two derivatives come from the 2D curve and the support,
 * the third derivative from the space curve. Create constructs the object and hands it to
 * ComputeSpaceCurve, which limits the 2D curve, sets the mapping, selects the support, settles the
 * tolerance and samples last, since the sampling depends on all of these. The on-first flag
 * decides the support index, and GetSupport reads only that index.
 */
#include "KvKernel/KvKGeom/KvgSatCrvOnSurf.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgExceptions.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {
// A new curve on a surface from the constructor, or null; 301 for an allocation failure.
template <class Make> KvStatus MakeCurveOnSurface(KvgSatCrvOnSurf** out, Make make) {
    *out = nullptr;
    try {
        *out = make();
    } catch (const std::bad_alloc&) {
        return kKvException;
    } catch (const KvgMallocException&) {
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

// Both ends must match the default limits, so a line already limited on one side keeps the range
// it was given.
bool IsDefaultUnboundedRange(const KvgInterval& range) {
    return std::fabs(range.min + KvgLine::kDefaultRangeLimit) <= 1e-12 &&
           std::fabs(range.max - KvgLine::kDefaultRangeLimit) <= 1e-12;
}
} // namespace

KvgSatCrvOnSurf::KvgSatCrvOnSurf() = default;

KvgSatCrvOnSurf::KvgSatCrvOnSurf(KvgSurface* firstSupport, KvgSurface* secondSupport, KvgCurve* spaceCurve,
                                 KvgCurve* first2d, KvgCurve* second2d, KvgCurve* uvCurve, double tolerance,
                                 std::uint32_t kind, const KvgArrayOfDouble* parameters, bool onFirst)
    : KvgSatIntCur(firstSupport, secondSupport, spaceCurve, first2d, second2d, tolerance, kind, parameters),
      m_onFirst(onFirst) {
    // The support index is still 0 here whatever the flag says; BuildSpaceCurve and
    // ComputeSpaceCurve set it from the flag.
    Set2dCurve(uvCurve ? uvCurve : (onFirst ? first2d : second2d));
}

KvgSatCrvOnSurf::KvgSatCrvOnSurf(const KvgSatCrvOnSurf& other) = default;

KvgSatCrvOnSurf::~KvgSatCrvOnSurf() = default;

KvStatus KvgSatCrvOnSurf::Create(const KvgSurface* surface, const KvgCurve* uvCurve, KvgSatCrvOnSurf** out,
                                 const double* tolerance) {
    *out = nullptr;
    const double given = tolerance ? *tolerance : 0.0;
    KvgSatCrvOnSurf* made = nullptr;
    KvStatus status = MakeCurveOnSurface(&made, [&] {
        // The const is cast away because the curve holds both objects through shared handles. The
        // 2D curve gets its own copy before its range is restricted, so the caller's curve keeps
        // its range.
        return new KvgSatCrvOnSurf(const_cast<KvgSurface*>(surface), nullptr, nullptr, nullptr, nullptr,
                                   const_cast<KvgCurve*>(uvCurve), given, 0, nullptr, true);
    });
    if (status != kKvOk)
        return status;
    // The handle owns the new curve from here on, so each early return below releases it; only
    // success detaches it for the caller.
    KvHandleT<KvgSatCrvOnSurf> held(made);
    // The constructor received neither a space curve nor parameters and so set no mapping, which
    // is why one is requested here. A tolerance of 0 asks for a derived one.
    status = made->ComputeSpaceCurve(given, true);
    if (status != kKvOk)
        return status;
    if (!made->GetSupport())
        return kKvNullPointer;
    *out = DetachForCaller(held);
    return kKvOk;
}

std::uint32_t KvgSatCrvOnSurf::GetClassId() const {
    return kClassId;
}

bool KvgSatCrvOnSurf::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSatIntCur::IsKindOf(classId);
}

KvStatus KvgSatCrvOnSurf::Clone(KvgCurve** out) const {
    KvgSatCrvOnSurf* copy = nullptr;
    const KvStatus status = MakeCurveOnSurface(&copy, [&] { return new KvgSatCrvOnSurf(*this); });
    *out = copy;
    return status;
}

KvStatus KvgSatCrvOnSurf::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    const KvgSurface* support = GetSupport();
    const KvgCurve* uvCurve = Get2dCurve();
    KV_STRONG_ASSERT(support && uvCurve);
    KvgVector3d uv;
    // The (u, v) point is computed to a fixed 1e-12; the caller's tolerance applies to the surface
    // evaluation only.
    const KvStatus status = uvCurve->Evaluate(s, 1e-12, noRangeCheck, uv);
    if (status != kKvOk)
        return status;
    return support->EvaluateDerivatives(KvgVector2d{uv.x, uv.y}, 0, tolerance, noRangeCheck, &local);
}

KvStatus KvgSatCrvOnSurf::EvaluateLocalDerivatives(double s, int order, bool, double tolerance, bool noRangeCheck,
                                                   KvgVector3d* out) const {
    // The surface table takes (order + 1) squared entries, so order 3 fills the 16 entries of d
    // exactly and a higher order would overrun it.
    if (order > 3 || order < 0)
        return kKvSevere;
    const KvgSurface* support = GetSupport();
    const KvgCurve* uvCurve = Get2dCurve();
    KV_STRONG_ASSERT(support && uvCurve);
    KvgVector3d c[3];
    // Orders 0 to 2 are all that c can hold and all that the chain rule below uses; order 3 needs
    // nothing more from the 2D curve.
    const int planeOrder = std::min(order, 2);
    KvStatus status = uvCurve->EvaluateDerivatives(s, planeOrder, tolerance / 2.0, noRangeCheck, c, false, 0);
    if (status != kKvOk)
        return status;
    KvgVector3d d[16];
    status = support->EvaluateDerivatives(KvgVector2d{c[0].x, c[0].y}, order, tolerance / 2.0, noRangeCheck, d);
    if (status != kKvOk)
        return status;
    // The table is stored by rows: entry i * row + j is the derivative taken i times in u and j
    // times in v. For order 2 the row is 3, so su is d[3], suv is d[4] and suu is d[6]. The row
    // length changes with the order, so only the pure v entries keep fixed places.
    const int row = order + 1;
    out[0] = d[0];
    if (order >= 1) {
        const KvgVector3d& su = d[row];
        const KvgVector3d& sv = d[1];
        out[1] = c[1].x * su + c[1].y * sv;
        if (order >= 2) {
            const KvgVector3d& suu = d[2 * row];
            const KvgVector3d& suv = d[row + 1];
            const KvgVector3d& svv = d[2];
            // With a (u, v) velocity of (2, 3) this gives 4 suu + 12 suv + 9 svv, plus the (u, v)
            // acceleration applied to su and sv.
            out[2] = (c[1].x * c[1].x) * suu + (2.0 * c[1].x * c[1].y) * suv + (c[1].y * c[1].y) * svv + c[2].x * su +
                     c[2].y * sv;
        }
    }
    if (order == 3) {
        // The third derivative comes from the space curve.
        const KvgCurve* space = GetSpaceCurve();
        if (!space)
            return kKvSevere;
        KvgVector3d e[4];
        if (space->EvaluateDerivatives(s, 3, tolerance, noRangeCheck, e, false, 0) == kKvOk)
            out[3] = e[3];
    }
    return kKvOk;
}

KvStatus KvgSatCrvOnSurf::BuildSpaceCurve() {
    // The index must be set first: the base build calls back into EvaluateLocalDerivatives, which
    // finds its surface through GetSupport.
    m_supportIndex = m_onFirst ? 0 : 1;
    return KvgSatIntCur::BuildSpaceCurve();
}

KvStatus KvgSatCrvOnSurf::ComputeSpaceCurve(double tolerance, bool makeParameterisation) {
    const KvgSurface* support = GetSupport();
    KV_STRONG_ASSERT(support && Get2dCurve());
    KvgBox2d domain;
    KvStatus status = support->GetDomain(domain);
    if (status != kKvOk)
        return status;
    KvgInterval range;
    status = Get2dCurve()->GetRange(range);
    if (status != kKvOk)
        return status;

    // An unbounded 2D line keeps only its part over the support's domain.
    if (Get2dCurve()->IsKindOf(KvgLine::kClassId) && IsDefaultUnboundedRange(range)) {
        // Value and derivative at 0 are the P and D of P + s D, so the clipped s interval is in
        // the line's own parameter and can go straight to RestrictRange.
        KvgVector3d d[2];
        status = Get2dCurve()->EvaluateDerivatives(0.0, 1, 1e-12, true, d, false, 0);
        if (status != kKvOk)
            return status;
        // Minimum above maximum marks the interval as empty, so the first edge hit sets both ends.
        KvgInterval clipped(1.0, -1.0);
        // A line that misses the domain, or touches it at a single parameter, makes the clip fail;
        // the computation then goes on with the range unchanged.
        if (ClipLine2dToBox(domain, KvgVector2d{d[0].x, d[0].y}, KvgVector2d{d[1].x, d[1].y}, clipped) == kKvOk &&
            (clipped.min != range.min || clipped.max != range.max)) {
            KvgGeometry* own = m_uvCurve.MakeUnique();
            if (!own)
                return kKvNullPointer;
            status = static_cast<KvgCurve*>(own)->RestrictRange(clipped);
            if (status != kKvOk)
                return status;
            // The mapping and the bounding box below are taken over this range, so it is read
            // again after the restriction.
            status = Get2dCurve()->GetRange(range);
            if (status != kKvOk)
                return status;
        }
    }
    if (makeParameterisation) {
        status = SetParam1d(KvgParam1d(range, 1.0, 0.0));
        if (status != kKvOk)
            return status;
    }
    m_supportIndex = m_onFirst ? 0 : 1;
    support = GetSupport();
    KV_STRONG_ASSERT(support);

    if (tolerance == 0.0) {
        // A thousandth of the support's 3D box over the curve's (u, v) box; closed directions the curve runs
        // around take the whole domain.
        KvBoundingBox planeBox;
        status = Get2dCurve()->GetBoundingBox(&range, planeBox);
        if (status != kKvOk)
            return status;
        KvgBox2d box(planeBox.min.x, planeBox.min.y, planeBox.max.x, planeBox.max.y);
        // On a closed u domain of 0 to 6, a curve box from 5 to 8 passes the seam, and the box
        // becomes 0 to 6. In a direction that is not closed the box stays as it is.
        const bool leavesU = box.uMin < domain.uMin || box.uMax > domain.uMax;
        const bool leavesV = box.vMin < domain.vMin || box.vMax > domain.vMax;
        if (leavesU && support->IsClosed(true)) {
            box.uMin = domain.uMin;
            box.uMax = domain.uMax;
        }
        if (leavesV && support->IsClosed(false)) {
            box.vMin = domain.vMin;
            box.vMax = domain.vMax;
        }
        KvBoundingBox spaceBox;
        if (support->GetBoundingBox(box, spaceBox) != kKvOk) {
            status = support->GetBoundingBox(domain, spaceBox);
            if (status != kKvOk)
                return status;
        }
        // A box diagonal of 250 gives 0.25; the floor of 1e-12 keeps the tolerance positive when
        // the box shrinks to a point.
        tolerance = std::max(0.001 * (spaceBox.max - spaceBox.min).Length(), 1e-12);
    }
    // This must be stored before the build, which reads the member and not the argument.
    m_tolerance = tolerance;

    // This does nothing unless there are at least two parameters and no space curve yet; the
    // sampled curve replaces whatever it built.
    status = BuildSpaceCurve();
    if (status != kKvOk)
        return status;
    KvgCurve* sampled = nullptr;
    status = SampleAdaptively(nullptr, m_tolerance, &sampled);
    if (status != kKvOk)
        return status;
    SetSpaceCurve(sampled);
    return kKvOk;
}

KvgCurve* KvgSatCrvOnSurf::Get2dCurve() const {
    return static_cast<KvgCurve*>(m_uvCurve.object.Get());
}

void KvgSatCrvOnSurf::Set2dCurve(KvgCurve* curve) {
    m_uvCurve.object = KvHandleT<KvgGeometry>(curve);
    m_uvCurve.shared = true;
}

KvgSurface* KvgSatCrvOnSurf::GetSupport() const {
    // Any index other than 0 selects the second surface.
    return m_supportIndex == 0 ? GetFirstSurface() : GetSecondSurface();
}

// For the unit box, P = (-1, 0.5) and D = (1, 0), the u edges give s = 1 and s = 2, the v edges
// are parallel and skipped, and the interval becomes 1 to 2. An interval that is not empty on
// entry is only widened, so callers wanting the clip alone must pass an empty one.
KvStatus ClipLine2dToBox(const KvgBox2d& box, const KvgVector2d& point, const KvgVector2d& direction,
                         KvgInterval& interval) {
    constexpr double kParallel = 1e-12;
    constexpr double kWiden = 1e-9;
    const KvgBox2d wide(box.uMin - kWiden, box.vMin - kWiden, box.uMax + kWiden, box.vMax + kWiden);
    const double edges[4] = {box.uMin, box.uMax, box.vMin, box.vMax};
    for (int e = 0; e < 4; ++e) {
        const bool uEdge = e < 2;
        const double across = uEdge ? direction.x : direction.y;
        if (std::fabs(across) <= kParallel)
            continue;
        const double s = (edges[e] - (uEdge ? point.x : point.y)) / across;
        // The division finds the hit on the edge's infinite extension; this drops hits beyond the
        // box. The widening keeps corner hits that rounding puts slightly outside.
        if (!wide.ContainsPoint(KvgVector2d{point.x + s * direction.x, point.y + s * direction.y}, false))
            continue;
        if (interval.max < interval.min)
            interval = KvgInterval(s, s);
        else if (s < interval.min)
            interval.min = s;
        else if (s > interval.max)
            interval.max = s;
    }
    return interval.max > interval.min ? kKvOk : kKvSevere;
}
