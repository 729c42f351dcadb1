// A vector law of three double laws: VEC(x, y, z).
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

class KvgLawVector3dCoords : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19031)

public:
    KvgLawVector3dCoords() = default;
    KvgLawVector3dCoords(const KvgLawHandle& x, const KvgLawHandle& y, const KvgLawHandle& z) : m_operands{x, y, z} {}

    const KvgLawHandle& GetOperand(int index) const { return m_operands[index < 0 ? 0 : index > 2 ? 2 : index]; }

    std::uint32_t GetOperandCount() const override;          // answers 3
    const KvgLawValueKind* GetOperandKinds() const override; // three doubles
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    // VEC(x,y,z); a failing component is written as far as it goes and the writing goes on (status 0); a missing
    // one gives 200.
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    // Passed on to x, y and z: a component may hold a dot product of curve laws.
    void CollectCurves(KvgArrayOfPointer& curves) const override;
    // The components in order, each written as it comes; the first failure leaves the later ones unwritten.
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;

private:
    KvgLawHandle m_operands[3];
};
