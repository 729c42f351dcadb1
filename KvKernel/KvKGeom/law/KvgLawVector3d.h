// The base of vector-valued laws.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvgLawVector3d : public KvgLaw {
    KVG_LAW_CLASS_ID(KvgLaw, 19029)

public:
    KvgLawValueKind GetValueKind() const override; // vector
    // Writes three doubles, only when Evaluate succeeds.
    KvStatus EvaluateInto(const KvgLawList& bindings, void* result) const override;
    virtual KvStatus Evaluate(const KvgLawList& bindings, KvgVector3d& result) const = 0;

protected:
    KvgLawVector3d() = default;
    KvgLawVector3d(const KvgLawVector3d&) = default;
};

// Evaluates a vector law with no bindings, as constant folding does.
KvStatus EvaluateUnbound(const KvgLawVector3d& law, KvgVector3d& result);

// The operand as a vector law; KvStrongAssertFailed when it is missing or of another kind.
const KvgLawVector3d& VectorOperand(const KvgLawHandle& operand);

// True when the law is a vector constant whose three components compare equal to 0.0 (-0.0 included, NaN not).
bool IsZeroVectorConstant(const KvgLawHandle& law);

// What the simplification of a law over two vector operands leads to, before its own rules.
enum class KvgVectorPairForm {
    kFold,      // both forms are vector constants: the law folds into a constant of its own value
    kUnchanged, // neither operand gave a result
    kRebuild,   // a new law of the same class over the forms
};

// Simplifies both operands in order into forms (each operand's result, or the operand itself); the first failure.
KvStatus SimplifyVectorPair(const KvgLawHandle operands[2], KvgLawHandle forms[2], KvgVectorPairForm& form);

// The start of a printed vector: "Vector3d(", the column advanced by its 9 characters; answers the column that the
// following components line up with.
std::uint32_t PrintVectorOpening(std::uint32_t* column);
// Between two printed components: ",", and in tree mode a line break indented to the opening's column.
void PrintVectorSeparator(std::uint32_t* column, std::uint32_t start);
