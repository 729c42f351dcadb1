// An in-memory target for the bit writer: bytes are written at a position into a growing byte array.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvSerializationCallbacks.h"

#include <cstdint>
#include <vector>

// Owns the byte array and the position that its callback table works on. The table's user pointer
// is the object itself, so a copied table would still write into the source object; copying is
// deleted, and the object must outlive any writer that uses the table.
class KvSmallSerialization {
public:
    KvSmallSerialization();
    KvSmallSerialization(const KvSmallSerialization&) = delete;
    KvSmallSerialization& operator=(const KvSmallSerialization&) = delete;

    const KvSerializationCallbacks& GetCallbacks() const { return m_callbacks; }
    const std::vector<std::uint8_t>& GetBytes() const { return m_target; }
    // Resizing through this reference leaves the position alone; a later write beyond a shortened
    // end fills the gap with zero bytes.
    std::vector<std::uint8_t>& GetBytes() { return m_target; }
    std::uint32_t GetPosition() const { return m_position; }

private:
    static std::uint32_t Write(std::uint32_t size, const std::uint8_t* bytes, void* user);
    static std::uint32_t Seek(std::uint32_t offset, std::int32_t origin, void* user);
    static std::uint32_t Tell(void* user);

    KvSerializationCallbacks m_callbacks;
    std::uint32_t m_position = 0;
    std::vector<std::uint8_t> m_target;
};
