/*
 * Evaluates, inverts, measures and converts a chain of straight segments whose own parameter
 * counts vertices, so the integer part picks the segment and the fraction the place on it.
 * Evaluation goes through Locate, and the collecting and bounding methods build on that
 * evaluation. Most work stays in the local frame; CollectPoints maps user parameters to own ones
 * and applies the transform, which is why the length is measured on its output. Methods that need
 * a segment refuse fewer than two vertices.
 */
#include "KvKernel/KvKGeom/KvgPolyLine.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Segments shorter than this have no direction: the inversion passes over them.
constexpr double kShortestSegment = 1e-12;

} // namespace

KvgPolyLine::KvgPolyLine() = default;

KvgPolyLine::KvgPolyLine(const KvgPolyLine& other) : KvgCurve(other), points(other.points) {}

KvgPolyLine::~KvgPolyLine() = default;

KvStatus KvgPolyLine::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgPolyLine(*this)); });
}

// Needs at least two vertices, which the evaluators check first; with one, n - 2 would give index
// -1.
void KvgPolyLine::Locate(double t, bool noRangeCheck, int& i, double& f) const {
    const int n = static_cast<int>(points.GetCount());
    if (!noRangeCheck)
        t = std::min(std::max(t, 0.0), static_cast<double>(n - 1));
    // Truncation towards zero, then into the segments: outside [0, n - 1] the end segments extrapolate.
    const double truncated = std::trunc(t);
    // The limits are compared as doubles before the cast, so a huge finite t never reaches the
    // conversion to int. With 4 vertices, t = 3 gives i = 2 and f = 1, the end of the last
    // segment; unclamped, t = 3.5 gives i = 2, f = 1.5 and t = -0.5 gives i = 0, f = -0.5.
    i = truncated > n - 2 ? n - 2 : truncated < 0.0 ? 0 : static_cast<int>(truncated);
    f = t - i;
}

KvStatus KvgPolyLine::EvaluateLocal(double s, double, bool noRangeCheck, KvgVector3d& local) const {
    if (points.GetCount() < 2)
        return kKvSevere;
    int i = 0;
    double f = 0.0;
    Locate(s, noRangeCheck, i, f);
    // This weighted form returns the stored vertex itself at f = 0 and f = 1, without rounding
    // from a difference of points.
    local = (1.0 - f) * points[i] + f * points[i + 1];
    return kKvOk;
}

KvStatus KvgPolyLine::EvaluateLocalDerivatives(double s, int order, bool, double, bool noRangeCheck,
                                               KvgVector3d* out) const {
    if (points.GetCount() < 2)
        return kKvSevere;
    // out must have room for order + 1 vectors. Orders above 1 stay zero because each segment is
    // linear.
    for (int k = 0; k <= order; ++k)
        out[k] = KvgVector3d{0.0, 0.0, 0.0};
    int i = 0;
    double f = 0.0;
    Locate(s, noRangeCheck, i, f);
    out[0] = (1.0 - f) * points[i] + f * points[i + 1];
    // The whole chord, not a unit vector, since one unit of parameter covers the segment. At an
    // inner vertex it is the chord of the segment that starts there; at the last vertex, that of
    // the last segment.
    if (order >= 1)
        out[1] = points[i + 1] - points[i];
    return kKvOk;
}

