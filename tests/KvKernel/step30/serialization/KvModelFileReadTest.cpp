/*
 * Reads whole PRC files, built in memory, through ReadModelFileBytes and checks the result, the
 * load status, the printed text and the contents handed to the readers. MakeFile gives a
 * well-formed PrcTestFile, a test changes one part of it, and BuildPrcFile turns it into the bytes
 * that are read. RecordingReaders notes the name of a content and then passes the call on to its
 * base class, so its list shows how far the walk came and in what order. The last two tests work
 * below the file level: one asks the context helper about its waiting items, the other calls
 * KvFileStructure::Read on a few written fields.
 */
#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "ModelFileRead.h"
#include "support/PrcFileImage.h"
#include "support/PrcMinimalFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

// Sets words 0 and 3 and leaves the others as PrcTestUuid makes them. Uuid(1, 1) and Uuid(1, 2)
// therefore share their first word and differ in word 3, so a lookup has to compare more than the
// start of a UUID to tell two structures apart.
PrcTestUuid Uuid(std::uint32_t a, std::uint32_t d) {
    PrcTestUuid uuid;
    uuid.words[0] = a;
    uuid.words[3] = d;
    return uuid;
}

// A file of one file structure per UUID, each with the sections of its version, and a model file with no root.
PrcTestFile MakeFile(std::uint32_t version, std::vector<PrcTestUuid> structures) {
    // One version serves as minimal and authoring version and also selects the sections and the
    // model-file layout, so the result is consistent until a test replaces a part of it.
    PrcTestFile file;
    file.minimalVersion = version;
    file.authoringVersion = version;
    // Differs from the UUIDs the tests give to structures and roots, so the file's own UUID cannot
    // match one of them by accident.
    file.fileUuid = Uuid(9, 9);
    std::vector<std::uint32_t> order;
    for (const PrcTestUuid& uuid : structures) {
        PrcTestStructure structure;
        structure.uuid = uuid;
        structure.sections = MakeSections(version);
        // The size is taken before the push, which makes it the index of the structure about to be
        // added: two structures give the order {0, 1}.
        order.push_back(static_cast<std::uint32_t>(file.structures.size()));
        file.structures.push_back(structure);
    }
    // The arguments are the layout version, the unit, the roots and the structure order. Tests
    // that vary one of these replace file.modelFile afterwards and keep the structures.
    file.modelFile = MakeModelFile(version, 25.4, {}, order);
    return file;
}

// Records every content the walk hands over, read or passed.
class RecordingReaders : public PassingSectionReaders {
public:
    [[nodiscard]] KvSectionRead ReadGlobalsContent(KvFileStructureGlobals& s, KvDeserialization& r) override {
        // The name goes in before the call is passed on, so a content whose reading fails is still
        // listed. A content that is missing from the list was never handed over.
        called.push_back("globals");
        return PassingSectionReaders::ReadGlobalsContent(s, r);
    }
    [[nodiscard]] KvSectionRead ReadTreeContent(KvFileStructureTree& s, KvDeserialization& r) override {
        called.push_back("tree");
        return PassingSectionReaders::ReadTreeContent(s, r);
    }
    [[nodiscard]] KvSectionRead ReadTessellationContent(KvFileStructureTessellation& s, KvDeserialization& r) override {
        called.push_back("tessellation");
        return PassingSectionReaders::ReadTessellationContent(s, r);
    }
    [[nodiscard]] KvSectionRead ReadGeometryContent(KvFileStructureGeometry& s, KvDeserialization& r) override {
        called.push_back("geometry");
        return PassingSectionReaders::ReadGeometryContent(s, r);
    }
    [[nodiscard]] KvSectionRead ReadExtraGeometryContent(KvFileStructureExtraGeometry& s,
                                                         KvDeserialization& r) override {
        called.push_back("extra geometry");
        return PassingSectionReaders::ReadExtraGeometryContent(s, r);
    }
    // Names in call order, running on across the structures of a file. Nothing clears the list, so
    // a test that compares it needs a new object for each read.
    std::vector<std::string> called;
};

// The options hold a plain pointer to the caller's readers, which is how the test can look at the
// recorded names after the read has returned.
ModelFileReadResult Read(const PrcTestFile& file, RecordingReaders& readers, bool bridge = false) {
    ModelFileReadOptions options;
    options.readers = &readers;
    options.bridgeParameters = bridge;
    return ReadModelFileBytes(BuildPrcFile(file), options);
}

// A zlib stream gives its compression method, 8, in the low four bits of its first byte. Here
// those bits hold 15, so inflating fails at the header.
const std::vector<std::uint8_t> kNotZlib = {0xFF, 0xFF, 0xFF, 0xFF};

