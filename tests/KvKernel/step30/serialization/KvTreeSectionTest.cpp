/*
 * Builds tree sections in memory, reads them with ReadTreeSectionContent and checks the resulting
 * occurrences, parts, roots and the number of bits consumed. WriteTree lays down part definitions,
 * occurrences and the closing block that names the root; a TreeFile then takes the writer through
 * Start, and ReadTree fills the slots of the chosen file structure. Slot looks into those
 * afterwards, so the order is write, Start, ReadTree, inspect. Links resolve only to what has been
 * read already, which makes the order of occurrences and of file structures part of what is
 * tested. Other tests cover version-dependent layouts and counts with no data behind them.
 */
#include "support/PrcTreeStreams.h"

#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvProductOccurenceLinks.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace prctree;

// The items are empty B-rep models; their number tells one part definition from another, which the
// part index case in Links relies on.
void WritePartDefinition(PrcTestWriter& w, std::uint32_t items, std::uint32_t version) {
    w.WriteUnsignedInteger(311);
    WriteStepHead(w, "", 0, version);
    WriteVector(w, 0, 0, 0);
    WriteVector(w, 1, 1, 1);
    w.WriteUnsignedInteger(items);
    for (std::uint32_t i = 0; i < items; ++i)
        WriteBrepModel(w, "", 0, false, version);
    // Five empty counts follow the items: four belong to the markup block and the fifth is the
    // number of views. A nonzero value in the first or the last is tried in
    // HostileCountsFailBeforeAllocating.
    for (int list = 0; list < 5; ++list)
        w.WriteUnsignedInteger(0); // markup block, views
    WriteNoUserData(w);
}

// A tree of two part definitions (one item, two items) and the occurrences, the root being the last one.
void WriteTree(PrcTestWriter& w, const std::vector<OccurrenceDesc>& occurrences, std::uint32_t version = 8137,
               std::uint32_t rootPlusOne = 0) {
    // Two part definitions are written whatever the occurrences are, so part indices 1 and 2 are
    // valid and 3 is the first one past the slots.
    w.WriteUnsignedInteger(2);
    WritePartDefinition(w, 1, version);
    WritePartDefinition(w, 2, version);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(occurrences.size()));
    for (std::size_t i = 0; i < occurrences.size(); ++i)
        WriteOccurrence(w, occurrences[i], static_cast<std::uint32_t>(i + 1), version);
    w.WriteUnsignedInteger(302);
    w.WriteUnsignedInteger(0);
    w.WriteName("");
    w.WriteUnsignedInteger(1);
    // The root is stored as its slot index plus one. With three occurrences the default writes 3,
    // meaning slot 2; with none it writes 0, meaning that no root is named.
    w.WriteUnsignedInteger(rootPlusOne ? rootPlusOne : static_cast<std::uint32_t>(occurrences.size()));
    WriteNoUserData(w);
    // Files before 7045 carry one more count at the end. Without it the older versions in these
    // tests would run out of data.
    if (version < 7045)
        w.WriteUnsignedInteger(0);
}

// Returns a borrowed pointer; the slot's handle keeps the occurrence alive. The index is not
// checked here, so ask only for slots that a read has filled.
KvProductOccurence* Slot(TreeFile& file, std::uint32_t i, std::uint32_t structure = 0) {
    return file.Context(structure)->GetOccurrenceSlots()[i].occurrence.Get();
}

// Reads from wherever file.reader stands, so Start must have been called for the same structure
// just before.
[[nodiscard]] bool ReadTree(TreeFile& file, std::uint32_t structure = 0) {
    KvFileStructure* fs = file.Context(structure)->GetDescriptor().fileStructure.Get();
    return ReadTreeSectionContent(fs->GetTree(), *file.reader);
}

} // namespace

