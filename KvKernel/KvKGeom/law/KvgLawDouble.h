// The base of double-valued laws.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"

class KvgLawDouble : public KvgLaw {
    KVG_LAW_CLASS_ID(KvgLaw, 19013)

public:
    KvgLawValueKind GetValueKind() const override; // double
    // Writes one double, only when Evaluate succeeds.
    KvStatus EvaluateInto(const KvgLawList& bindings, void* result) const override;
    // The value under the bindings, the variables in the list holding their values; result written on success.
    virtual KvStatus Evaluate(const KvgLawList& bindings, double& result) const = 0;

protected:
    KvgLawDouble() = default;
    KvgLawDouble(const KvgLawDouble&) = default;
};

// The law as a double law when it is one (IsKindOf 19013), else null.
const KvgLawDouble* AsDoubleLaw(const KvgLaw* law);

// The operand as a double law; KvStrongAssertFailed when it is missing or of another kind.
const KvgLawDouble& DoubleOperand(const KvgLawHandle& operand);

// Evaluates a double law with no bindings, as constant folding does.
KvStatus EvaluateUnbound(const KvgLawDouble& law, double& result);
