// The compressed readers' view of the PRC reader: fixed-width and sign-and-magnitude fields over its bit stream,
// the file's version and read status, and the process-wide tolerance values of the compressed readers.
#pragma once

#include <cstdint>

class KvDeserialization;
class KvFileStructureContext;

// Every read goes through the owning reader; reads answer 1 on success and 0 on failure, and write their output
// only on success. Multi-bit fields are read most significant bit first.
class KvQZDeserialization {
public:
    // Built by the reader with no reader and 0, then pointed at its owner: the owner is a stored pointer, null until
    // the reader sets it.
    KvQZDeserialization(KvDeserialization* reader, std::int32_t unused);
    KvQZDeserialization(const KvQZDeserialization&) = delete;
    KvQZDeserialization& operator=(const KvQZDeserialization&) = delete;
    ~KvQZDeserialization();

    KvDeserialization* GetDeserialization() const { return m_reader; }
    void SetDeserialization(KvDeserialization* reader) { m_reader = reader; }

    [[nodiscard]] bool ReadBoolean(std::uint8_t& out);
    [[nodiscard]] bool ReadBits(std::uint32_t n, std::uint32_t& out);
    [[nodiscard]] bool ReadCharacter(std::uint8_t& out);
    [[nodiscard]] bool ReadUnsignedInteger(std::uint32_t& out);
    [[nodiscard]] bool ReadDouble(double& out);
    // An unsigned field of 0 to 32 bits; width 0 reads nothing and gives 0.
    [[nodiscard]] bool ReadUnsignedBits(std::uint32_t width, std::uint32_t& out);
    // A 5-bit width, then an unsigned field of that width.
    [[nodiscard]] bool ReadWidthPrefixedUnsigned(std::uint32_t& out);
    // A sign bit, then width - 1 magnitude bits; width 1 gives 0. Width 0 or above 32 fails without reading.
    [[nodiscard]] bool ReadSignedBits(std::uint32_t width, std::int32_t& out);

    // The file's authoring version.
    std::uint32_t GetVersion() const;
    // The context of the file structure being read, or null.
    KvFileStructureContext* GetFileStructureContext() const;
    // The status word of the reader's stream: 1 marks a corrupted file, 2 a failed allocation.
    void SetStatus(std::uint32_t status);
    std::uint32_t GetStatus() const;

private:
    KvDeserialization* m_reader;
};

// Process-wide values of the compressed readers; the getters answer the address of the value.
void SetQZTolerance(double tolerance);
const double* GetQZTolerance();
void SetQZQuantum(double quantum);
const double* GetQZQuantum();
