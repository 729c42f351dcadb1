// Test-only kernel reader with a version set by the test, and a PRC String read with the primitives.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"

#include <cstdint>
#include <string>
#include <vector>

class PrcTestReader : public KvgDeserialization {
public:
    using KvgDeserialization::KvgDeserialization;
    std::uint32_t GetVersion() const override { return m_version; }
    void SetVersion(std::uint32_t version) { m_version = version; }

    // A PRC String as bytes: present bit, length, characters; a null string gives true with isNull set.
    [[nodiscard]] bool ReadRawString(std::string& out, bool* isNull = nullptr) {
        std::uint8_t present = 0;
        std::uint32_t length = 0;
        out.clear();
        if (!ReadBoolean(present))
            return false;
        if (isNull)
            *isNull = !present;
        if (!present)
            return true;
        if (!ReadUnsignedInteger(length) || !CheckCount(length, 8))
            return false;
        out.assign(length, '\0');
        for (char& c : out) {
            std::uint8_t byte = 0;
            if (!ReadCharacter(byte))
                return false;
            c = static_cast<char>(byte);
        }
        return true;
    }

private:
    std::uint32_t m_version = KvgSerialization::kCurrentVersion;
};

// A test reader over bytes of its own through a plain buffer stream, and the bits it has consumed.
struct PrcBufferReader {
    explicit PrcBufferReader(std::vector<std::uint8_t> data)
        : bytes(std::move(data)),
          reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) {}
    std::uint64_t Consumed() const { return bytes.size() * 8 - reader.GetStream()->GetRemainingBitsBound(); }

    std::vector<std::uint8_t> bytes;
    PrcTestReader reader;
};
