// The read operations of the math functions: the fields of each PRC record after its type code.
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathArctanCos1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathCombination1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFraction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathTrigonometric1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgArrayReading.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvgMathRecordReaders.h"

namespace {

// Values are stored as they come, so a failure leaves the earlier ones overwritten. The array must
// have room for n.
[[nodiscard]] bool ReadDoubles(KvgDeserialization& reader, double* values, int n) {
    for (int i = 0; i < n; ++i)
        if (!reader.ReadDouble(values[i]))
            return KV_READ_FAIL(reader);
    return true;
}

// Each class closes its fields with the schema hook of its own code. A polynomial record therefore
// has two: 901 from the base read at its start and 902 after its coefficients. Leaving one out
// would put the next read at the wrong place.
[[nodiscard]] bool EndFunction(KvgDeserialization& reader, std::uint32_t code) {
    return reader.ReadSchemaExtension(code) || KV_READ_FAIL(reader);
}

// A field of the non-linear transform: empty or a linear transform.
[[nodiscard]] bool ReadLinearPart(KvgDeserialization& reader, std::unique_ptr<KvgLinearTransfo3d>& out) {
    std::unique_ptr<KvgMathFunction3d> read;
    if (!ReadMathFunction3dField(reader, read))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The field reader accepts any function of 3D space, so a non-linear transform gets this far
    // and is refused here. The check is what makes the cast below valid; an empty field skips it
    // and clears out.
    if (read && !read->IsKindOf(KvgLinearTransfo3d::kClassId))
        return KV_READ_FAIL(reader);
    out.reset(static_cast<KvgLinearTransfo3d*>(read.release()));
    return true;
}

} // namespace

bool KvgMathFunction1d::Read(KvgDeserialization& reader) {
    return EndFunction(reader, 901);
}

bool KvgMathFunction3d::Read(KvgDeserialization& reader) {
    return EndFunction(reader, 910);
}

bool KvgMathPolynom1d::Read(KvgDeserialization& reader) {
    std::uint32_t n = 0;
    if (!KvgMathFunction1d::Read(reader) || !reader.ReadUnsignedInteger(n))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Emptied first so that coefficients from an earlier read do not stay in front of the new
    // ones.
    m_coefficients.Resize(0);
    if (!ReadCountedValues(reader, n, 2, m_coefficients,
                           [](KvgDeserialization& r, double& c) { return r.ReadDouble(c); }))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return EndFunction(reader, 902);
}

bool KvgMathTrigonometric1d::Read(KvgDeserialization& reader) {
    // The values are gathered in a local array, so the four members keep their old values if one
    // of the reads fails.
    double v[4] = {};
    if (!KvgMathFunction1d::Read(reader) || !ReadDoubles(reader, v, 4))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    m_amplitude = v[0];
    m_phase = v[1];
    m_frequency = v[2];
    m_offset = v[3];
    return EndFunction(reader, 903);
}

bool KvgMathFraction1d::Read(KvgDeserialization& reader) {
    // The numerator comes first in the stream, and the order of the tests is the order of reading.
    // A part with code 0 is read successfully and leaves its member null.
    if (!KvgMathFunction1d::Read(reader) || !ReadMathFunction1dField(reader, m_numerator) ||
        !ReadMathFunction1dField(reader, m_denominator))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return EndFunction(reader, 904);
}

bool KvgMathArctanCos1d::Read(KvgDeserialization& reader) {
    if (!KvgMathFunction1d::Read(reader) || !ReadDoubles(reader, m_numbers, 5))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return EndFunction(reader, 905);
}

bool KvgMathCombination1d::Read(KvgDeserialization& reader) {
    std::uint32_t n = 0;
    // A pair holds a Double and a function code: at least eleven bits.
    if (!KvgMathFunction1d::Read(reader) || !reader.ReadUnsignedInteger(n) || !reader.CheckCount(n, 11))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Both arrays start empty and grow together: coefficient i belongs to function i.
    m_coefficients.Resize(0);
    m_functions.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        double c = 0.0;
        KvgOwnedMathFunction1d item;
        if (!reader.ReadDouble(c))
            return KV_READ_FAIL(reader);
        ReserveInSteps(m_coefficients, n);
        m_coefficients.Append(c);
        if (!ReadMathFunction1dField(reader, item))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        // An empty function is stored as well, since skipping it would pair the later functions
        // with the wrong coefficients. When the function read fails, the coefficients are one
        // longer than the functions.
        m_functions.push_back(std::move(item));
    }
    return EndFunction(reader, 906);
}

bool KvgLinearTransfo3d::Read(KvgDeserialization& reader) {
    // Nine matrix values come before the three of the translation, straight into the members.
    if (!KvgMathFunction3d::Read(reader) || !ReadDoubles(reader, m_matrix, 9) || !ReadDoubles(reader, m_translation, 3))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return EndFunction(reader, 911);
}

bool KvgNonLinearTransfo3d::Read(KvgDeserialization& reader) {
    // The inner transform precedes the outer one in the stream. Either may be empty, and each is
    // limited to the linear class by ReadLinearPart.
    if (!KvgMathFunction3d::Read(reader) || !ReadLinearPart(reader, m_inner) || !ReadLinearPart(reader, m_outer))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    if (!reader.ReadDouble(m_wrap) || !reader.ReadDouble(m_unused))
        return KV_READ_FAIL(reader);
    // These integers have to be read whatever their use, because the schema hook of 912 begins
    // right after them.
    for (std::int16_t& value : m_unusedIntegers) {
        std::int32_t read = 0;
        if (!reader.ReadInteger(read))
            return KV_READ_FAIL(reader);
        value = static_cast<std::int16_t>(read);
    }
    return EndFunction(reader, 912);
}
