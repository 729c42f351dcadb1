/*
 * Keeps a product's keyed settings together with the path, time and size of the file it came from,
 * and moves them to and from a transfer record. The base class reads settings through the virtual
 * GetDoubleValue and GetShortValue, so its typed getters and ExportTo work without knowing where a
 * derived class stores them. The generic class stores the values beside a key mask, and GetString,
 * GetShort and GetDouble answer by that mask. SetFilePath stores the file's time and size, which
 * HasFileChanged and Matches later compare; an import brings a new path but leaves both numbers as
 * they were.
 */
#include "KvKernel/step30/KvProductInformation.h"

#include "KvKernel/step30/KvProductInformationData.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// The null test must come first, because the second operand reads the first character of the text.
bool IsNullOrEmpty(const KvString& text) {
    return text.IsNull() || text.GetText()[0] == 0;
}

// Size and low 32 bits of the modification time of the file; false when it cannot be queried.
bool QueryFile(const KvString& path, std::uint32_t& time, std::uint32_t& size) {
    char* utf8 = path.ToUtf8();
    if (!utf8)
        return false;
    struct stat status {};
    const bool ok = ::stat(utf8, &status) == 0;
    // The converted text belongs to this function, so it is freed before the result of stat is
    // looked at and both ways out are covered.
    std::free(utf8);
    if (!ok)
        return false;
    // Both outputs are written only on success, and both keep the low 32 bits: a size of
    // 4294967301 bytes is stored as 5.
    time = static_cast<std::uint32_t>(static_cast<std::uint64_t>(status.st_mtime));
    size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(status.st_size));
    return true;
}

} // namespace

KvProductInformation::~KvProductInformation() = default;

int KvProductInformation::ExportTo(KvProductInformationData& record) const {
    record.names.Assign(m_names);
    record.SetValueKey1(GetValueKey1());
    record.SetValueKey2(GetValueKey2());
    record.SetValueKey16(GetValueKey16());
    record.SetValueKey32(GetValueKey32());
    record.SetValueKey8(GetValueKey8());
    record.SetUnit(GetUnit());
    record.SetFirstName(m_filePath);
    record.SetSecondName(GetGenericName());
    record.SetThirdName(m_thirdName);
    record.SetShortValue(GetShortValue64());
    // Bits are added, not replaced: a record whose flags are 1 and an object with key mask 6 give
    // 7. ImportFrom takes the flag word whole, so bits left in a reused record reach the importing
    // object too.
    record.SetFlag(GetKeyMask(), true);
    return 0;
}

bool KvProductInformation::IsNotOlderThan(const KvProductInformation& other) const {
    // Equal times count as not older in both directions.
    return m_fileTime >= other.m_fileTime;
}

bool KvProductInformation::IsPeerOfSecond(const KvProductInformation&, const KvProductInformation& b) const {
    return IsPeer(b);
}

bool KvProductInformation::HasFileChanged() const {
    if (IsNullOrEmpty(m_filePath))
        return false;
    std::uint32_t time = 0;
    std::uint32_t size = 0;
    // A file that cannot be queried is a change only if something had been stored. A new object
    // given a path without a file keeps 0 and 0, and so reports no change.
    if (!QueryFile(m_filePath, time, size))
        return m_fileTime != 0 || m_fileSize != 0;
    return time != m_fileTime || size != m_fileSize;
}

bool KvProductInformation::IsGeneric() const {
    return false;
}

KvString KvProductInformation::GetGenericName() const {
    return KvString();
}

std::int32_t KvProductInformation::Compare(const KvProductInformation& other) const {
    // Codes compare as signed numbers, so 0xFFFFFFFF becomes -1 and sorts before 0.
    const auto own = static_cast<std::int32_t>(GetCode());
    const auto theirs = static_cast<std::int32_t>(other.GetCode());
    if (own != theirs)
        return own < theirs ? -1 : 1;
    return m_filePath.Compare(other.m_filePath.GetText());
}

std::uint16_t KvProductInformation::GetShortValue64() const {
    // The preset 3 is the answer when GetShortValue does not serve the key; its return value is
    // therefore not needed.
    std::uint16_t value = 3;
    GetShortValue(kKvProductKeyShort, value);
    return value;
}

// Setting the same path again refreshes time and size from the file, after which HasFileChanged
// starts from the new state.
void KvProductInformation::SetFilePath(const KvString& path) {
    m_filePath = path;
    if (IsNullOrEmpty(path)) {
        m_fileTime = 0;
        m_fileSize = 0;
        return;
    }
    std::uint32_t time = 0;
    std::uint32_t size = 0;
    if (QueryFile(path, time, size)) {
        m_fileTime = time;
        m_fileSize = size;
    }
}

