#include "KvKernel/step30/KvProductInformation.h"

#include <sys/stat.h>

#include <cstdlib>

namespace {

// Size and low 32 bits of the modification time of the file; false when it cannot be queried.
bool QueryFile(const KvString& path, std::uint32_t& time, std::uint32_t& size) {
    char* utf8 = path.ToUtf8();
    if (!utf8)
        return false;
    struct stat status {};
    const bool ok = ::stat(utf8, &status) == 0;
    std::free(utf8);
    if (!ok)
        return false;
    time = static_cast<std::uint32_t>(static_cast<std::uint64_t>(status.st_mtime));
    size = static_cast<std::uint32_t>(static_cast<std::uint64_t>(status.st_size));
    return true;
}

} // namespace

KvProductInformation::~KvProductInformation() = default;

bool KvProductInformation::IsGeneric() const {
    return false;
}

double KvProductInformation::GetUnit() const {
    double unit = 1.0;
    GetDoubleValue(4, unit);
    return unit;
}

void KvProductInformation::SetFilePath(const KvString& path) {
    m_filePath = path;
    if (path.IsNull() || path.GetLength() == 0) {
        m_fileTime = 0;
        m_fileSize = 0;
        return;
    }
    std::uint32_t time = 0, size = 0;
    if (QueryFile(path, time, size)) {
        m_fileTime = time;
        m_fileSize = size;
    }
}

bool KvProductInformation::Matches(const KvProductInformation& other, bool* changed) const {
    if (m_filePath.IsNull() || other.m_filePath.IsNull() || m_filePath.CompareNoCase(other.m_filePath.GetText()) != 0)
        return false;
    if (changed)
        *changed = m_fileSize != other.m_fileSize || m_fileTime != other.m_fileTime;
    return IsPeer(other);
}

KvProductInformationGeneric::~KvProductInformationGeneric() = default;

KvProductInformation* KvProductInformationGeneric::Clone() const {
    return new KvProductInformationGeneric(*this);
}

bool KvProductInformationGeneric::GetDoubleValue(std::uint32_t key, double& out) const {
    switch (key) {
    case 1:
        out = m_value1;
        return true;
    case 2:
        out = m_value2;
        return true;
    case 4:
        out = m_unit;
        return true;
    case 8:
        out = m_value8;
        return true;
    case 16:
        out = m_value16;
        return true;
    case 32:
        out = m_value32;
        return true;
    default:
        return false;
    }
}

bool KvProductInformationGeneric::IsPeer(const KvProductInformation& other) const {
    return other.IsGeneric();
}

bool KvProductInformationGeneric::IsGeneric() const {
    return true;
}

KvString MakeNameWithExtension(const KvString& first, const KvString& second) {
    if (first.IsNull() || first.GetLength() == 0 || second.IsNull() || second.GetLength() == 0)
        return KvString();
    const char16_t* text = second.GetText();
    const char16_t* dot = nullptr;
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
