// The operations that change a B-spline curve: placement, reversal, restriction, reparameterisation, extension,
// joining, degree elevation, knot insertion, compatibility and projection onto a plane.
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgKnotMerge.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/base/KvHandle.h"

#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Relative part of the knot snap of a restriction's ends.
constexpr double kKnotSnap = 100.0 * 1e-12;

// Takes the largest absolute coordinate, so (-5, 2, 1) gives 5. AppendCurve scales its joining
// tolerance by it.
double LargestMagnitude(const KvgVector3d& p) {
    return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
}

// A point and its weight as one four-vector of the polynomial continuation (the point is not multiplied by it).
struct Pole4 {
    KvgVector3d p;
    // Stays 1.0 throughout for a non-rational curve, where the weights are not written back.
    double w;
};

// A curve's definition as GetDefinition reads it.
struct Definition {
    KvgArrayOfVector3d poles;
    // Empty for a non-rational curve. The builders take a null pointer in that case, which is why
    // the callers test IsEmpty before passing the array on.
    KvgArrayOfDouble weights;
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    unsigned int degree = 0;
    unsigned int dimension = 0;
    bool periodic = false;

    // Refills the members in place, so it can be called again after the curve has changed;
    // references already bound to the members then see the new values.
    KvStatus Read(const KvgBSplineCurve& curve) {
        return curve.GetDefinition(poles, weights, knots, mults, degree, dimension, periodic);
    }
};

// Steps on from the second argument, not from the first: ratio 0 gives `to` itself, and a positive
// ratio goes beyond it. From 1 to 3 with ratio 0.5 gives 3 + 0.5 x 2 = 4.
Pole4 Lerp(const Pole4& from, const Pole4& to, double ratio) {
    return Pole4{to.p + ratio * (to.p - from.p), to.w + ratio * (to.w - from.w)};
}

} // namespace

// Works on a copy of the definition and swaps the library curve only once the rebuild has
// succeeded, so a refused build leaves this curve as it was. Moving the poles alone is enough
// because the map is affine: weights and knots keep their meaning.
KvStatus KvgBSplineCurve::Transform(const KvgTransform& transform, const KvgVector3d* scale) {
    Definition def;
    KvStatus status = def.Read(*this);
    if (status != kKvOk)
        return status;
    auto& [poles, weights, knots, mults, degree, dimension, periodic] = def;
    const KvgVector3d o = transform.GetOrigin();
    const KvgVector3d x = transform.GetXDirection();
    const KvgVector3d y = transform.GetYDirection();
    const KvgVector3d z = transform.GetZDirection();
    for (KvgVector3d& p : poles) {
        // Scaling comes before placement, so the factors act along the curve's own axes and not
        // along those of the target frame.
        if (scale)
            p = KvgVector3d{p.x * scale->x, p.y * scale->y, p.z * scale->z};
        p = o + p.x * x + p.y * y + p.z * z;
    }
    Handle(Geom_BSplineCurve) rebuilt;
    status = BuildLibraryCurve(poles, weights.IsEmpty() ? nullptr : &weights, knots, mults, degree, dimension, rebuilt);
    if (status != kKvOk)
        return status;
    // The curve takes its own counted reference here, which keeps the library curve alive when the
    // local handle goes out of scope. The knots are the same as before, so the parameter mapping
    // stays valid and SetUpRange is not needed.
    SetLibraryCurve(rebuilt.get());
    return DropProjectionCacheEntry();
}

