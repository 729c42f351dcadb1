/*
 * Exercises a model file built in memory: its defaults, its entry in the session's list, its name,
 * its root occurrences and its modeller information. The tests read the effect of each call back
 * through the getters and use reference counts to show who holds an object. Roots live in one
 * array, and a second list holds the positions of those added with the flag set, so a removal has
 * to keep both in step.
 */
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvStepSession.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Compares addresses and never follows the pointer, so it may also be asked about a model that has
// already been destroyed.
bool IsListed(const KvModelFile* model) {
    const KvgArrayOfPointer& list = GetStepSession().GetModelFiles();
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
        if (list[static_cast<int>(i)] == model)
            return true;
    }
    return false;
}

TEST(ModelFileTest, ANewModelFileHasItsDefaultsAndIsListedInTheSession) {
    // Keeps the address beyond the inner block, so that the session can be searched for it once
    // the destructor has run.
    const KvModelFile* gone = nullptr;
    {
        KvModelFile model;
        ASSERT_NE(model.GetName(), nullptr);
        EXPECT_EQ(model.GetName()[0], u'\0');
        // Both getters return text pointers, so this demands the very same buffer and not just
        // equal text.
        EXPECT_EQ(model.GetModelName(), model.GetName());
        EXPECT_EQ(model.GetUnit(), 1.0);
        EXPECT_EQ(model.GetValueKey1(), 0.001);
        EXPECT_EQ(model.GetValueKey2(), 1e-6);
        EXPECT_EQ(model.GetValueKey8(), 1.0);
        EXPECT_EQ(model.GetValueKey16(), 0.001);
        EXPECT_EQ(model.GetValueKey32(), 10000.0);
        EXPECT_EQ(model.GetShortValue(), 3);
        EXPECT_EQ(model.GetProductInformation().GetKeyMask(), 0);
        EXPECT_EQ(model.GetRootOccurrences().GetCount(), 0u);
        EXPECT_EQ(model.GetPRCType(), 301u);
        EXPECT_TRUE(model.IsKindOf(1000047));
        EXPECT_TRUE(model.IsKindOf(1000044));
        EXPECT_TRUE(model.IsKindOf(1000040));
        ASSERT_NE(model.GetModellerInformation(), nullptr);
        EXPECT_EQ(model.GetModellerInformation()->GetCodes().GetCount(), 0u);
        EXPECT_TRUE(IsListed(&model));
        gone = &model;
    }
    EXPECT_FALSE(IsListed(gone));
}

TEST(ModelFileTest, ANullNameSetsTheEmptyText) {
    KvModelFile model;
    model.SetName(KvString(u"Assembly"));
    EXPECT_EQ(std::u16string(model.GetName()), u"Assembly");
    // A default KvString is null, yet the model ends up with an empty name rather than none:
    // HasName stays true and GetName can be read.
    model.SetName(KvString());
    ASSERT_TRUE(model.HasName());
    EXPECT_EQ(std::u16string(model.GetName()), u"");
}

TEST(ModelFileTest, RootsAndTheirIndexList) {
    KvModelFile model;
    KvHandleT<KvProductOccurence> roots[3] = {KvHandleT<KvProductOccurence>(new KvProductOccurence),
                                              KvHandleT<KvProductOccurence>(new KvProductOccurence),
                                              KvHandleT<KvProductOccurence>(new KvProductOccurence)};
    // The flag enters the root's position in the index list: after this loop the list is 0, 1, 2,
    // and the root added below with false sits at position 3 without an entry.
    for (auto& root : roots)
        model.AddRootOccurrence(root.Get(), true);
    KvHandleT<KvProductOccurence> unlisted(new KvProductOccurence);
    model.AddRootOccurrence(unlisted.Get(), false);
    // One reference is the test's handle, the other the model's.
    EXPECT_EQ(roots[1]->GetReferenceCount(), 2u);

    EXPECT_EQ(model.RemoveRootOccurrence(roots[1].Get()), 1);
    ASSERT_EQ(model.GetRootOccurrences().GetCount(), 3u);
    EXPECT_EQ(model.GetRootOccurrences()[1].Get(), roots[2].Get());
    EXPECT_EQ(model.GetRootOccurrences()[2].Get(), unlisted.Get());
    // Removing position 1 drops its entry and lowers the later ones: 0, 1, 2 becomes 0, 1, where 1
    // now means the former roots[2].
    ASSERT_EQ(model.GetRootIndexList().GetCount(), 2u);
    EXPECT_EQ(model.GetRootIndexList()[0], 0u);
    EXPECT_EQ(model.GetRootIndexList()[1], 1u);
    // The removed root is released, and the moved ones are held once.
    EXPECT_EQ(roots[1]->GetReferenceCount(), 1u);
    EXPECT_EQ(unlisted->GetReferenceCount(), 2u);

    // A root that is no longer there gives -1 and changes nothing.
    EXPECT_EQ(model.RemoveRootOccurrence(roots[1].Get()), -1);
    EXPECT_EQ(model.GetRootOccurrences().GetCount(), 3u);
    model.ClearRootOccurrences();
    EXPECT_EQ(model.GetRootOccurrences().GetCount(), 0u);
    // Clearing releases the roots but leaves the index list at two entries, so its length says
    // nothing about how many roots there are.
    EXPECT_EQ(model.GetRootIndexList().GetCount(), 2u);
    EXPECT_EQ(roots[0]->GetReferenceCount(), 1u);
}

TEST(ModelFileTest, ModelInformationAndExtraObjects) {
    KvModelFile model;
    auto* information = new KvModellerInformation;
    // The first code appended, 42, is the one that the product information reports below; the 7
    // after it has no effect there.
    information->GetCodes().Append(42);
    information->GetCodes().Append(7);
    model.SetModelInformation(information, KvString(), 0.1, 0.2, 25.4, 8.0, 16.0, 32.0, 5);
    // Nobody held it: adopted as it is.
    EXPECT_EQ(model.GetModellerInformation(), information);
    EXPECT_EQ(std::u16string(model.GetName()), u"");
    EXPECT_EQ(model.GetUnit(), 25.4);
    EXPECT_EQ(model.GetValueKey32(), 32.0);
    EXPECT_EQ(model.GetShortValue(), 5);
    EXPECT_EQ(model.GetProductInformation().GetCode(), 42u);

    KvHandle shared(new KvModellerInformation);
    model.SetModelInformation(static_cast<KvModellerInformation*>(shared.Get()), KvString(u"M"), 1, 1, 1, 1, 1, 1, 3);
    // The handle already holds this object, so the model takes a different one instead of sharing
    // it. The object has no codes, which brings the product information's code from 42 back to 0.
    EXPECT_NE(model.GetModellerInformation(), shared.Get());
    EXPECT_EQ(model.GetProductInformation().GetCode(), 0u);
    // Null information is accepted, and the remaining arguments still take effect: the unit, the
    // fifth argument, becomes 2.
    model.SetModelInformation(nullptr, KvString(u"N"), 1, 1, 2, 1, 1, 1, 3);
    EXPECT_EQ(model.GetUnit(), 2.0);
    EXPECT_EQ(model.GetProductInformation().GetCode(), 0u);

    KvHandle object(new KvProductOccurence);
    model.AddExtraObject(object.Get());
    model.AddExtraObject(object.Get());
    // Adding the same object twice leaves one entry.
    EXPECT_EQ(model.GetExtraObjects().GetCount(), 1u);
}

} // namespace
