/*
 * Supplies the base answers for maps of 3D space: cloning and the evaluations fail with -1 and
 * leave their outputs untouched, so a derived map must override what its holders call.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunction3d.h"

std::uint32_t KvgMathFunction3d::GetClassId() const {
    return kClassId;
}

bool KvgMathFunction3d::IsKindOf(std::uint32_t classId) const {
    // Matches the base id alone; this method consults no derived class id.
    return classId == kClassId;
}

KvStatus KvgMathFunction3d::Clone(KvgMathFunction3d*&) const {
    return 0xFFFFFFFFu;
}

KvStatus KvgMathFunction3d::Evaluate(const KvgVector3d&, KvgVector3d&) const {
    return 0xFFFFFFFFu;
}

KvStatus KvgMathFunction3d::EvaluatePartials(int, const KvgVector3d*, KvgVector3d*) const {
    return 0xFFFFFFFFu;
}

KvStatus KvgMathFunction3d::EvaluateDerivatives(int, const KvgVector3d*, KvgVector3d*) const {
    return 0xFFFFFFFFu;
}

bool KvgMathFunction3d::ReservedQuery1() const {
    return false;
}

bool KvgMathFunction3d::ReservedQuery2() const {
    return false;
}
