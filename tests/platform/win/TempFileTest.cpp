/*
 * Points TMPDIR at a scratch folder in both tests, then checks which folder is chosen and what
 * opening a nameless temporary file gives back: a stream, an error code and the path that was
 * tried.
 */
#include "platform/win/TempFile.h"

#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>

namespace {

TEST(TempFile, AnonymousFileInTmpdirLeavesNoName) {
    ScopedTempFolder folder;
    ScopedEnvVar tmpdir("TMPDIR", folder.Path().c_str());
    std::ofstream(folder.Path() + "/ovk.tm~") << "keep";
    EXPECT_EQ(folder.Path(), GetTempFolder());
    // Starts at -1 so that the 0 expected below must come from the call.
    int error = -1;
    std::FILE* a = OpenAnonymousTempFile(&error);
    std::FILE* b = OpenAnonymousTempFile();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, error);
    std::fputs("first", a);
    std::fputs("second", b);
    EXPECT_EQ("first", ReadWholeStream(a));
    EXPECT_EQ("second", ReadWholeStream(b));
    // Both names are gone at once; a file found there is left alone.
    EXPECT_EQ("ovk.tm~", folder.ListEntries());
    std::fclose(a);
    std::fclose(b);
    std::ifstream kept(folder.Path() + "/ovk.tm~");
    std::string text;
    kept >> text;
    EXPECT_EQ("keep", text);
}

TEST(TempFile, MissingFolderFailsWithItsError) {
    ScopedTempFolder folder;
    std::string missing = folder.Path() + "/missing";
    ScopedEnvVar tmpdir("TMPDIR", missing.c_str());
    int error = 0;
    std::string path;
    EXPECT_EQ(nullptr, OpenAnonymousTempFile(&error, &path));
    EXPECT_EQ(ENOENT, error);
    // The tried path is reported even on failure, its X's still unreplaced.
    EXPECT_EQ(missing + "/ovkXXXXXX", path);
    // An empty TMPDIR is not taken as a folder name; the answer falls back to /tmp.
    ScopedEnvVar empty("TMPDIR", "");
    EXPECT_EQ("/tmp", GetTempFolder());
}

} // namespace
