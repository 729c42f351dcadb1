/*
 * Checks the product information object, its record form and the helper that joins a name with an
 * extension. Values are set through the setters and read back directly, through key lookups, after
 * a trip through the record, or from a clone. Tests that need a real file make one in a temporary
 * folder with a chosen size and time; the others use paths that do not exist, so that the time and
 * size they set by hand stay in place.
 */
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductInformationData.h"
#include "support/TextTestSupport.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// A null text and an empty one are different results here, so null gets a visible marker instead
// of being turned into an empty string.
std::u16string Text(const KvString& s) {
    return s.IsNull() ? u"<null>" : std::u16string(s.GetText());
}

// A file of the given size whose modification time is set.
std::string MakeFile(const ScopedTempFolder& folder, const char* name, std::size_t size, long time) {
    // Opening with "wb" empties an existing file, so a second call with the same name replaces the
    // first file with one of the new size and time.
    const std::string path = folder.Path() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    const std::string bytes(size, 'x');
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // Both the access and the modification time are set, and only after the file is closed,
    // because writing would renew the modification time.
    utimbuf times{time, time};
    utime(path.c_str(), &times);
    return path;
}

TEST(ProductInformationTest, ANewGenericProductInformationServesItsDefaultsWithoutKeys) {
    KvProductInformationGeneric info;
    EXPECT_EQ(info.GetUnit(), 1.0);
    EXPECT_FALSE(info.HasKey(kKvProductKeyUnit));
    double value = -1.0;
    // GetDouble and GetShort answer only for keys whose bit is set, whereas GetDoubleValue and
    // GetShortValue ignore the mask and hand out the stored default.
    EXPECT_FALSE(info.GetDouble(kKvProductKeyUnit, value));
    EXPECT_TRUE(info.GetDoubleValue(kKvProductKeyUnit, value));
    EXPECT_EQ(value, 1.0);
    // The key 64 does not name a double, so even the lookup that ignores the mask fails.
    EXPECT_FALSE(info.GetDoubleValue(64, value));
    std::uint16_t shortValue = 0;
    EXPECT_TRUE(info.GetShortValue(kKvProductKeyShort, shortValue));
    EXPECT_EQ(shortValue, 3);
    EXPECT_FALSE(info.GetShort(kKvProductKeyShort, shortValue));
    KvString text;
    EXPECT_FALSE(info.GetString(kKvProductKeyFilePath, text));
    info.SetKeyFlags(kKvProductKeyUnit | kKvProductKeyFilePath, true);
    info.SetUnit(25.4);
    EXPECT_TRUE(info.GetDouble(kKvProductKeyUnit, value));
    EXPECT_EQ(value, 25.4);
    // The key bit alone decides the answer: with the bit set the lookup succeeds although no path
    // was given, and the text is null. Callers must therefore check the text as well.
    EXPECT_TRUE(info.GetString(kKvProductKeyFilePath, text));
    EXPECT_TRUE(text.IsNull());
    info.SetKeyFlags(kKvProductKeyUnit, false);
    EXPECT_EQ(info.GetKeyMask(), kKvProductKeyFilePath);
}

TEST(ProductInformationTest, TheFileOfThePathAndItsChanges) {
    ScopedTempFolder folder;
    const std::string path = MakeFile(folder, "part.prt", 123, 1000000);
    KvProductInformationGeneric info;
    // Setting the path reads the size and time of the file at once; later checks compare the file
    // with these recorded values.
    info.SetFilePath(KvString(path.c_str()));
    EXPECT_EQ(info.GetFileSize(), 123u);
    EXPECT_EQ(info.GetFileTime(), 1000000u);
    EXPECT_FALSE(info.HasFileChanged());
    MakeFile(folder, "part.prt", 124, 1000000);
    // One byte more, 124 against the recorded 123, is enough although the time is the same. The
    // next step restores the size and moves the time by one second, so each of the two is shown to
    // count alone.
    EXPECT_TRUE(info.HasFileChanged());
    MakeFile(folder, "part.prt", 123, 1000001);
    EXPECT_TRUE(info.HasFileChanged());

    // A path that does not exist keeps the previous time and size, and then counts as changed.
    info.SetFilePath(KvString((folder.Path() + "/missing.prt").c_str()));
    EXPECT_EQ(info.GetFileSize(), 123u);
    EXPECT_EQ(info.GetFileTime(), 1000000u);
    EXPECT_TRUE(info.HasFileChanged());
    // With time and size recorded as zero, a missing file matches the record and no longer counts
    // as changed.
    info.SetFileTimeAndSize(0, 0);
    EXPECT_FALSE(info.HasFileChanged());
    // An empty path clears them and is never changed.
    info.SetFileTimeAndSize(5, 6);
    // Time and size were set to 5 and 6 just before, so the zeros below can only come from setting
    // the empty path.
    info.SetFilePath(KvString(u""));
    EXPECT_EQ(info.GetFileSize(), 0u);
    EXPECT_EQ(info.GetFileTime(), 0u);
    EXPECT_FALSE(info.HasFileChanged());
}

