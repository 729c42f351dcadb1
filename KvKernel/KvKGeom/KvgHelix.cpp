#include "KvKernel/KvKGeom/KvgHelix.h"

#include <cmath>

KvgHelix::KvgHelix() = default;

KvgHelix::~KvgHelix() = default;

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
