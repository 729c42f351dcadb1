// Helpers of the readers that fill kernel arrays with a count read from a file: the count is checked against
// what the stream can still deliver before anything is reserved, and storage grows in steps as elements arrive.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

#include <cstdint>

// Whether count elements of at least minBitsEach bits can still be read and the array can hold them; a failure
// sets status 1 (or the stream's own cause) and answers false.
template <class Array>
bool CheckArrayCount(KvgDeserialization& reader, const Array&, std::uint64_t count, std::uint32_t minBitsEach) {
    if (count > Array::kCapacityLimit) {
        reader.SetStatusOnce(1);
        return false;
    }
    return reader.CheckCount(count, minBitsEach);
}

// Before an element is appended: a full array grows towards total, to exactly total for short arrays and by
// doubling beyond, so that a count the data does not bear out costs no more than what arrived.
template <class Array> void ReserveInSteps(Array& array, std::uint32_t total) {
    if (array.GetCount() < array.GetCapacity() || array.GetCount() >= total)
        return;
    constexpr std::uint32_t kFirstStep = 4096;
    std::uint64_t next = array.GetCapacity() < kFirstStep ? kFirstStep : std::uint64_t(array.GetCapacity()) * 2;
    if (next > total)
        next = total;
    array.Reserve(static_cast<std::uint32_t>(next));
}

// n values appended to the array, each read by readOne (reader, value) -> bool, after the count is checked against
// the stream (minBitsEach bits a value) and the array's limit; false at the first value that fails.
template <class Array, class ReadOne>
bool ReadCountedValues(KvgDeserialization& reader, std::uint64_t n, std::uint32_t minBitsEach, Array& out,
                       ReadOne readOne) {
    if (!CheckArrayCount(reader, out, n, minBitsEach))
        return false;
    const auto count = static_cast<std::uint32_t>(n);
    for (std::uint32_t i = 0; i < count; ++i) {
        typename Array::ElementType value{};
        if (!readOne(reader, value))
            return false;
        ReserveInSteps(out, count);
        out.Append(value);
    }
    return true;
}