bool KvProductInformation::Matches(const KvProductInformation& other, bool* changed) const {
    // A null path names no file: it matches none, not even another null path.
    if (m_filePath.IsNull() || other.m_filePath.IsNull() || m_filePath.CompareNoCase(other.m_filePath.GetText()) != 0)
        return false;
    // Written before the peer test, so changed can be set although the answer is false.
    if (changed)
        *changed = m_fileSize != other.m_fileSize || m_fileTime != other.m_fileTime;
    return IsPeer(other);
}

void KvProductInformation::ImportBase(const KvProductInformationData& record) {
    m_names.Assign(record.names);
    // The record returns addresses of its own members, so they can be dereferenced without a null
    // test. File time and size still describe the former path until SetFilePath or
    // SetFileTimeAndSize is called.
    m_filePath = *record.GetFirstName();
    m_thirdName = *record.GetThirdName();
}

KvProductInformationGeneric::~KvProductInformationGeneric() = default;

KvProductInformation* KvProductInformationGeneric::Clone() const {
    return new KvProductInformationGeneric(*this);
}

bool KvProductInformationGeneric::GetString(std::uint16_t key, KvString& out) const {
    // HasKey accepts a mask with one matching bit, but the comparisons below want a single key:
    // 384 (128 and 256 together) may pass here and still gives false.
    if (!HasKey(key))
        return false;
    if (key == kKvProductKeyFilePath) {
        out = GetFilePath();
        return true;
    }
    if (key == kKvProductKeyGenericName) {
        out = m_genericName;
        return true;
    }
    return false;
}

bool KvProductInformationGeneric::GetShort(std::uint16_t key, std::uint16_t& out) const {
    return HasKey(key) && GetShortValue(key, out);
}

bool KvProductInformationGeneric::GetDouble(std::uint16_t key, double& out) const {
    return HasKey(key) && GetDoubleValue(key, out);
}

bool KvProductInformationGeneric::GetShortValue(std::uint16_t key, std::uint16_t& out) const {
    if (key != kKvProductKeyShort)
        return false;
    out = m_shortValue;
    return true;
}

bool KvProductInformationGeneric::GetDoubleValue(std::uint16_t key, double& out) const {
    switch (key) {
    case kKvProductKey1:
        out = m_value1;
        return true;
    case kKvProductKey2:
        out = m_value2;
        return true;
    case kKvProductKeyUnit:
        out = m_unit;
        return true;
    case kKvProductKey8:
        out = m_value8;
        return true;
    case kKvProductKey16:
        out = m_value16;
        return true;
    case kKvProductKey32:
        out = m_value32;
        return true;
    default:
        return false;
    }
}

int KvProductInformationGeneric::ImportFrom(const KvProductInformationData& record) {
    ImportBase(record);
    // Values are taken whatever the record's flags say. A setting that was not put into the record
    // arrives as the record's initial 0, not as this class's default.
    m_value1 = record.GetValueKey1();
    m_value2 = record.GetValueKey2();
    m_value16 = record.GetValueKey16();
    m_value32 = record.GetValueKey32();
    m_value8 = record.GetValueKey8();
    m_unit = record.GetUnit();
    m_genericName = *record.GetSecondName();
    m_shortValue = record.GetShortValue();
    m_keyMask = record.flags;
    return 0;
}

bool KvProductInformationGeneric::IsGeneric() const {
    return true;
}

// On a new object GetUnit gives the new unit after this call, while GetDouble with key 4 stays
// false until SetKeyFlags(4, true).
void KvProductInformationGeneric::SetSettings(double value1, double value2, double unit, double value8, double value16,
                                              double value32, std::uint16_t shortValue) {
    m_value1 = value1;
    m_value2 = value2;
    m_unit = unit;
    m_value8 = value8;
    m_value16 = value16;
    m_value32 = value32;
    m_shortValue = shortValue;
}

KvString MakeNameWithExtension(const KvString& first, const KvString& second) {
    if (IsNullOrEmpty(first) || IsNullOrEmpty(second))
        return KvString();
    const char16_t* text = second.GetText();
    const char16_t* dot = nullptr;
    // The scan runs to the end of the text so that the last '.' wins: "part." and "model.v2.prt"
    // give "part.prt", while "part" without its dot gives "partprt".
    for (const char16_t* p = text; *p; ++p) {
        if (*p == u'.')
            dot = p;
    }
    if (!dot)
        return KvString();
    KvString result = first;
    const char16_t* extension = dot + 1;
    std::uint32_t n = 0;
    while (extension[n])
        ++n;
    result.Append(n, extension);
    return result;
}
