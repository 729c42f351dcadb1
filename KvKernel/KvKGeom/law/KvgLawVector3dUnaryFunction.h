// The base of the laws over one vector law with a vector value.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

class KvgLawVector3dUnaryFunction : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19039)

public:
    const KvgLawHandle& GetOperand() const { return m_operand; }

    std::uint32_t GetOperandCount() const override;            // slot 5: 1
    const KvgLawValueKind* GetOperandKinds() const override;   // slot 6: vector
    KvStatus SetOperands(const KvgLawList& operands) override; // slot 7
    KvStatus GetOperands(KvgLawList& operands) const override; // slot 8
    // The class's keyword (when it has one), "(", the operand, ")".
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // slot 15
    void CollectCurves(KvgArrayOfPointer& curves) const override;  // slot 16

protected:
    KvgLawVector3dUnaryFunction() = default;
    explicit KvgLawVector3dUnaryFunction(const KvgLawHandle& operand) : m_operand(operand) {}
    KvgLawVector3dUnaryFunction(const KvgLawVector3dUnaryFunction&) = default;

    KvgLawHandle m_operand;
};
