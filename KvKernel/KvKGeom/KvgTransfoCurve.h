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
    ~KvgTransfoCurve() override;

    KvgGeometryHandle baseCurve;
    std::unique_ptr<KvgMathFunction3d> function;
};
