#include "KvKernel/KvKGeom/mathfunction/KvgMathFunctionFactory.h"

#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"

bool ReadMathFunction(KvgDeserialization&, std::uint32_t, KvgCountedObjectWithType*& out) {
    out = nullptr;
    return false;
}