TEST(ModelFileReadTest, TheVersionDecidesTheSectionsAndFurtherBlocksAreNotRead) {
    const std::vector<std::string> four = {"globals", "tree", "tessellation", "geometry"};
    std::vector<std::string> five = four;
    five.push_back("extra geometry");
    struct Case {
        std::uint32_t version;
        std::uint32_t sections; // compressed sections written
        bool extraBlockDamaged; // one more block that does not inflate
        int result;
        std::vector<std::string> called;
    } cases[] = {
        // 7044 has no extra-geometry section: a fifth block is not looked at.
        {7044, 4, true, 1, four},
        {7045, 5, false, 1, five},
        {8137, 5, true, 1, five},
        // Fewer sections than the version needs are corrupted data.
        {7045, 4, false, 0, {}},
        {7044, 3, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " with " << c.sections);
        PrcTestFile file = MakeFile(c.version, {Uuid(1, 1)});
        std::vector<std::vector<std::uint8_t>>& sections = file.structures[0].sections;
        // Cuts the list to the row's count, which is how the short files arise: the second 7045
        // row keeps 4 of the 5 sections that version needs.
        sections.resize(c.sections);
        if (c.extraBlockDamaged) {
            // The new section is only a place holder. An entry of rawSections stands for the
            // section at the same index and an empty entry leaves that section as it is, so just
            // the last block is damaged: index 4 for 7044, index 5 for 8137.
            sections.push_back({});
            file.structures[0].rawSections.assign(sections.size(), {});
            file.structures[0].rawSections.back() = kNotZlib;
        }
        // Made anew in each round, as the names of the previous case would otherwise stay in the
        // list.
        RecordingReaders readers;
        ModelFileReadResult read = Read(file, readers);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.loadStatus, c.result ? -1001 : -1006);
        // The two short files expect an empty list: the missing section is noticed before the
        // first content is handed over, not when the walk reaches the gap.
        EXPECT_EQ(readers.called, c.called);
    }
}

TEST(ModelFileReadTest, TheModelFileDataHasASchemaFrom7094) {
    // The first two rows pair a version with its own layout. The other two cross them, so a file
    // fails both when the schema is there but not expected and when it is expected but absent.
    struct Case {
        std::uint32_t version;
        std::uint32_t layout; // the version whose layout the model-file data follows
        int result;
    } cases[] = {{7093, 7093, 1}, {7094, 7094, 1}, {7093, 7094, 0}, {7094, 7093, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " laid out as " << c.layout);
        PrcTestFile file = MakeFile(c.version, {Uuid(1, 1)});
        // Only the model-file data changes its layout; the header and the structure's sections
        // keep c.version. The order {0} names the single structure, so the layout is the one thing
        // that can make the read fail.
        file.modelFile = MakeModelFile(c.layout, 1.0, {}, {0});
        RecordingReaders readers;
        EXPECT_EQ(Read(file, readers).result, c.result);
    }
}

// The progress callbacks capture nothing, so they reach the list through this function. It lives
// as long as the program and has to be cleared before each read.
std::vector<std::string>& ProgressEvents() {
    static std::vector<std::string> events;
    return events;
}

