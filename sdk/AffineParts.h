// The parts of an affine matrix's polar decomposition.
#pragma once

#include "sdk/J5Export.h"
#include "sdk/Point3d.h"
#include "sdk/Quat.h"

struct J5_EXPORT AFFINEPARTS {
    POINT3D t;      // translation
    QUAT q;         // essential rotation
    QUAT u;         // stretch rotation
    POINT3D k;      // stretch factors
    float f = 1.0f; // sign of the determinant
};
