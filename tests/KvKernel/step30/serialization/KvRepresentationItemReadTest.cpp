/*
 * Writes representation items and entity references bit by bit, reads them back through a TreeFile
 * and checks the objects, the number of bits consumed and the items left waiting for a body or a
 * tessellation. Tables of cases pair a writer with a check or an expected failure, and a fresh
 * writer and file are made for each case so that registrations and pending lists do not carry
 * over. Changes to a file's context, such as its schema entries or its coordinate system table,
 * are made before the read that depends on them. The step session is shared by all tests in the
 * process, so the fixture resets it around each one.
 */
#include "support/PrcTreeStreams.h"

#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvDirection.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvPoint.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvPolyWire.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSet.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvEntityFactories.h"
#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Resets before the test so that it does not depend on what ran earlier, and after it so that
// coordinate systems appended to the session table do not reach later tests.
class ItemReadTest : public ::testing::Test {
protected:
    void SetUp() override { GetStepSession().Reset(); }
    void TearDown() override { GetStepSession().Reset(); }
};

// Returns a reference into the first context of the file, so the result is valid only while the
// file lives.
const std::vector<KvContextSerializationHelper::PendingBody>& PendingBodies(TreeFile& file) {
    return file.Context(0)->GetContextHelper().GetPendingBodies();
}

} // namespace

