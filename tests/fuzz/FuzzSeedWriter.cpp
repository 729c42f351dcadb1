// Writes fuzz seeds into the folder that VORQ_WRITE_FUZZ_SEEDS names (run by hand when a writer changes; skipped
// otherwise): the compressed tessellation seeds from the test encoder's meshes, and section seeds of markup blocks,
// annotation entities, references and schemas made with the test writers, and compressed single-wire bodies from
// the compressed B-rep test encoder.
#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/PrcPmiStreams.h"
#include "tests/support/PrcSceneFile.h"
#include "tests/support/QZBrepTestEncoder.h"
#include "tests/support/QZTessTestEncoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* SeedFolder() {
    const char* folder = std::getenv("VORQ_WRITE_FUZZ_SEEDS");
    return folder && *folder ? folder : nullptr;
}

TEST(FuzzSeeds, WriteCompressedTessellationSeeds) {
    const char* folder = SeedFolder();
    if (!folder)
        GTEST_SKIP() << "VORQ_WRITE_FUZZ_SEEDS names no folder";
    struct Seed {
        const char* name;
        QZTestMesh mesh;
        QZTestEncodeOptions options;
    };
    Seed seeds[6] = {{"cube", MakeQZTestCube(), {}},           {"cube_plain", MakeQZTestCube(), {}},
                     {"cube_recalc", MakeQZTestCube(), {}},    {"grid_textured", MakeQZTestGrid(3), {}},
                     {"grid_coloured", MakeQZTestGrid(2), {}}, {"cube_7030", MakeQZTestCube(), {}}};
    seeds[1].options.huffman = false;
    seeds[2].options.recalculateNormals = true;
    seeds[2].options.recalculationFlags = 3;
    seeds[3].options.faces.resize(1);
    seeds[3].options.faces[0].textured = true;
    seeds[3].options.uvQuantum = 1.0 / 64;
    seeds[4].options.faces.resize(1);
    seeds[4].options.faces[0].coloured = true;
    seeds[4].options.faces[0].lineAttributePerTriangle = true;
    seeds[4].options.behaviours = true;
    seeds[5].options.version = 7030;
    // The target's first byte picks the version: 0 for 8137, 6 for 6100 (its table), which reads as before 7031.
    for (const Seed& seed : seeds) {
        PrcTestWriter writer;
        WriteQZTessHeader(writer, EncodeQZTess(seed.mesh, seed.options).header);
        const std::vector<std::uint8_t> bits = writer.Finish();
        std::ofstream out(std::string(folder) + "/" + seed.name, std::ios::binary);
        out.put(static_cast<char>(seed.options.version >= 7031 ? 0 : 6));
        out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
        ASSERT_TRUE(out.good()) << seed.name;
    }
}

// A reference on a topology item (206) of this file structure: with a target (context, body, indices) or none.
void WriteTopologyRef(PrcTestWriter& w, bool withTarget) {
    w.WriteUnsignedInteger(206);
    w.WriteUnsignedInteger(143);
    w.WriteBits(withTarget ? 1 : 0, 1);
    if (!withTarget)
        return;
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(2);
    w.WriteUnsignedInteger(4);
    w.WriteUnsignedInteger(5);
}

// A linked item (204) whose target reference the writer gives.
PrcRecordWriter LinkedItemWith(std::uint32_t id, PrcRecordWriter target) {
    return [id, target](PrcTestWriter& w) {
        w.WriteUnsignedInteger(204);
        WriteStepHead(w, "", id);
        w.WriteUnsignedInteger(0);
        w.WriteBoolean(true);
        target(w);
        w.WriteBoolean(false);
        for (bool flag : {false, true, false, true})
            w.WriteBoolean(flag);
        WriteNoUserData(w);
    };
}

// A reference frame (506) over linked items.
PrcRecordWriter ReferenceFrame(std::uint32_t id, std::vector<std::uint32_t> items) {
    return [id, items](PrcTestWriter& w) {
        w.WriteUnsignedInteger(506);
        WriteStepHead(w, "", id);
        w.WriteUnsignedInteger(static_cast<std::uint32_t>(items.size()));
        for (std::uint32_t item : items)
            WriteRef(w, 204, item);
        WriteNoUserData(w);
    };
}

