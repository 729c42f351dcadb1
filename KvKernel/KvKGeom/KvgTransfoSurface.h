// The surface through a 3D math function: a shared base surface mapped by a function.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction3d.h"
#include "KvKernel/base/KvgClassId.h"

#include <memory>

#include <cstdint>

// S(u, v) = F(B(u, v)); no function is the identity. Fields are open to the geometry readers that fill them.
class KvgTransfoSurface : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15049)

public:
    // The empty object the readers fill.
    KvgTransfoSurface();
    ~KvgTransfoSurface() override;

    KvgGeometryHandle baseSurface;
    std::unique_ptr<KvgMathFunction3d> function;
};
