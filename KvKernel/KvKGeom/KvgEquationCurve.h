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
    ~KvgEquationCurve() override;

    // The interval read from the record; it sets the step of the derivatives. Empty by default.
    KvgInterval domain{1.0, -1.0};
    KvgOwnedMathFunction1d x;
    KvgOwnedMathFunction1d y;
    KvgOwnedMathFunction1d z;
};
