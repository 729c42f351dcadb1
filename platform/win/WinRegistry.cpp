#include "platform/win/WinRegistry.h"

#include "platform/win/CodePage.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct VorqRegKey {
    std::u16string path; // full path, upper-cased, root name first
};

namespace {

struct RegValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
};

struct RegistryContents {
    // Keyed by the upper-cased full key path, then by the upper-cased value name ("" for the default value).
    std::map<std::u16string, std::map<std::u16string, RegValue>> keys;
};

char16_t FoldCase(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

std::u16string Folded(std::u16string s) {
    for (char16_t& c : s)
        c = FoldCase(c);
    return s;
}

std::u16string FromUtf8(const std::string& s) {
    return Utf8ToUtf16String(s.data(), s.size());
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote. False when unterminated.
[[nodiscard]] bool ReadQuoted(const std::string& s, size_t& pos, std::string& out) {
    out.clear();
    for (++pos; pos < s.size(); ++pos) {
        char c = s[pos];
        if (c == '\\' && pos + 1 < s.size()) {
            out.push_back(s[++pos]);
        } else if (c == '"') {
            ++pos;
            return true;
        } else {
            out.push_back(c);
        }
    }
    return false;
}

bool ParseHexBytes(const std::string& text, std::vector<BYTE>& out) {
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) {
        item = Trim(item);
        if (item.empty())
            continue;
        char* end = nullptr;
        unsigned long v = std::strtoul(item.c_str(), &end, 16);
        if (*end != '\0' || v > 0xFF)
            return false;
        out.push_back(static_cast<BYTE>(v));
    }
    return true;
}

// One value line: "name"=data or @=data. Lines it does not understand are passed over.
void ParseValueLine(const std::string& line, std::map<std::u16string, RegValue>& values) {
    size_t pos = 0;
    std::string name;
    if (line[0] == '@') {
        pos = 1;
    } else if (!ReadQuoted(line, pos, name)) {
        return;
    }
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    if (pos >= line.size() || line[pos] != '=')
        return;
    std::string data = Trim(line.substr(pos + 1));
    RegValue value;
    if (!data.empty() && data[0] == '"') {
        size_t p = 0;
        std::string text;
        if (!ReadQuoted(data, p, text))
            return;
        std::u16string wide = FromUtf8(text);
        value.type = REG_SZ;
        for (char16_t c : wide) {
            value.data.push_back(static_cast<BYTE>(c & 0xFF));
            value.data.push_back(static_cast<BYTE>(c >> 8));
        }
        value.data.push_back(0);
        value.data.push_back(0);
    } else if (data.compare(0, 6, "dword:") == 0) {
        std::string digits = Trim(data.substr(6));
        char* end = nullptr;
        unsigned long long v = std::strtoull(digits.c_str(), &end, 16);
        if (digits.empty() || *end != '\0' || v > 0xFFFFFFFFull)
            return;
        value.type = REG_DWORD;
        for (int k = 0; k < 4; ++k)
            value.data.push_back(static_cast<BYTE>((v >> (8 * k)) & 0xFF));
    } else if (data.compare(0, 4, "hex:") == 0) {
        value.type = REG_BINARY;
        if (!ParseHexBytes(data.substr(4), value.data))
            return;
    } else if (data.compare(0, 4, "hex(") == 0) {
        size_t close = data.find("):");
        if (close == std::string::npos)
            return;
        char* end = nullptr;
        unsigned long type = std::strtoul(data.c_str() + 4, &end, 16);
        if (end != data.c_str() + close)
            return;
        value.type = static_cast<DWORD>(type);
        if (!ParseHexBytes(data.substr(close + 2), value.data))
            return;
    } else {
        return;
    }
    values[Folded(FromUtf8(name))] = std::move(value);
}

std::u16string NormalizedKeyPath(std::u16string path) {
    path = Folded(std::move(path));
    while (!path.empty() && path.back() == u'\\')
        path.pop_back();
    return path;
}

RegistryContents Parse(const std::string& text) {
    RegistryContents reg;
    std::map<std::u16string, RegValue>* current = nullptr;
    std::stringstream ss(text);
    std::string raw;
    std::string line;
    while (std::getline(ss, raw)) {
        std::string part = Trim(raw);
        // A trailing backslash continues a hex list on the next line.
        if (!part.empty() && part.back() == '\\' && part[0] != '[') {
            line += part.substr(0, part.size() - 1);
            continue;
        }
        line += part;
        std::string l = line;
        line.clear();
        if (l.empty() || l[0] == ';')
            continue;
        if (l[0] == '[') {
            size_t close = l.rfind(']');
            current = nullptr;
            if (close == std::string::npos || l.size() < 3 || l[1] == '-')
                continue;
            current = &reg.keys[NormalizedKeyPath(FromUtf8(l.substr(1, close - 1)))];
        } else if (current && (l[0] == '"' || l[0] == '@')) {
            ParseValueLine(l, *current);
        }
    }
    return reg;
}

RegistryContents LoadFromEnvironment() {
    const char* file = std::getenv("VORQ_REGISTRY");
    if (!file || !*file)
        return RegistryContents();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return RegistryContents();
    std::stringstream buf;
    buf << in.rdbuf();
    std::string text = buf.str();
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    return Parse(text);
}

std::unique_ptr<RegistryContents>& Slot() {
    static std::unique_ptr<RegistryContents> contents;
    return contents;
}

const RegistryContents& Contents() {
    std::unique_ptr<RegistryContents>& slot = Slot();
    if (!slot)
        slot.reset(new RegistryContents(LoadFromEnvironment()));
    return *slot;
}

const char16_t* RootName(HKEY root) {
    if (root == HKEY_CLASSES_ROOT)
        return u"HKEY_CLASSES_ROOT";
    if (root == HKEY_CURRENT_USER)
        return u"HKEY_CURRENT_USER";
    if (root == HKEY_LOCAL_MACHINE)
        return u"HKEY_LOCAL_MACHINE";
    if (root == HKEY_USERS)
        return u"HKEY_USERS";
    return nullptr;
}

bool IsRoot(HKEY key) {
    return RootName(key) != nullptr;
}

// A key exists when the file names it or names a key below it.
bool KeyExists(const std::u16string& path) {
    const RegistryContents& reg = Contents();
    auto it = reg.keys.lower_bound(path);
    if (it == reg.keys.end())
        return false;
    if (it->first == path)
        return true;
    return it->first.size() > path.size() && it->first.compare(0, path.size(), path) == 0 &&
           it->first[path.size()] == u'\\';
}

} // namespace