TEST(TreeSectionTest, Links) {
    // TreeFile is created with two structures below. Structure 1 is listed but not read, so a link
    // into it gives null and the read succeeds; structure 7 is not listed, so the read fails.
    const KvUniqueId second = TreeFile::StructureId(1);
    const KvUniqueId unknown = TreeFile::StructureId(7);
    struct Case {
        const char* name;
        // Occ takes the name, part index, prototype, external data and sons. Part, prototype and
        // external data indices count from 1 with 0 for none, while son indices count from 0: with
        // two occurrences, son 2 is already out of range.
        std::vector<OccurrenceDesc> occurrences;
        bool ok;
        std::function<void(TreeFile&)> check;
    } cases[] = {
        {"a son index equal to the slot count", {Occ("a", 0, {}, {}, {2}), Occ("b")}, false, nullptr},
        {"a son that lies later is null and gets no father; an earlier one gets its father",
         {Occ("a", 0, {}, {}, {1}), Occ("b", 0, {}, {}, {0})},
         true,
         [](TreeFile& file) {
             // When slot 0 is read, slot 1 does not exist yet. The son keeps its place as a null
             // entry, so the count is still 1 and the positions of other sons would not shift.
             ASSERT_EQ(Slot(file, 0)->GetSonCount(), 1u);
             EXPECT_EQ(Slot(file, 0)->GetSon(0), nullptr);
             EXPECT_EQ(Slot(file, 1)->GetFather(), nullptr);
             EXPECT_EQ(Slot(file, 1)->GetSon(0), Slot(file, 0));
             EXPECT_EQ(Slot(file, 0)->GetFather(), Slot(file, 1));
             // The slot holds on to the index from the file even though the link itself came out
             // null.
             EXPECT_EQ(file.Context(0)->GetOccurrenceSlots()[0].sons, std::vector<std::uint32_t>{1});
         }},
        {"links to the occurrence itself are none",
         {Occ("a"), Occ("self", 0, Here(2), Here(2), {1, 0})},
         true,
         [](TreeFile& file) {
             // Here(2) is slot 1, the occurrence itself, and so is son index 1. Those three links
             // become null, while son index 0 still resolves to "a".
             KvProductOccurence* self = Slot(file, 1);
             EXPECT_EQ(self->GetPrototype(), nullptr);
             EXPECT_EQ(self->GetExternalData(), nullptr);
             ASSERT_EQ(self->GetSonCount(), 2u);
             EXPECT_EQ(self->GetSon(0), nullptr);
             EXPECT_EQ(self->GetSon(1), Slot(file, 0));
             EXPECT_EQ(self->GetFather(), nullptr);
         }},
        {"a prototype and external data read before",
         {Occ("proto"), Occ("data"), Occ("user", 0, Here(1), Here(2))},
         true,
         [](TreeFile& file) {
             EXPECT_EQ(Slot(file, 2)->GetPrototype(), Slot(file, 0));
             EXPECT_EQ(Slot(file, 2)->GetExternalData(), Slot(file, 1));
             // External data is treated like a son in one respect: it gets the occurrence that
             // uses it as its father.
             EXPECT_EQ(Slot(file, 1)->GetFather(), Slot(file, 2));
         }},
        {"part index 0 leaves no part, 1 takes the first slot's, 2 the second's",
         {Occ("none", 0), Occ("first", 1), Occ("second", 2)},
         true,
         [](TreeFile& file) {
             // A part definition slot holds its part through an occurrence, so the comparison is
             // between part pointers. The item count of 2 confirms that index 2 really reached the
             // second definition.
             const auto& parts = file.Context(0)->GetPartDefinitionSlots();
             EXPECT_EQ(Slot(file, 0)->GetPart(), nullptr);
             EXPECT_EQ(Slot(file, 1)->GetPart(), parts[0].occurrence->GetPart());
             EXPECT_EQ(Slot(file, 2)->GetPart(), parts[1].occurrence->GetPart());
             EXPECT_EQ(Slot(file, 2)->GetPart()->GetRepresentationItems().GetCount(), 2u);
         }},
        {"a part index past the slots", {Occ("a", 3)}, false, nullptr},
        {"a prototype in a file structure read later is null",
         {Occ("a", 0, In(1, &second))},
         true,
         [](TreeFile& file) { EXPECT_EQ(Slot(file, 0)->GetPrototype(), nullptr); }},
        {"a prototype in a file structure the header does not list", {Occ("a", 0, In(1, &unknown))}, false, nullptr},
        {"a prototype index past the slots", {Occ("a", 0, Here(5))}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        WriteTree(w, c.occurrences);
        const std::uint64_t bits = w.GetBitCount();
        TreeFile file(8137, 2);
        file.Start(w);
        ASSERT_EQ(ReadTree(file), c.ok ? 1 : 0);
        // Failing cases have no check function, and calling an empty std::function throws, so the
        // loop must move on before reaching c.check.
        if (!c.ok) {
            EXPECT_EQ(file.reader->GetStatus(), 1u);
            continue;
        }
        // Equal bit counts show that no field was skipped or read twice, which matching links
        // alone would not prove.
        EXPECT_EQ(file.Consumed(), bits);
        // The root named by the internal data is the last occurrence.
        const KvgArrayOfHandle& roots = file.Context(0)->GetDescriptor().fileStructure->GetRoots();
        ASSERT_EQ(roots.GetCount(), 1u);
        // WriteTree stored the number of occurrences as the root, and that value minus one is the
        // last slot.
        EXPECT_EQ(roots[0].Get(), Slot(file, static_cast<std::uint32_t>(c.occurrences.size() - 1)));
        c.check(file);
    }
}

// Counterpart of the null prototype in Links: the same kind of link resolves once the other
// structure has been read. Both reads must go through one TreeFile, because the slots of structure
// 0 are looked up while structure 1 is being read.
TEST(TreeSectionTest, AnotherStructureReadBeforeResolves) {
    const KvUniqueId first = TreeFile::StructureId(0);
    TreeFile file(8137, 2);
    PrcTestWriter w0;
    WriteTree(w0, {Occ("shared")});
    file.Start(w0, 0);
    ASSERT_EQ(ReadTree(file, 0), 1);
    PrcTestWriter w1;
    WriteTree(w1, {Occ("user", 0, In(1, &first))});
    file.Start(w1, 1);
    ASSERT_EQ(ReadTree(file, 1), 1);
    // The third argument of Slot is the structure: the user is slot 0 of structure 1, its
    // prototype slot 0 of structure 0.
    EXPECT_EQ(Slot(file, 0, 1)->GetPrototype(), Slot(file, 0, 0));
}

TEST(TreeSectionTest, RootsAndVersions) {
    // No occurrence: one default root.
    {
        PrcTestWriter w;
        WriteTree(w, {});
        TreeFile file;
        file.Start(w);
        ASSERT_EQ(ReadTree(file), 1);
        const KvgArrayOfHandle& roots = file.Context(0)->GetDescriptor().fileStructure->GetRoots();
        // The slots are empty, yet the file structure must not end up without a root, so the
        // reader supplies one occurrence of its own.
        ASSERT_EQ(roots.GetCount(), 1u);
        EXPECT_TRUE(static_cast<KvProductOccurence*>(roots[0].Get())->IsKindOf(KvProductOccurence::kClassId));
    }
    // A root index past the occurrences fails.
    {
        PrcTestWriter w;
        // Root value 2 means slot 1, but a single occurrence fills slot 0 only.
        WriteTree(w, {Occ("a")}, 8137, 2);
        TreeFile file;
        file.Start(w);
        EXPECT_EQ(ReadTree(file), 0);
        EXPECT_EQ(file.reader->GetStatus(), 1u);
    }
    // The product flags: one Boolean before 7043; from 7043 the skip byte, a Character and an Integer.
    struct Case {
        // A nonzero skip byte adds 0x40 to the flags: 0x05 with skip 1 gives 0x45. Before 7043 the
        // Boolean maps to kFlagInternal and the load state stays not set, as the file has no field
        // for it.
        std::uint32_t version;
        std::uint8_t flags;
        std::uint8_t skip;
        std::uint32_t expected;
        std::int32_t loadState;
    } cases[] = {
        {7042, 1, 0, KvProductOccurence::kFlagInternal, KvProductOccurence::kLoadStateNotSet},
        {7042, 0, 0, 0, KvProductOccurence::kLoadStateNotSet},
        {7043, 0x05, 0, 0x05, KvProductOccurence::kLoadStateLoaded},
        {7043, 0x05, 1, 0x45, KvProductOccurence::kLoadStateLoaded},
        {7030, 1, 0, KvProductOccurence::kFlagInternal, KvProductOccurence::kLoadStateNotSet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        OccurrenceDesc layout = Occ("a");
        layout.flags = c.flags;
        layout.skip = c.skip;
        // The location is written as well, so a flag block read with the wrong length would also
        // disturb the fields checked further down.
        layout.location = true;
        PrcTestWriter w;
        WriteTree(w, {layout}, c.version);
        const std::uint64_t bits = w.GetBitCount();
        TreeFile file(c.version);
        file.Start(w);
        ASSERT_EQ(ReadTree(file), 1);
        EXPECT_EQ(file.Consumed(), bits);
        KvProductOccurence* occurrence = Slot(file, 0);
        EXPECT_EQ(occurrence->GetFlags(), c.expected);
        EXPECT_EQ(occurrence->GetLoadState(), c.loadState);
        EXPECT_EQ(occurrence->GetUnit(), 25.4);
        ASSERT_NE(occurrence->GetLocation(), nullptr);
        // The origin is transformed, so the result is the translation alone, whatever rotation or
        // scale the location has.
        KvgVector3d p{0, 0, 0};
        occurrence->GetLocation()->TransformPoint(p, true);
        EXPECT_EQ(p.y, 2.0);
        EXPECT_EQ(std::u16string(occurrence->GetName()), u"a");
    }
}

// A count of 0xFFFFFFFF announces over four billion entries while the section ends right after it.
// Each case writes just enough valid data to reach one particular count, so the read has to refuse
// that count and not an earlier field.
TEST(TreeSectionTest, HostileCountsFailBeforeAllocating) {
    struct Case {
        const char* name;
        std::function<void(PrcTestWriter&)> write;
    } cases[] = {
        {"part definitions", [](PrcTestWriter& w) { w.WriteUnsignedInteger(0xFFFFFFFF); }},
        {"occurrences",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(0xFFFFFFFF);
         }},
        {"items",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(311);
             WriteStepHead(w, "", 0);
             WriteVector(w, 0, 0, 0);
             WriteVector(w, 1, 1, 1);
             w.WriteUnsignedInteger(0xFFFFFFFF);
         }},
        {"sons",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(310);
             WriteStepHead(w, "", 0);
             // These zeros mean no part, no prototype and no external data; the next integer is
             // the son count.
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(0xFFFFFFFF);
         }},
        {"a non-empty markup block",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(311);
             WriteStepHead(w, "", 0);
             WriteVector(w, 0, 0, 0);
             WriteVector(w, 1, 1, 1);
             w.WriteUnsignedInteger(0);
             // Unlike the other cases this one needs no huge number: a markup count of 1 is enough
             // to fail the read.
             w.WriteUnsignedInteger(1);
         }},
        {"part definition views",
         [](PrcTestWriter& w) {
             w.WriteUnsignedInteger(1);
             w.WriteUnsignedInteger(311);
             WriteStepHead(w, "", 0);
             WriteVector(w, 0, 0, 0);
             WriteVector(w, 1, 1, 1);
             // The first zero is the item count and the other four are the markup block, so the
             // value after the loop is taken as the number of views.
             for (int list = 0; list < 5; ++list)
                 w.WriteUnsignedInteger(0);
             w.WriteUnsignedInteger(0xFFFFFFFF);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestWriter w;
        c.write(w);
        TreeFile file;
        file.Start(w);
        // EXPECT rather than ASSERT, so one count that slips through does not hide the results of
        // the cases after it.
        EXPECT_EQ(ReadTree(file), 0);
        EXPECT_EQ(file.reader->GetStatus(), 1u);
    }
}