KvStatus KvgPolyLine::CollectPoints(const KvgInterval* interval, KvgArrayOfVector3d* out) const {
    out->Reset();
    KvgInterval user;
    if (interval && !interval->IsEmpty())
        user = *interval;
    else if (const KvStatus status = GetRange(user); status != kKvOk)
        return status;
    KvgArrayOfInterval own;
    // The stored vertices are indexed by own parameter, so the user interval must be mapped before
    // it can be compared with them.
    KvStatus status = MapInterval(user, own, false);
    if (status != kKvOk)
        return status;
    if (own.GetCount() != 1)
        return kKvSevere;
    const double a = own[0].min;
    const double b = own[0].max;
    // An end at infinity or NaN has no point on the curve.
    if (!std::isfinite(a) || !std::isfinite(b))
        return kKvSevere;
    out->Reserve(points.GetCount());
    KvgVector3d p;
    // Evaluated without clamping, so an end outside [0, n - 1] yields a point on the extended end
    // segment.
    status = EvaluateLocal(a, 1e-12, true, p);
    if (status != kKvOk)
        return status;
    out->Append(p);
    // The vertices k with floor(a + 1) <= k < b, as indices clamped to the vertices: a wild interval decides
    // neither the count nor the time.
    const double count = static_cast<double>(points.GetCount());
    // Both bounds leave out a vertex that coincides with an end, as the ends are appended
    // separately. For a = 0.5, b = 3 the loop runs over k = 1, 2 and the output is P(0.5), P1, P2,
    // P3; for a = 1 it starts at k = 2, so P1 is not repeated.
    const double from = std::floor(a + 1.0);
    const double to = std::ceil(std::min(b, count));
    const std::uint32_t first = from <= 0.0 ? 0u : from >= count ? points.GetCount() : static_cast<std::uint32_t>(from);
    const std::uint32_t end = to <= 0.0 ? 0u : static_cast<std::uint32_t>(to);
    for (std::uint32_t k = first; k < end; ++k)
        out->Append(points[static_cast<int>(k)]);
    status = EvaluateLocal(b, 1e-12, true, p);
    if (status != kKvOk)
        return status;
    out->Append(p);
    if (m_transform) {
        for (KvgVector3d& q : *out) {
            // Copied first because q is both the source and the destination of the transform.
            const KvgVector3d local = q;
            m_transform->TransformPoint(local, q);
        }
    }
    return kKvOk;
}

KvStatus KvgPolyLine::ApproximateLength(const KvgInterval& parameters, double, double& length) const {
    length = 0.0;
    KvgArrayOfVector3d collected;
    // The points come back in model space, so any scaling in the transform is part of the length.
    // On failure the length stays 0.
    const KvStatus status = CollectPoints(&parameters, &collected);
    if (status != kKvOk)
        return status;
    for (std::uint32_t i = 1; i < collected.GetCount(); ++i)
        length += (collected[static_cast<int>(i)] - collected[static_cast<int>(i - 1)]).Length();
    return kKvOk;
}

KvStatus KvgPolyLine::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    if (points.GetCount() < 2)
        return kKvSevere;
    KvBoundingBox bounds;
    // A polyline piece lies in the hull of its ends and the vertices between them, so bounding
    // these points bounds the piece. A reversed interval skips the vertices and bounds the two end
    // points alone.
    if (own.min <= own.max) {
        for (std::uint32_t i = 0; i < points.GetCount(); ++i)
            if (own.min <= i && i <= own.max)
                bounds.AddPoint(points[static_cast<int>(i)], true);
    }
    for (const double t : {own.min, own.max}) {
        KvgVector3d p;
        const KvStatus status = EvaluateLocal(t, 0.0, true, p);
        if (status != kKvOk)
            return status;
        bounds.AddPoint(p, true);
    }
    // The box is aligned with the local axes, and only its three intervals are written here.
    box.intervals[0] = KvgInterval(bounds.min.x, bounds.max.x);
    box.intervals[1] = KvgInterval(bounds.min.y, bounds.max.y);
    box.intervals[2] = KvgInterval(bounds.min.z, bounds.max.z);
    return kKvOk;
}

KvStatus KvgPolyLine::ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions&, double& deviation,
                                            KvgCurve** out) const {
    *out = nullptr;
    const std::uint32_t n = points.GetCount();
    if (n == 0)
        return kKvSevere;
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    // Knot i sits at vertex i, so the spline has the same parameter as the polyline and own can be
    // passed to RestrictRange unchanged.
    for (std::uint32_t i = 0; i < n; ++i) {
        knots.Append(static_cast<double>(i));
        mults.Append(1);
    }
    // Doubled end knots clamp the degree-1 curve to its first and last vertex. With 4 vertices the
    // multiplicities are 2, 1, 1, 2, a total of 6 = 4 + 1 + 1, as a spline of degree 1 requires.
    mults[0] += 1;
    mults[static_cast<int>(n - 1)] += 1;
    const bool periodic = false;
    KvgBSplineCurve* made = nullptr;
    KvStatus status = CreateBSplineCurve(points, nullptr, knots, mults, 1, m_dimension, &periodic, &made);
    KvgCurve* curve = AsCurveOrDelete(made);
    // The handle takes the curve before the status is examined, so the early returns below release
    // it; only the success path detaches it for the caller.
    KvHandleT<KvgCurve> held(curve);
    if (status != kKvOk)
        return status;
    if (!curve)
        return kKvNullPointer;
    status = curve->RestrictRange(own);
    if (status != kKvOk)
        return status;
    deviation = 0.0;
    *out = DetachForCaller(held);
    return kKvOk;
}