// A part definition's markup block with every kind of record its readers take: linked items on a markup read
// later, an item, a topology item, another file structure and nothing; leaders with and without an item; markups of
// several types with items and leaders; annotation items, nested sets and reference frames; views naming them.
PrcTestScene MarkupBlockScene() {
    PrcTestScene scene;
    scene.items.push_back([](PrcTestWriter& w) { WritePolyBrepItem(w, 10, 0); });
    scene.linkedItems.push_back([](PrcTestWriter& w) { WriteLinkedItem(w, 20, 502, 30); });
    scene.linkedItems.push_back([](PrcTestWriter& w) { WriteLinkedItem(w, 21, 237, 10); });
    scene.linkedItems.push_back([](PrcTestWriter& w) { WriteLinkedItem(w, 22); });
    scene.linkedItems.push_back(LinkedItemWith(23, [](PrcTestWriter& w) { WriteTopologyRef(w, true); }));
    scene.linkedItems.push_back(LinkedItemWith(24, [](PrcTestWriter& w) { WriteTopologyRef(w, false); }));
    scene.linkedItems.push_back(LinkedItemWith(25, [](PrcTestWriter& w) {
        // On an entity of another file structure, which this file does not hold.
        w.WriteUnsignedInteger(205);
        w.WriteUnsignedInteger(502);
        w.WriteBoolean(false);
        for (std::uint32_t word : {7u, 0u, 0u, 9u})
            w.WriteUnsignedInteger(word);
        w.WriteUnsignedInteger(31);
    }));
    scene.leaders.push_back([](PrcTestWriter& w) { WriteLeader(w, 40, 20); });
    scene.leaders.push_back([](PrcTestWriter& w) { WriteLeader(w, 41, 0); });
    const MarkupDesc markups[] = {{30, 1, 0, {20, 21}, {40}},
                                  {31, 2, 3, {22, 23}, {41}},
                                  {32, 5, 1, {24, 25}, {}},
                                  {33, 6, 2, {}, {40, 41}},
                                  {34, 9, 0, {}, {}}};
    for (const MarkupDesc& m : markups)
        scene.markups.push_back([m](PrcTestWriter& w) { WriteMarkup(w, m); });
    scene.annotations.push_back([](PrcTestWriter& w) { WriteAnnotationItem(w, 50, 502, 30); });
    scene.annotations.push_back([](PrcTestWriter& w) {
        WriteSetHead(w, 51, 4);
        WriteAnnotationItem(w, 52, 502, 31);
        ReferenceFrame(53, {20, 22})(w);
        WriteSetHead(w, 54, 1);
        WriteAnnotationItem(w, 55, 502, 32);
        WriteNoUserData(w);
        w.WriteUnsignedInteger(0);
        WriteNoUserData(w);
    });
    scene.annotations.push_back(ReferenceFrame(56, {21, 23, 24}));
    ViewFields view;
    view.id = 60;
    view.references = {{502, 30}, {504, 50}, {505, 51}, {506, 56}};
    view.extraItems = {{204, 20}};
    view.filters.push_back([](PrcTestWriter& w) { WriteFilter(w, 61, true, false, {1, 2}); });
    scene.views.push_back([view](PrcTestWriter& w) { WriteView(w, view); });
    return scene;
}

// One schema entry of data newer than the reader: a version block over every token of the schema language.
std::vector<std::uint32_t> EveryTokenSchema() {
    return {20, 9000,                              // a version block the reader interprets
            19,                                    // a block of its own variables
            22, 1,                                 // define 1
            24, 2,    26, 3,                       // define 2 as 3
            23, 1,    31, 25,   2,  26, 4,         // 1 := var 2 + 4
            0,  1,    2,  3,    4,  5,             // Boolean, Double, Character, UnsignedInteger, Integer, String
            7,  8,    9,  10,   11,                // two, three, two, four and six Doubles
            16, 3,                                 // a count from the data, then that many UnsignedIntegers
            15, 26,   2,  27,                      // twice, the loop counter
            17, 37,   25, 1,    26, 7,  3,  18, 4, // var 1 = 7: an UnsignedInteger, else an Integer
            17, 26,   0,  0,    18, 2,             // false: no Boolean, else a Character
            17, 28,   20, 9500, 0,  21,            // the mode: a block for a later version, passed over
            39, 5,    40, 9,    26, 1,             // constants
            29, 26,   2,  26,   3,  30, 26, 6,  26, 2,  32, 26, 1,  26, 1,  33, 26, 1,  26, 2,  34,
            26, 1,    26, 2,    35, 26, 1,  26, 2,  36, 26, 1,  26, 2,  38, 26, 1,  26, 2,  21, 21};
}

