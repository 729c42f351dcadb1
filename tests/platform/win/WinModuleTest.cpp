/*
 * Checks string lookup by id into a bounded buffer, and module lookup by name.
 */
#include "platform/win/WinModule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LoadStringTest, CopiesBoundedAndTerminated) {
    struct Case {
        UINT id;
        int capacity;
        int answer;
        const char16_t* text;
    };
    // The answer is the number of units copied, not the full length: 105 with capacity 4 gives
    // "Dim" and 3.
    const Case cases[] = {
        {101, 260, 4, u"View"}, {105, 260, 10, u"Dimensions"}, {110, 260, 13, u"Tolerance Set"}, {105, 4, 3, u"Dim"},
        {105, 1, 0, u""},       {111, 260, 0, u"~"}, // unknown: the buffer is left as it was
        {100, 260, 0, u"~"},
    };
    for (const Case& c : cases) {
        // The '~' tells an untouched buffer from one emptied by a terminator, as with capacity 1.
        char16_t buffer[260] = {u'~', 0};
        EXPECT_EQ(LoadStringW(nullptr, c.id, buffer, c.capacity), c.answer) << c.id << " " << c.capacity;
        EXPECT_EQ(std::u16string(buffer), c.text) << c.id << " " << c.capacity;
    }
    char16_t untouched[2] = {u'x', 0};
    EXPECT_EQ(LoadStringW(nullptr, 101, untouched, 0), 0);
    EXPECT_EQ(untouched[0], u'x');
}

TEST(ModuleHandleTest, OnlyLoadedModulesHaveAHandle) {
    EXPECT_EQ(GetModuleHandleW(u"vorq-not-a-module.so"), nullptr);
    // The C library is already loaded in the test process.
    EXPECT_NE(GetModuleHandleW(u"libc.so.6"), nullptr);
}

} // namespace
