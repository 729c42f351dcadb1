/*
 * Reads on/off flags from two machine-wide registry keys; the viewer's key is asked only after the
 * read under the reader's key reports a miss.
 */
#include "plugin/FeatureFlags.h"

#include "platform/win/WinRegistry.h"

namespace {
const char16_t kReaderKey[] = u"Software\\Veltrin\\Calyxa Reader\\Tarvo\\FeatureState";
const char16_t kViewerKey[] = u"Software\\Veltrin\\Veltrin Calyxa\\Tarvo\\FeatureState";
} // namespace

std::uint16_t ReadFeatureFlag(const char16_t* valueName, int offWhenAbsent, int readerKey, int* notFound) {
    HKEY key = nullptr;
    bool opened =
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, readerKey ? kReaderKey : kViewerKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
    std::uint16_t result;
    DWORD type = REG_NONE;
    BYTE data[4] = {};
    DWORD size = sizeof data;
    // A value longer than the four-byte buffer makes the query fail, so it gets the default just
    // like a missing one.
    if (opened && RegQueryValueExW(key, valueName, nullptr, &type, data, &size) == ERROR_SUCCESS && type == REG_DWORD &&
        size == 4) {
        DWORD value = DWORD(data[0]) | DWORD(data[1]) << 8 | DWORD(data[2]) << 16 | DWORD(data[3]) << 24;
        result = value != 0 ? 1 : 0;
    } else {
        result = offWhenAbsent == 0 ? 1 : 0;
        // The flag is set here but never cleared, so the caller must start it at 0.
        if (readerKey && notFound)
            *notFound = 1;
    }
    if (opened)
        RegCloseKey(key);
    return result;
}

std::uint16_t ReadFeatureFlagFromBothKeys(const char16_t* valueName, int offWhenAbsent) {
    int notFound = 0;
    std::uint16_t result = ReadFeatureFlag(valueName, offWhenAbsent, 1, &notFound);
    if (notFound)
        result = ReadFeatureFlag(valueName, offWhenAbsent, 0, nullptr);
    return result;
}
