// A double constant of a law.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"

class KvgLawDoubleConstant : public KvgLawDouble {
    KVG_LAW_CLASS_ID(KvgLawDouble, 19014)

public:
    explicit KvgLawDoubleConstant(double value) : m_value(value) {}

    double GetValue() const { return m_value; }

    std::uint32_t GetOperandCount() const override; // answers 0
    const KvgLawValueKind* GetOperandKinds() const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;                                    // "%g"
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override; // 0.0
    KvStatus WriteText(KvgLawStringHelper& helper) const override;                      // "%.15g"
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;

private:
    double m_value;
};

// The constant's value when the law is a double constant: true; else false.
bool GetDoubleConstantValue(const KvgLaw* law, double& value);
