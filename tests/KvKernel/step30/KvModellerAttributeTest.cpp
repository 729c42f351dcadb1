/*
 * Checks the titles and values of modeller attributes, and the array that carries them as
 * additional data of an entity. A title is either plain text or a numeric key that is turned into
 * text when shown, and merging by title compares the shown text. The tests also cover which parts
 * an assignment or a copy duplicates, how the array grows, and how a time is formatted.
 */
#include "KvKernel/step30/KvModellerAttribute.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Makes a null string visibly different from an empty one, and gives the test readable text when a
// comparison fails.
std::u16string Text(const KvString& s) {
    return s.IsNull() ? u"<null>" : std::u16string(s.GetText());
}

// Makes an attribute with a single integer entry, so that the number tells the merge tests which
// attribute survived.
KvModellerAttribute Titled(const char16_t* title, std::int32_t value) {
    KvModellerAttribute attribute;
    attribute.SetTitle(KvString(title));
    KvSingleModellerAttribute entry;
    entry.SetType(kKvAttributeInteger);
    entry.SetInteger(value);
    attribute.Append(entry);
    return attribute;
}

TEST(ModellerAttributeTest, TitlesOfKeysAndPlainTexts) {
    // Some keys have a fixed title, such as 2, 3, 12 and 19 here. Others, among them 0, 1 and 20,
    // fall back to "Attribute Id" and the key in decimal.
    struct Case {
        std::uint32_t key;
        const char16_t* shown;
    } cases[] = {
        {2, u"Title"},
        {3, u"Subject"},
        {12, u"Create Time/Date"},
        {19, u"Security"},
        {0, u"Attribute Id 0"},
        {1, u"Attribute Id 1"},
        {20, u"Attribute Id 20"},
        {25, u"Attribute Id 25"},
        {0x7FFFFFFF, u"Attribute Id 2147483647"},
    };
    for (const Case& c : cases) {
        KvAttributeEntry entry;
        entry.SetTitleKey(c.key);
        EXPECT_TRUE(entry.IsSemanticKey());
        EXPECT_EQ(entry.GetTitleKey(), c.key);
        EXPECT_EQ(Text(entry.GetTitle()), c.shown) << c.key;
    }
    KvAttributeEntry key;
    key.SetTitleKey(0x1a);
    // The raw title holds the key as hexadecimal digits without a prefix, 26 as "1a", while the
    // shown fallback text uses decimal.
    EXPECT_EQ(Text(key.GetRawTitle()), u"1a");

    KvAttributeEntry plain;
    plain.SetTitleKey(4);
    plain.SetTitle(KvString(u"Author"));
    EXPECT_FALSE(plain.IsSemanticKey());
    // Setting a plain title drops the key, and the getter then answers 0. Since 0 is also a
    // possible key, IsSemanticKey has to be asked to tell the two apart.
    EXPECT_EQ(plain.GetTitleKey(), 0u);
    EXPECT_EQ(Text(plain.GetTitle()), u"Author");
}

TEST(ModellerAttributeTest, ValueAssignmentByType) {
    KvSingleModellerAttribute target;
    // The target begins with a text of its own, so the assignment has to replace an existing
    // string. SetString also sets the type, whereas the numeric values below get theirs through
    // SetType.
    target.SetString("old");

    KvSingleModellerAttribute text;
    text.SetTitle(KvString(u"t"));
    text.SetString("new");
    target = text;
    EXPECT_EQ(target.GetType(), kKvAttributeString);
    ASSERT_NE(target.GetString(), nullptr);
    // The value text is duplicated, so the two attributes can change or die independently.
    EXPECT_NE(target.GetString(), text.GetString());
    EXPECT_STREQ(target.GetString(), "new");
    // The title, in contrast, is shared: both sides return the same text pointer.
    EXPECT_EQ(target.GetRawTitle().GetText(), text.GetRawTitle().GetText());

    KvSingleModellerAttribute integer;
    integer.SetType(kKvAttributeInteger);
    integer.SetInteger(-7);
    target = integer;
    EXPECT_EQ(target.GetType(), kKvAttributeInteger);
    EXPECT_EQ(target.GetInteger(), -7);

    KvSingleModellerAttribute real;
    real.SetType(kKvAttributeDouble);
    real.SetDouble(2.5);
    KvSingleModellerAttribute time;
    time.SetType(kKvAttributeTime);
    // This value lies above the signed 32-bit range, so it would come back changed if it passed
    // through a signed number and were widened.
    time.SetTime(0xFFFFFFF0u);
    KvSingleModellerAttribute nullText;
    nullText.SetString(nullptr);
    KvSingleModellerAttribute copy;
    copy = real;
    EXPECT_EQ(copy.GetDouble(), 2.5);
    copy = time;
    EXPECT_EQ(copy.GetTime(), 0xFFFFFFF0u);
    copy = nullText;
    EXPECT_EQ(copy.GetType(), kKvAttributeString);
    // A null text stays null and is not turned into an empty one, while the type still says
    // string.
    EXPECT_EQ(copy.GetString(), nullptr);
}

