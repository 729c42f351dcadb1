// Test-only reader over written bytes with the compressed readers' view on top, for the compressed tessellation.
#pragma once

#include "tests/support/PrcTestReader.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <cstdint>
#include <utility>
#include <vector>

struct QZTestStream {
    explicit QZTestStream(std::vector<std::uint8_t> data, std::uint32_t version = 8137)
        : bytes(std::move(data)),
          reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()))),
          qz(&reader, 0) {
        reader.SetVersion(version);
    }
    // Bits read so far.
    std::uint64_t Consumed() const { return bytes.size() * 8 - reader.GetStream()->GetRemainingBitsBound(); }

    std::vector<std::uint8_t> bytes;
    PrcTestReader reader;
    KvQZDeserialization qz;
};
