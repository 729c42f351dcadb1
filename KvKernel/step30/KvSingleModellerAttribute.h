// One titled, typed value of a PRC attribute.
#pragma once

#include "KvKernel/step30/KvAttributeEntry.h"

#include <cstdint>

// Value types.
enum : std::uint32_t {
    kKvAttributeNone = 0,
    kKvAttributeInteger = 1,
    kKvAttributeDouble = 2,
    kKvAttributeTime = 3,
    kKvAttributeString = 4,
};

class KvSingleModellerAttribute : public KvAttributeEntry {
public:
    KvSingleModellerAttribute() noexcept = default;
    KvSingleModellerAttribute(const KvSingleModellerAttribute& other);
    // Title shared, key flag copied; the old string value freed; the value copied by type (a string duplicated).
    KvSingleModellerAttribute& operator=(const KvSingleModellerAttribute& other);
    ~KvSingleModellerAttribute() override;

    // Sets the type only; a string value of the old type is freed first and the value cleared.
    void SetType(std::uint32_t type);
    std::uint32_t GetType() const { return m_type; }

    std::int32_t GetInteger() const { return m_integer; }
    void SetInteger(std::int32_t value) { m_integer = value; }
    double GetDouble() const { return m_double; }
    void SetDouble(double value) { m_double = value; }
    std::uint32_t GetTime() const { return m_time; }
    void SetTime(std::uint32_t seconds) { m_time = seconds; }
    // The narrow text of a string value; null allowed.
    const char* GetString() const { return m_string; }
    // Takes over a text of AllocateZeroed (null allowed), freeing the old one.
    void AttachString(char* text);
    // Stores a copy of the text.
    void SetString(const char* text);

private:
    void ClearValue();

    std::uint32_t m_type = kKvAttributeNone;
    union {
        std::int32_t m_integer;
        double m_double;
        std::uint32_t m_time;
        char* m_string;
        std::uint64_t m_bits = 0;
    };
};
