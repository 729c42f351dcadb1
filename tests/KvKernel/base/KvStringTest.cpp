/*
 * Tests a UTF-16 string whose copies share one counted block. Sharing is observed from outside,
 * through GetText addresses and GetShareCount, and a string that is written to while shared first
 * gets a block of its own. A null string and an empty one are distinct states, so many cases check
 * which of the two comes back. The conversions differ in how they treat bad input and characters
 * beyond the basic plane.
 */
#include "KvKernel/base/KvString.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "<null>" for a null string, so that null and empty results differ in every comparison.
std::u16string TextOf(const KvString& s) {
    return s.IsNull() ? u"<null>" : std::u16string(s.GetText());
}

} // namespace

TEST(KvString, CopiesShareOneBlockUntilOneIsWritten) {
    KvString a(u"abc");
    const char16_t* text = a.GetText();
    {
        KvString b = a;
        KvString c;
        c = b;
        EXPECT_EQ(b.GetText(), text);
        EXPECT_EQ(c.GetText(), text);
        EXPECT_EQ(a.GetShareCount(), 3u);

        // Writing one copy gives it a block of its own and leaves the others as they were.
        c.Append(2, u"de");
        EXPECT_EQ(TextOf(c), u"abcde");
        EXPECT_EQ(c.GetShareCount(), 1u);
        EXPECT_EQ(TextOf(a), u"abc");
        EXPECT_EQ(a.GetShareCount(), 2u);

        b.MakeUnique();
        EXPECT_NE(b.GetText(), text);
        EXPECT_EQ(TextOf(b), u"abc");
        EXPECT_EQ(a.GetShareCount(), 1u);
        const char16_t* own = b.GetText();
        b.MakeUnique(); // already unique: the block stays
        EXPECT_EQ(b.GetText(), own);
    }
    EXPECT_EQ(a.GetText(), text);
    EXPECT_EQ(a.GetShareCount(), 1u);

    // Assigning lets go of the old block; assigning a string to itself keeps it.
    KvString d(u"xyz");
    // d and e share one block, so assigning to d must lower its count and not free it while e
    // still uses it.
    KvString e = d;
    d = a;
    EXPECT_EQ(e.GetShareCount(), 1u);
    EXPECT_EQ(a.GetShareCount(), 2u);
    const KvString& same = d; // self-assignment through a reference, which the compiler does not flag
    d = same;
    EXPECT_EQ(TextOf(d), u"abc");
    EXPECT_EQ(a.GetShareCount(), 2u);
}

TEST(KvString, NullAndEmptyDiffer) {
    // The casts choose the constructor: a bare nullptr would fit both the char and the char16_t
    // one.
    const KvString null, fromNull(static_cast<const char16_t*>(nullptr)), narrowNull(static_cast<const char*>(nullptr));
    const KvString empty(u"");
    EXPECT_TRUE(null.IsNull());
    EXPECT_TRUE(fromNull.IsNull());
    EXPECT_TRUE(narrowNull.IsNull());
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(null.GetLength(), 0);
    EXPECT_EQ(empty.GetLength(), 0);
    EXPECT_EQ(null.GetShareCount(), 1u);
}

TEST(KvString, CompareAndCompareNoCase) {
    // Null orders after empty, whichever side it stands on. Signed 16-bit units would put FFFF
    // below a, hence the unsigned case. With abc against ABD the two functions disagree: exactly,
    // a (0x61) is above A (0x41); without case, c against d decides.
    const KvString null, empty(u""), abc(u"abc"), high(u"\xFFFF");
    const struct {
        const char* name;
        const KvString& s;
        const char16_t* other;
        int exact, noCase;
    } cases[] = {
        {"null with null", null, nullptr, 0, 0},
        {"null with empty", null, u"", 1, 1},
        {"empty with null", empty, nullptr, -1, -1},
        {"empty with empty", empty, u"", 0, 0},
        {"equal", abc, u"abc", 0, 0},
        {"other case", abc, u"ABC", 1, 0},
        {"smaller", abc, u"abd", -1, -1},
        {"greater", abc, u"abb", 1, 1},
        {"prefix", abc, u"ab", 1, 1},
        {"longer", abc, u"abcd", -1, -1},
        {"units compare unsigned", high, u"a", 1, 1},
        {"other case, smaller", abc, u"ABD", 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.s.Compare(c.other), c.exact);
        EXPECT_EQ(c.s.CompareNoCase(c.other), c.noCase);
    }
    EXPECT_EQ(abc.Compare(abc.GetText()), 0);
}

