// Product information: the keyed settings of a product (unit, tolerances), the file it came from and its names.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfString.h"

#include <cstdint>

class KvProductInformationData;

// Keys of the settings; bit k of the key mask tells that the value of key k is present.
enum : std::uint16_t {
    kKvProductKey1 = 1,
    kKvProductKey2 = 2,
    kKvProductKeyUnit = 4,
    kKvProductKey8 = 8,
    kKvProductKey16 = 16,
    kKvProductKey32 = 32,
    kKvProductKeyShort = 64,
    kKvProductKeyFilePath = 128,
    kKvProductKeyGenericName = 256,
};

// The abstract base; KvProductInformationGeneric is the one concrete class.
class KvProductInformation : public KvMemoryManageableObject {
public:
    KvProductInformation() = default;
    KvProductInformation(const KvProductInformation& other) = default;
    KvProductInformation& operator=(const KvProductInformation& other) = default;
    ~KvProductInformation() override;

    // A copy with count 0: names assigned, strings shared, all values copied.
    virtual KvProductInformation* Clone() const = 0;
    // When the key is present: key 128 the file path, key 256 the generic name; false for any other key.
    virtual bool GetString(std::uint16_t key, KvString& out) const = 0;
    // When key 64 is present: the short value.
    virtual bool GetShort(std::uint16_t key, std::uint16_t& out) const = 0;
    // When the key (1, 2, 4, 8, 16 or 32) is present: its value.
    virtual bool GetDouble(std::uint16_t key, double& out) const = 0;
    // Key mask AND mask is not 0.
    virtual bool HasKey(std::uint16_t mask) const = 0;
    virtual std::uint16_t GetKeyMask() const = 0;
    // Key 64: the short value whatever the mask; false for any other key.
    virtual bool GetShortValue(std::uint16_t key, std::uint16_t& out) const = 0;
    // Keys 1, 2, 4, 8, 16, 32: the value whatever the mask; false for any other key.
    virtual bool GetDoubleValue(std::uint16_t key, double& out) const = 0;
    virtual std::uint32_t GetCode() const = 0;
    // Takes names, the six doubles, the three names, the short value and, whole, the key mask from the record.
    // File time, file size, code and reserved word stay. 0.
    virtual int ImportFrom(const KvProductInformationData& record) = 0;
    // Writes names, the six doubles (through the typed getters, whatever the mask), the three names and the short
    // value into the record and adds the key-mask bits to its flag word. 0.
    virtual int ExportTo(KvProductInformationData& record) const;
    // Own file time at least the other's (unsigned).
    virtual bool IsNotOlderThan(const KvProductInformation& other) const;
    // IsPeer applied to b.
    virtual bool IsPeerOfSecond(const KvProductInformation& a, const KvProductInformation& b) const;
    // Whether the other is of this object's kind: with the generic class, whether it is generic.
    virtual bool IsPeer(const KvProductInformation& other) const = 0;
    // Whether the file at the path differs from the size and time stored when the path was set. False without a
    // path; without a file, true unless size and time were both 0.
    virtual bool HasFileChanged() const;
    virtual bool IsGeneric() const;
    // Base: a string with a null text.
    virtual KvString GetGenericName() const;
    // -1 or 1 by the codes compared as signed numbers; equal codes compare the file paths.
    virtual std::int32_t Compare(const KvProductInformation& other) const;

    // The typed getters: GetDoubleValue or GetShortValue with a default that stays when the key is not served.
    double GetValueKey1() const { return DoubleOr(kKvProductKey1, 0.001); }
    double GetValueKey2() const { return DoubleOr(kKvProductKey2, 1e-6); }
    double GetUnit() const { return DoubleOr(kKvProductKeyUnit, 1.0); }
    double GetValueKey8() const { return DoubleOr(kKvProductKey8, 1.0); }
    double GetValueKey16() const { return DoubleOr(kKvProductKey16, 0.001); }
    double GetValueKey32() const { return DoubleOr(kKvProductKey32, 10000.0); }
    std::uint16_t GetShortValue64() const;

