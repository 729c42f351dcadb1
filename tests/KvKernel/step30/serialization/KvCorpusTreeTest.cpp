#include "CorpusTreeCounts.h"
#include "ModelFileRead.h"

#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSet.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvUniqueIdText.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

ModelFileReadResult ReadCorpusFile(const std::string& name, bool uniqueNaming = false) {
    ModelFileReadOptions options;
    options.passContents = false;
    options.uniqueNaming = uniqueNaming;
    return ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
}

// What the read printed besides the warnings of the part tessellation that follows it (a body whose faces the
// face tessellator cannot do yet).
std::string PrintedBesidesTessellationWarnings(const std::string& printed) {
    return std::regex_replace(printed, std::regex("\n  WARNING [0-9]+ :\n  Tessellation failed\n"), "");
}

KvFileStructureContext& Structure(ModelFileReadResult& read) {
    return *read.top->GetContextByIndex(0);
}

KvProductOccurence* Slot(ModelFileReadResult& read, std::uint32_t i) {
    return Structure(read).GetOccurrenceSlots().at(i).occurrence.Get();
}

std::string NameOf(const KvStep* entity) {
    return entity ? TreeTextUtf8(entity->GetName()) : "<null>";
}

std::vector<double> Elements(const KvTransformation3d* t) {
    KvMatrix m;
    EXPECT_EQ(t->GetMatrix(m), 0);
    return std::vector<double>(m.GetData(), m.GetData() + 16);
}

} // namespace

// The items' local coordinate systems are entries of the session table: each test starts and ends with it empty.
class CorpusTreeTest : public ::testing::Test {
protected:
    void SetUp() override { GetStepSession().Reset(); }
    void TearDown() override { GetStepSession().Reset(); }
};

TEST_F(CorpusTreeTest, EveryTreeGivesTheDumpersCounts) {
    int files = 0;
    for (const CorpusFile& dump : GetCorpusDump()) {
        const std::string path = FindCorpusFile(dump.name);
        if (path.empty())
            continue; // the two large files live outside the repository
        SCOPED_TRACE(dump.name);
        ++files;
        ModelFileReadResult read = ReadCorpusFile(dump.name);
        ASSERT_EQ(read.result, 1) << read.printed;
        EXPECT_EQ(PrintedBesidesTessellationWarnings(read.printed), "");
        ASSERT_EQ(read.modelFile->GetRootOccurrences().GetCount(), 1u);
        KvFileStructureContext& context = Structure(read);
        const std::vector<std::uint32_t>& roots = context.GetDescriptor().rootIndices;
        ASSERT_EQ(roots.size(), 1u);
        EXPECT_EQ(read.modelFile->GetRootOccurrences()[0].Get(), Slot(read, roots[0]));
        EXPECT_EQ(ComputeTreeCounts(context), DumpedTreeCounts(dump));
        // After the file structure every part has its product tessellation (the read parameters ask for it).
        for (KvProductOccurenceLinks& slot : context.GetPartDefinitionSlots())
            EXPECT_NE(slot.occurrence->GetPart()->GetProductTessellation(), nullptr);
    }
    EXPECT_GE(files, 26);
}

TEST_F(CorpusTreeTest, NestedGroupsOfAsymptote) {
    ModelFileReadResult read = ReadCorpusFile("asy_groups_nested.prc");
    ASSERT_EQ(read.result, 1) << read.printed;
    KvProductOccurence* root = Slot(read, 6);
    EXPECT_EQ(read.modelFile->GetRootOccurrences()[0].Get(), root);
    EXPECT_EQ(NameOf(root), "assembly");
    ASSERT_EQ(root->GetSonCount(), 4u);
    const std::uint32_t rootSons[] = {0, 2, 4, 5};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(root->GetSon(static_cast<int>(i)), Slot(read, rootSons[i]));
        EXPECT_EQ(Slot(read, rootSons[i])->GetFather(), root);
    }
    EXPECT_EQ(Slot(read, 2)->GetSon(0), Slot(read, 1));
    EXPECT_EQ(Slot(read, 4)->GetSon(0), Slot(read, 3));
    EXPECT_EQ(Slot(read, 1)->GetFather(), Slot(read, 2));
    const char* names[] = {"wheel_left", "hub", "wheel_right", "curve", "axle", "body", "assembly"};
    for (std::uint32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(NameOf(Slot(read, i)), names[i]);
        EXPECT_EQ(Slot(read, i)->GetLocation() != nullptr, i == 6) << i;
    }
    // wheel_left, hub, wheel_right, curve and body hold parts 0 to 4.
    const std::uint32_t holders[] = {0, 1, 2, 3, 5};
    const std::uint32_t itemCounts[] = {2, 4, 1, 7, 6};
    const auto& parts = Structure(read).GetPartDefinitionSlots();
    ASSERT_EQ(parts.size(), 5u);
    for (std::uint32_t p = 0; p < 5; ++p) {
        KvPartDefinition* part = parts[p].occurrence->GetPart();
        EXPECT_EQ(Slot(read, holders[p])->GetPart(), part) << p;
        EXPECT_EQ(part->GetRepresentationItems().GetCount(), itemCounts[p]) << p;
    }
    EXPECT_EQ(Slot(read, 4)->GetPart(), nullptr);
    EXPECT_EQ(root->GetPart(), nullptr);
    // Part definition 3: two curve items, then five B-rep models.
    KvPartDefinition* curves = parts[3].occurrence->GetPart();
    for (std::uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(curves->GetItem(static_cast<int>(i))->GetPRCType(), i < 2 ? 233u : 232u) << i;
    // Four items name the globals' coordinate systems 1 to 4; each resolves to an entry of the session table.
    std::set<KvCoordinateSystem*> systems;
    int placed = 0;
    for (std::uint32_t p = 0; p < 5; ++p) {
        for (const KvHandle& item : parts[p].occurrence->GetPart()->GetRepresentationItems()) {
            if (KvCoordinateSystem* system =
                    static_cast<KvRepresentationItem*>(item.Get())->GetLocalCoordinateSystem()) {
                ++placed;
                systems.insert(system);
            }
        }
    }
    EXPECT_EQ(placed, 4);
    const KvgArrayOfHandle& table = GetStepSession().GetCoordinateSystems();
    for (KvCoordinateSystem* system : systems) {
        bool listed = false;
        for (const KvHandle& entry : table)
            listed = listed || entry.Get() == system;
        EXPECT_TRUE(listed);
    }
}