// Each row writes one item position and checks what was read; every read consumes exactly what was written.
TEST_F(ItemReadTest, ItemFormats) {
    struct Case {
        const char* name;
        std::function<void(PrcTestWriter&)> write;
        std::function<void(KvRepresentationItem*, TreeFile&)> check;
        // Comes last and has a default, so a row names it only when the read is allowed to stop at
        // another bit than the last one written.
        bool exact = true;
    } cases[] = {
        {"type code 0 gives no item", [](PrcTestWriter& w) { w.WriteUnsignedInteger(0); },
         [](KvRepresentationItem* item, TreeFile&) { EXPECT_EQ(item, nullptr); }},
        {"B-rep model without body", [](PrcTestWriter& w) { WriteBrepModel(w, "solid", 7, true); },
         [](KvRepresentationItem* item, TreeFile& file) {
             auto* model = static_cast<KvBrepModel*>(item);
             ASSERT_EQ(model->GetClassId(), KvBrepModel::kClassId);
             EXPECT_EQ(model->GetClosureKind(), 1000026u);
             EXPECT_EQ(model->GetBody(), nullptr);
             EXPECT_TRUE(PendingBodies(file).empty());
             EXPECT_EQ(std::u16string(model->GetName()), u"solid");
             // Registered under its type and unique id.
             EXPECT_EQ(file.Context(0)->GetEntityIndex().Find(232, 7), model);
         }},
        {"B-rep model waiting for a body, open",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(232);
             WriteItemContent(w, "", 8);
             // A true flag announces a body, given by context 1 and body 3. As that body has not
             // been read, the item is put on the pending list with these two numbers.
             w.WriteBoolean(true);
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(3);
             // The closed flag. False gives closure kind 1000028 here, where the model in the row
             // above has 1000026.
             w.WriteBoolean(false);
             WriteNoUserData(w);
         },
         [](KvRepresentationItem* item, TreeFile& file) {
             EXPECT_EQ(static_cast<KvBrepModel*>(item)->GetClosureKind(), 1000028u);
             ASSERT_EQ(PendingBodies(file).size(), 1u);
             EXPECT_EQ(PendingBodies(file)[0].contextNumber, 1u);
             EXPECT_EQ(PendingBodies(file)[0].bodyIndex, 3u);
             EXPECT_EQ(PendingBodies(file)[0].item, item);
         }},
        {"plane waiting for a body, no closed flag",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(235);
             WriteItemContent(w, "", 9);
             // Body flag, context 2 and body 0, followed at once by the user data. A reader that
             // expected a closed flag, as for a B-rep model, would take a bit of the user data for
             // it and lose its place.
             w.WriteBoolean(true);
             w.WriteUnsignedInteger(2);
             w.WriteUnsignedInteger(0);
             WriteNoUserData(w);
         },
         [](KvRepresentationItem* item, TreeFile& file) {
             ASSERT_EQ(item->GetClassId(), KvPlane::kClassId);
             EXPECT_EQ(static_cast<KvPlane*>(item)->GetClosureKind(), 1000055u);
             ASSERT_EQ(PendingBodies(file).size(), 1u);
             EXPECT_EQ(PendingBodies(file)[0].contextNumber, 2u);
         }},
        {"direction: the whole curve form, then origin and direction",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(234);
             WriteItemContent(w, "axis", 10);
             w.WriteBoolean(true);
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(4);
             // This user data ends the curve form. The direction adds its own fields after it and
             // closes with a second user data block, so both have to be read to stay in step.
             WriteNoUserData(w);
             // Announces that an origin follows. The direction vector comes after it.
             w.WriteBoolean(true);
             WriteVector(w, 1, 2, 3);
             WriteVector(w, 0, 0, 1);
             WriteNoUserData(w);
         },
         [](KvRepresentationItem* item, TreeFile& file) {
             auto* direction = static_cast<KvDirection*>(item);
             ASSERT_EQ(direction->GetClassId(), KvDirection::kClassId);
             ASSERT_NE(direction->GetOrigin(), nullptr);
             EXPECT_EQ(direction->GetOrigin()->y, 2.0);
             EXPECT_EQ(direction->GetDirection().z, 1.0);
             ASSERT_EQ(PendingBodies(file).size(), 1u);
             EXPECT_EQ(PendingBodies(file)[0].bodyIndex, 4u);
         }},
        {"coordinate system with a cartesian transformation",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(240);
             WriteItemContent(w, "", 11);
             w.WriteUnsignedInteger(202);
             w.WriteCharacter(KvCartesianTransformation3d::kTranslate);
             WriteVector(w, 4, 5, 6);
             WriteNoUserData(w);
         },
         [](KvRepresentationItem* item, TreeFile&) {
             auto* system = static_cast<KvCoordinateSystem*>(item);
             ASSERT_NE(system->GetTransformation(), nullptr);
             // Transforming the zero point yields the translation itself, (4, 5, 6), so z has to
             // become 6.
             KvgVector3d p{0, 0, 0};
             system->GetTransformation()->TransformPoint(p, true);
             EXPECT_EQ(p.z, 6.0);
         }},
        {"coordinate system with a code the schema reads past",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(240);
             WriteItemContent(w, "", 12);
             // Code 0 stands where the transformation would. It is in the schema the loop below
             // sets up, with nothing to read, so the item is kept without a transformation. The
             // same position with an unlisted code fails in FailuresSetStatusOne.
             w.WriteUnsignedInteger(0);
             WriteNoUserData(w);
         },
         [](KvRepresentationItem* item, TreeFile&) {
             EXPECT_EQ(static_cast<KvCoordinateSystem*>(item)->GetTransformation(), nullptr);
         }},
        {"point set",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(236);
             WriteItemContent(w, "", 13);
             w.WriteUnsignedInteger(2);
             WriteVector(w, 0, 4, 0);
             WriteVector(w, 0.5, 4.5, 1);
             WriteNoUserData(w);
         },
         [](KvRepresentationItem* item, TreeFile&) {
             auto* points = static_cast<KvPointSet*>(item);
             ASSERT_EQ(points->GetPoints().GetCount(), 2u);
             // Looks at the second point, which is right only if the first one was read at its
             // full length.
             EXPECT_EQ(points->GetPoints()[1].x, 0.5);
         }},
        {"poly B-rep model waiting for tessellation 3",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(237);
             // The last two arguments are the local coordinate system and the tessellation, both
             // stored plus one with 0 for none. Tessellation 3 is therefore position 2 in the
             // pending list.
             WriteItemContent(w, "", 14, 0, 3);
             w.WriteBoolean(true);
             WriteNoUserData(w);
         },
         [](KvRepresentationItem* item, TreeFile& file) {
             EXPECT_EQ(static_cast<KvPolyBrepModel*>(item)->GetClosureKind(), 1000029u);
             const auto& pending = file.Context(0)->GetTessellationHelper().GetPendingItems();
             ASSERT_EQ(pending.GetCount(), 1u);
             EXPECT_EQ(pending[0].position, 2u);
             EXPECT_EQ(pending[0].item.Get(), item);
         }},
        {"poly-B-rep user data that cannot be read is ignored",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(237);
             WriteItemContent(w, "", 15);
             w.WriteBoolean(false);
             // Starts a user data block and writes nothing more. A poly B-rep model is still
             // handed out, so the bits consumed are not compared for this row. A poly wire with
             // unreadable user data fails instead.
             w.WriteUnsignedInteger(1);
         },
         [](KvRepresentationItem* item, TreeFile&) {
             EXPECT_EQ(static_cast<KvPolyBrepModel*>(item)->GetClosureKind(), 1000030u);
         },
         false},
        {"set: a null position and a code the schema reads past add nothing",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(239);
             WriteItemContent(w, "", 16);
             // Counts positions, not elements: of the four written, the one with code 0 and the
             // one with code 900 yield nothing, so the set ends up with two elements.
             w.WriteUnsignedInteger(4);
             WriteBrepModel(w, "", 17);
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(238);
             WriteItemContent(w, "", 18);
             WriteNoUserData(w);
             w.WriteUnsignedInteger(900);
             // This block belongs to the set. Code 900 has nothing after it to read, and a reader
             // that took the block for it would leave the set without its own.
             WriteNoUserData(w);
         },
         [](KvRepresentationItem* item, TreeFile&) {
             auto* set = static_cast<KvSet*>(item);
             ASSERT_EQ(set->GetElements().GetCount(), 2u);
             EXPECT_EQ(set->GetElement(0)->GetClassId(), KvBrepModel::kClassId);
             // The poly wire was written at the third position but is element 1, because empty
             // positions leave no gap.
             EXPECT_EQ(set->GetElement(1)->GetClassId(), KvPolyWire::kClassId);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        c.write(w);
        // Counted in bits, so that a read which stops a single bit early or late is noticed even
        // when it ends in the same byte.
        const std::uint64_t bits = w.GetBitCount();
        TreeFile file;
        // The schema knows codes 0 and 900 and has nothing to read for them.
        for (std::uint32_t type : {0u, 900u}) {
            KvSchemaEntry entry;
            entry.type = type;
            file.Context(0)->GetSchemaMap().AddEntry(entry);
        }
        file.Start(w);
        // Starts with an object in the handle. In the row for type code 0 the null check then
        // shows that the read empties the handle, not that it was empty all along.
        KvHandle item(new KvPoint); // released by the read
        // Stops the test on failure, since most of the checks use the item without testing it for
        // null.
        ASSERT_EQ(ReadRepresentationItem(*file.reader, item), 1);
        if (c.exact) {
            EXPECT_EQ(file.Consumed(), bits);
        }
        c.check(static_cast<KvRepresentationItem*>(item.Get()), file);
    }
}

