/*
 * Reads a math function from a PRC stream: a type code first, then the fields of the class it
 * selects. ReadMathFunction picks the class, and ReadAs creates the object, checks its family and
 * lets it read itself. Functions with parts come back here through their own Read, so a counter
 * per thread limits the depth.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunctionFactory.h"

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

// The nesting of the reads in progress: fractions, combinations and non-linear transforms read their parts
// through the factory.
thread_local int g_nesting = 0;

// Counts one read for as long as it lives, so every return path lowers the counter again. Copying
// is barred because a copy would lower it twice.
struct NestingGuard {
    NestingGuard() { ++g_nesting; }
    ~NestingGuard() { --g_nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
};

template <class T> bool ReadAs(KvgDeserialization& reader, std::uint32_t family, KvgCountedObjectWithType*& out) {
    std::unique_ptr<T> made(new T());
    // The family is checked before any field is read.
    if (family != kKvgAnyMathFunction && !made->IsKindOf(family))
        return KV_READ_FAIL(reader);
    if (!made->Read(reader))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Ownership passes to the caller as a raw pointer after a complete read; until then a failure
    // destroys the object and out stays null.
    out = made.release();
    return true;
}

} // namespace

bool ReadMathFunction(KvgDeserialization& reader, std::uint32_t family, KvgCountedObjectWithType*& out) {
    out = nullptr;
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    // Code 0 stands for no function: the read succeeds with out null.
    if (code == 0)
        return true;
    const NestingGuard nesting;
    // The guard has already counted this read, so exactly kKvgMaxMathFunctionNesting levels are
    // allowed; with a limit of 3, a fourth nested read would fail.
    if (g_nesting > kKvgMaxMathFunctionNesting)
        return KV_READ_FAIL(reader);
    switch (code) {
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
        // An unknown type that the schema can read counts as success but makes no object, so
        // callers must expect a null out alongside true.
        if (reader.ReadUnknownBySchema(code))
            return true;
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    }
}
