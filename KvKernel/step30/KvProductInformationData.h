// The transfer record through which product information is handed to and from other code.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfString.h"

#include <cstdint>

// Plain values without checks; the caller provides the record. The string setters share the given string.
class KvProductInformationData {
public:
    double GetValueKey1() const { return m_value1; }
    void SetValueKey1(double value) { m_value1 = value; }
    double GetValueKey2() const { return m_value2; }
    void SetValueKey2(double value) { m_value2 = value; }
    double GetUnit() const { return m_unit; }
    void SetUnit(double value) { m_unit = value; }
    double GetValueKey8() const { return m_value8; }
    void SetValueKey8(double value) { m_value8 = value; }
    double GetValueKey16() const { return m_value16; }
    void SetValueKey16(double value) { m_value16 = value; }
    double GetValueKey32() const { return m_value32; }
    void SetValueKey32(double value) { m_value32 = value; }
    std::uint16_t GetShortValue() const { return m_shortValue; }
    void SetShortValue(std::uint16_t value) { m_shortValue = value; }

    KvgArrayOfString names;

    // The file path (key 128).
    const KvString* GetFirstName() const { return &m_firstName; }
    void SetFirstName(const KvString& name) { m_firstName = name; }
    // The generic name (key 256).
    const KvString* GetSecondName() const { return &m_secondName; }
    void SetSecondName(const KvString& name) { m_secondName = name; }
    const KvString* GetThirdName() const { return &m_thirdName; }
    void SetThirdName(const KvString& name) { m_thirdName = name; }

    std::uint16_t flags = 0;
    // Sets (on) or clears (off) the given bits of the flag word; the other bits stay.
    void SetFlag(std::uint16_t bits, bool on) { flags = on ? (flags | bits) : (flags & ~bits); }

private:
    double m_value1 = 0.0;
    double m_value2 = 0.0;
    double m_unit = 0.0;
    double m_value8 = 0.0;
    double m_value16 = 0.0;
    double m_value32 = 0.0;
    std::uint16_t m_shortValue = 0;
    KvString m_firstName;
    KvString m_secondName;
    KvString m_thirdName;
};
