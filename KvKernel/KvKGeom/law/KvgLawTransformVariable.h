// A transform law of 13 double laws and three flags: TRANSFORM(...).
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawTransform.h"

class KvgLawTransformVariable : public KvgLawTransform {
    KVG_LAW_CLASS_ID(KvgLawTransform, 19046)

public:
    // Null laws and flags 0.
    KvgLawTransformVariable();
    KvgLawTransformVariable(const KvgLawHandle laws[13], const std::uint8_t flags[3]);

    const KvgLawHandle& GetLaw(int index) const { return m_laws[index < 0 ? 0 : index > 12 ? 12 : index]; }
    const std::uint8_t* GetFlags() const { return m_flags; }

    std::uint32_t GetOperandCount() const override;          // answers 13
    const KvgLawValueKind* GetOperandKinds() const override; // 13 doubles
    // Reads 13 double laws in order, each replacing its law at once; -1 at the first missing or other one.
    KvStatus SetOperands(const KvgLawList& operands) override;
    KvStatus GetOperands(KvgLawList& operands) const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    // A constant transform when all 13 simplify to numbers.
    KvStatus Simplify(KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double numbers[13], std::uint8_t flags[3]) const override;
    KvStatus DuplicateTransform(KvgLawTransform*& out) const override;
    KvStatus RemoveTranslation() override;

private:
    KvgLawHandle m_laws[13];
    std::uint8_t m_flags[3] = {0, 0, 0};
};
