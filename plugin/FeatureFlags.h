// Per-machine feature flags of the bridge, kept as DWORD values in the registry.
#pragma once

#include <cstdint>

// Direction items get their arrows (on when absent).
constexpr const char16_t* kFeatureDirectionArrows = u"4342705";
// Stippled markup lines and leaders take the dash pattern of the stream's last line style (off when absent).
constexpr const char16_t* kFeatureMarkupLinePatterns = u"4410503";

// Reads one flag under the reader's key (readerKey not 0) or the viewer's key: 1 when a REG_DWORD value is not 0,
// 0 when it is 0; when the key or the value is missing or of another type, 1 unless offWhenAbsent, and, for the
// reader's key, *notFound = 1 when notFound is given.
std::uint16_t ReadFeatureFlag(const char16_t* valueName, int offWhenAbsent, int readerKey, int* notFound);

// The reading every use site makes: the reader's key, then the viewer's key when the first lacks the value. Each use
// site keeps the answer in a function-local static of its own, so the registry is read once per site and process.
std::uint16_t ReadFeatureFlagFromBothKeys(const char16_t* valueName, int offWhenAbsent);
