// File-name style wildcard matching of the SDK.
#pragma once

#include "sdk/J5Export.h"

// Matches a name against one pattern ("?", "*", "[set]" with ranges, letters a-z matched as A-Z, a "." that also
// matches the end of the name). Answers 1 for a match, else 0.
J5_EXPORT int CmpNameExW(const char16_t* pattern, const char16_t* name);

// Matches a name against a list of patterns separated by ";" or ","; 1 when one of them matches.
J5_EXPORT int CmpPatternAndName(const char16_t* patterns, const char16_t* name);
