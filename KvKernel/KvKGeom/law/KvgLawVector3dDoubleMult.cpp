/*
 * Scales a vector law by a double law. The operands may arrive in either order but are stored by
 * role, so the other methods need not ask which is which. Deriving and simplifying treat both
 * operands first and then build new laws from them.
 */
#include "KvKernel/KvKGeom/law/KvgLawVector3dDoubleMult.h"

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dAdd.h"

namespace {
const KvgLawValueKind kOperandKinds[] = {kKvgLawVectorValue, kKvgLawDoubleValue};
// The two orders that SetOperands accepts, tried in this sequence.
const std::uint32_t kVectorThenFactor[] = {KvgLawVector3d::kClassId, KvgLawDouble::kClassId};
const std::uint32_t kFactorThenVector[] = {KvgLawDouble::kClassId, KvgLawVector3d::kClassId};
} // namespace

std::uint32_t KvgLawVector3dDoubleMult::GetOperandCount() const {
    return 2;
}

const KvgLawValueKind* KvgLawVector3dDoubleMult::GetOperandKinds() const {
    return kOperandKinds;
}

KvStatus KvgLawVector3dDoubleMult::SetOperands(const KvgLawList& operands) {
    // The laws are taken into locals first, so a failed attempt leaves the stored operands alone.
    // A factor followed by a vector fails the first attempt, passes the second and is stored
    // swapped. When both fail the answer is kKvgLawRefused, whatever status the helper gave.
    KvgLawHandle taken[2];
    if (TakeLawOperands(operands, kVectorThenFactor, 2, taken) == kKvOk) {
        m_vector = taken[0];
        m_factor = taken[1];
        return kKvOk;
    }
    if (TakeLawOperands(operands, kFactorThenVector, 2, taken) == kKvOk) {
        m_vector = taken[1];
        m_factor = taken[0];
        return kKvOk;
    }
    return kKvgLawRefused;
}

KvStatus KvgLawVector3dDoubleMult::GetOperands(KvgLawList& operands) const {
    // Vector first, to match kOperandKinds, even if the operands were set the other way round.
    operands.Append(m_vector);
    operands.Append(m_factor);
    return kKvOk;
}

KvgLaw* KvgLawVector3dDoubleMult::Clone() const {
    return new KvgLawVector3dDoubleMult(m_vector, m_factor);
}

int KvgLawVector3dDoubleMult::Print(std::uint32_t* column) const {
    return PrintLawBinary("*", m_vector, m_factor, column);
}

KvStatus KvgLawVector3dDoubleMult::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle vectorDerivative, factorDerivative;
    KvStatus status = m_vector->Derive(variable, vectorDerivative);
    if (status != kKvOk)
        return status;
    status = m_factor->Derive(variable, factorDerivative);
    if (status != kKvOk)
        return status;
    // The product rule: (v * s)' = v' * s + v * s'. Each term is itself a scaled vector, so a
    // vector sum joins them.
    KvgLawHandle left(new KvgLawVector3dDoubleMult(vectorDerivative, m_factor));
    KvgLawHandle right(new KvgLawVector3dDoubleMult(m_vector, factorDerivative));
    result = new KvgLawVector3dAdd(left, right);
    return kKvOk;
}

KvStatus KvgLawVector3dDoubleMult::Simplify(KvgLawHandle& result) const {
    KvgLawHandle vector, factor;
    KvStatus status = m_vector->Simplify(vector);
    if (status != kKvOk)
        return status;
    status = m_factor->Simplify(factor);
    if (status != kKvOk)
        return status;
    // One simplified operand is enough for a new law, and the other is then used as it stands.
    // Since nothing is written otherwise, a caller that detects a change by looking at the handle
    // must pass in an empty one.
    if (vector || factor)
        result = new KvgLawVector3dDoubleMult(vector ? vector : m_vector, factor ? factor : m_factor);
    return kKvOk;
}

KvStatus KvgLawVector3dDoubleMult::WriteText(KvgLawStringHelper& helper) const {
    // The helpers read an array, so the two members are lined up here in the order in which they
    // are written.
    const KvgLawHandle operands[2] = {m_vector, m_factor};
    return WriteLawCall(helper, kClassId, operands, 2);
}

void KvgLawVector3dDoubleMult::CollectCurves(KvgArrayOfPointer& curves) const {
    const KvgLawHandle operands[2] = {m_vector, m_factor};
    CollectLawCurves(curves, operands, 2);
}

KvStatus KvgLawVector3dDoubleMult::Evaluate(const KvgLawList& bindings, KvgVector3d& result) const {
    KvgVector3d v;
    KvStatus status = VectorOperand(m_vector).Evaluate(bindings, v);
    if (status != kKvOk)
        return status;
    double s = 0.0;
    status = DoubleOperand(m_factor).Evaluate(bindings, s);
    if (status != kKvOk)
        return status;
    // With s = 2 and v = (1, 2, 3) the result is (2, 4, 6); it is written only after both operands
    // have succeeded.
    result = KvgVector3d{s * v.x, s * v.y, s * v.z};
    return kKvOk;
}
