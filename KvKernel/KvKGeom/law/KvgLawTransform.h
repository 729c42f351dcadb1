// The base of transform-valued laws: three axes, a translation and a scale, with three flags.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"

#include <cstdint>
#include <functional>

// Numbers 0-2, 3-5 and 6-8 are the axes, 9-11 the translation, 12 the scale. The second flag reverses the third
// axis when the transform is applied; the first and third are carried with the value only.
struct KvgLawTransformValue {
    double numbers[13];
    std::uint8_t flags[3];
};

class KvgLawTransform : public KvgLaw {
    KVG_LAW_CLASS_ID(KvgLaw, 19045)

public:
    KvgLawValueKind GetValueKind() const override; // transform
    // Transforms evaluate only through their own Evaluate: -1.
    KvStatus EvaluateInto(const KvgLawList& bindings, void* result) const override;
    // Writes the 13 numbers and the 3 flags; a failing law leaves the numbers before it written.
    virtual KvStatus Evaluate(const KvgLawList& bindings, double numbers[13], std::uint8_t flags[3]) const = 0; // 18
    // A new transform of the same class and content, count 0, which the caller takes over.
    virtual KvStatus DuplicateTransform(KvgLawTransform*& out) const = 0;
    // Zeroes the translation.
    virtual KvStatus RemoveTranslation() = 0;

protected:
    KvgLawTransform() = default;
    KvgLawTransform(const KvgLawTransform&) = default;
};

// The operand as a transform law; KvStrongAssertFailed when it is missing or of another kind.
const KvgLawTransform& TransformOperand(const KvgLawHandle& operand);

// The debug print shared by both transform laws, item i printing number i: flat "Trans(" ... ")", or with a
// column the matrix, translation and scale blocks indented under it (the column is not changed).
int PrintLawTransform(std::uint32_t* column, const std::function<void(int)>& printItem);

// Writes "TRANSFORM(", each item followed by ",", the three flags as TRUE or FALSE, ")"; the first failing item's
// status at once.
KvStatus WriteLawTransform(KvgLawStringHelper& helper, const std::uint8_t flags[3],
                           const std::function<KvStatus(int)>& writeItem);
