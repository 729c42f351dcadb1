// The equation curve: each coordinate a math function of the own parameter.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction1d.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// C(t) = (X(t), Y(t), Z(t)); Z takes part only for a 3D curve that has one, else z = 0. Fields are open to the geometry
// readers that fill them.
class KvgEquationCurve : public KvgCurve {
    KVG_CLASS_ID(KvgCurve, 14314)

public:
    // The empty object the readers fill.
    KvgEquationCurve();
    // Copies the domain and owns clones of the three functions.
    KvgEquationCurve(const KvgEquationCurve& other);
    ~KvgEquationCurve() override;

    KvStatus Clone(KvgCurve** out) const override;
    // 200 without X or Y.
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Finite differences of a thousandth of the domain, backwards near its end; orders up to 2, -1 above.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;

    // The interval read from the record; it sets the step of the derivatives. Empty by default.
    KvgInterval domain{1.0, -1.0};
    KvgOwnedMathFunction1d x;
    KvgOwnedMathFunction1d y;
    KvgOwnedMathFunction1d z;
};