KvStatus KvgPolyLine::ScaleSize(double factor) {
    // Scales about the local origin. Parameters count segments rather than length, so they remain
    // valid.
    for (KvgVector3d& p : points)
        p = factor * p;
    return kKvOk;
}

KvStatus KvgPolyLine::GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                        KvgArrayOfDouble& own, const double* knownDistance, const double*) const {
    // Answers are appended to own, which is not emptied here.
    const int n = static_cast<int>(points.GetCount());
    if (n < 2)
        return kKvSevere;
    // Two parallel arrays: entry k of distances belongs to entry k of parameters, so every append
    // has to touch both.
    KvgArrayOfDouble parameters;
    KvgArrayOfDouble distances;
    double best = std::numeric_limits<double>::max();
    bool anySegment = false;
    for (int i = 0; i + 1 < n; ++i) {
        const KvgVector3d chord = points[i + 1] - points[i];
        const double length = chord.Length();
        if (length < kShortestSegment)
            continue;
        const bool first = !anySegment;
        anySegment = true;
        const KvgVector3d direction = (1.0 / length) * chord;
        // s is the foot's distance along the segment and f the same as a fraction; i + f is then
        // the own parameter. For a segment 1 from (0,0) to (4,0) and the point (1,2), s = 1, f =
        // 0.25, the parameter is 1.25 and the distance 2.
        const double s = (local - points[i]).Dot(direction);
        const double f = s / length;
        // A foot on a shared vertex belongs to the earlier segment only.
        if (f > 1.0 || f < 0.0 || (f == 0.0 && !first))
            continue;
        const double d = (local - (points[i] + s * direction)).Length();
        parameters.Append(i + f);
        distances.Append(d);
        best = std::min(best, d);
    }
    // Repeated vertices only: the polyline is one point.
    if (!anySegment) {
        own.Append(0.0);
        return kKvOk;
    }
    if (noRangeCheck) {
        auto extend = [&](const KvgVector3d& from, const KvgVector3d& towards, double base, double sign) {
            const KvgVector3d chord = towards - from;
            const double length = chord.Length();
            if (length < kShortestSegment)
                return;
            const KvgVector3d direction = (1.0 / length) * chord;
            const double s = (local - towards).Dot(direction);
            if (s == 0.0)
                return;
            const KvgVector3d foot = towards + s * direction;
            // s is measured from the end vertex outwards, and sign turns it into a falling
            // parameter at the start and a rising one at the end. With two vertices (0,0) and
            // (2,0), the point (3,1) has s = 1 beyond the last vertex and gets 1 + 1/2 = 1.5.
            parameters.Append(base + sign * s / length);
            best = (local - foot).Length();
            distances.Append(best);
        };
        // Beyond P0 along the direction from P1 to P0, then beyond the last vertex.
        extend(points[1], points[0], 0.0, -1.0);
        extend(points[n - 2], points[n - 1], n - 1.0, 1.0);
    }
    if (clamp) {
        const double d0 = (local - points[0]).Length();
        const double dn = (local - points[n - 1]).Length();
        // An end vertex is added only if it is strictly nearer than the other end and than best.
        // With no foot found, best is still the largest double, so the strictly nearer end is
        // taken.
        if (dn > d0 && best > d0) {
            parameters.Append(0.0);
            distances.Append(d0);
        } else if (d0 > dn && best > dn) {
            parameters.Append(n - 1.0);
            distances.Append(dn);
        }
    }
    int nearest = -1;
    for (std::uint32_t k = 0; k < parameters.GetCount(); ++k) {
        const int i = static_cast<int>(k);
        // Written as a negated "less than" so that a NaN distance is dropped as well. If this
        // drops every candidate, nothing is appended and the status is still kKvOk.
        if (knownDistance && !(distances[i] < *knownDistance + tolerance))
            continue;
        // clamp asks for one answer: the nearest, the first on ties.
        if (clamp) {
            if (nearest < 0 || distances[i] < distances[nearest])
                nearest = i;
            continue;
        }
        own.Append(parameters[i]);
    }
    if (nearest >= 0)
        own.Append(parameters[nearest]);
    return kKvOk;
}
