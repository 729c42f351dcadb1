// The base of the laws over one vector law with a vector value.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

class KvgLawVector3dUnaryFunction : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19039)

public:
    const KvgLawHandle& GetOperand() const { return m_operand; }

    std::uint32_t GetOperandCount() const override;          // answers 1
    const KvgLawValueKind* GetOperandKinds() const override; // vector
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    // The class's keyword (when it has one), "(", the operand, ")".
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    void CollectCurves(KvgArrayOfPointer& curves) const override;

protected:
    KvgLawVector3dUnaryFunction() = default;
    explicit KvgLawVector3dUnaryFunction(const KvgLawHandle& operand) : m_operand(operand) {}
    KvgLawVector3dUnaryFunction(const KvgLawVector3dUnaryFunction&) = default;

    KvgLawHandle m_operand;
};
