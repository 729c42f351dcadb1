// The read slots of the math functions: the fields of each PRC record after its type code.
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathArctanCos1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathCombination1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFraction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathTrigonometric1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

bool KvgMathFunction1d::Read(KvgDeserialization&) {
    return false;
}

bool KvgMathFunction3d::Read(KvgDeserialization&) {
    return false;
}

bool KvgMathPolynom1d::Read(KvgDeserialization&) {
    return false;
}

bool KvgMathTrigonometric1d::Read(KvgDeserialization&) {
    return false;
}

bool KvgMathFraction1d::Read(KvgDeserialization&) {
    return false;
}

bool KvgMathArctanCos1d::Read(KvgDeserialization&) {
    return false;
}

bool KvgMathCombination1d::Read(KvgDeserialization&) {
    return false;
}

bool KvgLinearTransfo3d::Read(KvgDeserialization&) {
    return false;
}

bool KvgNonLinearTransfo3d::Read(KvgDeserialization&) {
    return false;
}