TEST_F(ItemReadTest, LocalCoordinateSystemsComeFromTheSessionTable) {
    // A reference to the session's own table, so the two systems appended here are the ones the
    // reader looks up.
    KvgArrayOfHandle& session = GetStepSession().GetCoordinateSystems();
    session.Append(KvHandle(new KvCoordinateSystem));
    session.Append(KvHandle(new KvCoordinateSystem));
    struct Case {
        // Position is the index of a coordinate system in the file, value is its index in the
        // session table.
        std::vector<std::uint32_t> table;
        // The number as written to the stream. One is added so that 0 can mean no system, which
        // makes 2 stand for file system 1.
        std::uint32_t valuePlusOne;
        int sessionEntry; // -1: none
    } cases[] = {
        {{}, 1, -1},           // an empty index table
        {{1, 0}, 0, -1},       // no system
        {{1, 0}, 1, 1},        // file system 0 is session entry 1
        {{1, 0}, 2, 0},        // file system 1 is session entry 0
        {{1, 0}, 3, -1},       // past the table
        {{0xFFFFFFFF}, 1, -1}, // unmapped
        {{7}, 1, -1},          // a stale session index
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.valuePlusOne);
        PrcTestWriter w;
        w.WriteUnsignedInteger(238);
        WriteItemContent(w, "", 20, c.valuePlusOne);
        WriteNoUserData(w);
        TreeFile file;
        // Has to be in place before the item is read, as the read itself resolves the coordinate
        // system.
        file.Context(0)->GetCoordinateSystemTable() = c.table;
        file.Start(w);
        KvHandle item;
        // An index that leads nowhere is no failure: the item is still read, the status stays 0
        // and only its coordinate system is null. This covers a number past the table, an unmapped
        // entry and the session index 7 when the session holds two systems.
        ASSERT_EQ(ReadRepresentationItem(*file.reader, item), 1);
        EXPECT_EQ(file.reader->GetStatus(), 0u);
        // Compared by address, so the item has to point to the session's object and not to an
        // equal one.
        KvCoordinateSystem* expected =
            c.sessionEntry < 0 ? nullptr : static_cast<KvCoordinateSystem*>(session[c.sessionEntry].Get());
        EXPECT_EQ(static_cast<KvRepresentationItem*>(item.Get())->GetLocalCoordinateSystem(), expected);
    }
}

