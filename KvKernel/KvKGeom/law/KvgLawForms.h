// The printed and written forms the law classes share: infix operators, keyword calls, tree-mode line breaks.
#pragma once

#include "KvKernel/KvKGeom/law/KvgLaw.h"

#include <cstdint>

// Prints one text through PrintLawMessage and adds its character count to the column when there is one; answers
// the count.
int PrintLawText(std::uint32_t* column, const char* format, ...);

// Tree mode: a line break indented to the column ("\n%*.s" with the column as width and an empty text).
int PrintLawLineBreak(const std::uint32_t* column);

// A two-operand law printed with a symbol: flat "(" a symbol b ")"; tree mode: the symbol and a blank, a, a line
// break indented to the column after the symbol, and b, which thus starts under a.
int PrintLawBinary(const char* symbol, const KvgLawHandle& a, const KvgLawHandle& b, std::uint32_t* column);

// A two-operand law printed without line breaks: a, the symbol with a blank on each side, b; answers b's count.
int PrintLawInline(const char* symbol, const KvgLawHandle& a, const KvgLawHandle& b, std::uint32_t* column);

// Writes "(" a KEYWORD b ")", the keyword that of the class id; 200 for a missing operand, an operand's failure
// returned at once.
KvStatus WriteLawInfix(KvgLawStringHelper& helper, std::uint32_t classId, const KvgLawHandle& a, const KvgLawHandle& b);

// Writes KEYWORD "(" operand "," operand ... ")" with the first keyword of the class id; 200 for a missing
// operand, an operand's failure returned at once.
KvStatus WriteLawCall(KvgLawStringHelper& helper, std::uint32_t classId, const KvgLawHandle* operands,
                      std::uint32_t count);

// Appends each operand in order, one new reference each; 0.
KvStatus AppendLawOperands(KvgLawList& list, const KvgLawHandle* operands, std::uint32_t count);

// Takes the first count laws of the list as operands when each is of its kind (IsKindOf the family id given for
// it): 0; fewer laws or another kind: -1 with the operands unchanged. A null entry among them throws
// KvStrongAssertFailed.
KvStatus TakeLawOperands(const KvgLawList& list, const std::uint32_t* familyIds, std::uint32_t count,
                         KvgLawHandle* operands);

// Passes the curve request on to each operand that is there.
void CollectLawCurves(KvgArrayOfPointer& curves, const KvgLawHandle* operands, std::uint32_t count);

// Simplifies each operand in order into its result; the first failure.
KvStatus SimplifyLawOperands(const KvgLawHandle* operands, std::uint32_t count, KvgLawHandle* results);

// Derives each operand in order into its derivative; the first failure.
KvStatus DeriveLawOperands(const KvgLawHandle& variable, const KvgLawHandle* operands, std::uint32_t count,
                           KvgLawHandle* derivatives);
