// Product information: the keyed settings of a product and the file it came from.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvString.h"

#include <cstdint>

// The abstract base; KvProductInformationGeneric is the one concrete class.
class KvProductInformation : public KvMemoryManageableObject {
public:
    KvProductInformation() = default;
    KvProductInformation(const KvProductInformation& other) = default;
    KvProductInformation& operator=(const KvProductInformation& other) = default;
    ~KvProductInformation() override;

    // A new copy with count 0.
    virtual KvProductInformation* Clone() const = 0;
    // The value of key 1, 2, 4, 8, 16 or 32 whatever the key mask; false for any other key.
    virtual bool GetDoubleValue(std::uint32_t key, double& out) const = 0;
    virtual std::uint32_t GetCode() const = 0;
    // The other is a generic product information.
    virtual bool IsPeer(const KvProductInformation& other) const = 0;
    virtual bool IsGeneric() const;

    // Key 4; 1.0 when it is not served.
    double GetUnit() const;

    const KvString& GetFilePath() const { return m_filePath; }
    std::uint32_t GetFileTime() const { return m_fileTime; }
    std::uint32_t GetFileSize() const { return m_fileSize; }
    void SetFileTimeAndSize(std::uint32_t time, std::uint32_t size) {
        m_fileTime = time;
        m_fileSize = size;
    }
    // Shares the path; an empty path clears time and size, otherwise they are taken from the file system when
    // the file can be queried and kept when it cannot.
    void SetFilePath(const KvString& path);
    // Paths equal ignoring case; changed (when given) tells whether size or time differ; the answer is then
    // whether the other is a peer.
    bool Matches(const KvProductInformation& other, bool* changed) const;

private:
    KvString m_filePath;
    std::uint32_t m_fileTime = 0;
    std::uint32_t m_fileSize = 0;
};

class KvProductInformationGeneric : public KvProductInformation {
public:
    KvProductInformationGeneric() = default;
    KvProductInformationGeneric(const KvProductInformationGeneric& other) = default;
    ~KvProductInformationGeneric() override;

    KvProductInformation* Clone() const override;
    bool GetDoubleValue(std::uint32_t key, double& out) const override;
    std::uint32_t GetCode() const override { return m_code; }
    bool IsPeer(const KvProductInformation& other) const override;
    bool IsGeneric() const override;

    void SetCode(std::uint32_t code) { m_code = code; }
    void SetUnit(double unit) { m_unit = unit; }

private:
    std::uint32_t m_code = 0;
    double m_value1 = 0.001;
    double m_value2 = 1e-6;
    double m_unit = 1.0;
    double m_value8 = 1.0;
    double m_value16 = 0.001;
    double m_value32 = 10000.0;
};

// The first text followed by the characters after the last '.' of the second (the '.' is not copied); a string
// with a null text when the first is null or empty, or the second is null, empty or has no '.'.
KvString MakeNameWithExtension(const KvString& first, const KvString& second);
