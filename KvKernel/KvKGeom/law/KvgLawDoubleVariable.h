// A named double variable of a law, bound by being in the evaluation's bindings list.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawDouble.h"

// A variable is the object itself: two variables of one name are two variables. Its value is set by whoever
// binds it and persists until set again; it evaluates to that value only when the bindings list holds it.
class KvgLawDoubleVariable : public KvgLawDouble {
    KVG_LAW_CLASS_ID(KvgLawDouble, 19015)

public:
    KvgLawDoubleVariable() = default;
    // A copy has the same value and its own copy of the name.
    KvgLawDoubleVariable(const KvgLawDoubleVariable& other);
    KvgLawDoubleVariable& operator=(const KvgLawDoubleVariable&) = delete;
    ~KvgLawDoubleVariable() override;

    // Stores a copy of the 8-bit (UTF-8) text, freeing the previous name; null leaves the variable nameless.
    void SetName(const char* name);
    const char* GetName() const { return m_name; }
    void SetValue(double value) { m_value = value; }
    double GetValue() const { return m_value; }

    std::uint32_t GetOperandCount() const override; // answers 0
    const KvgLawValueKind* GetOperandKinds() const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override; // itself
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override;

private:
    double m_value = 0.0;
    char* m_name = nullptr;
};
