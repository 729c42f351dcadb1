/*
 * Holds the printing, writing and operand steps that law classes share, working on plain arrays of
 * handles so that a class can pass the address of its members. Printing follows the column
 * pointer: null selects the flat form, otherwise the column tracks the output position for
 * indentation. The other helpers run through the operands in order and stop at the first failure,
 * so whatever was written or filled before it remains.
 */
#include "KvKernel/KvKGeom/law/KvgLawForms.h"

#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawMessage.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

#include <cstdarg>

int PrintLawText(std::uint32_t* column, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int count = PrintLawMessageV(format, args);
    va_end(args);
    // A failed print answers -1 and must not be added, as the cast would turn it into a huge
    // unsigned step.
    if (column && count > 0)
        *column += static_cast<std::uint32_t>(count);
    return count;
}

int PrintLawLineBreak(const std::uint32_t* column) {
    // The empty precision prints no characters of the text, so the width alone makes the blanks:
    // column 4 gives a line break and 4 blanks. The column itself is not advanced.
    return PrintLawText(nullptr, "\n%*.s", static_cast<int>(*column), "");
}

int PrintLawBinary(const char* symbol, const KvgLawHandle& a, const KvgLawHandle& b, std::uint32_t* column) {
    if (!column) {
        PrintLawText(nullptr, "(");
        a->Print(nullptr);
        PrintLawText(nullptr, "%s", symbol);
        b->Print(nullptr);
        return PrintLawText(nullptr, ")");
    }
    PrintLawText(column, "%s ", symbol);
    // Printing a moves the column, so its start is kept and restored for b. A one-character symbol
    // at column 4 puts both operands at column 6.
    std::uint32_t start = *column;
    a->Print(column);
    *column = start;
    PrintLawLineBreak(column);
    return b->Print(column);
}

int PrintLawInline(const char* symbol, const KvgLawHandle& a, const KvgLawHandle& b, std::uint32_t* column) {
    a->Print(column);
    PrintLawText(column, " %s ", symbol);
    return b->Print(column);
}

KvStatus WriteLawInfix(KvgLawStringHelper& helper, std::uint32_t classId, const KvgLawHandle& a,
                       const KvgLawHandle& b) {
    // Text goes out before the operands are checked, so after a failure the helper holds a partial
    // form.
    helper.AppendText("(");
    if (!a)
        return kKvNullPointer;
    KvStatus status = a->WriteText(helper);
    if (status != kKvOk)
        return status;
    (void)helper.AppendKeyword(classId, false); // the class has its keyword
    if (!b)
        return kKvNullPointer;
    status = b->WriteText(helper);
    if (status != kKvOk)
        return status;
    helper.AppendText(")");
    return kKvOk;
}

KvStatus WriteLawCall(KvgLawStringHelper& helper, std::uint32_t classId, const KvgLawHandle* operands,
                      std::uint32_t count, bool secondKeyword) {
    (void)helper.AppendKeyword(classId, secondKeyword); // the class has its keyword
    helper.AppendText("(");
    for (std::uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            helper.AppendText(",");
        if (!operands[i])
            return kKvNullPointer;
        KvStatus status = operands[i]->WriteText(helper);
        if (status != kKvOk)
            return status;
    }
    helper.AppendText(")");
    return kKvOk;
}

KvStatus AppendLawOperands(KvgLawList& list, const KvgLawHandle* operands, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        list.Append(operands[i]);
    return kKvOk;
}

KvStatus TakeLawOperands(const KvgLawList& list, const std::uint32_t* familyIds, std::uint32_t count,
                         KvgLawHandle* operands) {
    // The laws are gathered here first and assigned after all have passed, which leaves the
    // operands unchanged on a refusal. Plain pointers suffice because the list holds its
    // references meanwhile.
    KvgLaw* taken[3] = {};
    KV_STRONG_ASSERT(count <= 3);
    KvgLawListNode* node = list.GetHead();
    for (std::uint32_t i = 0; i < count; ++i, node = node->GetNext()) {
        if (!node)
            return kKvgLawRefused;
        KvgCountedObject* object = node->GetObject().Get();
        KV_STRONG_ASSERT(object);
        KvgLaw* law = AsLaw(object);
        if (!law || !law->IsKindOf(familyIds[i]))
            return kKvgLawRefused;
        taken[i] = law;
    }
    for (std::uint32_t i = 0; i < count; ++i)
        operands[i] = taken[i];
    return kKvOk;
}

void CollectLawCurves(KvgArrayOfPointer& curves, const KvgLawHandle* operands, std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i)
        if (operands[i])
            operands[i]->CollectCurves(curves);
}

KvStatus SimplifyLawOperands(const KvgLawHandle* operands, std::uint32_t count, KvgLawHandle* results) {
    for (std::uint32_t i = 0; i < count; ++i) {
        // Success can come with an empty result, meaning no simpler form was found, so callers
        // must test each result before using it.
        KvStatus status = operands[i]->Simplify(results[i]);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}

KvStatus DeriveLawOperands(const KvgLawHandle& variable, const KvgLawHandle* operands, std::uint32_t count,
                           KvgLawHandle* derivatives) {
    for (std::uint32_t i = 0; i < count; ++i) {
        KvStatus status = operands[i]->Derive(variable, derivatives[i]);
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}