TEST(ModellerAttributeTest, MergeByTitleReplacesElseAppends) {
    KvArrayOfModellerAttributes listed;
    listed.Append(Titled(u"Author", 1));
    listed.Append(Titled(u"Revision", 2));
    KvArrayOfModellerAttributes source;
    source.Append(Titled(u"Author", 10));
    KvModellerAttribute keyed;
    // Key 4 is shown as "Author", which makes it equal to the plain title although the stored
    // titles differ.
    keyed.SetTitleKey(4);
    source.Append(keyed);

    // Each merge works on its own copy, so that all of them start from the same two attributes.
    KvArrayOfModellerAttributes byTitle(listed);
    MergeModellerAttributes(source, byTitle, true);
    // "Author" by key shows the same title as the plain "Author": both merge into the listed one.
    ASSERT_EQ(byTitle.GetCount(), 2u);
    // The source is applied in order: first the Author with 10 replaces the listed one, then the
    // keyed one replaces that. The keyed one has no entries, hence the count of 0. Revision is
    // untouched.
    EXPECT_EQ(byTitle.GetAt(0).GetCount(), 0u);
    EXPECT_TRUE(byTitle.GetAt(0).IsSemanticKey());
    EXPECT_EQ(byTitle.GetAt(1).GetAt(0).GetInteger(), 2);

    KvArrayOfModellerAttributes byValue(listed);
    MergeModellerAttributes(source, byValue, false);
    // Without the title rule neither source attribute equals a listed one, so both are appended: 2
    // + 2 = 4, with the old Author still 1 at the front.
    ASSERT_EQ(byValue.GetCount(), 4u);
    EXPECT_EQ(Text(byValue.GetAt(2).GetTitle()), u"Author");
    EXPECT_EQ(byValue.GetAt(2).GetAt(0).GetInteger(), 10);
    EXPECT_EQ(byValue.GetAt(0).GetAt(0).GetInteger(), 1);

    KvArrayOfModellerAttributes once(listed);
    KvArrayOfModellerAttributes authorOnly;
    authorOnly.Append(Titled(u"Author", 10));
    MergeModellerAttributes(authorOnly, once, true);
    ASSERT_EQ(once.GetCount(), 2u);
    EXPECT_EQ(once.GetAt(0).GetAt(0).GetInteger(), 10);
}

TEST(ModellerAttributeTest, TheArrayIsCopiedDeepWithItsOwner) {
    class Entity : public KvPRCBase {};
    Entity entity;
    auto* array = new KvArrayOfModellerAttributes;
    array->Append(Titled(u"Author", 1));
    // The entity takes the array into its additional data; the same pointer comes back from both
    // getters below.
    entity.AddAdditionalData(array);
    EXPECT_EQ(entity.GetModellerAttributes(), array);
    EXPECT_EQ(entity.FindModellerAttributes(), array);
    EXPECT_EQ(array->GetTypeId(), 11000);
    EXPECT_TRUE(array->GetCopyFlag());
    EXPECT_TRUE(array->IsFromFile());

    Entity copy(entity);
    KvArrayOfModellerAttributes* copied = copy.GetModellerAttributes();
    ASSERT_NE(copied, nullptr);
    // The array's copy flag is set, so copying the entity makes a second array. Changing an entry
    // in the copy to 5 must leave the original at 1.
    EXPECT_NE(copied, array);
    copied->GetAt(0).GetAt(0).SetInteger(5);
    EXPECT_EQ(array->GetAt(0).GetAt(0).GetInteger(), 1);

    Entity bare;
    EXPECT_EQ(bare.FindModellerAttributes(), nullptr);
    // Asking an entity without attributes gives null and creates no array.
    EXPECT_EQ(bare.GetModellerAttributes(), nullptr);
}

TEST(ModellerAttributeTest, AppendGrowsByTheKernelSteps) {
    KvArrayOfModellerAttributes array;
    std::uint32_t capacities[60];
    for (int i = 0; i < 60; ++i) {
        array.Append(Titled(u"x", i));
        // Entry i is the capacity after i + 1 appends. The first append makes room for 5 and the
        // sixth for 10; the 51st gives 55 and the 56th gives 60, so the step there is still five
        // and not a doubling.
        capacities[i] = array.GetCapacity();
    }
    EXPECT_EQ(capacities[0], 5u);
    EXPECT_EQ(capacities[5], 10u);
    EXPECT_EQ(capacities[50], 55u);
    EXPECT_EQ(capacities[55], 60u);
    EXPECT_EQ(array.GetAt(59).GetAt(0).GetInteger(), 59);
}

TEST(ModellerAttributeTest, FormatTimeHasTheAsctimeLayoutWithoutLineFeed) {
    KvString text;
    // The number counts seconds from the start of 1970, and the expected text is in UTC whatever
    // the local time zone. A day below ten is padded with a blank, hence the two spaces before the
    // 1.
    ASSERT_TRUE(FormatTime(0, text));
    EXPECT_EQ(Text(text), u"Thu Jan  1 00:00:00 1970");
    // This is 11016 whole days after the start, the leap day of 2000, a century year that does
    // have one.
    ASSERT_TRUE(FormatTime(951782400, text));
    EXPECT_EQ(Text(text), u"Tue Feb 29 00:00:00 2000");
    // A year beyond the asctime layout cannot be formatted.
    EXPECT_FALSE(FormatTime(INT64_MAX, text));
}

} // namespace
