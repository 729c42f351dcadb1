// Where each number a reader takes lies in its bit stream: a list that a reader fills while a caller has set one
// (tests and the mutation tools change one value in place with it); unset, the readers record nothing.
#pragma once

#include <cstdint>
#include <vector>

enum class KvPrimitiveKind : std::uint8_t {
    UnsignedInteger,
    Integer,
    Double,
    BitField, // a fixed-width field of a compressed record (width in the record)
};

struct KvPrimitiveRecord {
    std::uint64_t start = 0;  // first bit, counted from the start of the stream
    std::uint32_t length = 0; // bits taken
    KvPrimitiveKind kind = KvPrimitiveKind::UnsignedInteger;
    std::uint64_t value = 0; // the value read: its bits for a double, sign-extended for an Integer
};

using KvPrimitiveTrace = std::vector<KvPrimitiveRecord>;
