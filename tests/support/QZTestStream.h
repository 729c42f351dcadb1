// Test-only reading context over written bytes (a plain buffer: reading past them fails with status 1), bound to
// a file-structure context of a chosen version, with its compressed readers' view.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <cstdint>
#include <utility>
#include <vector>

struct QZTestStream {
    explicit QZTestStream(std::vector<std::uint8_t> data, std::uint32_t version = KvgSerialization::kCurrentVersion)
        : bytes(std::move(data)),
          reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()))),
          qz(reader.GetQZDeserialization()) {
        context.GetVersionRecord().authoring = version;
        reader.Begin(&context, nullptr);
    }
    // Bits read so far.
    std::uint64_t Consumed() const { return bytes.size() * 8 - reader.GetStream()->GetRemainingBitsBound(); }

    std::vector<std::uint8_t> bytes;
    KvFileStructureContext context;
    KvDeserialization reader;
    KvQZDeserialization& qz;
};
