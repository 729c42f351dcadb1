// The read slots of the math functions: the fields of each PRC record after its type code.
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathArctanCos1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathCombination1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFraction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFunctionFactory.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathTrigonometric1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

namespace {

// The schema's data for a newer version at the end of a record part.
bool ReadHook(KvgDeserialization& reader, std::uint32_t type) {
    // The right side runs only when the extension read fails, and passes the kept status because
    // the failure arose in the nested call, not here.
    return reader.ReadSchemaExtension(type) || KV_READ_FAIL(reader, kKvReadStatusKept);
}

// Stops at the first failure, so out then holds only the leading values; the array needs room for
// n.
bool ReadDoubles(KvgDeserialization& reader, double* out, int n) {
    for (int i = 0; i < n; ++i)
        if (!reader.ReadDouble(out[i]))
            return KV_READ_FAIL(reader);
    return true;
}

// A nested function of one variable; none for code 0.
bool ReadPart(KvgDeserialization& reader, KvgOwnedMathFunction1d& part) {
    KvgCountedObjectWithType* made = nullptr;
    if (!ReadMathFunction(reader, kKvgMathFunction1dFamily, made))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Reset frees a function held from an earlier read, and code 0 leaves the part null. The cast
    // relies on the family argument above to limit what is made to functions of one variable.
    part.reset(static_cast<KvgMathFunction1d*>(made));
    return true;
}

// A nested linear transform of 3D space; none for code 0, any other function fails.
bool ReadLinearPart(KvgDeserialization& reader, std::unique_ptr<KvgLinearTransfo3d>& part) {
    KvgCountedObjectWithType* made = nullptr;
    if (!ReadMathFunction(reader, kKvgMathFunction3dFamily, made))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // Other functions share the 3D base, such as KvgNonLinearTransfo3d, so the kind is checked
    // before the cast. Nothing owns the object yet, hence the delete on this path.
    if (made != nullptr && !made->IsKindOf(KvgLinearTransfo3d::kClassId)) {
        delete made;
        return KV_READ_FAIL(reader);
    }
    part.reset(static_cast<KvgLinearTransfo3d*>(made));
    return true;
}

} // namespace

// The derived readers call this first, so a derived record has two extension points: this one
// before its own fields and its own after them.
bool KvgMathFunction1d::Read(KvgDeserialization& reader) {
    return ReadHook(reader, 901);
}

bool KvgMathFunction3d::Read(KvgDeserialization& reader) {
    return ReadHook(reader, 910);
}

bool KvgMathPolynom1d::Read(KvgDeserialization& reader) {
    std::uint32_t count = 0;
    if (!KvgMathFunction1d::Read(reader))
        return false;
    // The count comes from the file, so it is checked before SetCapacity reserves memory for it.
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_coefficients.Reset();
    m_coefficients.SetCapacity(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        double c = 0.0;
        if (!reader.ReadDouble(c))
            return KV_READ_FAIL(reader);
        m_coefficients.Append(c);
    }
    return ReadHook(reader, 902);
}

// The members are set only after all four doubles are read, so a failed read leaves them as they
// were. The record has the phase before the frequency.
bool KvgMathTrigonometric1d::Read(KvgDeserialization& reader) {
    double numbers[4] = {};
    if (!KvgMathFunction1d::Read(reader) || !ReadDoubles(reader, numbers, 4))
        return false;
    m_amplitude = numbers[0];
    m_phase = numbers[1];
    m_frequency = numbers[2];
    m_offset = numbers[3];
    return ReadHook(reader, 903);
}

bool KvgMathFraction1d::Read(KvgDeserialization& reader) {
    // Both parts have the same form, so swapping the two calls would still read without an error
    // but give the inverse fraction.
    return KvgMathFunction1d::Read(reader) && ReadPart(reader, m_numerator) && ReadPart(reader, m_denominator) &&
           ReadHook(reader, 904);
}

bool KvgMathArctanCos1d::Read(KvgDeserialization& reader) {
    return KvgMathFunction1d::Read(reader) && ReadDoubles(reader, m_numbers, 5) && ReadHook(reader, 905);
}

bool KvgMathCombination1d::Read(KvgDeserialization& reader) {
    std::uint32_t count = 0;
    if (!KvgMathFunction1d::Read(reader))
        return false;
    // Each item holds at least a double and a type code.
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 2))
        return KV_READ_FAIL(reader);
    m_functions.clear();
    m_coefficients.Reset();
    m_functions.reserve(count);
    m_coefficients.SetCapacity(count);
    // Each pass appends a coefficient and then its function, so index i in both arrays belongs to
    // the same term.
    for (std::uint32_t i = 0; i < count; ++i) {
        double c = 0.0;
        if (!reader.ReadDouble(c))
            return KV_READ_FAIL(reader);
        m_coefficients.Append(c);
        KvgOwnedMathFunction1d part;
        if (!ReadPart(reader, part))
            return false;
        m_functions.push_back(std::move(part));
    }
    return ReadHook(reader, 906);
}

bool KvgLinearTransfo3d::Read(KvgDeserialization& reader) {
    return KvgMathFunction3d::Read(reader) && ReadDoubles(reader, m_matrix, 9) &&
           ReadDoubles(reader, m_translation, 3) && ReadHook(reader, 911);
}

bool KvgNonLinearTransfo3d::Read(KvgDeserialization& reader) {
    // The calls follow the record order and stop at the first failure. A missing transform is
    // accepted here; evaluation refuses it later.
    if (!KvgMathFunction3d::Read(reader) || !ReadLinearPart(reader, m_inner) || !ReadLinearPart(reader, m_outer) ||
        !ReadDoubles(reader, &m_wrap, 1) || !ReadDoubles(reader, &m_unused, 1))
        return false;
    for (std::int16_t& value : m_unusedIntegers) {
        std::int32_t read = 0;
        if (!reader.ReadInteger(read))
            return KV_READ_FAIL(reader);
        // Only the low 16 bits are kept: 70000 is stored as 70000 - 65536 = 4464, and 65535 as -1.
        value = static_cast<std::int16_t>(read & 0xFFFF);
    }
    return ReadHook(reader, 912);
}