// The library reverses poles and knots in place and keeps the first and last parameter, so the
// mapping still fits. The cached projection tree describes the old direction and has to go.
KvStatus KvgBSplineCurve::Reverse() {
    if (!m_curve)
        return kKvNullPointer;
    const KvStatus status = CallGuarded([&]() -> KvStatus {
        m_curve->Reverse();
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    return DropProjectionCacheEntry();
}

// Chooses between the two restrictions: an interval inside the range is cut directly even on a
// periodic curve, and only one that leaves a periodic range needs the wrap-around.
KvStatus KvgBSplineCurve::RestrictRange(const KvgInterval& interval) {
    if (!m_curve)
        return kKvNullPointer;
    const double a = interval.min;
    const double b = interval.max;
    if (a == b)
        return kKvSevere;
    KvgInterval range;
    const KvStatus status = GetRange(range);
    if (status != kKvOk)
        return status;
    if (!IsPeriodic(nullptr) || range.Contains(interval, false))
        return RestrictDirect(a, b, range.min, range.max);
    return RestrictPeriodic(a, b, range.min, range.max);
}

// Clamps the interval to the range, snaps its ends to nearby knots, then either cuts the library
// curve or replaces it by a point curve when too little is left.
KvStatus KvgBSplineCurve::RestrictDirect(double a, double b, double lo, double hi) {
    if (a > b)
        return kKvSevere;
    double from = std::max(a, lo);
    double to = std::min(b, hi);
    // The snap distance grows with the parameter: at 0 it is 1e-10, at 9 it is (9 + 1) x 1e-10 =
    // 1e-9. Snapping keeps the cut from leaving a sliver span beside an existing knot.
    const double tolA = (std::fabs(from) + 1.0) * kKnotSnap;
    const double tolB = (std::fabs(to) + 1.0) * kKnotSnap;
    KvStatus status = CallGuarded([&]() -> KvStatus {
        for (int i = 1; i <= m_curve->LastUKnotIndex(); ++i) {
            const double k = m_curve->Knot(i);
            if (std::fabs(k - from) < tolA)
                from = k;
            // An end may snap only to a knot above the start; otherwise a short interval next to
            // one knot would have both ends pulled onto it.
            if (std::fabs(k - to) < tolB && k > from)
                to = k;
        }
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    // When clamping and snapping have brought the ends together, the asked values are taken back,
    // so that the length test below judges the interval as it was given.
    if (std::fabs(from - to) < tolA + tolB) {
        from = a;
        to = b;
    }
    if (from == to)
        return kKvSevere;
    // Also taken when the interval lies wholly outside the range, since clamping then leaves `to`
    // below `from`. With range [0, 1] and interval [5, 6], from is 5 and to is 1; the evaluation,
    // which is range-checked, gives the point at the nearer end.
    if (to - from < tolA + tolB) {
        KvgVector3d p;
        status = Evaluate(from, 5e-9, false, p);
        if (status != kKvOk)
            return status;
        KvgBSplineCurve* made = nullptr;
        status = CreateBSplineSegment(p, p, m_dimension, &made);
        if (status != kKvOk)
            return status;
        const std::unique_ptr<KvgBSplineCurve> point(made);
        // Both objects refer to the same library curve only until `point` is destroyed at the end
        // of this block; its destructor releases its own reference.
        SetLibraryCurve(point->m_curve);
        return SetUpRange(nullptr);
    }
    status = CallGuarded([&]() -> KvStatus {
        m_curve->Segment(from, to);
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    // The piece is judged afresh: it becomes periodic only if it closes smoothly itself, whatever
    // the whole curve was.
    return SetUpRange(nullptr);
}

// Shifts the ends by whole periods into the base range. If they are then in order, one direct cut
// does it; if not, the interval crosses the seam and is assembled from the tail of this curve and
// the head of a copy.
KvStatus KvgBSplineCurve::RestrictPeriodic(double a, double b, double lo, double hi) {
    const double period = hi < lo ? 0.0 : hi - lo;
    const double slack = (period + 1.0) * 1e-12;
    const double asked = b < a ? 0.0 : b - a;
    if (asked > period + slack || period <= 0.0)
        return kKvSevere;
    const KvgInterval wanted(a, b);
    // An interval of exactly one period is moved by its midpoint, so both ends shift by the same
    // amount: [1, 2] over range [0, 1] has midpoint 1.5, shift 1 and becomes [0, 1]. Snapping to
    // lo and hi removes the rounding left by the subtraction, which could otherwise put an end in
    // the wrong period below.
    if (a + period == b) {
        const double shift = std::floor((a + b) * 0.5 / period) * period;
        a -= shift;
        b -= shift;
        if (std::fabs(a - lo) < slack)
            a = lo;
        if (std::fabs(b - hi) < slack)
            b = hi;
    }
    // Each end is wrapped on its own into [lo, hi). Over [0, 1], the interval [0.8, 1.2] becomes a
    // = 0.8 and b = 0.2; b below a is the sign that the seam is crossed. A full period gives b
    // equal to a and goes the same way.
    a -= std::floor((a - lo) / period) * period;
    b -= std::floor((b - lo) / period) * period;
    if (b > a && period - asked > slack)
        return RestrictDirect(a, b, lo, hi);

    KvgCurve* cloned = nullptr;
    // The copy must be made before the first restriction, which cuts this curve and loses the head
    // that is needed afterwards.
    KvStatus status = Clone(&cloned);
    if (status != kKvOk)
        return status;
    const std::unique_ptr<KvgBSplineCurve> other(static_cast<KvgBSplineCurve*>(cloned));
    // For a = 0.8 and b = 0.2 this curve keeps [0.8, 1], the copy keeps [0, 0.2], and the two are
    // joined at the seam. A piece no longer than 1e-12 is left out: a start on the seam needs only
    // the head, an end on it only the tail.
    if (hi - a > 1e-12) {
        status = RestrictRange(KvgInterval(a, hi));
        if (status == kKvOk && b - lo > 1e-12) {
            status = other->RestrictRange(KvgInterval(lo, b));
            if (status == kKvOk)
                status = AppendCurve(*other, nullptr);
        }
    } else {
        status = RestrictRange(KvgInterval(lo, b));
    }
    if (status != kKvOk)
        return status;
    // The joined curve runs on from the wrapped start, so its knots are mapped back onto the
    // parameters the caller asked for.
    return Reparameterize(wanted);
}

KvStatus KvgBSplineCurve::Reparameterize(const KvgInterval& interval) {
    if (!m_curve)
        return kKvNullPointer;
    KvgInterval range;
    KvStatus status = GetRange(range);
    if (status != kKvOk)
        return status;
    // Containment both ways means the ranges agree, and the curve, its mapping and its cache entry
    // are left untouched.
    if (range.Contains(interval, false) && interval.Contains(range, false))
        return kKvOk;
    double a = interval.min;
    double b = interval.max;
    if ((b < a ? 0.0 : b - a) < 1e-12) {
        if (!IsDegenerate())
            return kKvInvalidInput;
        b = a + 1.0;
    }
    // Read before the knots change and handed to SetUpRange below, so a curve keeps its periodic
    // or non-periodic state instead of having it decided again from its closure.
    const bool periodic = IsPeriodic(nullptr);
    status = CallGuarded([&]() -> KvStatus {
        TColStd_Array1OfReal knots(m_curve->Knots());
        const int first = knots.Lower();
        const int last = knots.Upper();
        const double k0 = knots(first);
        const double kn = knots(last);
        if (!(IsNearlyEqual(k0, a) && IsNearlyEqual(kn, b))) {
            // Interior knots keep their relative positions: knots 0, 0.5, 2 mapped onto [10, 14]
            // put the middle one at 0.5 x 4 / 2 + 10 = 11. The two ends are assigned rather than
            // computed, so that they match the interval exactly.
            for (int i = first + 1; i < last; ++i)
                knots(i) = (knots(i) - k0) * (b - a) / (kn - k0) + a;
            knots(first) = a;
            knots(last) = b;
        }
        m_curve->SetKnots(knots);
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    return SetUpRange(&periodic);
}

KvStatus KvgBSplineCurve::ExtendRange(const KvgInterval& interval, const std::uint16_t* extendInfo) {
    if (!m_curve)
        return kKvNullPointer;
    // The lowest bit is cleared only for the curve's own setting: a stored 5 acts as 4, while a 5
    // passed in by the caller matches no kind and extends nothing.
    const unsigned int kind = extendInfo ? *extendInfo : static_cast<unsigned int>(GetExtendInfo() & ~1u);
    const bool polynomial = kind == 2 || kind == 12;
    const bool straight = kind == 4 || kind == 6;
    if (!polynomial && !straight)
        return kKvOk;
    KvgInterval range;
    KvStatus status = GetRange(range);
    if (status != kKvOk)
        return status;
    const double lo = range.min;
    const double hi = range.max;
    // The start is handled first. Extending it leaves the upper end where it was, so the lo and hi
    // read before the loop still hold for the second pass.
    for (const bool atEnd : {false, true}) {
        const bool extended = atEnd ? interval.max > hi + 1e-12 : interval.min < lo - 1e-12;
        if (!extended)
            continue;
        const double to = atEnd ? interval.max : interval.min;
        status = polynomial ? ExtendPolynomially(to, atEnd) : ExtendStraight(to, atEnd, lo, hi);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}

// Isolates the end span as a Bezier piece, extrapolates its poles to the new parameter by de
// Casteljau steps, and rebuilds the curve with that piece added as one more span.
KvStatus KvgBSplineCurve::ExtendPolynomially(double to, bool atEnd) {
    Definition def;
    KvStatus status = def.Read(*this);
    if (status != kKvOk)
        return status;
    auto& [poles, weights, knots, mults, degree, dimension, periodic] = def;
    if (periodic)
        return kKvOk;
    const int n = static_cast<int>(knots.GetCount());
    if (n < 2 || degree == 0)
        return kKvSevere;
    const int adjacent = atEnd ? n - 2 : 1;
    // With multiplicity equal to the degree at the inner knot of the end span, the outermost
    // degree + 1 poles are the Bezier poles of that span, which the steps below rely on. The
    // definition is read again because the insertion adds poles. With a single span the inner knot
    // is the other end and already has enough.
    if (mults[adjacent] < degree) {
        const double knot = knots[adjacent];
        status = InsertKnot(&knot, degree - mults[adjacent]);
        if (status == kKvOk)
            status = def.Read(*this);
        if (status != kKvOk)
            return status;
    }
    // The overshoot measured in lengths of the end span. With a last span of [0.5, 1], going to
    // 1.25 gives 0.5; with a first span of [0, 0.5], going to -0.25 gives -0.5.
    const double ratio =
        atEnd ? (to - knots[n - 1]) / (knots[n - 1] - knots[n - 2]) : (to - knots[0]) / (knots[1] - knots[0]);
    const int p = static_cast<int>(degree);
    const int count = static_cast<int>(poles.GetCount());
    if (count < p + 1)
        return kKvSevere;
    const bool rational = !weights.IsEmpty();
    std::vector<Pole4> piece(static_cast<std::size_t>(p) + 1);
    const int start = atEnd ? count - p - 1 : 0;
    for (int j = 0; j <= p; ++j)
        piece[static_cast<std::size_t>(j)] = Pole4{poles[start + j], rational ? weights[start + j] : 1.0};

    KvgArrayOfVector3d newPoles;
    KvgArrayOfDouble newWeights;
    KvgArrayOfDouble newKnots;
    KvgArrayOfUInt newMults;
    const auto add = [&](const Pole4& q) {
        newPoles.Append(q.p);
        if (rational)
            newWeights.Append(q.w);
    };
    if (atEnd) {
        // Ascending j reads piece[j + 1] before this round overwrites it. Non-rational quadratic
        // poles 0, 1, 2 with ratio 0.5 become 1.5, 2.5, 2 and then 3, 2.5, 2. piece[0] is now the
        // new end point, so the poles are appended from index p - 1 down to 0: 2.5, 3.
        for (int r = 0; r < p; ++r)
            for (int j = 0; j <= p - 1 - r; ++j)
                piece[j] = Lerp(piece[j], piece[j + 1], ratio);
        for (int i = 0; i < count; ++i)
            add(Pole4{poles[i], rational ? weights[i] : 1.0});
        for (int j = p - 1; j >= 0; --j)
            add(piece[static_cast<std::size_t>(j)]);
        newKnots = knots;
        newMults = mults;
        // The old end knot becomes an interior one and drops to multiplicity degree, while the new
        // end gets degree + 1. The multiplicities so grow by degree in total, matching the degree
        // poles added.
        newMults[n - 1] = degree;
        newKnots.Append(to);
        newMults.Append(degree + 1);
    } else {
        // The mirror case runs j downwards so that piece[j] is still the previous round's value.
        // Poles 0, 1, 2 with ratio -0.5 become 0, -0.5, 0.5 and then 0, -0.5, -1. The far end is
        // in piece[p], so -1 and -0.5 go in front of the old poles.
        for (int r = 0; r < p; ++r)
            for (int j = p - 1; j >= r; --j)
                piece[j + 1] = Pole4{piece[j].p + ratio * (piece[j + 1].p - piece[j].p),
                                     piece[j].w + ratio * (piece[j + 1].w - piece[j].w)};
        for (int j = p; j >= 1; --j)
            add(piece[static_cast<std::size_t>(j)]);
        for (int i = 0; i < count; ++i)
            add(Pole4{poles[i], rational ? weights[i] : 1.0});
        newKnots.Append(to);
        newMults.Append(degree + 1);
        for (int i = 0; i < n; ++i) {
            newKnots.Append(knots[i]);
            newMults.Append(i == 0 ? degree : mults[i]);
        }
    }
    return Build(newPoles, rational ? &newWeights : nullptr, newKnots, newMults, degree, dimension, nullptr);
}

// Builds a segment between the end point and the tangent point at the new parameter, gives it the
// parameters of the gap, and joins it to the curve on the proper side.
KvStatus KvgBSplineCurve::ExtendStraight(double to, bool atEnd, double lo, double hi) {
    KvgVector3d near;
    KvgVector3d far;
    // The range check is off so that evaluating at `to` follows the end tangent; with it on, both
    // calls would return the end point and the segment would have no length.
    KvStatus status = EvaluateDerivatives(atEnd ? hi : lo, 0, 1e-12, true, &near, true, 0);
    if (status == kKvOk)
        status = EvaluateDerivatives(to, 0, 1e-12, true, &far, true, 0);
    if (status != kKvOk)
        return status;
    KvgBSplineCurve* made = nullptr;
    status = atEnd ? CreateBSplineSegment(near, far, m_dimension, &made)
                   : CreateBSplineSegment(far, near, m_dimension, &made);
    if (status != kKvOk)
        return status;
    const std::unique_ptr<KvgBSplineCurve> segment(made);
    // A fresh segment does not have the wanted range. Mapping it onto the gap makes its parameter
    // speed that of the end tangent and lets the joined parameters run on without a shift.
    status = segment->Reparameterize(atEnd ? KvgInterval(hi, to) : KvgInterval(to, lo));
    if (status != kKvOk)
        return status;
    if (atEnd)
        return AppendCurve(*segment, nullptr);
    // At the start the roles are swapped: this curve is appended to the segment, which ends at lo,
    // so the old part keeps its parameters. The result is then taken over from the segment.
    status = segment->AppendCurve(*this, nullptr);
    if (status != kKvOk)
        return status;
    SetLibraryCurve(segment->m_curve);
    return SetUpRange(nullptr);
}

// Checks the gap between the ends first, then joins copies of both library curves, so neither
// curve is altered if the library refuses.
KvStatus KvgBSplineCurve::AppendCurve(KvgBSplineCurve& other, const double* tolerance) {
    if (!m_curve || !other.m_curve)
        return kKvNullPointer;
    KvgVector3d end;
    KvgVector3d start;
    KvStatus status = CallGuarded([&]() -> KvStatus {
        const gp_Pnt e = m_curve->EndPoint();
        const gp_Pnt s = other.m_curve->StartPoint();
        end = KvgVector3d{e.X(), e.Y(), e.Z()};
        start = KvgVector3d{s.X(), s.Y(), s.Z()};
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    // The largest coordinate by magnitude: a signed maximum would make the tolerance absolute far out on the
    // negative side.
    double gap = (std::max(LargestMagnitude(end), LargestMagnitude(start)) + 1.0) * 1e-12;
    // A given tolerance can only widen the gap. For ends with a largest coordinate of 1000, the
    // floor is 1001 x 1e-12, about 1e-9.
    if (tolerance)
        gap = std::max(*tolerance, gap);
    if ((end - start).Length() > gap)
        return kKvSevere;
    Handle(Geom_BSplineCurve) joined;
    status = CallGuarded([&]() -> KvStatus {
        GeomConvert_CompCurveToBSplineCurve composite(Handle(Geom_BSplineCurve)::DownCast(m_curve->Copy()),
                                                      Convert_TgtThetaOver2);
        // The flags ask for the other curve to go after this one and for no rescaling of its
        // parameters to match the end tangents, so its knot spacing is kept.
        if (!composite.Add(Handle(Geom_BSplineCurve)::DownCast(other.m_curve->Copy()), gap, Standard_True,
                           Standard_False, 0))
            return kKvSevere;
        joined = composite.BSplineCurve();
        return joined.IsNull() ? kKvSevere : kKvOk;
    });
    if (status != kKvOk)
        return status;
    SetLibraryCurve(joined.get());
    // The join may have closed the curve or opened a periodic one, so periodicity is decided anew
    // over the longer range.
    return SetUpRange(nullptr);
}

KvStatus KvgBSplineCurve::GetContinuity(unsigned int* out) const {
    if (!m_curve || !out)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        *out = static_cast<unsigned int>(m_curve->Continuity());
        return kKvOk;
    });
}

// Elevation works in place. A refusal by the library is raised as an exception, which the guard
// turns into a status.
KvStatus KvgBSplineCurve::IncreaseDegree(unsigned int degree) {
    if (!m_curve)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        m_curve->IncreaseDegree(static_cast<int>(degree));
        return kKvOk;
    });
}

KvStatus KvgBSplineCurve::InsertKnot(const double* u, unsigned int multiplicity) {
    if (!m_curve || !u)
        return kKvNullPointer;
    if (multiplicity == 0)
        return kKvInvalidInput;
    return CallGuarded([&]() -> KvStatus {
        // Standard_True makes the library add to the multiplicity already there: 2 asked at a knot
        // that has 1 gives 3. ExtendPolynomially therefore passes only the missing part.
        m_curve->InsertKnot(*u, static_cast<int>(multiplicity), 0.0, Standard_True);
        return kKvOk;
    });
}

// The order matters: knots can be compared only over one range, and raising the degree raises the
// multiplicities, so the knot vectors are read last. Both curves are changed step by step, and a
// failure leaves the earlier steps in place.
KvStatus KvgBSplineCurve::MakeCompatible(KvgBSplineCurve& other) {
    KvgInterval r1;
    KvgInterval r2;
    KvStatus status = GetRange(r1);
    if (status == kKvOk)
        status = other.GetRange(r2);
    if (status != kKvOk)
        return status;
    // Reparameterising maps each curve whole onto the common interval; neither is trimmed, and
    // their shapes stay the same.
    if (r1.min != r2.min || r1.max != r2.max) {
        const KvgInterval common(std::min(r1.min, r2.min), std::min(r1.max, r2.max));
        status = Reparameterize(common);
        if (status == kKvOk)
            status = other.Reparameterize(common);
        if (status != kKvOk)
            return status;
    }
    const unsigned int d1 = GetDegree();
    const unsigned int d2 = other.GetDegree();
    if (d1 < d2)
        status = IncreaseDegree(d2);
    else if (d2 < d1)
        status = other.IncreaseDegree(d1);
    if (status != kKvOk)
        return status;

    KvgArrayOfDouble k1;
    KvgArrayOfDouble k2;
    KvgArrayOfUInt m1;
    KvgArrayOfUInt m2;
    status = GetKnots(k1);
    if (status == kKvOk)
        status = GetMultiplicities(m1);
    if (status == kKvOk)
        status = other.GetKnots(k2);
    if (status == kKvOk)
        status = other.GetMultiplicities(m2);
    if (status != kKvOk)
        return status;
    KvgArrayOfDouble merged;
    KvgArrayOfUInt mergedMults;
    MergeKnotVectors(k1, m1, k2, m2, merged, mergedMults);
    // The knots a curve lacks go in through one library call: inserted one by one, each would copy every pole again,
    // quadratic in the knots of the other curve.
    const auto fill = [&](KvgBSplineCurve& curve, const KvgArrayOfDouble& knots,
                          const KvgArrayOfUInt& mults) -> KvStatus {
        std::vector<double> added;
        std::vector<int> addedMults;
        std::uint32_t at = 0;
        // Walks the merged knots and the curve's own side by side, both ascending; `at` advances
        // only on a match. With merged knots 0, 0.5, 1 of multiplicities 3, 1, 3 and a curve
        // holding 0 and 1 with 3 each, only 0.5 with multiplicity 1 is collected.
        for (std::uint32_t m = 0; m < merged.GetCount(); ++m) {
            const double knot = merged[static_cast<int>(m)];
            const unsigned int wanted = mergedMults[static_cast<int>(m)];
            unsigned int missing = wanted;
            if (at < knots.GetCount() && IsNearlyEqual(knots[static_cast<int>(at)], knot)) {
                const unsigned int has = mults[static_cast<int>(at)];
                missing = has < wanted ? wanted - has : 0;
                ++at;
            }
            if (missing > 0) {
                added.push_back(knot);
                addedMults.push_back(static_cast<int>(missing));
            }
        }
        if (added.empty())
            return kKvOk;
        if (!curve.m_curve)
            return kKvNullPointer;
        return CallGuarded([&]() -> KvStatus {
            TColStd_Array1OfReal newKnots(1, static_cast<int>(added.size()));
            TColStd_Array1OfInteger newMults(1, static_cast<int>(added.size()));
            for (std::size_t i = 0; i < added.size(); ++i) {
                newKnots(static_cast<int>(i) + 1) = added[i];
                newMults(static_cast<int>(i) + 1) = addedMults[i];
            }
            // The multiplicities collected are the missing parts, so they must be added to
            // existing ones, as Standard_True asks.
            curve.m_curve->InsertKnots(newKnots, newMults, 0.0, Standard_True);
            return kKvOk;
        });
    };
    status = fill(*this, k1, m1);
    if (status != kKvOk)
        return status;
    return fill(other, k2, m2);
}

// Projects the poles of a copied definition and creates a new curve from them. The output is
// cleared first, so it is null on an early failure.
KvStatus KvgBSplineCurve::ProjectOntoPlane(const KvgVector3d& point, const KvgVector3d& normal,
                                           KvgBSplineCurve** out) const {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    Definition def;
    KvStatus status = def.Read(*this);
    if (status != kKvOk)
        return status;
    auto& [poles, weights, knots, mults, degree, dimension, periodic] = def;
    for (KvgVector3d& p : poles) {
        KvgVector3d foot;
        status = ProjectPointOnPlane(point, normal, p, foot);
        if (status != kKvOk)
            return status;
        p = foot;
    }
    // This curve's own periodic flag is passed on, so the projection does not decide it again: one
    // turn of a helix projected along its axis closes, yet the result stays non-periodic like its
    // source.
    return CreateBSplineCurve(poles, weights.IsEmpty() ? nullptr : &weights, knots, mults, degree, dimension, &periodic,
                              out);
}
