/*
 * Runs the registry calls against text in .reg form. Most tests inject a sample, open a key and
 * query values through it; the last one lets a separate process load a real file. The injected
 * contents are shared by the whole process, so the fixture sets them before each test and clears
 * them afterwards.
 */
#include "platform/win/WinRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Covers escaped quotes, a hex list continued over two lines, a number that does not parse and the
// default value "@". The name 4342705 stands under two keys with different data, 5 and 1, so
// reading from the wrong key would show.
const char kSample[] = "Windows Registry Editor Version 5.00\r\n"
                       "\r\n"
                       "; a comment line\r\n"
                       "[HKEY_LOCAL_MACHINE\\Software\\Veltrin\\Calyxa Reader\\Tarvo\\FeatureState]\r\n"
                       "\"4342705\"=dword:00000005\r\n"
                       "\"Text\"=\"ab \\\"c\\\"\"\r\n"
                       "\"Bytes\"=hex:01,02,\\\r\n"
                       "  03\r\n"
                       "\"Bad\"=dword:xyz\r\n"
                       "@=\"default\"\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                       "\"4342705\"=dword:00000001\r\n";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryContentsForTesting(kSample); }
    void TearDown() override { SetRegistryContentsForTesting(nullptr); }

    // Turns every failure into null, so a test can check for a missing key directly. A key that is
    // returned is the caller's to close.
    static HKEY Open(const char16_t* path, HKEY root = HKEY_LOCAL_MACHINE) {
        HKEY key = nullptr;
        return RegOpenKeyExW(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
    }
};

TEST_F(RegistryTest, KeyPathsCompareWithoutCaseAndParentsExist) {
    // The second path differs in case and ends in a backslash; the third has no section of its own
    // and exists only as a parent.
    for (const char16_t* path : {u"Software\\Veltrin\\Calyxa Reader\\Tarvo\\FeatureState",
                                 u"SOFTWARE\\veltrin\\CALYXA READER\\tarvo\\featurestate\\", u"Software\\Veltrin"}) {
        HKEY key = Open(path);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    EXPECT_EQ(Open(u"Software\\Veltrin\\Veltrin Calyxa\\Tarvo\\FeatureState"), nullptr);
    // A prefix that is not a whole path component is not a parent.
    EXPECT_EQ(Open(u"Software\\Velt"), nullptr);
    // The same path under another root is another key.
    EXPECT_EQ(Open(u"Software\\Other"), nullptr);
    HKEY user = Open(u"Software\\Other", HKEY_CURRENT_USER);
    ASSERT_NE(user, nullptr);
    RegCloseKey(user);
}

TEST_F(RegistryTest, ValuesKeepTheirTypesAndBytes) {
    HKEY key = Open(u"Software\\Veltrin\\Calyxa Reader\\Tarvo\\FeatureState");
    ASSERT_NE(key, nullptr);
    DWORD type = 0;
    BYTE data[32] = {};
    // Goes in as the buffer's capacity and comes back as the value's size in bytes, so it must be
    // set again before each query. Otherwise the 4 left by this one would be too small for the
    // text that follows.
    DWORD size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key, u"4342705", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(data[0], 5);

    size = sizeof data;
    // Value names are matched without case too: the sample spells it "Text".
    ASSERT_EQ(RegQueryValueExW(key, u"text", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(data)), u"ab \"c\"");
    // Six units and the terminator, at two bytes each, make 14.
    EXPECT_EQ(size, 14u);

    size = sizeof data;
    ASSERT_EQ(RegQueryValueExW(key, u"Bytes", nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    ASSERT_EQ(size, 3u);
    // This byte comes from the continuation line.
    EXPECT_EQ(data[2], 3);

    size = sizeof data;
    // A null name asks for the key's default value.
    ASSERT_EQ(RegQueryValueExW(key, nullptr, nullptr, &type, data, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);

    // A value whose data cannot be parsed is treated as absent.
    EXPECT_EQ(RegQueryValueExW(key, u"Bad", nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueExW(key, u"4410503", nullptr, &type, data, &size), ERROR_FILE_NOT_FOUND);

    // A buffer too small answers the size it needs and copies nothing.
    BYTE small[4] = {9, 9, 9, 9};
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(small[0], 9);
    RegCloseKey(key);
}

TEST_F(RegistryTest, EmptyRegistryHasNoKeys) {
    SetRegistryContentsForTesting(nullptr);
    EXPECT_EQ(Open(u"Software"), nullptr);
}

// Exits 0 when the registry file shows the value 7 under its key.
void ReadFlagInFreshProcess(const std::string& file) {
    // Must come before the first registry call, which loads the file.
    setenv("VORQ_REGISTRY", file.c_str(), 1);
    HKEY key = nullptr;
    DWORD type = 0, value = 0, size = 4;
    bool ok = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\test", 0, KEY_READ, &key) == ERROR_SUCCESS &&
              RegQueryValueExW(key, u"Flag", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
              type == REG_DWORD && value == 7;
    std::exit(ok ? 0 : 1);
}

// The file named by VORQ_REGISTRY is read on first use; a fresh process shows it.
TEST(RegistryFileTest, LoadsTheFileNamedByTheEnvironment) {
    // In this style the child starts the test program anew instead of only forking, so it does not
    // inherit registry contents already set up by earlier tests. It also runs the lines before
    // EXPECT_EXIT again and writes the same file once more.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string file = ::testing::TempDir() + "vorq_registry_test.reg";
    FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The file starts with a UTF-8 byte order mark, has no header line and ends its lines with a
    // bare line feed, unlike the sample; the loader has to accept all three.
    std::fputs("\xEF\xBB\xBF[HKEY_LOCAL_MACHINE\\Software\\Test]\n\"Flag\"=dword:00000007\n", f);
    std::fclose(f);
    EXPECT_EXIT(ReadFlagInFreshProcess(file), ::testing::ExitedWithCode(0), "");
    // EXPECT_EXIT has waited for the child by now, so the file is no longer needed.
    std::remove(file.c_str());
}

} // namespace
