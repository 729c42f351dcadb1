/*
 * Implements once, for both operand families, what two-operand conditions have in common. The
 * template arguments select the tables used to check operands, while GetClassId, a virtual call,
 * selects the operator's keyword, so a concrete class adds only Clone and its evaluation.
 */
#include "KvKernel/KvKGeom/law/KvgLawBoolBinaryNode.h"

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

namespace {
// One static table per value kind, so the pointer GetOperandKinds hands out stays valid without an
// owner.
template <KvgLawValueKind kind> const KvgLawValueKind kOperandKinds[] = {kind, kind};
template <class Operand> const std::uint32_t kOperandFamilies[] = {Operand::kClassId, Operand::kClassId};
} // namespace

template <class Operand, KvgLawValueKind kind>
std::uint32_t KvgLawBoolBinaryNode<Operand, kind>::GetOperandCount() const {
    return 2;
}

template <class Operand, KvgLawValueKind kind>
const KvgLawValueKind* KvgLawBoolBinaryNode<Operand, kind>::GetOperandKinds() const {
    return kOperandKinds<kind>;
}

template <class Operand, KvgLawValueKind kind>
KvStatus KvgLawBoolBinaryNode<Operand, kind>::SetOperands(const KvgLawList& operands) {
    return TakeLawOperands(operands, kOperandFamilies<Operand>, 2, m_operands);
}

template <class Operand, KvgLawValueKind kind>
KvStatus KvgLawBoolBinaryNode<Operand, kind>::GetOperands(KvgLawList& operands) const {
    return AppendLawOperands(operands, m_operands, 2);
}

template <class Operand, KvgLawValueKind kind>
int KvgLawBoolBinaryNode<Operand, kind>::Print(std::uint32_t* column) const {
    return PrintLawInline(GetLawKeyword(GetClassId(), false), m_operands[0], m_operands[1], column);
}

template <class Operand, KvgLawValueKind kind>
KvStatus KvgLawBoolBinaryNode<Operand, kind>::Simplify(KvgLawHandle& result) const {
    KvgLawHandle results[2];
    KvStatus status = SimplifyLawOperands(m_operands, 2, results);
    if (status != kKvOk)
        return status;
    // Both results are needed to fill a new node; if either is empty the answer is empty and the
    // caller keeps using this law.
    if (!results[0] || !results[1]) {
        result.Release();
        return kKvOk;
    }
    // Clone creates the concrete class, which this template does not know. The copy's operands are
    // then replaced; this node, which other trees may share, is left as it was.
    KvgLawHandle copy(Clone());
    KvgLawBoolBinaryNode* node = static_cast<KvgLawBoolBinaryNode*>(copy.Get());
    node->m_operands[0] = results[0];
    node->m_operands[1] = results[1];
    result = copy;
    return kKvOk;
}

template <class Operand, KvgLawValueKind kind>
KvStatus KvgLawBoolBinaryNode<Operand, kind>::WriteText(KvgLawStringHelper& helper) const {
    return WriteLawInfix(helper, GetClassId(), m_operands[0], m_operands[1]);
}

// The member bodies exist only in this source, so the two instantiations the header declares
// extern must be made here; another operand family needs its own line in both places.
template class KvgLawBoolBinaryNode<KvgLawBool, kKvgLawBoolValue>;
template class KvgLawBoolBinaryNode<KvgLawDouble, kKvgLawDoubleValue>;
