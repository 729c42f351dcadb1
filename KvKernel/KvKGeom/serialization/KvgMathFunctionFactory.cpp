/*
 * Makes a math function from its type code and has it read its own fields. ReadMathFunction picks
 * the class and ReadAs makes, checks and reads the object; a class that holds functions comes back
 * through ReadMathFunction for each of them, one nesting level deeper.
 */
#include "KvKernel/KvKGeom/serialization/KvgMathFunctionFactory.h"

#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathArctanCos1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathCombination1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFraction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathTrigonometric1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

#include <memory>

namespace {

// A new empty function of the class and its family check, then the class's read slot; the reader's nesting
// bound counts the record.
template <class T> bool ReadAs(KvgDeserialization& reader, std::uint32_t family, KvgCountedObjectWithType*& out) {
    // The object is owned here until release, so each failing return below frees it. The family is
    // checked before any field is read: code 911 asked for as a function of one variable fails at
    // once.
    std::unique_ptr<T> made(new T());
    if (family != kKvgAnyMathFunction && !made->IsKindOf(family))
        return KV_READ_FAIL(reader);
    // No object is passed because functions have no table that an index could refer to; only the
    // depth matters.
    const KvgNestedRecord nested(reader, nullptr);
    if (!nested.Entered())
        return KV_READ_FAIL(reader);
    if (!made->Read(reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    out = made.release();
    return true;
}

} // namespace

bool ReadMathFunction(KvgDeserialization& reader, std::uint32_t family, KvgCountedObjectWithType*& out) {
    out = nullptr;
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    switch (code) {
    case 0:
        return true;
    case 902:
        return ReadAs<KvgMathPolynom1d>(reader, family, out);
    case 903:
        return ReadAs<KvgMathTrigonometric1d>(reader, family, out);
    case 904:
        return ReadAs<KvgMathFraction1d>(reader, family, out);
    case 905:
        return ReadAs<KvgMathArctanCos1d>(reader, family, out);
    case 906:
        return ReadAs<KvgMathCombination1d>(reader, family, out);
    case 911:
        return ReadAs<KvgLinearTransfo3d>(reader, family, out);
    case 912:
        return ReadAs<KvgNonLinearTransfo3d>(reader, family, out);
    default:
        // The base codes 901 and 910 are not in the switch and so come here too. out stays null
        // when the record has been passed over.
        return reader.ReadUnknownBySchema(code) || KV_READ_FAIL(reader, kKvReadStatusKept);
    }
}
