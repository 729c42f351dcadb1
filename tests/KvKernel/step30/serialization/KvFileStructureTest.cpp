/*
 * Checks what a freshly built file structure holds before anything is read into it. One structure
 * gives out five embedded sections that name it as owner, while a section made alone has none. The
 * roots test then builds structures with and without a root to see what the array holds.
 */
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/KvModellerInformation.h"
#include "KvKernel/step30/KvStep.h"

#include <gtest/gtest.h>

namespace {

TEST(FileStructureTest, ClassIdsAndTypesOfTheStructureAndItsSections) {
    KvFileStructure fs;
    EXPECT_EQ(fs.GetClassId(), 1000047u);
    EXPECT_EQ(fs.GetPRCType(), 302u);
    // The whole chain must answer, not just the object's own id, and the sibling id 1000041 must
    // be refused.
    for (std::uint32_t id : {1000047u, 1000044u, 1000040u})
        EXPECT_TRUE(fs.IsKindOf(id)) << id;
    EXPECT_FALSE(fs.IsKindOf(1000041u));
    EXPECT_EQ(fs.GetNextAvailableIndex(), 1u);

    struct Case {
        KvFileStructureSection* section;
        std::uint32_t classId;
        std::uint32_t type;
    } cases[] = {
        {&fs.GetGlobals(), 1001701, 303},       {&fs.GetTree(), 1001702, 304},
        {&fs.GetTessellation(), 1001703, 305},  {&fs.GetGeometry(), 1001704, 306},
        {&fs.GetExtraGeometry(), 1001705, 307},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.section->GetClassId(), c.classId);
        EXPECT_EQ(c.section->GetPRCType(), c.type);
        for (std::uint32_t id : {c.classId, 1001700u, 1000044u, 1000040u})
            EXPECT_TRUE(c.section->IsKindOf(id)) << c.classId << " " << id;
        EXPECT_EQ(c.section->GetOwner(), &fs);
    }
    KvFileStructureSection plain;
    EXPECT_EQ(plain.GetClassId(), 1001700u);
    EXPECT_EQ(plain.GetPRCType(), 0u);
    EXPECT_EQ(plain.GetOwner(), nullptr);

    // The sections are embedded: a handle taken on one and released does not destroy it.
    { KvHandle handle(&fs.GetTree()); }
    EXPECT_EQ(fs.GetTree().GetOwner(), &fs);
}

TEST(FileStructureTest, RootsFromTheConstructor) {
    KvFileStructure none;
    EXPECT_EQ(none.GetRoots().GetCount(), 0u);
    KvFileStructure null(nullptr);
    EXPECT_EQ(null.GetRoots().GetCount(), 0u);
    KvHandle root(new KvStep);
    KvFileStructure one(root.Get());
    ASSERT_EQ(one.GetRoots().GetCount(), 1u);
    EXPECT_EQ(one.GetRoots().GetCapacity(), 1u);
    EXPECT_EQ(one.GetRoots()[0].Get(), root.Get());
    // One count is the test's handle, the other the entry in the roots array, so the structure
    // shares the step and does not copy it.
    EXPECT_EQ(root->GetReferenceCount(), 2u);
}

TEST(FileStructureTest, ModellerInformationStartsEmpty) {
    KvModellerInformation info;
    EXPECT_EQ(info.GetFirstArrayEntry(), 0);
    // Room for one entry exists before anything is stored, yet the first entry still reads as 0
    // until 42 is appended.
    EXPECT_EQ(info.GetCodes().GetCapacity(), 1u);
    info.GetCodes().Append(42);
    EXPECT_EQ(info.GetFirstArrayEntry(), 42);
}

} // namespace
