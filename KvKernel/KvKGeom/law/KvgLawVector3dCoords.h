// A vector law of three double laws: VEC(x, y, z).
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

class KvgLawVector3dCoords : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19031)

public:
    KvgLawVector3dCoords() = default;
    KvgLawVector3dCoords(const KvgLawHandle& x, const KvgLawHandle& y, const KvgLawHandle& z) : m_operands{x, y, z} {}

    const KvgLawHandle& GetOperand(int index) const { return m_operands[index < 0 ? 0 : index > 2 ? 2 : index]; }

    std::uint32_t GetOperandCount() const override;                                     // slot 5: 3
    const KvgLawValueKind* GetOperandKinds() const override;                            // slot 6: three doubles
    KvStatus SetOperands(const KvgLawList& operands) override;                          // slot 7
    KvStatus GetOperands(KvgLawList& operands) const override;                          // slot 8
    KvgLaw* Clone() const override;                                                     // slot 9
    int Print(std::uint32_t* column) const override;                                    // slot 10
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override; // slot 11
    KvStatus Simplify(KvgLawHandle& result) const override;                             // slot 12
    // VEC(x,y,z); a failing component is written as far as it goes and the writing goes on (status 0); a missing
    // one gives 200.
    KvStatus WriteText(KvgLawStringHelper& helper) const override; // slot 15
    // Passed on to x, y and z: a component may hold a dot product of curve laws.
    void CollectCurves(KvgArrayOfPointer& curves) const override; // slot 16
    // The components in order, each written as it comes; the first failure leaves the later ones unwritten.
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override; // slot 18

private:
    KvgLawHandle m_operands[3];
};