TEST_F(CorpusTreeTest, GeneralTransformationsOfThePrcLibrary) {
    ModelFileReadResult read = ReadCorpusFile("prclib_groups_transforms.prc");
    ASSERT_EQ(read.result, 1) << read.printed;
    KvProductOccurence* level1 = Slot(read, 2);
    EXPECT_EQ(NameOf(level1), "level1");
    EXPECT_EQ(level1->GetSon(0), Slot(read, 0));
    EXPECT_EQ(level1->GetSon(1), Slot(read, 1));
    EXPECT_EQ(NameOf(Slot(read, 0)), "level2_compressed");
    EXPECT_EQ(NameOf(Slot(read, 1)), "level2_tess");
    const auto& parts = Structure(read).GetPartDefinitionSlots();
    KvPartDefinition* compressed = parts.at(0).occurrence->GetPart();
    EXPECT_EQ(Slot(read, 0)->GetPart(), compressed);
    ASSERT_EQ(compressed->GetRepresentationItems().GetCount(), 2u);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(static_cast<KvBrepModel*>(compressed->GetItem(i))->GetClosureKind(), KvBrepModel::kClosed);
    KvPartDefinition* tess = parts.at(1).occurrence->GetPart();
    EXPECT_EQ(Slot(read, 1)->GetPart(), tess);
    ASSERT_EQ(tess->GetRepresentationItems().GetCount(), 2u);
    EXPECT_EQ(NameOf(tess->GetItem(0)), "level3_exact");
    EXPECT_EQ(tess->GetItem(0)->GetPRCType(), 232u);
    EXPECT_EQ(tess->GetItem(1)->GetPRCType(), 237u);
    const auto& pending = Structure(read).GetTessellationHelper().GetPendingItems();
    ASSERT_EQ(pending.GetCount(), 1u);
    EXPECT_EQ(pending[0].item.Get(), tess->GetItem(1));
    EXPECT_EQ(pending[0].position, 0u);
    EXPECT_NE(tess->GetItem(1)->GetTessellation(), nullptr);

    // Locations as stored, element by element. The script handed a row-vector matrix to a library that takes
    // the other order: level1's translation sits in its fourth column, and stays there.
    ASSERT_NE(Slot(read, 1)->GetLocation(), nullptr);
    EXPECT_EQ(Elements(Slot(read, 1)->GetLocation()),
              (std::vector<double>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(Slot(read, 1)->GetLocation()->GetScale(), 2.0);
    ASSERT_NE(level1->GetLocation(), nullptr);
    EXPECT_EQ(Elements(level1->GetLocation()), (std::vector<double>{0, 0, -1, 1, 0, 1, 0, 2, 1, 0, 0, 3, 0, 0, 0, 1}));
    EXPECT_FALSE(level1->GetLocation()->IsMirror());
}

TEST_F(CorpusTreeTest, MeshesAndPointsOfThePrcLibrary) {
    ModelFileReadResult read = ReadCorpusFile("prclib_meshes_textures.prc");
    ASSERT_EQ(read.result, 1) << read.printed;
    const auto& parts = Structure(read).GetPartDefinitionSlots();
    ASSERT_EQ(read.modelFile->GetRootOccurrences().GetCount(), 1u);
    auto* root = static_cast<KvProductOccurence*>(read.modelFile->GetRootOccurrences()[0].Get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(NameOf(root), "root");
    KvPartDefinition* own = root->GetPart();
    ASSERT_EQ(own, parts.at(2).occurrence->GetPart());
    ASSERT_EQ(own->GetRepresentationItems().GetCount(), 2u);
    EXPECT_EQ(NameOf(own->GetItem(0)), "textured_square");
    EXPECT_EQ(NameOf(own->GetItem(1)), "quads");
    ASSERT_EQ(root->GetSonCount(), 2u);
    KvProductOccurence* instances = root->GetSon(0);
    KvProductOccurence* linesPoints = root->GetSon(1);
    EXPECT_EQ(NameOf(instances), "instances");
    EXPECT_EQ(NameOf(linesPoints), "lines_points");

    // One tessellation used by two items with different placements.
    KvPartDefinition* shared = instances->GetPart();
    ASSERT_EQ(shared, parts.at(0).occurrence->GetPart());
    ASSERT_EQ(shared->GetRepresentationItems().GetCount(), 2u);
    EXPECT_EQ(shared->GetItem(0)->GetPRCType(), 237u);
    EXPECT_NE(shared->GetItem(0)->GetTessellation(), nullptr);
    EXPECT_EQ(shared->GetItem(0)->GetTessellation(), shared->GetItem(1)->GetTessellation());
    // Placed apart by the globals' coordinate systems 1 and 2.
    ASSERT_NE(shared->GetItem(0)->GetLocalCoordinateSystem(), nullptr);
    ASSERT_NE(shared->GetItem(1)->GetLocalCoordinateSystem(), nullptr);
    EXPECT_NE(shared->GetItem(0)->GetLocalCoordinateSystem(), shared->GetItem(1)->GetLocalCoordinateSystem());

    KvPartDefinition* lines = linesPoints->GetPart();
    ASSERT_EQ(lines, parts.at(1).occurrence->GetPart());
    ASSERT_EQ(lines->GetRepresentationItems().GetCount(), 2u);
    auto* points = dynamic_cast<KvPointSet*>(lines->GetItem(0));
    ASSERT_NE(points, nullptr);
    const double expected[5][3] = {{0, 4, 0}, {1, 4, 0}, {1, 5, 0}, {0, 5, 0}, {0.5, 4.5, 1}};
    ASSERT_EQ(points->GetPoints().GetCount(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(points->GetPoints()[i].x, expected[i][0]) << i;
        EXPECT_EQ(points->GetPoints()[i].y, expected[i][1]) << i;
        EXPECT_EQ(points->GetPoints()[i].z, expected[i][2]) << i;
    }
    KvRepresentationItem* wire = lines->GetItem(1);
    EXPECT_EQ(wire->GetPRCType(), 238u);
    ASSERT_NE(wire->GetTessellation(), nullptr);
    EXPECT_TRUE(wire->GetTessellation()->IsKindOf(1000229));
    const auto& pending = Structure(read).GetTessellationHelper().GetPendingItems();
    bool waited = false;
    for (const auto& entry : pending)
        waited = waited || (entry.item.Get() == wire && entry.position == 3);
    EXPECT_TRUE(waited);
}

TEST_F(CorpusTreeTest, UniqueNamingAddsTheIdentifierText) {
    ModelFileReadResult plain = ReadCorpusFile("prclib_meshes_textures.prc");
    ModelFileReadResult named = ReadCorpusFile("prclib_meshes_textures.prc", true);
    ASSERT_EQ(named.result, 1) << named.printed;
    KvFileStructureContext& context = Structure(named);
    const KvUniqueId fs = context.GetFileStructureId();
    for (std::uint32_t i = 0; i < context.GetOccurrenceSlots().size(); ++i) {
        KvProductOccurence* occurrence = Slot(named, i);
        SCOPED_TRACE(NameOf(Slot(plain, i)));
        const std::uint32_t words[6] = {fs.words[0], fs.words[1], fs.words[2],
                                        fs.words[3], 310,         occurrence->GetNameInfo()->ids.uniqueId};
        EXPECT_EQ(NameOf(occurrence), NameOf(Slot(plain, i)) + "." + TreeTextUtf8(UniqueIdToText(words).GetText()));
    }
}

namespace {

// The reader's own readers, noting what the tree content read gave.
class WatchedTree : public KvSectionContentReaders {
public:
    [[nodiscard]] KvSectionRead ReadTreeContent(KvFileStructureTree& section, KvDeserialization& reader) override {
        treeRead = KvSectionContentReaders::ReadTreeContent(section, reader);
        statusAfterTree = reader.GetStatus();
        return treeRead;
    }
    KvSectionRead treeRead = KvSectionRead::kPassed;
    std::uint32_t statusAfterTree = 0xFFFFFFFF;
};

} // namespace

TEST_F(CorpusTreeTest, ACutTreeFailsInTheTree) {
    WatchedTree watched;
    ModelFileReadOptions options;
    options.readers = &watched;
    ModelFileReadResult read =
        ReadModelFileBytes(ReadWholeFile(FindCorpusFile("bad/inflated_tree_truncated.prc")), options);
    EXPECT_EQ(read.result, 0);
    EXPECT_EQ(read.loadStatus, -1006);
    EXPECT_EQ(watched.treeRead, KvSectionRead::kFailed);
    EXPECT_EQ(watched.statusAfterTree, 1u);
    EXPECT_NE(read.printed.find("PRC file is corrupted"), std::string::npos) << read.printed;
}
