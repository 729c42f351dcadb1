// The state of compressed B-rep reading inside the PRC reader; every read goes through the owning reader.
#pragma once

#include <cstdint>

class KvDeserialization;

class KvQZDeserialization {
public:
    // Built by the reader with no reader and 0, then pointed at its owner.
    KvQZDeserialization(KvDeserialization* reader, std::int32_t unused);
    KvQZDeserialization(const KvQZDeserialization&) = delete;
    KvQZDeserialization& operator=(const KvQZDeserialization&) = delete;
    ~KvQZDeserialization();

    KvDeserialization* GetDeserialization() const { return m_reader; }
    void SetDeserialization(KvDeserialization* reader) { m_reader = reader; }

private:
    KvDeserialization* m_reader;
};