TEST(ProductInformationTest, MatchesComparesPathsIgnoringCase) {
    struct Case {
        const char16_t* other;
        std::uint32_t size;
        std::uint32_t time;
        bool matches;
        int changed; // -1: untouched
    } cases[] = {
        {u"C:/Parts/Bolt.PRT", 10, 20, true, 0},
        {u"c:/parts/bolt.prt", 11, 20, true, 1},
        {u"c:/parts/bolt.prt", 10, 21, true, 1},
        {u"c:/parts/nut.prt", 11, 21, false, -1},
    };
    // Each row compares the same path, size 10 and time 20 with another object. The path alone
    // decides the match; size and time only set the changed flag, and a failed match leaves that
    // flag as it was.
    for (const Case& c : cases) {
        KvProductInformationGeneric own;
        own.SetFilePath(KvString(u"C:/Parts/Bolt.PRT")); // no such file: time and size stay
        // The time comes first in this call, while the rows list the size first.
        own.SetFileTimeAndSize(20, 10);
        KvProductInformationGeneric other;
        other.SetFilePath(KvString(c.other));
        other.SetFileTimeAndSize(c.time, c.size);
        // Starts opposite to what a write would give, and true where it must stay untouched.
        bool changed = c.changed != 1;
        EXPECT_EQ(own.Matches(other, &changed), c.matches);
        EXPECT_EQ(changed, c.changed != 0);
    }
}

TEST(ProductInformationTest, CompareOrdersByCodeThenByPath) {
    KvProductInformationGeneric a;
    KvProductInformationGeneric b;
    a.SetCode(1);
    b.SetCode(2);
    a.SetFilePath(KvString(u"z"));
    b.SetFilePath(KvString(u"a"));
    // The code decides before the path is looked at: 1 is less than 2, although the path "z" comes
    // after "a".
    EXPECT_EQ(a.Compare(b), -1);
    EXPECT_EQ(b.Compare(a), 1);
    // Codes compare as signed numbers.
    a.SetCode(0xFFFFFFFFu);
    // Read as signed, 0xFFFFFFFF is -1 and so less than 2; an unsigned comparison would give the
    // opposite order.
    EXPECT_EQ(a.Compare(b), -1);
    b.SetCode(0xFFFFFFFFu);
    // Now both codes are -1 and the paths decide. Only the sign is checked, since the size of the
    // path result is not fixed to 1.
    EXPECT_GT(a.Compare(b), 0);
    EXPECT_TRUE(a.IsNotOlderThan(b));
}