TEST_F(ItemReadTest, FailuresSetStatusOne) {
    // No schema entries are added in this test, unlike in ItemFormats, so codes 901 and 5 are
    // unknown to the reader.
    struct Case {
        const char* name;
        std::function<void(PrcTestWriter&)> write;
    } cases[] = {
        {"a code the schema does not know", [](PrcTestWriter& w) { w.WriteUnsignedInteger(901); }},
        {"a coordinate-system code the schema does not know",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(240);
             WriteItemContent(w, "", 1);
             w.WriteUnsignedInteger(5);
         }},
        {"poly-wire user data that cannot be read",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(238);
             WriteItemContent(w, "", 1);
             // Announces user data of which nothing is written.
             w.WriteUnsignedInteger(1000);
         }},
        {"a set count of 2^32 - 1",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(239);
             WriteItemContent(w, "", 1);
             // No elements follow. The read has to fail on what the stream holds and must not
             // reserve room for the count it was told.
             w.WriteUnsignedInteger(0xFFFFFFFF);
         }},
        {"a point count of 2^32 - 1",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(236);
             WriteItemContent(w, "", 1);
             w.WriteUnsignedInteger(0xFFFFFFFF);
         }},
        {"sets nested 100,000 deep",
         [](PrcTestWriter& w) {
             // Each set holds one element, the next set, and the innermost lacks the element it
             // announces. The read can therefore not succeed at any depth; what matters is that it
             // returns with status 1 and does not use up the stack.
             for (int i = 0; i < 100000; ++i) {
                 w.WriteUnsignedInteger(239);
                 WriteItemContent(w, "", 1);
                 w.WriteUnsignedInteger(1);
             }
         }},
        {"a B-rep model cut short",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(232);
             WriteItemContent(w, "", 1);
             // The body flag is set but the stream ends before the context and body numbers, so
             // the item is dropped before it can wait for a body.
             w.WriteBoolean(true);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        c.write(w);
        TreeFile file;
        file.Start(w);
        KvHandle item;
        EXPECT_EQ(ReadRepresentationItem(*file.reader, item), 0);
        // A failed read hands out no half-read item.
        EXPECT_EQ(item.Get(), nullptr);
        EXPECT_EQ(file.reader->GetStatus(), 1u);
        // A dropped item leaves nothing waiting for a body.
        EXPECT_TRUE(PendingBodies(file).empty());
    }
}

TEST_F(ItemReadTest, FamilyReaderHandsOutAdoptableItems) {
    // Doubles as the expected reference count: with 0 nothing holds the new item, with 1 the
    // tessellation helper does while the item waits.
    for (std::uint32_t tessellation : {0u, 1u}) {
        SCOPED_TRACE(tessellation);
        PrcTestWriter w;
        w.WriteUnsignedInteger(237);
        // Unique id 0 of this version: the entity index does not hold it.
        WriteItemContent(w, "", 0, 0, tessellation);
        w.WriteBoolean(false);
        WriteNoUserData(w);
        TreeFile file;
        file.Start(w);
        KvgCountedObject* entity = nullptr;
        ASSERT_EQ(file.reader->ReadEntityOfFamily(230, entity), 1);
        ASSERT_NE(entity, nullptr);
        // Held by nothing, or by the tessellation helper alone.
        EXPECT_EQ(entity->GetReferenceCount(), tessellation);
        // Takes the reference the caller is expected to take. For tessellation 0 this raises the
        // count from 0 to 1, and the end of the scope then frees the item, which nothing else
        // would do.
        KvHandle adopted(entity);
    }
    PrcTestWriter w;
    // Type code 0 counts as a successful read of no entity, so the result is 1 while the pointer
    // is null.
    w.WriteUnsignedInteger(0);
    TreeFile file;
    file.Start(w);
    KvgCountedObject* entity = nullptr;
    EXPECT_EQ(file.reader->ReadEntityOfFamily(230, entity), 1);
    EXPECT_EQ(entity, nullptr);
    // A family the reader does not accept for these items fails and sets the status to 1, which is
    // why this call comes after the one that has to succeed.
    EXPECT_EQ(file.reader->ReadEntityOfFamily(140, entity), 0);
    EXPECT_EQ(file.reader->GetStatus(), 1u);
}

