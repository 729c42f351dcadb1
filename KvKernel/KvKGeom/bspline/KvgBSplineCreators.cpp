#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"

namespace {

// Poles within this distance of the first make a point curve when the build fails.
constexpr double kSamePoleDistance = 1e-12;

KvStatus MakeSegment(const KvgVector3d& p0, const KvgVector3d& p1, unsigned int dimension, bool fallBack,
                     KvgBSplineCurve** out);

// CreateBSplineCurve; the point-curve fallback itself does not fall back again (poles the library refuses even
// as a point, such as NaN, would otherwise recurse without end).
KvStatus MakeCurve(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights, const KvgArrayOfDouble& knots,
                   const KvgArrayOfUInt& mults, unsigned int degree, unsigned int dimension, const bool* periodic,
                   bool fallBack, KvgBSplineCurve** out) {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    // Without poles there is neither a curve nor a point to fall back on.
    if (poles.IsEmpty())
        return kKvInvalidInput;
    KvgBSplineCurve* curve = nullptr;
    const KvStatus allocated = CallGuarded([&]() -> KvStatus {
        curve = new KvgBSplineCurve();
        return curve ? kKvOk : kKvNullPointer;
    });
    if (allocated != kKvOk)
        return allocated;
    if (curve->Build(poles, weights, knots, mults, degree, dimension, periodic) == kKvOk) {
        *out = curve;
        return kKvOk;
    }
    delete curve;
    if (!fallBack)
        return kKvSevere;
    const KvgVector3d& first = poles[0];
    for (const KvgVector3d& pole : poles) {
        if ((pole - first).Length() > kSamePoleDistance)
            return kKvSevere;
    }
    return MakeSegment(first, first, 3, false, out);
}

KvStatus MakeSegment(const KvgVector3d& p0, const KvgVector3d& p1, unsigned int dimension, bool fallBack,
                     KvgBSplineCurve** out) {
    KvgArrayOfVector3d poles;
    poles.Append(p0);
    poles.Append(p1);
    KvgArrayOfDouble knots;
    knots.Append(0.0);
    knots.Append(1.0);
    KvgArrayOfUInt mults;
    mults.Append(2);
    mults.Append(2);
    return MakeCurve(poles, nullptr, knots, mults, 1, dimension, nullptr, fallBack, out);
}

} // namespace

KvStatus CreateBSplineCurve(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                            const KvgArrayOfDouble& knots, const KvgArrayOfUInt& mults, unsigned int degree,
                            unsigned int dimension, const bool* periodic, KvgBSplineCurve** out) {
    return MakeCurve(poles, weights, knots, mults, degree, dimension, periodic, true, out);
}

KvStatus CreateBSplineSegment(const KvgVector3d& p0, const KvgVector3d& p1, unsigned int dimension,
                              KvgBSplineCurve** out) {
    return MakeSegment(p0, p1, dimension, true, out);
}

KvStatus CreateBSplinePoint(const KvgVector3d& p, unsigned int dimension, KvgBSplineCurve** out) {
    return CreateBSplineSegment(p, p, dimension, out);
}
