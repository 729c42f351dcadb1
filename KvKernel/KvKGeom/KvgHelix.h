// The helix: constant pitch with a linear radius, or driven by math functions.
#pragma once

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// Kind 0 turns about the axis through firstVector along secondVector, starting at point; kind 1 is placed by
// the frame made from point (origin), firstVector (Z) and secondVector (X) and driven by its three functions. Fields
// are open to the geometry readers that fill them.
class KvgHelix : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14317)

public:
    // The empty object the readers fill.
    KvgHelix();
    // Copies the fields; kind 1 owns clones of the three functions.
    KvgHelix(const KvgHelix& other);
    ~KvgHelix() override;

    KvStatus Clone(KvgCurve** out) const override;
    // Kind 1 without polynomial radius and range functions (or with fewer than two coefficients, or a zero mean
    // radius or range span): -1.
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Forward differences of step 1e-6 for orders 1 and 2, the third forward difference for order 3; -1 above.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    // 20 samples, both ends included, not widened.
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;

    // The frame after reading: kind 0 about the axis through firstVector along secondVector, its origin the foot
    // of the start point and its X towards the start point, whose distance is the start radius; kind 1 from the
    // point (origin), firstVector (Z) and secondVector (X). Where X is null or parallel to Z it comes from the
    // frame's fallback axis (Y, or Z for a frame along Y). 20 for a null kind-0 axis direction (nothing changed),
    // 301 for a null kind-1 main direction.
    KvStatus SetUpFrame();

    // 0 constant pitch and linear radius, 1 function-driven.
    std::uint8_t kind = 0;
    // Chooses the turning sense.
    std::uint8_t orientation = 1;
    KvgVector3d point{0.0, 0.0, 0.0};
    KvgAxis2Placement frame;
    // The distance of the start point from the axis (kind 0), computed by the frame set-up.
    double startRadius = 0.0;
    KvgVector3d firstVector{0.0, 0.0, 0.0};
    KvgVector3d secondVector{0.0, 0.0, 0.0};
    // Kind 0: axial advance and radius change per unit of the own parameter.
    double heightPerRadian = 0.0;
    double radiusPerRadian = 0.0;
    // Kind 1: radius, height and range functions, then four stored values.
    KvgOwnedMathFunction1d radiusFunction;
    KvgOwnedMathFunction1d heightFunction;
    KvgOwnedMathFunction1d rangeFunction;
    double values[4] = {0.0, 0.0, 0.0, 0.0};
};