TEST(KvString, LeftAndRight) {
    const KvString abc(u"abc"), null, empty(u"");
    // Left shares the block when n exceeds the length, Right already when n equals it. So Left(3)
    // of abc copies while Right(3) shares. For null, whose length is 0, Left(0) makes a new empty
    // string while Right(0) stays null.
    const struct {
        const char* name;
        const KvString& s;
        bool left;
        int n;
        const char16_t* want; // null: a null string
        bool shares;
    } cases[] = {
        {"left 0", abc, true, 0, u"", false},
        {"left -2", abc, true, -2, u"", false},
        {"left 2", abc, true, 2, u"ab", false},
        {"left 3", abc, true, 3, u"abc", false},
        {"left 5", abc, true, 5, u"abc", true},
        {"left 0 of null", null, true, 0, u"", false},
        {"left 1 of null", null, true, 1, nullptr, true},
        {"right -1", abc, false, -1, u"", false},
        {"right 0", abc, false, 0, u"", false},
        {"right 2", abc, false, 2, u"bc", false},
        {"right 3", abc, false, 3, u"abc", true},
        {"right 9", abc, false, 9, u"abc", true},
        {"right 0 of empty", empty, false, 0, u"", true},
        {"right 0 of null", null, false, 0, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KvString r = c.left ? c.s.Left(c.n) : c.s.Right(c.n);
        EXPECT_EQ(TextOf(r), c.want ? std::u16string(c.want) : u"<null>");
        // A shared result has the same text address and brings the count to 2, the source and r. r
        // is destroyed each round, so the counts do not add up.
        EXPECT_EQ(r.GetText() == c.s.GetText() && r.GetShareCount() == 2, c.shares);
    }
}

TEST(KvString, Find) {
    const KvString s(u"abcabc"), null, empty(u"");
    EXPECT_EQ(s.Find(u"ca"), 2);
    EXPECT_EQ(s.Find(u"abc"), 0);
    EXPECT_EQ(s.Find(u"bc"), 1);
    EXPECT_EQ(s.Find(u"cb"), -1);
    EXPECT_EQ(s.Find(u"abcabcd"), -1);
    // An empty text is not found, where std::u16string::find would answer 0.
    EXPECT_EQ(s.Find(u""), -1);
    EXPECT_EQ(s.Find(nullptr), -1);
    EXPECT_EQ(empty.Find(u"a"), -1);
    EXPECT_EQ(null.Find(u"a"), -1);
}

TEST(KvString, Append) {
    KvString a(u"ab");
    KvString shared = a;
    a.Append(0, u"xyz");
    EXPECT_EQ(a.GetText(), shared.GetText());
    EXPECT_EQ(a.GetShareCount(), 2u);

    a.Append(2, u"xyz"); // only the first two units
    EXPECT_EQ(TextOf(a), u"abxy");
    EXPECT_EQ(TextOf(shared), u"ab");

    // The source lies in the very block being extended, so its units must be copied before that
    // block is let go.
    a.Append(2, a.GetText()); // from its own text
    EXPECT_EQ(TextOf(a), u"abxyab");

    KvString null;
    null.Append(1, u"q");
    EXPECT_EQ(TextOf(null), u"q");
}

TEST(KvString, DetachBuffer) {
    KvString null;
    EXPECT_EQ(null.DetachBuffer(), nullptr);

    KvString a(u"abc");
    KvString b = a;
    // The caller owns the text afterwards and releases it with std::free, while the string itself
    // becomes null.
    char16_t* text = b.DetachBuffer();
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text, a.GetText()); // b was shared, so it got its own text first
    EXPECT_EQ(std::u16string(text), u"abc");
    EXPECT_TRUE(b.IsNull());
    EXPECT_EQ(TextOf(a), u"abc");
    EXPECT_EQ(a.GetShareCount(), 1u);
    std::free(text);
}

TEST(KvString, Utf8RoundTrip) {
    KvString s(u"old");
    const KvString keep = s;
    s.SetFromUtf8("x\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(TextOf(s), u"x\u00E9\U0001F600");
    EXPECT_EQ(TextOf(keep), u"old");

    // The seven input bytes became four units, the last character as a surrogate pair. Going back,
    // each surrogate is encoded on its own in three bytes, so the result has 1 + 2 + 6 = 9 bytes
    // and not the original 7.
    char* utf8 = s.ToUtf8();
    ASSERT_NE(utf8, nullptr);
    EXPECT_STREQ(utf8, "x\xC3\xA9\xED\xA0\xBD\xED\xB8\x80");
    std::free(utf8);

    char buffer[32];
    EXPECT_EQ(s.ToUtf8Buffer(buffer, sizeof buffer), 9u);
    EXPECT_STREQ(buffer, "x\xC3\xA9\xED\xA0\xBD\xED\xB8\x80");

    s.SetFromUtf8("bad \x80");
    EXPECT_TRUE(s.IsNull());
    s.SetFromUtf8("");
    EXPECT_EQ(TextOf(s), u"");
    s.SetFromUtf8(nullptr);
    EXPECT_TRUE(s.IsNull());
    EXPECT_EQ(s.ToUtf8(), nullptr);
    // The old contents show that a null string still writes a terminator into the buffer.
    std::strcpy(buffer, "junk");
    EXPECT_EQ(s.ToUtf8Buffer(buffer, sizeof buffer), 0u);
    EXPECT_STREQ(buffer, "");
}

TEST(KvString, FromTheNarrowCodePage) {
    // The literal is split because a hex escape takes in all hex digits that follow, so \x9F would
    // swallow the e.
    EXPECT_EQ(TextOf(KvString("Gr\xC3\xBC\xC3\x9F"
                              "e")),
              u"Gr\u00FC\u00DFe");
    EXPECT_EQ(TextOf(KvString("\xF0\x9F\x98\x80")), u"\U0001F600");
    // This constructor turns an invalid byte into U+FFFD, whereas SetFromUtf8 makes the whole
    // string null.
    EXPECT_EQ(TextOf(KvString("a\x80")), u"a\uFFFD");
    EXPECT_EQ(TextOf(KvString("")), u"");
}