TEST(ProductInformationTest, ExportAndImportThroughTheRecord) {
    KvProductInformationGeneric fresh;
    KvProductInformationData record;
    // This bit is put into the record beforehand to show that exporting adds to the flag word and
    // does not overwrite it.
    record.SetFlag(0x0200, true);
    EXPECT_EQ(fresh.ExportTo(record), 0);
    // The defaults are written even though no key bit is set; the flags, not the values, tell a
    // reader which ones were given.
    EXPECT_EQ(record.GetValueKey1(), 0.001);
    EXPECT_EQ(record.GetValueKey2(), 1e-6);
    EXPECT_EQ(record.GetUnit(), 1.0);
    EXPECT_EQ(record.GetValueKey8(), 1.0);
    EXPECT_EQ(record.GetValueKey16(), 0.001);
    EXPECT_EQ(record.GetValueKey32(), 10000.0);
    EXPECT_EQ(record.GetShortValue(), 3);
    // No flag bit added; the record's own bit stays.
    EXPECT_EQ(record.flags, 0x0200);
    EXPECT_TRUE(record.GetSecondName()->IsNull());

    KvProductInformationGeneric info;
    info.SetFilePath(KvString(u"/no/such/first.prt"));
    info.SetFileTimeAndSize(77, 88);
    info.SetKeyFlags(kKvProductKeyUnit, true);
    info.SetUnit(2.5);
    info.SetGenericName(KvString(u"generic"));
    info.GetNames().Append(KvString(u"n1"));
    info.SetCode(9);
    info.ExportTo(record);
    // The record is used for a second time: its earlier bit is still there, the unit's bit is
    // added, and the values of the first export are replaced.
    EXPECT_EQ(record.flags, 0x0200 | kKvProductKeyUnit);
    EXPECT_EQ(record.GetUnit(), 2.5);
    EXPECT_EQ(Text(*record.GetFirstName()), u"/no/such/first.prt");
    EXPECT_EQ(Text(*record.GetSecondName()), u"generic");
    ASSERT_EQ(record.names.GetCount(), 1u);

    // Importing makes the key mask the whole flag word; the path is taken without asking the file system.
    record.SetFirstName(KvString(u"/no/such/second.prt"));
    record.SetFlag(kKvProductKey16, true);
    KvProductInformationGeneric back;
    // The time, size and code get values that differ from the exporter's 77, 88 and 9, so the
    // checks below show that importing leaves these three alone.
    back.SetFileTimeAndSize(1, 2);
    back.SetCode(4);
    EXPECT_EQ(back.ImportFrom(record), 0);
    EXPECT_EQ(back.GetKeyMask(), 0x0200 | kKvProductKeyUnit | kKvProductKey16);
    EXPECT_TRUE(back.HasKey(kKvProductKey16));
    EXPECT_EQ(back.GetFileTime(), 1u);
    EXPECT_EQ(back.GetFileSize(), 2u);
    EXPECT_EQ(back.GetCode(), 4u);
    EXPECT_EQ(back.GetUnit(), 2.5);
    EXPECT_EQ(Text(back.GetFilePath()), u"/no/such/second.prt");
    EXPECT_EQ(Text(back.GetGenericName()), u"generic");
    ASSERT_EQ(back.GetNames().GetCount(), 1u);
    EXPECT_EQ(Text(back.GetNames()[0]), u"n1");

    // A string setter given the string it holds keeps it.
    const KvString same = *record.GetFirstName();
    record.SetFirstName(*record.GetFirstName());
    EXPECT_EQ(Text(*record.GetFirstName()), Text(same));
    // Clearing bits the flag word does not hold changes nothing.
    record.flags = 0x0003;
    // Clearing has to mask the bits out: 0x0003 without 0x0030 is still 0x0003, whereas toggling
    // them would give 0x0033.
    record.SetFlag(0x0030, false);
    EXPECT_EQ(record.flags, 0x0003);
}

TEST(ProductInformationTest, CloneCopiesEverything) {
    KvProductInformationGeneric info;
    info.SetFilePath(KvString(u"/no/such/part.prt"));
    info.SetFileTimeAndSize(3, 4);
    // Seven different values are used so that two swapped members would show: the sixth comes back
    // as 6.0 and the seventh as 7.
    info.SetSettings(1, 2, 3, 4, 5, 6, 7);
    info.SetKeyFlags(0x7F, true);
    info.SetCode(12);
    // The clone comes back with a count of zero and no handle on it, so a unique_ptr can delete it
    // directly.
    std::unique_ptr<KvProductInformation> copy(info.Clone());
    EXPECT_TRUE(copy->IsGeneric());
    EXPECT_EQ(copy->GetReferenceCount(), 0u);
    EXPECT_EQ(copy->GetValueKey32(), 6.0);
    EXPECT_EQ(copy->GetShortValue64(), 7);
    EXPECT_EQ(copy->GetKeyMask(), 0x7F);
    EXPECT_EQ(copy->GetCode(), 12u);
    EXPECT_EQ(copy->GetFileTime(), 3u);
    EXPECT_TRUE(copy->IsPeerOfSecond(info, *copy));
}

TEST(ProductInformationTest, MakeNameWithExtension) {
    struct Case {
        const char16_t* first;
        const char16_t* second;
        const char16_t* result; // null: a string with a null text
    } cases[] = {
        {u"Bolt", u"c:/parts/bolt.v2.prt", u"Boltprt"},
        {u"Bolt", u"bolt.", u"Bolt"},
        {u"Bolt", u"bolt", nullptr},
        {u"Bolt", u"", nullptr},
        {u"Bolt", nullptr, nullptr},
        {u"", u"bolt.prt", nullptr},
        {nullptr, u"bolt.prt", nullptr},
    };
    for (const Case& c : cases) {
        // The text after the last dot of the second string is appended without the dot:
        // "bolt.v2.prt" gives "prt" and so "Boltprt". A trailing dot counts as an empty extension
        // and gives the name alone, while no dot at all, or an empty or null input, gives a null
        // text.
        const KvString result = MakeNameWithExtension(KvString(c.first), KvString(c.second));
        EXPECT_EQ(Text(result), c.result ? std::u16string(c.result) : u"<null>");
    }
}

} // namespace
