/*
 * Matches names against wildcard patterns. CmpPatternAndName splits a list and hands each piece to
 * CmpNameExW, which walks pattern and name together. At a "*" it passes the rest to MatchStar,
 * which settles common extension forms directly and otherwise retries CmpNameExW at later name
 * positions, so recursion deepens with each star. Pointers to names must not be null.
 */
#include "sdk/J5NamePattern.h"

#include "sdk/J5TextCase.h"

#include <string>

namespace {

char16_t FoldAz(char16_t unit) {
    return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - 0x20) : unit;
}

const char16_t* FindUnit(const char16_t* text, char16_t unit) {
    for (; *text; ++text)
        if (*text == unit)
            return text;
    return nullptr;
}

bool HasWildcard(const char16_t* text) {
    for (; *text; ++text)
        if (*text == u'*' || *text == u'?' || *text == u'[')
            return true;
    return false;
}

// The set between "[" and "]" (first to end, exclusive) against one name unit.
bool InSet(const char16_t* first, const char16_t* end, char16_t unit) {
    const char16_t c = FoldAz(unit);
    // For "a-cx" the first step tests the range A to C, then jumps to "x". A reversed range such
    // as "c-a" matches nothing, and so does an empty set.
    for (const char16_t* s = first; s < end; ++s) {
        // A "-" right after "[" or right before "]" is a member like any other.
        if (s + 2 < end && s[1] == u'-') {
            if (FoldAz(s[0]) <= c && c <= FoldAz(s[2]))
                return true;
            s += 2;
        } else if (FoldAz(*s) == c) {
            return true;
        }
    }
    return false;
}

// Tries the rest of the pattern at each position of the name from start on, while a character remains.
int SearchFrom(const char16_t* rest, const char16_t* start) {
    for (const char16_t* n = start; *n; ++n)
        if (CmpNameExW(rest, n))
            return 1;
    return 0;
}

// Gets the pattern after the star. "*.*" accepts every name, even one without a dot, and "*."
// accepts names with no dot or whose first dot is the last character.
int MatchStar(const char16_t* rest, const char16_t* name) {
    if (*rest == 0)
        return 1;
    const char16_t* start = name;
    if (*rest == u'.') {
        const char16_t* extension = rest + 1;
        if (extension[0] == u'*' && extension[1] == 0)
            return 1;
        const char16_t* dot = FindUnit(name, u'.');
        if (*extension == 0 && (!dot || dot[1] == 0))
            return 1;
        if (dot) {
            // With a plain extension and a single dot in the name, one comparison decides: "*.txt"
            // against "a.TXT" needs no search.
            if (!HasWildcard(extension) && !FindUnit(dot + 1, u'.'))
                return CompareWideNoCase(extension, dot + 1) == 0 ? 1 : 0;
            // The rest begins with ".", so no position before the first dot can match. "*.tx?"
            // against "a.b.txt" fails at ".b.txt" and then matches at ".txt".
            start = dot;
        }
    }
    return SearchFrom(rest, start);
}

} // namespace

int CmpNameExW(const char16_t* pattern, const char16_t* name) {
    const char16_t* p = pattern;
    const char16_t* n = name;
    for (;;) {
        const char16_t c = *p;
        if (c == 0)
            return *n == 0 ? 1 : 0;
        if (c == u'?') {
            if (*n == 0)
                return 0;
            ++p;
            ++n;
            continue;
        }
        if (c == u'[') {
            // Without a closing "]" the "[" is not special and falls through to be compared as an
            // ordinary character.
            if (const char16_t* close = FindUnit(p + 1, u']')) {
                if (*n == 0 || !InSet(p + 1, close, *n))
                    return 0;
                p = close + 1;
                ++n;
                continue;
            }
        }
        if (c == u'*')
            return MatchStar(p + 1, n);
        if (*n != 0 && FoldAz(c) == FoldAz(*n)) {
            ++p;
            ++n;
        } else if (c == u'.' && *n == 0) {
            // Only the pattern advances, as the name is already at its end: "readme." matches
            // "readme".
            ++p;
        } else {
            return 0;
        }
    }
}

// Separators split everywhere, even inside brackets, so "[a,b]" is tried as "[a" and "b]". Blanks
// are kept as part of a pattern.
int CmpPatternAndName(const char16_t* patterns, const char16_t* name) {
    if (!patterns)
        return 0;
    std::u16string pattern;
    for (const char16_t* p = patterns;; ++p) {
        if (*p == u';' || *p == u',' || *p == 0) {
            // An empty remainder after the last separator (or an empty list) matches nothing.
            const bool last = *p == 0;
            // An empty piece before a separator is still tried and matches only an empty name.
            if (!(last && pattern.empty()) && CmpNameExW(pattern.c_str(), name))
                return 1;
            if (last)
                return 0;
            pattern.clear();
        } else {
            pattern += *p;
        }
    }
}