TEST(ModelFileReadTest, ProgressPositionsWithTwoStructuresAndNoneWithOne) {
    KvSessionCallbacks observer = {};
    observer.beginProgress = [](int v) { ProgressEvents().push_back("begin " + std::to_string(v)); };
    observer.setProgressRange = [](int v) { ProgressEvents().push_back("range " + std::to_string(v)); };
    observer.setProgressPosition = [](int v) { ProgressEvents().push_back("position " + std::to_string(v)); };
    observer.endProgress = [] { ProgressEvents().push_back("end"); };
    // Prints "empty" for a pointer to an empty string and "?" for a null pointer or any text, so
    // the expected "title empty" also shows that the title is not null.
    observer.setProgressTitle = [](const char16_t* title) {
        ProgressEvents().push_back(std::string("title ") + (title && !*title ? "empty" : "?"));
    };
    // With two structures the range is 20 and each finished structure moves the position by 10.
    // With one structure neither range nor position is sent, only the begin, the title and the
    // end.
    struct Case {
        std::vector<PrcTestUuid> structures;
        std::vector<std::string> events;
    } cases[] = {
        {{Uuid(1, 1), Uuid(1, 2)}, {"begin 3", "title empty", "range 20", "position 10", "position 20", "end"}},
        {{Uuid(1, 1)}, {"begin 3", "title empty", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.structures.size());
        // Drops the events of the previous case, which the static list still holds.
        ProgressEvents().clear();
        RecordingReaders readers;
        ModelFileReadOptions options;
        options.readers = &readers;
        options.observer = &observer;
        // Calls the reader directly because the helper Read has no way to pass an observer.
        ModelFileReadResult read = ReadModelFileBytes(BuildPrcFile(MakeFile(8137, c.structures)), options);
        EXPECT_EQ(read.result, 1);
        EXPECT_EQ(ProgressEvents(), c.events);
        // Each structure was read on its own blocks.
        EXPECT_EQ(readers.called.size(), 5 * c.structures.size());
    }
}

// With no structures MakeFile also writes an empty order, so the walk has nothing to visit. The
// read still succeeds, and the name, the unit and the unit's product key come from the model-file
// data alone.
TEST(ModelFileReadTest, AModelFileWithoutStructuresAndRootsIsAnEmptyModel) {
    RecordingReaders readers;
    ModelFileReadResult read = Read(MakeFile(8137, {}), readers);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.loadStatus, -1001);
    EXPECT_EQ(read.printed, "");
    EXPECT_TRUE(readers.called.empty());
    // A reference into the result, so it is valid only while read exists.
    const KvModelFile& model = *read.modelFile;
    EXPECT_EQ(std::u16string(model.GetName()), u"PRC file");
    EXPECT_EQ(model.GetUnit(), 25.4);
    EXPECT_TRUE(model.GetProductInformation().HasKey(kKvProductKeyUnit));
    EXPECT_EQ(model.GetRootOccurrences().GetCount(), 0u);
    EXPECT_EQ(model.GetFileStructures().GetCount(), 0u);
    // Although the list of file structures is empty, the model has a structure of its own: the one
    // that the top context's descriptor holds.
    EXPECT_EQ(model.GetModelFileStructure(), read.top->GetDescriptor().fileStructure.Get());
}

TEST(ModelFileReadTest, TheBridgesMinimalFileReadsClean) {
    // Written by the bridge's tests on their own: header, no file structure, a unit of its own.
    PrcMinimalFileOptions minimal;
    // Without this flag's value the unit key would be expected in the product information, as in
    // the test before. The unit itself, 0.001, has to arrive either way.
    minimal.unitFromCad = false;
    minimal.unit = 0.001;
    RecordingReaders readers;
    ModelFileReadOptions options;
    options.readers = &readers;
    ModelFileReadResult read = ReadModelFileBytes(BuildMinimalPrcFile(minimal), options);
    EXPECT_EQ(read.result, 1);
    EXPECT_EQ(read.loadStatus, -1001);
    EXPECT_EQ(read.modelFile->GetUnit(), 0.001);
    EXPECT_FALSE(read.modelFile->GetProductInformation().HasKey(kKvProductKeyUnit));
}

