/*
 * Checks the containers beneath the law text code: the string helper with its curve table and
 * keywords, the growing array of geometry references, and the linked law list with its iterator.
 * Ownership is the common thread. Reference counts are compared before and after a container goes
 * away, and objects that record their destruction reveal the order of release.
 */
#include "KvKernel/KvKGeom/KvgGeometryRefArray.h"
#include "KvKernel/KvKGeom/law/KvgLaw.h"
#include "KvKernel/KvKGeom/law/KvgLawList.h"
#include "KvKernel/KvKGeom/law/KvgLawStringHelper.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class TestCurve : public KvgGeometry {};

// A counted object that notes its death, to see the order in which lists release their references.
class Witness : public KvgCountedObject {
public:
    // The vector is only borrowed, so it must outlive each witness. The tests declare it first,
    // which makes it the last local to be destroyed.
    Witness(std::vector<int>* deaths, int id) : m_deaths(deaths), m_id(id) {}
    ~Witness() override { m_deaths->push_back(m_id); }

private:
    std::vector<int>* m_deaths;
    int m_id;
};

// Cuts each 16-bit unit to one char, which is right only for ASCII text such as the keywords. A
// null text pointer gives an empty string.
std::string Narrow(const KvString& text) {
    std::string narrow;
    for (const char16_t* p = text.GetText(); p && *p; ++p)
        narrow += static_cast<char>(*p);
    return narrow;
}

TEST(KvgLawStringHelper, CurveTableNumbersEachCurveOnceFromOne) {
    // Each object starts with one reference, the local handle; the counts below add the table
    // entries to it.
    KvHandleT<KvgGeometry> first(new TestCurve()), second(new TestCurve()), direct(new TestCurve());
    {
        KvgLawStringHelper helper;
        EXPECT_EQ(nullptr, helper.GetCurve(0));
        EXPECT_EQ(nullptr, helper.GetCurve(1));
        EXPECT_EQ(1u, helper.AddCurve(KvgGeometryHandle{first, true}));
        // The flag beside the object plays no part in the lookup: the same curve with false still
        // gets number 1.
        EXPECT_EQ(1u, helper.AddCurve(KvgGeometryHandle{first, false}));
        EXPECT_EQ(2u, first->GetReferenceCount()) << "appended once";
        EXPECT_EQ(2u, helper.AddCurve(KvgGeometryHandle{second, true}));
        EXPECT_EQ(nullptr, helper.GetCurve(0));
        EXPECT_EQ(first.Get(), helper.GetCurve(1));
        EXPECT_EQ(second.Get(), helper.GetCurve(2));
        EXPECT_EQ(nullptr, helper.GetCurve(3));
        // A curve the reader put straight into the table is unknown to the numbering.
        helper.GetCurves().Append(KvgGeometryHandle{direct, true});
        EXPECT_EQ(direct.Get(), helper.GetCurve(3));
        // Only AddCurve feeds the numbering, so the curve appended by hand as entry 3 is not found
        // and goes in again as entry 4.
        EXPECT_EQ(4u, helper.AddCurve(KvgGeometryHandle{direct, true}));
        helper.GetSurfaces().Append(KvgGeometryHandle{direct, true});
        // The four references are the local handle, curve entries 3 and 4, and the surface entry.
        EXPECT_EQ(4u, direct->GetReferenceCount());
    }
    EXPECT_EQ(1u, first->GetReferenceCount()) << "the helper released its entries";
    EXPECT_EQ(1u, direct->GetReferenceCount());
}

TEST(KvgLawStringHelper, KeywordTable) {
    // Some ids carry two texts and second picks one: 19002 gives TRUE or FALSE, 19033 gives CURVE
    // or DCURVE. Refused rows have an empty text because nothing may be appended.
    struct Case {
        std::uint32_t id;
        bool second;
        KvStatus status;
        const char* text;
    } cases[] = {
        {19002, true, 0, "FALSE"},
        {19002, false, 0, "TRUE"},
        {19024, false, 0, "-"},
        {19021, false, 0, "-"},
        {19005, false, 0, "||"},
        {19004, false, 0, "&&"},
        {19011, false, 0, "<="},
        {19027, false, 0, "POW"},
        {19020, false, 0, "LN"},
        {19031, false, 0, "VEC"},
        {19032, true, 0, "IFELSE"},
        {19033, false, 0, "CURVE"},
        {19033, true, 0, "DCURVE"},
        {19042, false, 0, "MULT"},
        {19045, false, 0, "TRANSFORM"},
        {19048, true, 0, "ROTATE"},
        {19023, true, 0, "+"},
        {19038, false, 0, "DOT"},
        {19040, false, kKvgLawRefused, ""},
        {19040, true, kKvgLawRefused, ""},
        {19014, false, kKvgLawRefused, ""},
        {19015, false, kKvgLawRefused, ""},
        {19030, false, kKvgLawRefused, ""},
        {19044, false, kKvgLawRefused, ""},
        {19000, false, kKvgLawRefused, ""},
    };
    for (const Case& c : cases) {
        KvgLawStringHelper helper;
        // The leading "a" shows that a keyword is appended and does not replace the text, and that
        // a refusal leaves the text as it was.
        helper.AppendText("a");
        EXPECT_EQ(c.status, helper.AppendKeyword(c.id, c.second)) << c.id;
        EXPECT_EQ(std::string("a") + c.text, Narrow(helper.GetText())) << c.id;
    }
    EXPECT_EQ(0, KvgLawStringHelper().GetText().GetLength());
}

