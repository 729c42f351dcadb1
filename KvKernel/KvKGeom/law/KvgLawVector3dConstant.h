// A constant vector of a law.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3d.h"

// Holds one fixed vector as a law without operands; the constructor sets it and the methods
// declared here are const, so evaluation and cloning keep giving the same vector and deriving
// makes a separate law.
class KvgLawVector3dConstant : public KvgLawVector3d {
    KVG_LAW_CLASS_ID(KvgLawVector3d, 19030)

public:
    // Explicit, so that a plain KvgVector3d does not turn into a law unasked.
    explicit KvgLawVector3dConstant(const KvgVector3d& value) : m_value(value) {}

    // Copies the value into out and answers out.
    KvgVector3d& GetValue(KvgVector3d& out) const;

    std::uint32_t GetOperandCount() const override; // answers 0
    const KvgLawValueKind* GetOperandKinds() const override;
    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override; // (0, 0, 0)
    KvStatus WriteText(KvgLawStringHelper& helper) const override;                      // VEC(x,y,z)
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;

private:
    KvgVector3d m_value;
};