// Each failing row has one wrong entry and is otherwise valid: the rows with a bad order have no
// root, and the rows with a bad root use the plain order {0, 1}. Two structures allow the
// positions 0 and 1, so {0, 2} is out of range by one.
TEST(ModelFileReadTest, RootReferencesAndTheStructureOrder) {
    struct Case {
        const char* name;
        std::vector<PrcTestRoot> roots;
        std::vector<std::uint32_t> order;
        int result;
    } cases[] = {
        {"reversed order", {}, {1, 0}, 1},
        {"a position taken twice", {}, {0, 0}, 0},
        {"a position past the structures", {}, {0, 2}, 0},
        {"a root in an unknown structure", {{Uuid(7, 7), 1}}, {0, 1}, 0},
        {"a root with index 0", {{Uuid(1, 2), 0}}, {0, 1}, 0},
        // Known structure and index: nothing has been read into the occurrence slots.
        {"a root with no occurrence", {{Uuid(1, 2), 1}}, {0, 1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrcTestFile file = MakeFile(8137, {Uuid(1, 1), Uuid(1, 2)});
        file.modelFile = MakeModelFile(8137, 1.0, c.roots, c.order);
        RecordingReaders readers;
        ModelFileReadResult read = Read(file, readers);
        EXPECT_EQ(read.result, c.result);
        EXPECT_EQ(read.loadStatus, c.result ? -1001 : -1006);
        // Compares two truth values, so the message must be printed when the read fails and must
        // be absent when it succeeds.
        EXPECT_EQ(read.printed.find("PRC file is corrupted") != std::string::npos, c.result == 0) << read.printed;
        if (c.result) {
            // The order {1, 0} puts the structure of context 0 at position 1 and that of context 1
            // at position 0. The contexts themselves stay in the order of the file.
            KvgArrayOfHandle& list = read.modelFile->GetFileStructures();
            ASSERT_EQ(list.GetCount(), 2u);
            EXPECT_EQ(list[1].Get(), read.top->GetContextByIndex(0)->GetDescriptor().fileStructure.Get());
            EXPECT_EQ(list[0].Get(), read.top->GetContextByIndex(1)->GetDescriptor().fileStructure.Get());
        }
    }
}

TEST(ModelFileReadTest, TheGeometrySectionIsSkippedByOneSeekWithTheBridgeParameters) {
    // The geometry block does not inflate: read, it fails the import; skipped, 307 reads right after it.
    PrcTestFile file = MakeFile(8137, {Uuid(1, 1)});
    // Five entries match the five sections of 8137, and index 3 is the geometry after globals,
    // tree and tessellation. The same damaged file is read twice, so the only difference between
    // failure and success is the bridge setting.
    file.structures[0].rawSections.assign(5, {});
    file.structures[0].rawSections[3] = kNotZlib;
    RecordingReaders read;
    ModelFileReadResult damaged = Read(file, read);
    EXPECT_EQ(damaged.result, 0);
    EXPECT_EQ(damaged.loadStatus, -1011);
    EXPECT_NE(damaged.printed.find("File decompression failed"), std::string::npos);
    RecordingReaders skipped;
    ModelFileReadResult bridge = Read(file, skipped, true);
    EXPECT_EQ(bridge.result, 1);
    EXPECT_EQ(bridge.loadStatus, -1001);
    // The geometry content is not handed over at all, yet the extra geometry behind it is, so the
    // skip ended exactly at the start of the next block.
    EXPECT_EQ(skipped.called, (std::vector<std::string>{"globals", "tree", "tessellation", "extra geometry"}));
}

TEST(ModelFileReadTest, AFailingStructureEndsTheReadWithItsOwnStatus) {
    // The first of two structures has a globals block that does not inflate: its status (5) is the import's, and
    // the second structure is not read.
    PrcTestFile file = MakeFile(8137, {Uuid(1, 1), Uuid(1, 2)});
    file.structures[0].rawSections.assign(5, {});
    // Index 1 is the block after the globals. The globals content is thus recorded, the next block
    // fails to inflate, and neither the rest of this structure nor the second one adds a name.
    file.structures[0].rawSections[1] = kNotZlib;
    RecordingReaders readers;
    ModelFileReadResult read = Read(file, readers);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.loadStatus, -1011);
    EXPECT_EQ(readers.called, (std::vector<std::string>{"globals"}));
}

TEST(ModelFileReadTest, ExceptionsOfAPhaseEndItAsAFailure) {
    // A failed bound check is corrupted data, a failed allocation a lack of memory; none leaves the read.
    struct Throwing : RecordingReaders {
        // Selects the exception and at the same time indexes the table of expected statuses: 0 is
        // the failed check, 1 the kernel's own allocation failure, 2 the standard one.
        int kind = 0;
        // Throws without recording "tree" or calling the base class, which is why the expected
        // list ends with "globals".
        [[nodiscard]] KvSectionRead ReadTreeContent(KvFileStructureTree&, KvDeserialization&) override {
            if (kind == 0)
                throw KvStrongAssertFailed();
            if (kind == 1)
                throw KvgMallocException();
            throw std::bad_alloc();
        }
    };
    const std::int32_t statuses[] = {-1006, -1004, -1004};
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        Throwing readers;
        readers.kind = kind;
        ModelFileReadResult read = Read(MakeFile(8137, {Uuid(1, 1)}), readers);
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(read.loadStatus, statuses[kind]);
        EXPECT_EQ(readers.called, std::vector<std::string>{"globals"});
    }
}

} // namespace