LONG RegOpenKeyExW(HKEY root, const char16_t* subKey, DWORD, REGSAM, HKEY* result) {
    if (!result)
        return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    std::u16string path;
    if (const char16_t* rootName = RootName(root))
        path = rootName;
    else if (root)
        path = root->path;
    else
        return ERROR_INVALID_HANDLE;
    if (subKey && *subKey) {
        path += u'\\';
        path += subKey;
    }
    path = NormalizedKeyPath(std::move(path));
    if (!KeyExists(path))
        return ERROR_FILE_NOT_FOUND;
    *result = new VorqRegKey{path};
    return ERROR_SUCCESS;
}

LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD*, DWORD* type, BYTE* data, DWORD* dataSize) {
    if (!key || IsRoot(key))
        return ERROR_INVALID_HANDLE;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    const RegistryContents& reg = Contents();
    auto k = reg.keys.find(key->path);
    if (k == reg.keys.end())
        return ERROR_FILE_NOT_FOUND;
    auto v = k->second.find(Folded(valueName ? std::u16string(valueName) : std::u16string()));
    if (v == k->second.end())
        return ERROR_FILE_NOT_FOUND;
    const RegValue& value = v->second;
    if (type)
        *type = value.type;
    DWORD size = static_cast<DWORD>(value.data.size());
    LONG rc = ERROR_SUCCESS;
    if (data) {
        if (*dataSize < size)
            rc = ERROR_MORE_DATA;
        else if (size)
            std::memcpy(data, value.data.data(), size);
    }
    if (dataSize)
        *dataSize = size;
    return rc;
}

LONG RegCloseKey(HKEY key) {
    if (!key || IsRoot(key))
        return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

void SetRegistryContentsForTesting(const char* regText) {
    Slot().reset(new RegistryContents(regText ? Parse(regText) : RegistryContents()));
}
