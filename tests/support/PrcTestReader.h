// Test-only kernel reader with a version set by the test.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

#include <cstdint>

class PrcTestReader : public KvgDeserialization {
public:
    using KvgDeserialization::KvgDeserialization;
    std::uint32_t GetVersion() const override { return m_version; }
    void SetVersion(std::uint32_t version) { m_version = version; }

private:
    std::uint32_t m_version = 8137;
};