    // Shares the path; a null or empty path sets time and size to 0, otherwise they are taken from the file
    // system when the file can be queried and kept when it cannot.
    void SetFilePath(const KvString& path);
    const KvString& GetFilePath() const { return m_filePath; }
    std::uint32_t GetFileTime() const { return m_fileTime; }
    std::uint32_t GetFileSize() const { return m_fileSize; }
    void SetFileTimeAndSize(std::uint32_t time, std::uint32_t size) {
        m_fileTime = time;
        m_fileSize = size;
    }
    // Paths equal ignoring case; then changed (when given) tells whether size or time differ, and the answer is
    // whether the other is a peer. Different paths or a null path: false, changed untouched.
    bool Matches(const KvProductInformation& other, bool* changed) const;

    KvgArrayOfString& GetNames() { return m_names; }
    const KvgArrayOfString& GetNames() const { return m_names; }
    const KvString& GetThirdName() const { return m_thirdName; }
    void SetThirdName(const KvString& name) { m_thirdName = name; }

protected:
    // Copies the record's names and names of the base part (the file path without querying the file).
    void ImportBase(const KvProductInformationData& record);

private:
    double DoubleOr(std::uint16_t key, double fallback) const {
        GetDoubleValue(key, fallback);
        return fallback;
    }

    KvgArrayOfString m_names;
    KvString m_filePath;
    std::uint32_t m_fileTime = 0;
    std::uint32_t m_fileSize = 0;
    KvString m_thirdName;
    [[maybe_unused]] std::uint32_t m_reserved = 0; // copied with the object, used by no operation
};

class KvProductInformationGeneric : public KvProductInformation {
public:
    KvProductInformationGeneric() = default;
    KvProductInformationGeneric(const KvProductInformationGeneric& other) = default;
    KvProductInformationGeneric& operator=(const KvProductInformationGeneric& other) = default;
    ~KvProductInformationGeneric() override;

    KvProductInformation* Clone() const override;
    bool GetString(std::uint16_t key, KvString& out) const override;
    bool GetShort(std::uint16_t key, std::uint16_t& out) const override;
    bool GetDouble(std::uint16_t key, double& out) const override;
    bool HasKey(std::uint16_t mask) const override { return (m_keyMask & mask) != 0; }
    std::uint16_t GetKeyMask() const override { return m_keyMask; }
    bool GetShortValue(std::uint16_t key, std::uint16_t& out) const override;
    bool GetDoubleValue(std::uint16_t key, double& out) const override;
    std::uint32_t GetCode() const override { return m_code; }
    int ImportFrom(const KvProductInformationData& record) override;
    bool IsPeer(const KvProductInformation& other) const override { return other.IsGeneric(); }
    bool IsGeneric() const override;
    KvString GetGenericName() const override { return m_genericName; }

    void SetCode(std::uint32_t code) { m_code = code; }
    // Stores the seven values; the key mask stays.
    void SetSettings(double value1, double value2, double unit, double value8, double value16, double value32,
                     std::uint16_t shortValue);
    void SetUnit(double unit) { m_unit = unit; }
    // Sets (on) or clears (off) those key-mask bits.
    void SetKeyFlags(std::uint16_t bits, bool on) {
        m_keyMask = on ? static_cast<std::uint16_t>(m_keyMask | bits) : static_cast<std::uint16_t>(m_keyMask & ~bits);
    }
    void SetGenericName(const KvString& name) { m_genericName = name; }

private:
    std::uint32_t m_code = 0;
    double m_value1 = 0.001;
    double m_value2 = 1e-6;
    double m_unit = 1.0;
    double m_value8 = 1.0;
    double m_value16 = 0.001;
    double m_value32 = 10000.0;
    std::uint16_t m_shortValue = 3;
    KvString m_genericName;
    std::uint16_t m_keyMask = 0;
};

// The first text followed by the characters after the last '.' of the second (the '.' is not copied); a string
// with a null text when the first is null or empty, or the second is null, empty or has no '.'.
KvString MakeNameWithExtension(const KvString& first, const KvString& second);