// The data the schema above reads.
void WriteEveryTokenData(PrcTestWriter& w) {
    w.WriteBoolean(true);
    w.WriteDouble(1.5);
    w.WriteCharacter(7);
    w.WriteUnsignedInteger(9);
    w.WriteInteger(-3);
    w.WriteString("text");
    for (int i = 0; i < 2 + 3 + 2 + 4 + 6; ++i)
        w.WriteDouble(i);
    w.WriteUnsignedInteger(2);
    w.WriteUnsignedInteger(11);
    w.WriteUnsignedInteger(12);
    w.WriteUnsignedInteger(13);
    w.WriteCharacter(65);
    w.WriteBoolean(false);
}

void WriteSeedBytes(const std::string& path, std::uint8_t first, const std::vector<std::uint8_t>& bits,
                    std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.put(static_cast<char>(first));
    out.write(reinterpret_cast<const char*>(bits.data()), static_cast<std::streamsize>(size));
    ASSERT_TRUE(out.good()) << path;
}

// The seed, and with cuts > 0 as many copies cut short at evenly spaced lengths, so that each read meets its end of
// data somewhere else.
void WriteSeed(const std::string& path, std::uint8_t first, PrcTestWriter& w, std::size_t cuts = 0) {
    const std::vector<std::uint8_t> bits = w.Finish();
    WriteSeedBytes(path, first, bits, bits.size());
    for (std::size_t k = 1; k <= cuts; ++k)
        WriteSeedBytes(path + "_cut" + std::to_string(k), first, bits, bits.size() * k / (cuts + 1));
}

// The section target's first byte: the kind (0 to 4 the sections, 5 the model file, 6 schema codes) and 7 times
// the version's place in its table (0 for the current version).
TEST(FuzzSeeds, WriteSectionSeeds) {
    const char* folder = SeedFolder();
    if (!folder)
        GTEST_SKIP() << "VORQ_WRITE_FUZZ_SEEDS names no folder";
    const std::string base = std::string(folder) + "/";
    {
        PrcTestWriter w;
        WritePrcTreeSection(w, MarkupBlockScene());
        WriteSeed(base + "written_markup_block", 1, w, 24);
    }
    // References through the file-structure table: a topology item of the structure itself named by its UUID;
    // ending the read: a structure the file does not have, a kind no reader knows, and a reference on a base named
    // by its type alone (as before the kind field) read as the current version.
    const auto topologyIn = [](std::array<std::uint32_t, 4> structure, bool found) {
        return [structure, found](PrcTestWriter& w) {
            w.WriteUnsignedInteger(206);
            w.WriteUnsignedInteger(143);
            w.WriteBits(1, 1);
            w.WriteBoolean(false);
            for (std::uint32_t word : structure)
                w.WriteUnsignedInteger(word);
            for (std::uint32_t value : {0u, 0u, 1u, 3u})
                if (found)
                    w.WriteUnsignedInteger(value);
        };
    };
    const PrcRecordWriter endings[] = {
        topologyIn({0x10, 0, 0, 1}, true),
        topologyIn({0x77, 0, 0, 2}, false),
        [](PrcTestWriter& w) { w.WriteUnsignedInteger(207); },
        [](PrcTestWriter& w) { WriteRef(w, 502, 30, 7000); },
    };
    {
        // Before the kind field (7045 is the version's third place): references named by the target's type, a
        // topology item's among them.
        constexpr std::uint32_t kOld = 7045;
        PrcTestScene scene;
        scene.items.push_back([](PrcTestWriter& w) { WritePolyBrepItem(w, 10, 0); });
        scene.linkedItems.push_back([](PrcTestWriter& w) { WriteLinkedItem(w, 20, 502, 30, kOld); });
        scene.linkedItems.push_back([](PrcTestWriter& w) { WriteLinkedItem(w, 21, 237, 10, kOld); });
        scene.linkedItems.push_back(LinkedItemWith(22, [](PrcTestWriter& w) {
            w.WriteUnsignedInteger(143);
            w.WriteBits(0, 1);
        }));
        scene.markups.push_back([](PrcTestWriter& w) { WriteMarkup(w, MarkupDesc(30, 1, 0, {20, 21, 22}), kOld); });
        scene.annotations.push_back([](PrcTestWriter& w) { WriteAnnotationItem(w, 50, 502, 30, kOld); });
        PrcTestWriter w;
        WritePrcTreeSection(w, scene);
        WriteSeed(base + "written_old_references", 1 + 7 * 2, w);
    }
    // A filter whose entity list names a type only a schema could read.
    {
        PrcTestScene scene = MarkupBlockScene();
        ViewFields view;
        view.id = 62;
        view.filters.push_back([](PrcTestWriter& w) {
            WriteFilter(w, 63, true, true, {3}, 1, [](PrcTestWriter& e) { e.WriteUnsignedInteger(9100); });
        });
        scene.views.push_back([view](PrcTestWriter& w) { WriteView(w, view); });
        PrcTestWriter w;
        WritePrcTreeSection(w, scene);
        WriteSeed(base + "written_filter_entities", 1, w);
    }
    int n = 0;
    for (const PrcRecordWriter& ending : endings) {
        PrcTestScene scene = MarkupBlockScene();
        scene.linkedItems.push_back(LinkedItemWith(26, ending));
        PrcTestWriter w;
        WritePrcTreeSection(w, scene);
        WriteSeed(base + "written_reference_" + std::to_string(++n), 1, w);
    }
    {
        // The schema codes: the odd ones read data of a type only the schema knows, the even ones end an entity.
        PrcTestWriter w;
        WritePrcSchema(w, {{9001, EveryTokenSchema()},
                           {9002, {20, 9000, 6, 9001, 12, 0, 21}},
                           {9003, {20, 9000, 13, 14, 21}},
                           {502, {20, 9000, 16, 19, 3, 5, 21, 21}}});
        w.WriteUnsignedInteger(9001 * 2 + 1);
        WriteEveryTokenData(w);
        w.WriteUnsignedInteger(502 * 2);
        w.WriteUnsignedInteger(2);
        for (int i = 0; i < 2; ++i) {
            w.WriteUnsignedInteger(i);
            w.WriteString("entry");
        }
        w.WriteUnsignedInteger(9002 * 2 + 1);
        WriteEveryTokenData(w);
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(9003 * 2 + 1);
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
        WriteSeed(base + "written_schema_tokens", 6, w, 24);
    }
}

} // namespace

