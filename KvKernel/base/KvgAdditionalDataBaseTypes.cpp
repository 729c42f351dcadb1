#include "KvKernel/base/KvgAdditionalDataBaseTypes.h"

#include "KvKernel/KvKGeom/serialization/KvgArrayReading.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgExceptions.h"

KvgAdditionalDataBaseTypes::~KvgAdditionalDataBaseTypes() = default;

std::uint32_t KvgAdditionalDataBaseTypes::GetClassId() const {
    return kClassId;
}

bool KvgAdditionalDataBaseTypes::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgAdditionalData::IsKindOf(classId);
}

KvgAdditionalData* KvgAdditionalDataBaseTypes::Clone() const {
    try {
        return new KvgAdditionalDataBaseTypes(*this);
    } catch (const KvgMallocException&) {
        return nullptr;
    }
}

namespace {

// A count, then that many values read by one primitive into the array.
template <class Array, class Value, class ReadOne>
[[nodiscard]] bool ReadCountedList(KvgDeserialization& reader, Array& array, std::uint32_t minBitsEach,
                                   ReadOne readOne) {
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !CheckArrayCount(reader, array, count, minBitsEach))
        return false;
    array.SetCapacity(0);
    for (std::uint32_t i = 0; i < count; ++i) {
        Value value{};
        if (!readOne(value))
            return false;
        ReserveInSteps(array, count);
        array.Append(value);
    }
    return true;
}

} // namespace

bool KvgAdditionalDataBaseTypes::Read(KvgDeserialization* reader) {
    if (!KvgAdditionalData::Read(reader)) {
        KV_REPORT_ERROR(kKvSevere);
        return false;
    }
    KvgDeserialization& r = *reader;
    // An Integer takes at least one bit, a Double two, a Character eight.
    if (!ReadCountedList<KvgArrayOfInt, std::int32_t>(r, m_integers, 1,
                                                      [&](std::int32_t& v) { return r.ReadInteger(v); }) ||
        !ReadCountedList<KvgArrayOfDouble, double>(r, m_doubles, 2, [&](double& v) { return r.ReadDouble(v); }) ||
        !ReadCountedList<KvgArrayOfByte, std::uint8_t>(r, m_bytes, 8,
                                                       [&](std::uint8_t& v) { return r.ReadCharacter(v); })) {
        KV_REPORT_ERROR(kKvSevere);
        return false;
    }
    return true;
}
