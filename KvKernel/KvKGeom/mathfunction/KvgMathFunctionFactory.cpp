#include "KvKernel/KvKGeom/mathfunction/KvgMathFunctionFactory.h"

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"

namespace {

// The functions by type code: the class id and the family each answers.
struct MathFunctionKind {
    std::uint32_t code;
    std::uint32_t classId;
    std::uint32_t familyId;
};

constexpr MathFunctionKind kKinds[] = {
    {902, 14501, kKvgMathFunction1dFamily}, {903, 14502, kKvgMathFunction1dFamily},
    {904, 14503, kKvgMathFunction1dFamily}, {905, 14505, kKvgMathFunction1dFamily},
    {906, 14504, kKvgMathFunction1dFamily}, {911, 14551, kKvgMathFunction3dFamily},
    {912, 14552, kKvgMathFunction3dFamily},
};

const MathFunctionKind* FindKind(std::uint32_t code) {
    for (const MathFunctionKind& kind : kKinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

} // namespace

bool ReadMathFunction(KvgDeserialization& reader, std::uint32_t family, KvgCountedObjectWithType*& out) {
    out = nullptr;
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    if (code == 0)
        return true;
    const MathFunctionKind* kind = FindKind(code);
    if (kind == nullptr)
        return reader.ReadUnknownCode(code) || KV_READ_FAIL(reader, kKvReadStatusKept);
    // The family is checked before anything of the record is read.
    if (family != kKvgAnyMathFunction && family != kind->classId && family != kind->familyId)
        return KV_READ_FAIL(reader);
    KvgOwnedMathFunction1d function1d;
    std::unique_ptr<KvgMathFunction3d> function3d;
    if (!ReadMathFunctionRecord(reader, code, function1d, function3d))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (function1d)
        out = function1d.release();
    else
        out = function3d.release();
    return true;
}
