// A transform law of fixed numbers and flags.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawTransform.h"

class KvgLawTransformConstant : public KvgLawTransform {
    KVG_LAW_CLASS_ID(KvgLawTransform, 19047)

public:
    // The identity: unit axes, no translation, scale 1, flags 0.
    KvgLawTransformConstant();
    KvgLawTransformConstant(const double numbers[13], const std::uint8_t flags[3]);

    const KvgLawTransformValue& GetValue() const { return m_value; }

    std::uint32_t GetOperandCount() const override;          // answers 13
    const KvgLawValueKind* GetOperandKinds() const override; // 13 times 4
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    // All 13 numbers 0.0, flags (0, 0, this law's third).
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double numbers[13], std::uint8_t flags[3]) const override;
    KvStatus DuplicateTransform(KvgLawTransform*& out) const override;
    KvStatus RemoveTranslation() override;

private:
    KvgLawTransformValue m_value;
};