TEST(KvgGeometryRefArray, GrowsByTheKernelRuleAndHoldsOneReferencePerEntry) {
    KvHandleT<KvgGeometry> curve(new TestCurve());
    // In these rows the capacity moves to the next multiple of five up to 45, as in 4 to 5 and 45
    // to 50, and grows by a tenth at 50 and 60, as in 60 to 66.
    struct Case {
        std::uint32_t filled, grown;
    } cases[] = {{0, 5}, {4, 5}, {5, 10}, {45, 50}, {50, 55}, {60, 66}};
    for (const Case& c : cases) {
        KvgGeometryRefArray array;
        // Reserve has to give exactly this capacity, so that the array is full after the loop and
        // the next Append is forced to grow.
        array.Reserve(c.filled);
        for (std::uint32_t i = 0; i < c.filled; ++i)
            array.Append(KvgGeometryHandle{curve, true});
        ASSERT_EQ(c.filled, array.GetCapacity());
        array.Append(KvgGeometryHandle{curve, false});
        EXPECT_EQ(c.grown, array.GetCapacity()) << c.filled;
        EXPECT_EQ(c.filled + 1, array.GetCount());
        // One reference for each of the filled + 1 entries, plus the local handle. A count that is
        // too high would mean that growing copied references without releasing the old ones.
        EXPECT_EQ(c.filled + 2, curve->GetReferenceCount());
        // Growing from 4 to 5 leaves no spare entry to look at, hence the condition.
        if (c.grown > c.filled + 1) {
            EXPECT_TRUE(array.GetData()[c.grown - 1].shared) << "a fresh entry holds nothing, flag set";
            EXPECT_EQ(nullptr, array.GetData()[c.grown - 1].object.Get());
        }
        EXPECT_FALSE(array[static_cast<int>(c.filled)].shared);
    }
    EXPECT_EQ(1u, curve->GetReferenceCount());
}

TEST(KvgLawList, ClearReleasesTheReferencesLastNodeFirst) {
    std::vector<int> deaths;
    KvgLawList list;
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    for (int id = 1; id <= 3; ++id)
        list.Append(KvHandle(new Witness(&deaths, id)));
    // An empty handle is still a node and counts towards the four, but leaves no entry in deaths.
    list.Append(KvHandle());
    EXPECT_EQ(4u, list.GetCount());
    list.Clear();
    EXPECT_EQ((std::vector<int>{3, 2, 1}), deaths);
    EXPECT_EQ(nullptr, list.GetHead());
    EXPECT_EQ(nullptr, list.GetTail());
    // The list stays usable after Clear; a single node is both head and tail.
    list.Append(KvHandle(new Witness(&deaths, 4)));
    EXPECT_EQ(list.GetHead(), list.GetTail());
}

TEST(KvgLawList, IteratorHandsOutNewReferences) {
    std::vector<int> deaths;
    KvHandle held(new Witness(&deaths, 1));
    // Holds an object of its own, so that the test can see when Next lets go of it.
    KvHandle out(new Witness(&deaths, 9));
    {
        KvgLawList empty;
        KvgLawListIterator none(empty);
        EXPECT_FALSE(none.Next(out));
        EXPECT_TRUE(deaths.empty()) << "the handle is untouched";
    }
    KvgLawList list;
    list.Append(held);
    list.Append(KvHandle(new Witness(&deaths, 2)));
    KvgLawListIterator it(list);
    ASSERT_TRUE(it.Next(out));
    // A successful Next replaces the handle's content, which drops the last reference to object 9.
    EXPECT_EQ((std::vector<int>{9}), deaths);
    EXPECT_EQ(held, out);
    // The three holders are held, the list node and out.
    EXPECT_EQ(3u, held->GetReferenceCount());
    ASSERT_TRUE(it.Next(out));
    // At the end Next returns false and leaves out on object 2, which the checks below rely on.
    EXPECT_FALSE(it.Next(out));
    list.Clear();
    EXPECT_EQ((std::vector<int>{9}), deaths) << "the iterator's handle keeps the last object";
    out.Release();
    EXPECT_EQ((std::vector<int>{9, 2}), deaths);
}

// A long token sequence is such a list: clearing it must not need one stack frame per node.
TEST(KvgLawList, AMillionNodesClearWithoutDeepRecursion) {
    std::vector<int> deaths;
    KvHandle shared(new Witness(&deaths, 1));
    {
        KvgLawList list;
        // One shared object keeps this pass to a check of counts: a million nodes plus the local
        // handle.
        for (int i = 0; i < 1000000; ++i)
            list.Append(shared);
        EXPECT_EQ(1000001u, shared->GetReferenceCount());
        list.Clear();
        EXPECT_EQ(1u, shared->GetReferenceCount());
        // These million nodes are not cleared by hand. The list's destructor releases them at the
        // end of the block, so that path has to manage without deep recursion as well.
        for (int i = 0; i < 1000000; ++i)
            list.Append(KvHandle(new Witness(&deaths, 2)));
    }
    // The shared object is still alive here, so only the second million is recorded.
    EXPECT_EQ(1000000u, deaths.size());
}

} // namespace
