// Keys of VarObject fields: numeric ids and names, their order and the "#n" names that address ids.
#pragma once

#include <cstdint>
#include <string>

struct VarKey {
    enum Kind : std::uint32_t { kId = 0, kNarrow = 1, kWide = 2 };

    Kind kind;
    std::int32_t id;  // kId
    const void* name; // kNarrow: a UTF-8 text; kWide (look-ups only): a UTF-16 text

    static VarKey Id(std::int32_t id) { return {kId, id, nullptr}; }
    static VarKey Narrow(const char* name) { return {kNarrow, 0, name}; }
    static VarKey Wide(const char16_t* name) { return {kWide, 0, name}; }
};

// Ids first, ascending as signed integers; then names compared with a-z folded to A-Z (a wide name against a
// stored UTF-8 name by decoded code point).
struct VarKeyLess {
    bool operator()(const VarKey& a, const VarKey& b) const;
};

// Compares a wide name with a UTF-8 name unit by decoded code point, a-z folded to A-Z.
int CompareWideWithUtf8NoCase(const char16_t* wide, const char* utf8);

// True when the name is "#" and a decimal digit; *id is then the number (C "atoi" / "%d" rules).
bool ParseIdName(const char* name, std::int32_t* id);
bool ParseIdName(const char16_t* name, std::int32_t* id);

// The name in UTF-8, each UTF-16 unit encoded on its own (surrogate halves included).
std::string WideNameToUtf8(const char16_t* name);
