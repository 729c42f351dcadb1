// The transformed curve: a shared base curve carried through a 3D math function.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction3d.h"
#include "KvKernel/base/KvgClassId.h"

#include <memory>

#include <cstdint>

// C(t) = F(B(t)), B evaluated in its own user parameters and model coordinates; no function is the identity. Fields are
// open to the geometry readers that fill them.
class KvgTransfoCurve : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14318)

public:
    // The empty object the readers fill.
    KvgTransfoCurve();
    // Shares the base curve and adopts the function; the mapping runs over the base curve's range with a = 1, b = 0.
    KvgTransfoCurve(const KvgGeometryHandle& base, KvgMathFunction3d* function);
    // Shares the base curve and owns a clone of the function.
    KvgTransfoCurve(const KvgTransfoCurve& other);
    ~KvgTransfoCurve() override;

    // The curve of the base through the function (adopted); 200 without a base curve or when nothing was made,
    // 301 when making it threw.
    static KvStatus Create(const KvgGeometryHandle& base, KvgMathFunction3d* function, KvgTransfoCurve** out);

    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    KvStatus Clone(KvgCurve** out) const override;
    // Newton inversion on this curve with the caller's tolerance; 200 without a base curve.
    KvStatus ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint, double tolerance,
                          bool noRangeCheck, bool& found, KvgCurveProjection& record, bool wrap) const override;
    // Through the function's inverse onto the base curve, else from five starts over the range.
    KvStatus ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool clamp,
                             const double* knownDistance, double tolerance, bool noRangeCheck,
                             KvgArrayOfCurveProjection& list, const double* secondTolerance = nullptr) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // The base curve's derivatives through the function's chain rule; orders above 19 answer -1.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    // The base curve's conversion, its poles mapped when the function is linear; 22 for another function.
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;

    KvgGeometryHandle baseCurve;
    std::unique_ptr<KvgMathFunction3d> function;

private:
    const KvgCurve* Base() const;
};
