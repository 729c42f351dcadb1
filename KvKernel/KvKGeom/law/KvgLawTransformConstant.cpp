/*
 * Implements the transform law whose content is plain numbers, so evaluating, copying and writing
 * it are straight copies that need no bindings and cannot fail on an operand. Every new law made
 * here gets its own copy of the numbers. RemoveTranslation is the one method that changes the
 * object in place.
 */
#include "KvKernel/KvKGeom/law/KvgLawTransformConstant.h"

#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

#include <algorithm>

namespace {
// The count is 13 like that of the variable transform, but no position holds an operand law.
const KvgLawValueKind kOperandKinds[13] = {kKvgLawNoOperand, kKvgLawNoOperand, kKvgLawNoOperand, kKvgLawNoOperand,
                                           kKvgLawNoOperand, kKvgLawNoOperand, kKvgLawNoOperand, kKvgLawNoOperand,
                                           kKvgLawNoOperand, kKvgLawNoOperand, kKvgLawNoOperand, kKvgLawNoOperand,
                                           kKvgLawNoOperand};
} // namespace

// Numbers 0, 4 and 8 are the diagonal of the axes and number 12 is the scale.
KvgLawTransformConstant::KvgLawTransformConstant()
    : m_value{{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}, {0, 0, 0}} {}

KvgLawTransformConstant::KvgLawTransformConstant(const double numbers[13], const std::uint8_t flags[3]) {
    std::copy(numbers, numbers + 13, m_value.numbers);
    std::copy(flags, flags + 3, m_value.flags);
}

std::uint32_t KvgLawTransformConstant::GetOperandCount() const {
    return 13;
}

const KvgLawValueKind* KvgLawTransformConstant::GetOperandKinds() const {
    return kOperandKinds;
}

KvgLaw* KvgLawTransformConstant::Clone() const {
    return new KvgLawTransformConstant(m_value.numbers, m_value.flags);
}

int KvgLawTransformConstant::Print(std::uint32_t* column) const {
    // "%g" shows six significant digits, so 1.23456789 prints as 1.23457; WriteText keeps fifteen.
    return PrintLawTransform(column, [this](int i) { PrintLawText(nullptr, "%g", m_value.numbers[i]); });
}

// The derivative of fixed numbers is zero throughout, so axes and scale vanish too and the result
// is not the identity. The variable does not matter.
KvStatus KvgLawTransformConstant::Derive(const KvgLawHandle&, KvgLawHandle& result) const {
    const double zeros[13] = {};
    const std::uint8_t flags[3] = {0, 0, m_value.flags[2]};
    result = new KvgLawTransformConstant(zeros, flags);
    return kKvOk;
}

KvStatus KvgLawTransformConstant::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawTransform(helper, m_value.flags, [&](int i) {
        helper.AppendNumber(m_value.numbers[i]);
        return kKvOk;
    });
}

KvStatus KvgLawTransformConstant::Evaluate(const KvgLawList&, double numbers[13], std::uint8_t flags[3]) const {
    std::copy(m_value.numbers, m_value.numbers + 13, numbers);
    std::copy(m_value.flags, m_value.flags + 3, flags);
    return kKvOk;
}

KvStatus KvgLawTransformConstant::DuplicateTransform(KvgLawTransform*& out) const {
    out = new KvgLawTransformConstant(m_value.numbers, m_value.flags);
    return kKvOk;
}

// Every holder of this object sees the change; a caller that needs the old translation duplicates
// the law first.
KvStatus KvgLawTransformConstant::RemoveTranslation() {
    m_value.numbers[9] = m_value.numbers[10] = m_value.numbers[11] = 0.0;
    return kKvOk;
}
