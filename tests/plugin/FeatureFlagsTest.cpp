/*
 * Checks how feature flags are read from registry text that the tests supply themselves. Key
 * builds the section header of a key, a test appends value lines to it, and
 * SetRegistryContentsForTesting installs the result before a flag is read. One test covers the
 * combined lookup, where the reader key is asked before the viewer key, and the other covers a
 * single key and its not-found output. The installed text outlives a call, so both tests end by
 * setting it back to null.
 */
#include "plugin/FeatureFlags.h"

#include "platform/win/WinRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The header ends in a newline, so value lines can be appended directly and two sections can be
// joined.
std::string Key(const char* second) {
    return std::string("[HKEY_LOCAL_MACHINE\\Software\\Veltrin\\") + second + "\\Tarvo\\FeatureState]\n";
}

TEST(FeatureFlagTest, ReaderKeyThenViewerKey) {
    const std::string reader = Key("Calyxa Reader");
    const std::string viewer = Key("Veltrin Calyxa");
    struct Case {
        const char* what;
        std::string registry;
        const char16_t* name;
        // Decides the result when neither key has a usable value: 1 gives 0, and 0 gives 1.
        int offWhenAbsent;
        int expected;
    };
    const Case cases[] = {
        {"no key, on when absent", "", kFeatureDirectionArrows, 0, 1},
        {"no key, off when absent", "", kFeatureMarkupLinePatterns, 1, 0},
        {"0 in the first key wins over the second",
         reader + "\"4342705\"=dword:00000000\n" + viewer + "\"4342705\"=dword:00000001\n", kFeatureDirectionArrows, 0,
         0},
        {"first key lacks the value, second has 5",
         reader + "\"other\"=dword:00000000\n" + viewer + "\"4410503\"=dword:00000005\n", kFeatureMarkupLinePatterns, 1,
         1},
        {"only the second key, 0", viewer + "\"4342705\"=dword:00000000\n", kFeatureDirectionArrows, 0, 0},
        {"a string value counts as missing", reader + "\"4342705\"=\"0\"\n", kFeatureDirectionArrows, 0, 1},
        {"a string value in the first, a dword in the second",
         reader + "\"4410503\"=\"1\"\n" + viewer + "\"4410503\"=dword:00000001\n", kFeatureMarkupLinePatterns, 1, 1},
        {"binary of four bytes is not a dword", reader + "\"4342705\"=hex:00,00,00,00\n", kFeatureDirectionArrows, 0,
         1},
        {"an upper-case key path and value",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VELTRIN\\CALYXA READER\\TARVO\\"
         "FEATURESTATE]\n\"4410503\"=dword:ffffffff\n",
         kFeatureMarkupLinePatterns, 1, 1},
    };
    // Each text replaces the one before it. Any dword other than 0 counts as on: 5 and ffffffff
    // both give 1.
    for (const Case& c : cases) {
        SetRegistryContentsForTesting(c.registry.c_str());
        EXPECT_EQ(ReadFeatureFlagFromBothKeys(c.name, c.offWhenAbsent), c.expected) << c.what;
    }
    SetRegistryContentsForTesting(nullptr);
}

TEST(FeatureFlagTest, NotFoundIsSetOnlyForTheReaderKey) {
    SetRegistryContentsForTesting(nullptr);
    int notFound = 0;
    // The value is missing in this call and in the next, but only the call with 1 as third
    // argument reports it. With 0 the output keeps its earlier value.
    EXPECT_EQ(ReadFeatureFlag(kFeatureMarkupLinePatterns, 1, 0, &notFound), 0);
    EXPECT_EQ(notFound, 0);
    EXPECT_EQ(ReadFeatureFlag(kFeatureMarkupLinePatterns, 1, 1, &notFound), 0);
    EXPECT_EQ(notFound, 1);
    // The not-found output is optional; a null pointer is accepted even when the value is missing.
    EXPECT_EQ(ReadFeatureFlag(kFeatureDirectionArrows, 0, 1, nullptr), 1);

    SetRegistryContentsForTesting((Key("Calyxa Reader") + "\"4342705\"=dword:00000000\n").c_str());
    // Reset because the call above left 1 here. The value now exists as 0, which differs from the
    // default of 1 and so proves that it was read.
    notFound = 0;
    EXPECT_EQ(ReadFeatureFlag(kFeatureDirectionArrows, 0, 1, &notFound), 0);
    EXPECT_EQ(notFound, 0);
    SetRegistryContentsForTesting(nullptr);
}

} // namespace
