// A boolean constant of a law: TRUE or FALSE.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawBool.h"

#include <cstdint>

// Holds its truth value as exactly 0 or 1: the constructor turns a value such as 7 into 1, so
// GetValue and Evaluate can return the byte unchanged. There is no setter, which lets several
// trees share one constant.
class KvgLawBoolConstant : public KvgLawBool {
    KVG_LAW_CLASS_ID(KvgLawBool, 19002)

public:
    explicit KvgLawBoolConstant(std::uint8_t value) : m_value(value ? 1 : 0) {}

    std::uint8_t GetValue() const { return m_value; }

    std::uint32_t GetOperandCount() const override; // answers 0
    const KvgLawValueKind* GetOperandKinds() const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    KvStatus Evaluate(const KvgLawList& bindings, std::uint8_t& result) const override;

private:
    std::uint8_t m_value;
};
