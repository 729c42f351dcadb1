// Runs of the compressed readers' fields decoded from the held bits: sign-and-magnitude fields, fields of one
// width, and width-prefixed unsigned values, each as the one-value readers of KvQZDeserialization read them.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <cstdint>

// n sign-and-magnitude fields as ReadSignedBits reads them, field i of width(i) bits (1 to 32;
// KvgDeserialization::kEndFields ends the run with false before that field), each value to put(i, value). False
// at the first field that fails.
template <class Width, class Put>
bool ReadSignedFields(KvQZDeserialization& stream, std::uint32_t n, Width&& width, Put&& put) {
    return stream.GetDeserialization()->ReadFields(
        n, width,
        [&put](std::uint32_t i, std::uint32_t w, std::uint32_t bits) {
            const std::int32_t magnitude = static_cast<std::int32_t>(bits & ((std::uint32_t(1) << (w - 1)) - 1u));
            put(i, (bits >> (w - 1)) ? -magnitude : magnitude);
        },
        [&stream, &put](std::uint32_t i, std::uint32_t w) {
            std::int32_t value = 0;
            if (!stream.ReadSignedBits(w, value))
                return false;
            put(i, value);
            return true;
        });
}

// n fields of one width, the bits of each to take(i, bits); readOne(i) reads a field the buffer does not hold.
template <class Take, class ReadOne>
bool ReadFixedFields(KvQZDeserialization& stream, std::uint32_t n, std::uint32_t width, Take&& take,
                     ReadOne&& readOne) {
    return stream.GetDeserialization()->ReadFields(
        n, [width](std::uint32_t) { return width; },
        [&take](std::uint32_t i, std::uint32_t, std::uint32_t bits) { take(i, bits); },
        [&readOne](std::uint32_t i, std::uint32_t) { return readOne(i); });
}

// n values as ReadWidthPrefixedUnsigned reads them (a 5-bit width, then an unsigned field of that width), each to
// put(value). n is below 2^31 (the caller has room for n values). False at the first field that fails.
template <class Put> bool ReadWidthPrefixedRun(KvQZDeserialization& stream, std::uint32_t n, Put&& put) {
    std::uint32_t width = 0;
    const auto store = [&width, &put](std::uint32_t i, std::uint32_t bits) {
        if (i % 2 == 0)
            width = bits;
        else
            put(bits);
    };
    return stream.GetDeserialization()->ReadFields(
        2 * n, [&width](std::uint32_t i) { return i % 2 == 0 ? 5u : width; },
        [&store](std::uint32_t i, std::uint32_t, std::uint32_t bits) { store(i, bits); },
        [&stream, &store](std::uint32_t i, std::uint32_t w) {
            std::uint32_t bits = 0;
            if (!stream.ReadUnsignedBits(w, bits))
                return false;
            store(i, bits);
            return true;
        });
}