namespace {

TEST(FuzzSeeds, WriteCompressedWireSeeds) {
    const char* folder = SeedFolder();
    if (!folder)
        GTEST_SKIP() << "VORQ_WRITE_FUZZ_SEEDS names no folder";
    using Form = QZTestCurveRecord::Form;
    QZTestCurveRecord arc = QZTestLine({3, 0, 1}, {0, 3, 1});
    arc.form = Form::ClassicalCircle;
    arc.centre = {0, 0, 1};
    arc.vectorWidth = 20;
    QZTestCurveRecord full = QZTestLine({4, 1, 0}, {4, 1, 0});
    full.form = Form::SameVerticesCircle;
    full.centre = {1, 1, 0};
    full.axis = {0, 0, 1};
    QZTestCurveRecord through = QZTestLine({1, 0, 0}, {0, 1, 0});
    through.form = Form::LineUpPointsCircle;
    through.through = {0.6, 0.8, 0};
    QZTestCurveRecord hermite = QZTestLine({0, 0, 0}, {4, 0, 1});
    hermite.form = Form::Hermite;
    hermite.count = 4;
    hermite.pointWidth = 12;
    hermite.interior = {{1, 1, 0}, {1, 0, 1}};
    hermite.tangentWidth = 10;
    hermite.tangents = {{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {1, -1, 0}};
    const QZTestCurveRecord composite =
        QZTestComposite({QZTestLine({2, 0, 0}, {1, 0, 0}), QZTestComposite({arc, QZTestLine({0, 3, 1}, {0, 5, 1})})});
    struct Seed {
        const char* name;
        std::uint8_t versionByte; // 0: 8137, 6: 6100 (a count of the key-16 value)
        QZTestCurveRecord record;
    };
    const Seed seeds[] = {{"line", 0, QZTestLine({0, 0, 0}, {20000, 0, 0})},
                          {"arc", 0, arc},
                          {"full_circle", 0, full},
                          {"through_point", 0, through},
                          {"hermite", 0, hermite},
                          {"composite", 0, composite},
                          {"line_6100", 6, QZTestLine({0, 0, 0}, {1, 2, 3})}};
    for (const Seed& seed : seeds) {
        PrcTestWriter writer;
        writer.WriteBoolean(false);
        writer.WriteCharacter(0);
        PutQZSingleWireBody(writer, seed.versionByte == 6 ? 6100 : 8137, 0.01, 10, seed.record);
        std::vector<std::uint8_t> bytes = writer.Finish();
        bytes.insert(bytes.begin(), seed.versionByte);
        EXPECT_EQ(FuzzCompressedWireBody(bytes.data(), bytes.size()), 1) << seed.name << " reads";
        std::ofstream out(std::string(folder) + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << seed.name;
    }
}

} // namespace
