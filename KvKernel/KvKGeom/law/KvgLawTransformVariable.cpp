/*
 * Implements the transform law whose 13 numbers are each a double law. Evaluating, deriving,
 * simplifying and writing go through the laws in index order and stop at the first failure, while
 * the flags are carried along unchanged. Simplify is the way from here to the constant transform,
 * once every law has become a number.
 */
#include "KvKernel/KvKGeom/law/KvgLawTransformVariable.h"

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawTransformConstant.h"

#include <algorithm>

namespace {
const KvgLawValueKind kOperandKinds[13] = {
    kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue,
    kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue,
    kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue};
} // namespace

KvgLawTransformVariable::KvgLawTransformVariable() = default;

KvgLawTransformVariable::KvgLawTransformVariable(const KvgLawHandle laws[13], const std::uint8_t flags[3]) {
    std::copy(laws, laws + 13, m_laws);
    std::copy(flags, flags + 3, m_flags);
}

std::uint32_t KvgLawTransformVariable::GetOperandCount() const {
    return 13;
}

const KvgLawValueKind* KvgLawTransformVariable::GetOperandKinds() const {
    return kOperandKinds;
}

// Operands beyond the thirteenth are ignored and the flags stay as they are. With only five
// operands, laws 0 to 4 are already replaced when the call is refused.
KvStatus KvgLawTransformVariable::SetOperands(const KvgLawList& operands) {
    KvgLawListNode* node = operands.GetHead();
    for (int i = 0; i < 13; ++i, node = node->GetNext()) {
        if (!node)
            return kKvgLawRefused;
        KvgLaw* law = AsLaw(node->GetObject().Get());
        KV_STRONG_ASSERT(law);
        if (!law->IsKindOf(KvgLawDouble::kClassId))
            return kKvgLawRefused;
        m_laws[i] = law;
    }
    return kKvOk;
}

KvStatus KvgLawTransformVariable::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, m_laws, 13);
}

// Copies the handles, not the laws behind them, so the clone refers to the same 13 law objects.
KvgLaw* KvgLawTransformVariable::Clone() const {
    return new KvgLawTransformVariable(m_laws, m_flags);
}

int KvgLawTransformVariable::Print(std::uint32_t* column) const {
    // Items print flat even in tree mode; only the blocks around them are indented.
    return PrintLawTransform(column, [this](int i) { m_laws[i]->Print(nullptr); });
}

KvStatus KvgLawTransformVariable::Derive(const KvgLawHandle& variable, KvgLawHandle& result) const {
    KvgLawHandle d[13];
    KvStatus status = DeriveLawOperands(variable, m_laws, 13, d);
    if (status != kKvOk)
        return status;
    result = new KvgLawTransformVariable(d, m_flags);
    return kKvOk;
}

// An empty result tells the caller that nothing changed.
KvStatus KvgLawTransformVariable::Simplify(KvgLawHandle& result) const {
    KvgLawHandle results[13], forms[13];
    KvStatus status = SimplifyLawOperands(m_laws, 13, results);
    if (status != kKvOk)
        return status;
    double values[13] = {};
    bool constant = true, changed = false;
    for (int i = 0; i < 13; ++i) {
        changed = changed || results[i];
        // An empty entry means the law has no simpler form, so the law itself stands in.
        forms[i] = results[i] ? results[i] : m_laws[i];
        constant = GetDoubleConstantValue(forms[i].Get(), values[i]) && constant;
    }
    // Tested before the unchanged case: 13 laws that are already constants give no results of
    // their own, yet must still fold into one constant transform. The values count only here,
    // where all 13 were read.
    if (constant)
        result = new KvgLawTransformConstant(values, m_flags);
    else if (!changed)
        result.Release();
    else
        result = new KvgLawTransformVariable(forms, m_flags);
    return kKvOk;
}

KvStatus KvgLawTransformVariable::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawTransform(helper, m_flags, [&](int i) {
        // A default constructed transform has null laws. The cast gives both returns of the lambda
        // the same type.
        if (!m_laws[i])
            return static_cast<KvStatus>(kKvNullPointer);
        return m_laws[i]->WriteText(helper);
    });
}

// Numbers are written as they come and flags only at the end: if law 5 fails, numbers 0 to 4 are
// overwritten and the flags are untouched.
KvStatus KvgLawTransformVariable::Evaluate(const KvgLawList& bindings, double numbers[13],
                                           std::uint8_t flags[3]) const {
    for (int i = 0; i < 13; ++i) {
        KvStatus status = DoubleOperand(m_laws[i]).Evaluate(bindings, numbers[i]);
        if (status != kKvOk)
            return status;
    }
    std::copy(m_flags, m_flags + 3, flags);
    return kKvOk;
}

KvStatus KvgLawTransformVariable::DuplicateTransform(KvgLawTransform*& out) const {
    out = new KvgLawTransformVariable(m_laws, m_flags);
    return kKvOk;
}

// Puts new constants into the handles instead of altering the old laws, so clones that refer to
// those laws keep their translation.
KvStatus KvgLawTransformVariable::RemoveTranslation() {
    for (int i = 9; i < 12; ++i)
        m_laws[i] = new KvgLawDoubleConstant(0.0);
    return kKvOk;
}
