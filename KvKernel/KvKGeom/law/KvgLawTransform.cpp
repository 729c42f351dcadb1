/*
 * Holds what the transform laws share: the refusal of untyped evaluation, the checked cast of an
 * operand, and the debug print and text form of 13 numbers. Print and text form fix the layout
 * only and call back for each number in ascending order, so a law supplies just the way one item
 * is written.
 */
#include "KvKernel/KvKGeom/law/KvgLawTransform.h"

#include "KvKernel/KvKGeom/law/KvgLawBoolConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawForms.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

KvgLawValueKind KvgLawTransform::GetValueKind() const {
    return kKvgLawTransformValue;
}

KvStatus KvgLawTransform::EvaluateInto(const KvgLawList&, void*) const {
    return kKvgLawRefused;
}

const KvgLawTransform& TransformOperand(const KvgLawHandle& operand) {
    // The null test must come first, and the cast below relies on the kind test.
    KV_STRONG_ASSERT(operand && operand->IsKindOf(KvgLawTransform::kClassId));
    return static_cast<const KvgLawTransform&>(*operand);
}

int PrintLawTransform(std::uint32_t* column, const std::function<void(int)>& printItem) {
    if (!column) {
        PrintLawText(nullptr, "Trans(");
        for (int i = 0; i < 13; ++i) {
            if (i > 0)
                PrintLawText(nullptr, ",");
            printItem(i);
        }
        return PrintLawText(nullptr, ")");
    }
    // The column is only read: every print below passes null and spells out its own indentation.
    const int c = static_cast<int>(*column);
    PrintLawText(nullptr, "TRANSFO(");
    PrintLawText(nullptr, "MATRICE(");
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < 3; ++i) {
            if (i > 0)
                PrintLawText(nullptr, ",");
            printItem(3 * row + i);
        }
        // The empty precision prints no characters, so the width alone yields the spaces.
        // "TRANSFO(" and "MATRICE(" take 8 characters each, hence 16: from column 4 the next row
        // starts after 20 spaces, under the first number.
        if (row < 2)
            PrintLawText(nullptr, ",\n%*.s", c + 16, "");
    }
    PrintLawText(nullptr, "),\n%*.s", c + 8, "");
    PrintLawText(nullptr, "TRANSLATION(");
    for (int i = 9; i < 12; ++i) {
        if (i > 9)
            PrintLawText(nullptr, ",");
        printItem(i);
    }
    PrintLawText(nullptr, "),\n%*.s", c + 8, "");
    PrintLawText(nullptr, "SCALE(");
    printItem(12);
    return PrintLawText(nullptr, "))");
}

// The keyword is looked up under the base class id, as the table has no entry for the ids of the
// two derived laws. Text appended before a failing item stays in the helper.
KvStatus WriteLawTransform(KvgLawStringHelper& helper, const std::uint8_t flags[3],
                           const std::function<KvStatus(int)>& writeItem) {
    (void)helper.AppendKeyword(KvgLawTransform::kClassId, false); // the class has its keyword
    helper.AppendText("(");
    for (int i = 0; i < 13; ++i) {
        KvStatus status = writeItem(i);
        if (status != kKvOk)
            return status;
        helper.AppendText(",");
    }
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            helper.AppendText(",");
        (void)helper.AppendKeyword(KvgLawBoolConstant::kClassId, flags[i] == 0); // the class has its keyword
    }
    helper.AppendText(")");
    return kKvOk;
}