namespace {

// The PRC base of an entity without graphics: no attributes, the name, the identifiers (CAD ones from 7043).
void WritePrcBase(PrcTestWriter& w, const std::string& name, std::uint32_t version) {
    w.WriteUnsignedInteger(0);
    w.WriteName(name);
    if (version >= 7043) {
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
    }
    w.WriteUnsignedInteger(0);
}

// Writes the record without its type number, which the caller must put in front because it depends
// on the version.
void WriteCameraRecord(PrcTestWriter& w, std::uint32_t version) {
    WritePrcBase(w, "camera", version);
    w.WriteBoolean(false);
    // The nine Doubles are three vectors with the values 0 to 8. The last one is the up vector
    // (6,7,8), hence the up.z of 8 checked below.
    for (int i = 0; i < 9; ++i)
        w.WriteDouble(i);
    // The fifth value, 50, comes back as farPlane.
    for (double value : {0.5, 0.5, 1.0, 0.0, 50.0, 1.0})
        w.WriteDouble(value);
}

// At 7030 an occurrence reads a list of lights and a list of cameras and keeps neither; from 7031 it reads scene
// display parameters and keeps them by value.
TEST(TreeSectionTest, SceneDisplayParametersFrom7031LightsAndCamerasBefore) {
    for (std::uint32_t version : {7030u, 7031u}) {
        SCOPED_TRACE(version);
        OccurrenceDesc layout = Occ("a");
        // The lambda runs later, when WriteOccurrence reaches the place of this block, so it holds
        // its own copy of the version.
        layout.display = [version](PrcTestWriter& w) {
            if (version < 7031) {
                w.WriteUnsignedInteger(1);
                w.WriteUnsignedInteger(731);
                WritePrcBase(w, "light", version);
                for (int i = 0; i < 3; ++i)
                    w.WriteUnsignedInteger(0);
                w.WriteUnsignedInteger(1);
                // The number 741 changes its meaning with the version: here it introduces a
                // camera, while from 7031 it introduces scene display parameters and a camera is
                // 742.
                w.WriteUnsignedInteger(741);
                WriteCameraRecord(w, version);
                return;
            }
            w.WriteUnsignedInteger(1);
            w.WriteUnsignedInteger(741);
            WritePrcBase(w, "scene", version);
            w.WriteBoolean(true);      // active
            w.WriteUnsignedInteger(0); // lights
            // Says that a camera follows; the false written after the camera says that no rotation
            // centre does.
            w.WriteBoolean(true);
            w.WriteUnsignedInteger(742);
            WriteCameraRecord(w, version);
            w.WriteBoolean(false);     // rotation centre
            w.WriteUnsignedInteger(0); // clipping planes
            w.WriteUnsignedInteger(0); // background style
            w.WriteUnsignedInteger(0); // default style
            w.WriteUnsignedInteger(0); // per-type styles
        };
        PrcTestWriter w;
        WriteTree(w, {layout}, version);
        const std::uint64_t bits = w.GetBitCount();
        TreeFile file(version);
        file.Start(w);
        ASSERT_EQ(ReadTree(file), 1) << file.reader->GetStatus();
        // At 7030 nothing of the lights and cameras is kept, so the bit count is the only sign
        // that they were read through to their end.
        EXPECT_EQ(file.Consumed(), bits);
        const std::vector<KvSceneDisplayParameters>& scenes = Slot(file, 0)->GetSceneDisplayParameters();
        if (version < 7031) {
            EXPECT_TRUE(scenes.empty());
            continue;
        }
        ASSERT_EQ(scenes.size(), 1u);
        EXPECT_EQ(scenes[0].active, 1);
        ASSERT_NE(scenes[0].GetCamera(), nullptr);
        EXPECT_EQ(scenes[0].GetCamera()->up.z, 8.0);
        EXPECT_EQ(scenes[0].GetCamera()->farPlane, 50.0);
    }
}

} // namespace
