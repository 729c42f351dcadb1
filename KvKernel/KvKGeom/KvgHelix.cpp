/*
 * Evaluates a helix as a point turning in the X/Y plane of its frame while moving along Z.
 * SetUpFrame has to run once the vectors are filled, because EvaluateLocal reads the frame and,
 * for kind 0, the start radius computed there. Derivatives and the box are both built from sampled
 * points, so a change to EvaluateLocal reaches them too.
 */
#include "KvKernel/KvKGeom/KvgHelix.h"

#include "KvKernel/KvKGeom/KvgCurveSamples.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"

#include <cmath>

KvgHelix::KvgHelix() = default;

KvgHelix::KvgHelix(const KvgHelix& other)
    : KvgCurve(other), kind(other.kind), orientation(other.orientation), point(other.point), frame(other.frame),
      startRadius(other.startRadius), firstVector(other.firstVector), secondVector(other.secondVector) {
    // Copies only the fields its kind uses; the other kind's fields keep their defaults, so
    // switching the kind of a copy means filling them first.
    if (kind == 1) {
        radiusFunction = CloneMathPart(other.radiusFunction);
        heightFunction = CloneMathPart(other.heightFunction);
        rangeFunction = CloneMathPart(other.rangeFunction);
        for (int i = 0; i < 4; ++i)
            values[i] = other.values[i];
    } else {
        heightPerRadian = other.heightPerRadian;
        radiusPerRadian = other.radiusPerRadian;
    }
}

KvgHelix::~KvgHelix() = default;

KvStatus KvgHelix::Clone(KvgCurve** out) const {
    return MakeCurveObject(out, [&] { return static_cast<KvgCurve*>(new KvgHelix(*this)); });
}

namespace {

// The first two coefficients of a polynomial function; false for another function or fewer than two.
bool LinearCoefficients(const KvgOwnedMathFunction1d& function, double& c0, double& c1) {
    if (!function || !function->IsKindOf(KvgMathPolynom1d::kClassId))
        return false;
    const KvgArrayOfDouble& c = static_cast<KvgMathPolynom1d&>(*function).GetCoefficients();
    // Further coefficients are ignored.
    if (c.GetCount() < 2)
        return false;
    c0 = c[0];
    c1 = c[1];
    return true;
}

} // namespace

KvStatus KvgHelix::EvaluateLocal(double s, double, bool, KvgVector3d& local) const {
    const KvgVector3d O = frame.GetOrigin(), X = frame.GetXDirection(), Y = frame.GetYDirection(),
                      Z = frame.GetZDirection();
    if (kind == 0) {
        // The parameter is the turning angle itself. With startRadius 10, radiusPerRadian 0.5 and
        // heightPerRadian 2, s = 2 gives radius 11 and height 4.
        const double sense = orientation ? -1.0 : 1.0;
        const double r = startRadius + radiusPerRadian * s;
        const double h = heightPerRadian * s;
        local = O + (r * std::cos(sense * s)) * X + (r * std::sin(sense * s)) * Y + h * Z;
        return kKvOk;
    }
    double c0 = 0.0, c1 = 0.0, d0 = 0.0, d1 = 0.0;
    if (!LinearCoefficients(radiusFunction, c0, c1) || !LinearCoefficients(rangeFunction, d0, d1) || !heightFunction)
        return kKvSevere;
    // A zero mean radius or an empty range span has no angle.
    const double mean = (c0 + c1) / 2.0;
    if (mean == 0.0 || d1 == d0)
        return kKvSevere;
    // Here the parameter is a length along a circle of the mean radius, so dividing by that radius
    // gives the angle.
    const double u = s / mean;
    double h = 0.0;
    const KvStatus status = heightFunction->Evaluate(u, h);
    if (status != kKvOk)
        return status;
    const double sense = orientation ? 1.0 : -1.0;
    // The two radius coefficients serve as the radii at the angles d0 and d1. For radii 4 and 6
    // over 0 to 10, s = 25 gives u = 5 and r = 5. Angles outside the span extrapolate.
    const double r = c0 + (u - d0) * (c1 - c0) / (d1 - d0);
    local = O + (r * std::cos(sense * u)) * X + (r * std::sin(sense * u)) * Y + h * Z;
    return kKvOk;
}

KvStatus KvgHelix::EvaluateLocalDerivatives(double s, int order, bool flag, double, bool, KvgVector3d* out) const {
    if (order > 3)
        return kKvSevere;
    constexpr double h = 1e-6;
    KvgVector3d c[4];
    // Takes order + 1 samples from s forward, so at the end of a span they reach up to 3e-6 beyond
    // it.
    for (int k = 0; k <= order; ++k) {
        const KvStatus status = EvaluateLocal(s + k * h, 0.0, flag, c[k]);
        if (status != kKvOk)
            return status;
    }
    out[0] = c[0];
    if (order >= 1)
        out[1] = (1.0 / h) * (c[1] - c[0]);
    // Reuses the first difference: for s squared at 0 the samples 0, h², 4h² give (3h - h) / h =
    // 2.
    if (order >= 2)
        out[2] = (1.0 / h) * ((1.0 / h) * (c[2] - c[1]) - out[1]);
    if (order >= 3)
        out[3] = (1.0 / (h * h * h)) * (c[3] - 3.0 * c[2] + 3.0 * c[1] - c[0]);
    return kKvOk;
}

KvStatus KvgHelix::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return AddSampledBox(*this, own, 20, 0.0, false, box);
}
KvStatus KvgHelix::SetUpFrame() {
    // The frame's own fallback gives X when the reference direction is null or runs along the axis.
    if (kind == 1)
        return frame.SetFromAxes(point, secondVector, firstVector, true);
    double t = 0.0;
    const KvStatus status = ComputeLineParameter(firstVector, secondVector, point, t);
    if (status != kKvOk)
        return status;
    // t counts in lengths of secondVector, which need not be a unit vector. An axis through the
    // origin along (0, 0, 2) and the point (3, 4, 6) give t = 3, foot (0, 0, 6) and radius 5.
    const KvgVector3d foot = firstVector + secondVector * t;
    const KvgVector3d radial = point - foot;
    startRadius = radial.Length();
    return frame.SetFromAxes(foot, radial, secondVector, true);
}