TEST_F(ItemReadTest, EntityReferences) {
    // The occurrence and the model file share unique id 5, so the type alone decides which is
    // found. The rows with id 30 name the reference being read, which may not be its own target.
    struct Case {
        const char* name;
        std::uint32_t targetType; // 0: no target
        bool ok;
        bool extended;
        std::uint32_t targetId = 5;
    } cases[] = {
        {"an occurrence", 310, true, false},
        {"no target", 0, true, false},
        {"a model file, not a KvStep", 301, false, false},
        {"extended: the extra occurrence is kept", 310, true, true},
        {"the reference itself", 203, false, false, 30},
        {"extended: the reference itself", 203, false, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TreeFile file;
        KvHandleT<KvProductOccurence> occurrence(new KvProductOccurence);
        occurrence->GetOrMakeNameInfo().ids.uniqueId = 5;
        file.Context(0)->RegisterEntity(occurrence.Get());
        KvHandleT<KvModelFile> base(new KvModelFile);
        base->GetIdentifiers().uniqueId = 5;
        // Put straight into the entity index, so that a lookup of type 301 has something to find
        // and the case turns on the kind of the target.
        file.Context(0)->GetEntityIndex().Insert(base.Get(), 0);

        PrcTestWriter w;
        // Id 30 has to match the target id of the two self-reference rows and the index lookup at
        // the end of the loop.
        WriteStepHead(w, "ref", 30);
        w.WriteUnsignedInteger(0);
        // The extended form carries a second target in the same layout. Both name the same
        // occurrence here, and the second is read back through GetExtraTarget.
        for (int target = 0; target < (c.extended ? 2 : 1); ++target) {
            w.WriteBoolean(c.targetType != 0);
            if (c.targetType != 0) {
                w.WriteUnsignedInteger(205);
                w.WriteUnsignedInteger(c.targetType);
                // The target is in the same structure, so no UUID is written before its id.
                w.WriteBoolean(true);
                w.WriteUnsignedInteger(c.targetId);
            }
        }
        // The extended form has no user data after its targets. Writing a block for it would leave
        // bits unread and break the comparison of consumed bits.
        if (!c.extended)
            WriteNoUserData(w);
        const std::uint64_t bits = w.GetBitCount();
        file.Start(w);
        KvHandleT<KvStepEntityReference> reference(c.extended ? new KvStepExtendedEntityReference
                                                              : new KvStepEntityReference);
        ASSERT_EQ(reference->Read(*file.reader), c.ok ? 1 : 0);
        if (!c.ok) {
            EXPECT_EQ(file.reader->GetStatus(), 1u);
            // After a failure neither the position in the stream nor the targets are checked.
            continue;
        }
        EXPECT_EQ(file.Consumed(), bits);
        EXPECT_EQ(reference->GetTarget(), c.targetType ? occurrence.Get() : nullptr);
        EXPECT_EQ(reference->GetExtraTarget(), c.extended ? occurrence.Get() : nullptr);
        // Reading also registers the reference under its type 203 and its own id.
        EXPECT_EQ(file.Context(0)->GetEntityIndex().Find(203, 30), reference.Get());
    }
}

TEST_F(ItemReadTest, SchemaDrivenReadsPassOverAnEntityReference) {
    PrcTestWriter w;
    WriteStepHead(w, "ref", 0);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(false);
    WriteNoUserData(w);
    const std::uint64_t bits = w.GetBitCount();
    // Extra bits after the entity, written once its length has been taken, so a skip that runs too
    // far has something to consume and shows up in the count.
    w.WriteBits(0x2A, 6);
    TreeFile file;
    file.Start(w);
    bool done = false;
    EXPECT_TRUE(SkipEntityByType(*file.reader, 203, done));
    EXPECT_TRUE(done);
    EXPECT_EQ(file.Consumed(), bits);
}