namespace {

TEST(ModelFileReadTest, PartDefinitionsGetTheirProductTessellationAfterTheirStructure) {
    // Stands in for the tree reader: one part-definition slot whose holder has a part.
    struct PartSlot : RecordingReaders {
        // The test object holds its own handle to the part, so the part can still be examined
        // after the read has finished.
        KvHandleT<KvPartDefinition> part{new KvPartDefinition};
        [[nodiscard]] KvSectionRead ReadTreeContent(KvFileStructureTree& s, KvDeserialization& r) override {
            // The slots belong to the context of the structure being read. They must be filled
            // while its tree is read, since the tessellation step looks for parts there once the
            // structure is done.
            std::vector<KvProductOccurenceLinks>& slots = r.GetContext()->GetPartDefinitionSlots();
            slots.resize(1);
            slots[0].occurrence = KvHandleT<KvProductOccurence>(new KvProductOccurence);
            slots[0].occurrence->SetPart(part.Get());
            return RecordingReaders::ReadTreeContent(s, r);
        }
    };
    // The second round shows that the product tessellation comes from the option: with tessellate
    // off the same slot is filled, the read succeeds and the part stays without one.
    for (bool tessellate : {true, false}) {
        SCOPED_TRACE(tessellate);
        PartSlot readers;
        ModelFileReadOptions options;
        options.readers = &readers;
        options.tessellate = tessellate;
        ModelFileReadResult read = ReadModelFileBytes(BuildPrcFile(MakeFile(8137, {Uuid(1, 1)})), options);
        EXPECT_EQ(read.result, 1);
        EXPECT_EQ(readers.part->GetProductTessellation() != nullptr, tessellate);
    }
}

// The geometry section can be left out only if no waiting item depends on it. A B-rep model
// without a tessellation does, as nothing else could show it; with a tessellation it can wait.
TEST(ModelFileReadTest, TheGeometryMayBeSkippedWhenNoWaitingItemNeedsIt) {
    struct Case {
        const char* name;
        // A factory instead of an object, so that an item is made only when its case runs and goes
        // straight into a handle.
        std::function<KvPRCAllBase*()> item;
        bool deferrable;
    } cases[] = {
        {"a plane", [] { return new KvPlane; }, true},
        {"a B-rep model without tessellation", [] { return new KvBrepModel; }, false},
        {"a B-rep model with its tessellation",
         [] {
             auto* model = new KvBrepModel;
             model->SetTessellation(new Kv3DTessData);
             return model;
         },
         true},
        {"a reference on a topology item", [] { return new KvReferenceOnTopoItem; }, true},
    };
    KvContextSerializationHelper empty;
    EXPECT_TRUE(empty.AreItemsDeferrable());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvContextSerializationHelper helper;
        KvHandle plane(new KvPlane);
        // The plane may be deferred by itself, so the second item decides the outcome. It also
        // comes first in the helper: a check that stopped after one item would miss the B-rep
        // model behind it.
        helper.AddPendingBody(1, 1, static_cast<KvPRCAllBase*>(plane.Get()));
        KvHandle item(c.item());
        helper.AddPendingBody(1, 2, static_cast<KvPRCAllBase*>(item.Get()));
        EXPECT_EQ(helper.AreItemsDeferrable(), c.deferrable);
    }
}

TEST(ModelFileReadTest, TheFileStructureInternalData) {
    struct Case {
        const char* name;
        std::uint32_t code;
        bool ownStructure; // the context's descriptor holds the structure being read
        int result;
    } cases[] = {
        {"its own structure", 302, true, 1},
        {"another structure", 302, false, 0},
        // An unknown code that no schema entry describes.
        {"code 400", 400, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fields are written in the order in which Read takes them: the code, the base with
        // its name, the next index, the root index and the user data.
        PrcTestWriter w;
        w.WriteUnsignedInteger(c.code);
        WritePlainBase(w, "FS");
        w.WriteUnsignedInteger(5); // next available index
        w.WriteUnsignedInteger(3); // root index + 1
        w.WriteUnsignedInteger(0); // user data
        std::vector<std::uint8_t> bytes = w.Finish();
        KvDeserialization reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
        KvFileStructureContext context;
        // The reader takes its version from the context, so it must be there before the structure
        // is read.
        context.GetVersionRecord().authoring = 8137;
        KvHandleT<KvFileStructure> fs(new KvFileStructure);
        // A new structure of the same type is not enough: the descriptor must hold the very object
        // being read, otherwise the read ends with status 1.
        context.GetDescriptor().fileStructure = c.ownStructure ? fs : KvHandleT<KvFileStructure>(new KvFileStructure);
        reader.Begin(&context, nullptr);
        EXPECT_EQ(fs->Read(reader), c.result);
        EXPECT_EQ(reader.GetStatus(), c.result ? 0u : 1u);
        if (c.result) {
            EXPECT_EQ(std::u16string(fs->GetName()), u"FS");
            EXPECT_EQ(fs->GetNextAvailableIndex(), 5u);
            // The written 3 is one more than the index, so 2 is stored.
            EXPECT_EQ(context.GetDescriptor().rootIndices, std::vector<std::uint32_t>{2});
            // Shows that the user data was consumed as well and no written field was left over.
            EXPECT_TRUE(reader.GetStream()->IsAtEnd());
        }
    }
}

} // namespace
