#include "KvKernel/KvKGeom/KvgHelix.h"

#include <cmath>

KvgHelix::KvgHelix() = default;

KvgHelix::KvgHelix(const KvgHelix& other)
    : KvgCurve(other), kind(other.kind), orientation(other.orientation), point(other.point), frame(other.frame),
      startRadius(other.startRadius), firstVector(other.firstVector), secondVector(other.secondVector) {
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

KvStatus KvgHelix::EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const {
    return KvgCurve::EvaluateLocal(s, tolerance, noRangeCheck, local);
}

KvStatus KvgHelix::EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                            KvgVector3d* out) const {
    return KvgCurve::EvaluateLocalDerivatives(s, order, flag, tolerance, noRangeCheck, out);
}

KvStatus KvgHelix::GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const {
    return KvgCurve::GetLocalOrientedBox(own, box);
}

KvStatus KvgHelix::SetUpFrame() {
    if (kind == 1) {
        try {
            frame = KvgAxis2Placement(point, firstVector, secondVector);
        } catch (...) {
            return kKvException;
        }
        return kKvOk;
    }
    KvgVector3d axis = secondVector;
    if (!axis.Normalize())
        return kKvInvalidInput;
    const KvgVector3d offset = point - firstVector;
    const KvgVector3d foot = firstVector + axis * offset.Dot(axis);
    KvgVector3d radial = point - foot;
    startRadius = radial.Length();
    if (!radial.Normalize()) {
        // The start point lies on the axis: any direction across it serves as X.
        radial = axis.Cross(std::abs(axis.x) < 0.9 ? KvgVector3d{1.0, 0.0, 0.0} : KvgVector3d{0.0, 1.0, 0.0});
        static_cast<void>(radial.Normalize());
    }
    try {
        frame = KvgAxis2Placement(foot, axis, radial);
    } catch (...) {
        return kKvException;
    }
    return kKvOk;
}
