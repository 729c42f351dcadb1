// A vector law: the opposite of a vector law, which only simplification makes.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLawVector3dUnaryFunction.h"

class KvgLawVector3dOpp : public KvgLawVector3dUnaryFunction {
    KVG_LAW_CLASS_ID(KvgLawVector3dUnaryFunction, 19040)

public:
    explicit KvgLawVector3dOpp(const KvgLawHandle& operand) : KvgLawVector3dUnaryFunction(operand) {}

    KvgLaw* Clone() const override;
    int Print(std::uint32_t* column) const override;
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override;
    KvStatus Simplify(KvgLawHandle& result) const override;
    // SUBST(VEC(0,0,0),a): the language has no vector negation, and this text reads back as an equal law.
    KvStatus WriteText(KvgLawStringHelper& helper) const override;
    // The operand written straight into the result, each component's sign then flipped (0 becomes -0).
    KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const override;
};
