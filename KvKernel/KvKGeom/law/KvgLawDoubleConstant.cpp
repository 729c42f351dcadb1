/*
 * Forms the leaf of a law tree: it has no operands, ignores the variable and the bindings, and its
 * derivation and evaluation cannot fail. GetDoubleConstantValue lets the operators recognise it
 * when they fold or look for 0 and 1.
 */
#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

namespace {
// One kKvgLawNoOperand entry, so that a count of 0 still comes with an array.
const KvgLawValueKind kNoOperands[] = {kKvgLawNoOperand};
} // namespace

std::uint32_t KvgLawDoubleConstant::GetOperandCount() const {
    return 0;
}

const KvgLawValueKind* KvgLawDoubleConstant::GetOperandKinds() const {
    return kNoOperands;
}

KvgLaw* KvgLawDoubleConstant::Clone() const {
    return new KvgLawDoubleConstant(m_value);
}

int KvgLawDoubleConstant::Print(std::uint32_t* column) const {
    // "%g" keeps six significant digits: 0.123456789 prints as 0.123457.
    return PrintLawText(column, "%g", m_value);
}

KvStatus KvgLawDoubleConstant::Derive(const KvgLawHandle&, KvgLawHandle& result) const {
    result = new KvgLawDoubleConstant(0.0);
    return kKvOk;
}

KvStatus KvgLawDoubleConstant::WriteText(KvgLawStringHelper& helper) const {
    helper.AppendNumber(m_value);
    return kKvOk;
}

KvStatus KvgLawDoubleConstant::Evaluate(const KvgLawList&, double& result) const {
    result = m_value;
    return kKvOk;
}

bool GetDoubleConstantValue(const KvgLaw* law, double& value) {
    // On false the value stays untouched, so callers must test the answer first.
    if (!law || !law->IsKindOf(KvgLawDoubleConstant::kClassId))
        return false;
    value = static_cast<const KvgLawDoubleConstant*>(law)->GetValue();
    return true;
}
