// Case-insensitive comparisons of the SDK's texts (lower-case folding, unit by unit).
#pragma once

// Wide texts folded per 16-bit unit; negative, zero or positive. Neither text may be null.
int CompareWideNoCase(const char16_t* a, const char16_t* b);
// Narrow texts folded per byte over at most limit bytes (A-Z only); neither may be null.
int CompareNarrowNoCase(const char* a, const char* b, unsigned limit);
