/*
 * Checks how the globals section of a PRC file ends up in memory: each entry is merged into a
 * table of the process-wide step session, and the file's context keeps a table translating the
 * file's index into the session's. The corpus tests read whole files through ReadCorpusFile and
 * compare those tables with an independent dump or with exact figures. The later tests build
 * single texture and picture records with a bit writer and read them back through a HeadReader.
 * The session is shared by the tests of a process, and pictures, texture definitions and line
 * patterns outlive its Reset, so exact indices into those tables are checked in a fresh process,
 * while the other tests compare relative to what the read returned.
 */
#include "CorpusTreeCounts.h"
#include "HeadReader.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/KvTextureDefinition.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvGlobalsReader.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"
#include "ModelFileRead.h"
#include "support/CorpusDump.h"
#include "support/PrcGlobalsTestWriter.h"
#include "support/PrcTestWriter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Fills the colour map's slots that no colour starts at. The map has three slots per colour, and
// just the first of the three holds a session index.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The reader's own section readers, with the tree read by its reader so that the roots resolve; the geometry
// sections handed over are noted.
struct TreeReadingReaders : KvSectionContentReaders {
    [[nodiscard]] KvSectionRead ReadTreeContent(KvFileStructureTree& section, KvDeserialization& reader) override {
        return ReadTreeSectionContent(section, reader) ? KvSectionRead::kRead : KvSectionRead::kFailed;
    }
    [[nodiscard]] KvSectionRead ReadGeometryContent(KvFileStructureGeometry& section,
                                                    KvDeserialization& reader) override {
        // Noted before the base reader runs, so the list shows that the section was handed over
        // even if reading it then fails.
        geometry.push_back("geometry");
        return KvSectionContentReaders::ReadGeometryContent(section, reader);
    }
    [[nodiscard]] KvSectionRead ReadExtraGeometryContent(KvFileStructureExtraGeometry& section,
                                                         KvDeserialization& reader) override {
        geometry.push_back("extra geometry");
        return KvSectionContentReaders::ReadExtraGeometryContent(section, reader);
    }
    // Section names in the order the reader handed them over. A fresh object per read keeps one
    // file's notes out of the next.
    std::vector<std::string> geometry;
};

// The readers object lives on this stack frame and options holds just a pointer to it, so the
// notes are copied out before returning. Pass geometry when a test needs to know which geometry
// sections were handed over.
ModelFileReadResult ReadCorpusFile(const std::string& path, std::vector<std::string>* geometry = nullptr) {
    TreeReadingReaders readers;
    ModelFileReadOptions options;
    options.bridgeParameters = true;
    options.readers = &readers;
    ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(path), options);
    if (geometry)
        *geometry = readers.geometry;
    return read;
}

// A count line of a section's dump ("colours: 9"); 0 when the dump has none.
std::uint32_t DumpCount(const CorpusBlock& block, const std::string& name) {
    // The ": " is part of the match, so a longer label that merely starts with the name is not
    // taken for it. For "colours: 9" the name has 7 characters, the compare covers 9, and the
    // number is parsed from position 9. The first matching line wins.
    for (const std::string& line : block.details) {
        if (line.compare(0, name.size() + 2, name + ": ") == 0)
            return std::uint32_t(std::stoul(line.substr(name.size() + 2)));
    }
    return 0;
}

// Every corpus file without geometry reads end to end with the bridge's parameters: the geometry skipped, the extra
// geometry read, its globals filling the context's tables as long as the lists the independent dumper counted
// (every entry merged into the session) and its tree giving the dumper's counts.
TEST(KvGlobalsReadTest, CorpusGlobalsFillTheContextTables) {
    // Earlier tests in the same process may have left entries in the session. A check that stops
    // this test early also skips the Reset at the end of the loop, which is why the corpus tests
    // that run in the shared process reset first.
    GetStepSession().Reset();
    int files = 0;
    for (const CorpusFile& dump : GetCorpusDump()) {
        // Sections 0, 3 and 4 are indexed below, so a shorter list has to stop the test here.
        ASSERT_GE(dump.sections.size(), 5u) << dump.name;
        // A file counts as being without geometry when both sections inflate to exactly 3 bytes;
        // any other size in either one leaves the file out.
        if (dump.sections[3].inflated != 3 || dump.sections[4].inflated != 3)
            continue;
        const std::string path = FindCorpusFile(dump.name);
        if (path.empty())
            continue; // the two large files live outside the repository
        SCOPED_TRACE(dump.name);
        // Counted after both skips, so the total at the end fails if files silently go missing
        // instead of passing with nothing read.
        ++files;
        std::vector<std::string> geometry;
        ModelFileReadResult read = ReadCorpusFile(path, &geometry);
        EXPECT_EQ(read.result, 1) << read.printed;
        EXPECT_EQ(read.loadStatus, -1001);
        // Comparing the whole list proves two things: the geometry section was never handed to the
        // readers, and the extra geometry section was handed over exactly once.
        EXPECT_EQ(geometry, std::vector<std::string>{"extra geometry"});
        EXPECT_EQ(read.modelFile->GetUnit(), std::stod(dump.unitText));
        EXPECT_EQ(read.modelFile->GetRootOccurrences().GetCount(), 1u);
        // The first context is dereferenced next, so this has to be a fatal check.
        ASSERT_EQ(read.top->GetChildCount(), 1u);
        KvFileStructureContext& context = *read.top->GetContextByIndex(0);
        const CorpusBlock& globals = dump.sections[0];
        const std::vector<std::uint32_t>& colours = context.GetColourMap();
        const std::vector<std::uint32_t>& materials = context.GetMaterialTable();
        const std::vector<std::uint32_t>& pictures = context.GetPictureTable();
        const std::vector<std::uint32_t>& styles = context.GetLineStyleTable();
        // Three slots per colour: a dump with "colours: 9" needs a map of 27.
        EXPECT_EQ(colours.size(), 3u * DumpCount(globals, "colours"));
        // Generic materials and texture applications share one table in the file's numbering, so
        // its length is the sum of the two counts.
        EXPECT_EQ(materials.size(),
                  DumpCount(globals, "generic materials") + DumpCount(globals, "texture applications"));
        EXPECT_EQ(pictures.size(), DumpCount(globals, "pictures"));
        EXPECT_EQ(context.GetTextureDefinitionTable().size(), DumpCount(globals, "texture definitions"));
        EXPECT_EQ(styles.size(), DumpCount(globals, "line styles"));
        EXPECT_EQ(context.GetCoordinateSystemTable().size(), DumpCount(globals, "reference coordinate systems"));
        KvStepSession& session = GetStepSession();
        // Slots 0, 3, 6 and so on must hold a session index and the two after each must stay
        // empty. Both sides are booleans, so an index in a wrong slot fails just as a missing one
        // does.
        for (std::uint32_t i = 0; i < colours.size(); ++i)
            EXPECT_EQ(colours[i] == 0xFFFFFFFFu, i % 3 != 0) << "colour map " << i;
        // The cast turns a slot left at 0xFFFFFFFF into -1, so an entry that was never merged
        // shows up as an invalid index.
        for (std::uint32_t index : materials)
            EXPECT_TRUE(session.GetMaterials().IsValidIndex(std::int32_t(index)));
        for (std::uint32_t index : pictures)
            EXPECT_TRUE(session.GetPictures().IsValidIndex(std::int32_t(index)));
        // Compared unsigned, so an unfilled slot of 0xFFFFFFFF fails here as well.
        for (std::uint32_t index : styles)
            EXPECT_LT(index, session.GetLineStyles().GetCount());
        for (std::uint32_t index : context.GetCoordinateSystemTable())
            EXPECT_NE(index, 0xFFFFFFFFu);
        // The names carry the unique-naming suffix the bridge asks for; the tree test compares them plain.
        std::map<std::string, std::string> counts = ComputeTreeCounts(context), dumped = DumpedTreeCounts(dump);
        // Has to go from both maps: they are compared by key as well as by value, so an entry left
        // on one side would fail.
        counts.erase("names");
        dumped.erase("names");
        EXPECT_EQ(counts, dumped);
        // Must come after the last use of the session's tables, as the file's indices no longer
        // refer to its colours, materials and styles once they are reset.
        session.Reset();
    }
    // The two large files are read when VORQ_LARGE_CORPUS names the folder that holds them.
    EXPECT_GE(files, std::getenv("VORQ_LARGE_CORPUS") ? 11 : 9);
}

// mgl_surf_texture: a PNG picture kept byte for byte, the generic material and the texture application naming it,
// the file's tolerances in the globals' graphic parameters and in the bridge's read parameters. Colours and
// materials start again at 0 after a reset.
TEST(KvGlobalsReadTest, CorpusPngPictureAndTextureApplication) {
    KvStepSession& session = GetStepSession();
    session.Reset();
    ModelFileReadResult read = ReadCorpusFile(FindCorpusFile("mgl_surf_texture.prc"));
    ASSERT_EQ(read.result, 1) << read.printed;
    KvFileStructureContext& context = *read.top->GetContextByIndex(0);
    KvFileStructureGlobals& globals = context.GetDescriptor().fileStructure->GetGlobals();
    EXPECT_EQ(globals.GetGraphicParameters().sizeRatio, 2000.0);
    EXPECT_EQ(globals.GetGraphicParameters().angleDegrees, 40.0);
    EXPECT_EQ(read.chordHeightRatio, 2000.0);
    EXPECT_EQ(read.angle, 40.0);
    const std::vector<std::uint32_t> materials = context.GetMaterialTable();
    const std::vector<std::uint32_t> pictures = context.GetPictureTable();
    // Exact because of the reset above: the generic material takes session index 0 and the texture
    // application 1.
    EXPECT_EQ(materials, (std::vector<std::uint32_t>{0, 1}));
    ASSERT_EQ(pictures.size(), 1u);
    // The index comes from the file's table and not from a fixed 0, since pictures survive resets
    // and an earlier test may already have added some.
    const KvPicture* picture = session.GetPictures().GetAt(int(pictures[0]));
    EXPECT_EQ(picture->format, KvPicture::kPng);
    // A PNG carries its own dimensions in its data, so zeros here do not mean an empty picture;
    // the 1954 bytes are checked below.
    EXPECT_EQ(picture->width, 0u);
    EXPECT_EQ(picture->height, 0u);
    ASSERT_EQ(context.GetUncompressedFiles().size(), 1u);
    const std::vector<std::uint8_t>& entry = context.GetUncompressedFiles()[0];
    ASSERT_EQ(entry.size(), 1954u) << "the entry stays for other pictures";
    ASSERT_EQ(picture->data.GetCount(), 1954u);
    EXPECT_TRUE(std::equal(entry.begin(), entry.end(), picture->data.begin()));
    // The first four bytes of the PNG signature, which shows that the entry was copied without
    // being inflated or decoded.
    EXPECT_EQ(picture->data[0], 0x89);
    EXPECT_EQ(picture->data[1], 0x50);
    EXPECT_EQ(picture->data[2], 0x4E);
    EXPECT_EQ(picture->data[3], 0x47);
    ASSERT_EQ(session.GetMaterials().GetCount(), 2u);
    const auto* generic = dynamic_cast<const KvMaterialGeneric*>(session.GetMaterials().GetAt(0));
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->GetAmbientIndex(), 0);
    // Colour indices advance in threes, matching the colour map: 3 is the second colour, 0 the
    // first.
    EXPECT_EQ(generic->GetDiffuseIndex(), 3);
    EXPECT_EQ(generic->GetEmissiveIndex(), 0);
    EXPECT_EQ(generic->GetSpecularIndex(), 0);
    EXPECT_FLOAT_EQ(generic->GetShininess(), 0.1f);
    const auto* application = dynamic_cast<const KvTextureApplication*>(session.GetMaterials().GetAt(1));
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetMaterialGenericIndex(), 0);
    // -1 ends the chain of textures.
    EXPECT_EQ(application->GetNextTextureIndex(), -1);
    // Addresses are compared: the application must lead to the session's own picture, and an equal
    // copy would not do.
    EXPECT_EQ(&application->GetTextureDefinition().GetPicture(), picture);
    session.Reset();
}

// Two imports with a reset between: pictures and texture definitions outlive the reset, so the second import's
// picture is the first one's entry; colours, materials and styles start again from 0 and land where they did, and
// the styles find their line pattern again.
TEST(KvGlobalsReadTest, CorpusFileImportedTwice) {
    KvStepSession& session = GetStepSession();
    session.Reset();
    // Holds plain copies, because each round's read result goes out of scope and the session is
    // reset before the two rounds are compared.
    struct Import {
        std::vector<std::uint32_t> colours, materials, pictures, styles;
        std::vector<std::uint32_t> linePatterns;
        std::uint32_t pictureCount = 0;
    } imports[2];
    for (Import& import : imports) {
        ModelFileReadResult read = ReadCorpusFile(FindCorpusFile("mgl_surf_texture.prc"));
        ASSERT_EQ(read.result, 1) << read.printed;
        KvFileStructureContext& context = *read.top->GetContextByIndex(0);
        import.colours = context.GetColourMap();
        import.materials = context.GetMaterialTable();
        import.pictures = context.GetPictureTable();
        import.styles = context.GetLineStyleTable();
        // The pattern behind each style has to be looked up before the reset, while the style
        // indices still refer to this import's styles.
        for (std::uint32_t style : import.styles)
            import.linePatterns.push_back(session.GetLineStyles().GetAt(int(style)).GetLinePatternIndex());
        import.pictureCount = session.GetPictures().GetCount();
        session.Reset();
    }
    ASSERT_EQ(imports[0].pictures.size(), 1u);
    // Compared with the first import and not with 0, as earlier tests in this process may have put
    // pictures in front.
    EXPECT_EQ(imports[1].pictures, imports[0].pictures);
    ASSERT_FALSE(imports[1].colours.empty());
    EXPECT_EQ(imports[1].colours[0], 0u);
    EXPECT_EQ(imports[1].colours, imports[0].colours);
    EXPECT_EQ(imports[1].materials, (std::vector<std::uint32_t>{0, 1}));
    EXPECT_EQ(imports[1].materials, imports[0].materials);
    ASSERT_FALSE(imports[1].styles.empty());
    EXPECT_EQ(imports[1].styles[0], 0u);
    EXPECT_EQ(imports[1].styles, imports[0].styles);
    EXPECT_EQ(imports[1].linePatterns, imports[0].linePatterns);
    // An unchanged count shows that the second import found the existing picture and added none.
    EXPECT_EQ(imports[1].pictureCount, imports[0].pictureCount);
}

// Runs the checks in a fresh process (session tables that outlive a reset start empty there) and exits 0 when
// they held.
void InFreshProcess(void (*checks)()) {
    checks();
    // A fatal check inside checks returns from that function alone, so control still gets here.
    // HasFailure covers fatal and non-fatal failures, and the exit code is what carries the
    // outcome to the parent process. Leaving through exit also keeps the child from running on
    // into the rest of the test.
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

// prclib_meshes_textures as an independent decoder reads its globals, with every index exact in a fresh process.
void CheckMeshesAndTextures() {
    KvStepSession& session = GetStepSession();
    ModelFileReadResult read = ReadCorpusFile(FindCorpusFile("prclib_meshes_textures.prc"));
    ASSERT_EQ(read.result, 1) << read.printed;
    KvFileStructureContext& context = *read.top->GetContextByIndex(0);

    std::vector<std::uint32_t> colours;
    // Nine colours give 27 slots: 0, none, none, 3, none, none, and so on up to 24, none, none.
    for (std::uint32_t i = 0; i < 9; ++i)
        colours.insert(colours.end(), {3 * i, kNone, kNone});
    EXPECT_EQ(context.GetColourMap(), colours);

    // One raw 8 x 8 RGB picture: the 192 bytes inflated from its 59-byte entry, which stays.
    EXPECT_EQ(context.GetPictureTable(), std::vector<std::uint32_t>{0});
    ASSERT_EQ(session.GetPictures().GetCount(), 1u);
    const KvPicture* picture = session.GetPictures().GetAt(0);
    EXPECT_EQ(picture->format, KvPicture::kRgb);
    EXPECT_EQ(picture->width, 8u);
    EXPECT_EQ(picture->height, 8u);
    ASSERT_EQ(context.GetUncompressedFiles().size(), 1u);
    const std::vector<std::uint8_t>& entry = context.GetUncompressedFiles()[0];
    ASSERT_EQ(entry.size(), 59u);
    std::vector<std::uint8_t> inflated(1024);
    // uncompress takes the buffer's capacity in size and writes the inflated length back to it,
    // hence the resize afterwards. The 1024 bytes leave ample room for the expected 192.
    uLongf size = inflated.size();
    ASSERT_EQ(uncompress(inflated.data(), &size, entry.data(), entry.size()), Z_OK);
    inflated.resize(size);
    ASSERT_EQ(inflated.size(), 192u);
    // 8 x 8 pixels of 3 bytes each.
    ASSERT_EQ(picture->data.GetCount(), 192u);
    EXPECT_TRUE(std::equal(inflated.begin(), inflated.end(), picture->data.begin()));
    EXPECT_EQ(context.GetTextureDefinitionTable(), std::vector<std::uint32_t>{0});
    EXPECT_EQ(&session.GetTextureDefinitions().GetAt(0)->GetPicture(), picture);

    // Four generic materials first, the texture application in the first round.
    EXPECT_EQ(context.GetMaterialTable(), (std::vector<std::uint32_t>{0, 4, 1, 2, 3}));
    const auto* application = dynamic_cast<const KvTextureApplication*>(session.GetMaterials().GetAt(4));
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->GetMaterialGenericIndex(), 0);
    EXPECT_EQ(application->GetTextureDefinitionIndex(), 0);
    EXPECT_EQ(application->GetNextTextureIndex(), -1);
    EXPECT_EQ(application->GetUVCoordinatesIndex(), 0);
    const auto* first = dynamic_cast<const KvMaterialGeneric*>(session.GetMaterials().GetAt(0));
    ASSERT_NE(first, nullptr);
    // Indices in steps of three again: diffuse 3 is the second colour and emissive 6 the third.
    EXPECT_EQ(first->GetDiffuseIndex(), 3);
    EXPECT_EQ(first->GetEmissiveIndex(), 6);
    EXPECT_FLOAT_EQ(first->GetShininess(), 0.3f);

    // The line pattern without lengths follows the ten standard ones; six styles on it.
    EXPECT_EQ(context.GetLineStyleTable(), (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
    ASSERT_EQ(session.GetLineStyles().GetCount(), 6u);
    // Session indices for the first four styles: style 0 uses the texture application at 4, the
    // next three the generic materials 1 to 3. Styles 4 and 5 have a plain colour instead and are
    // checked in the other branch.
    const std::int32_t styleMaterials[] = {4, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const KvCategory1LineStyle& style = session.GetLineStyles().GetAt(i);
        // The standard patterns take 0 to 9, so the file's own pattern is 10. This holds just when
        // nothing was added to the pattern table before.
        EXPECT_EQ(style.GetLinePatternIndex(), 10u);
        EXPECT_EQ(session.GetLinePatterns().GetAt(10).GetLengths().GetCount(), 0u);
        if (i < 4) {
            EXPECT_EQ(style.GetMaterialIndex(), styleMaterials[i]);
        } else {
            EXPECT_FALSE(style.IsMaterial());
            // 6 is the third colour and 24 the ninth, the last one in the file.
            EXPECT_EQ(style.GetColorIndex(), i == 4 ? 6 : 24);
            EXPECT_EQ(style.GetWidth(), i == 4 ? 1.0f : 3.0f);
        }
    }

    // Coordinate system 0: cartesian, translation (2, 0, 0); 1: general, its matrix as stored.
    EXPECT_EQ(context.GetCoordinateSystemTable(), (std::vector<std::uint32_t>{0, 1}));
    // Both entries are indexed and cast without a check below, so a short table has to stop here.
    ASSERT_EQ(session.GetCoordinateSystems().GetCount(), 2u);
    const auto* cartesianSystem = static_cast<const KvCoordinateSystem*>(session.GetCoordinateSystems()[0].Get());
    const auto* cartesian = dynamic_cast<const KvCartesianTransformation3d*>(cartesianSystem->GetTransformation());
    ASSERT_NE(cartesian, nullptr);
    EXPECT_EQ(cartesian->GetBehaviour(), 0x01);
    EXPECT_EQ(cartesian->GetPlacement().GetOrigin().x, 2.0);
    EXPECT_EQ(cartesian->GetPlacement().GetOrigin().y, 0.0);
    EXPECT_EQ(cartesian->GetPlacement().GetOrigin().z, 0.0);
    const auto* generalSystem = static_cast<const KvCoordinateSystem*>(session.GetCoordinateSystems()[1].Get());
    const auto* general = dynamic_cast<const KvGeneralTransformation3d*>(generalSystem->GetTransformation());
    ASSERT_NE(general, nullptr);
    KvMatrix matrix;
    ASSERT_EQ(general->GetMatrix(matrix), 0);
    // Read in rows of four, this is a quarter turn about Z with a translation of 4 along X in the
    // last column. A transposed matrix would fail the comparison.
    EXPECT_EQ(std::vector<double>(matrix.GetData(), matrix.GetData() + 16),
              (std::vector<double>{0, -1, 0, 4, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // Both items of "instances" are placed by the two systems.
    auto* root = static_cast<KvProductOccurence*>(read.modelFile->GetRootOccurrences()[0].Get());
    ASSERT_NE(root, nullptr);
    ASSERT_GE(root->GetSonCount(), 1u);
    KvPartDefinition* instances = root->GetSon(0)->GetPart();
    ASSERT_NE(instances, nullptr);
    ASSERT_EQ(instances->GetRepresentationItems().GetCount(), 2u);
    // Compares pointers: each item must refer to the session's own coordinate system object, so
    // both imports of the data, globals and tree, have to meet in the same table.
    EXPECT_EQ(instances->GetItem(0)->GetLocalCoordinateSystem(), cartesianSystem);
    EXPECT_EQ(instances->GetItem(1)->GetLocalCoordinateSystem(), generalSystem);
}

TEST(KvGlobalsReadTest, MeshesAndTexturesFiguresInAFreshProcess) {
    // In this style the child runs the test binary anew instead of continuing from a plain fork. A
    // fork would inherit the session tables filled by earlier tests, and the exact indices in the
    // checks would no longer hold.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InFreshProcess(CheckMeshesAndTextures), ::testing::ExitedWithCode(0), "");
}

// mgl_surf_texture twice in a fresh process: the picture is session picture 0 both times, the styles' line
// pattern is 10 both times.
void CheckSurfaceTextureTwice() {
    KvStepSession& session = GetStepSession();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ModelFileReadResult read = ReadCorpusFile(FindCorpusFile("mgl_surf_texture.prc"));
        ASSERT_EQ(read.result, 1) << read.printed;
        KvFileStructureContext& context = *read.top->GetContextByIndex(0);
        EXPECT_EQ(context.GetPictureTable(), std::vector<std::uint32_t>{0});
        // Still 1 in the second round, since the picture survives the reset and is found again.
        EXPECT_EQ(session.GetPictures().GetCount(), 1u);
        EXPECT_EQ(context.GetMaterialTable(), (std::vector<std::uint32_t>{0, 1}));
        // An empty table would let the loop below pass without checking anything.
        ASSERT_FALSE(context.GetLineStyleTable().empty());
        for (std::uint32_t style : context.GetLineStyleTable())
            EXPECT_EQ(session.GetLineStyles().GetAt(int(style)).GetLinePatternIndex(), 10u);
        // The ten standard patterns plus the file's one. A second round that added the pattern
        // again would give 12.
        EXPECT_EQ(session.GetLinePatterns().GetCount(), 11u);
        session.Reset();
    }
}

TEST(KvGlobalsReadTest, SurfaceTextureTwiceInAFreshProcess) {
    // Needed here for the same reason: picture 0 and a total of 11 patterns hold just when no
    // earlier test has touched those tables.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InFreshProcess(CheckSurfaceTextureTwice), ::testing::ExitedWithCode(0), "");
}

} // namespace

namespace {

using DefinitionBits = PrcTestTextureDefinition;

// A texture definition record and a marker after it.
void WriteDefinition(PrcTestWriter& w, const DefinitionBits& d) {
    WriteTextureDefinitionRecord(w, d);
    // Reading this value back proves that Read consumed exactly the record. One field too many or
    // too few would leave the reader at the wrong bit and return something else.
    w.WriteUnsignedInteger(0xABCD);
}

TEST(KvGlobalsReadTest, TextureDefinitionRecords) {
    // The bits are given by position: version, function, source RGB, destination RGB, source
    // alpha, destination alpha, component; those left out keep their defaults. The remaining
    // columns are what Read must store. In the last case source RGB 2 brings in destination 5,
    // while source alpha 0 leaves the destination alpha at 0 although 6 was supplied.
    struct Case {
        const char* what;
        DefinitionBits bits;
        bool ok;
        std::uint8_t component;
        std::uint32_t function, sourceRgb, destinationRgb, sourceAlpha, destinationAlpha;
    } cases[] = {
        {"component 21 at 8000 reads as 15", {8000, 0, 0, 5, 0, 6, 21}, true, 15, 0, 0, 0, 0, 0},
        {"component 21 at 8030 stays", {8030, 0, 0, 5, 0, 6, 21}, true, 21, 0, 0, 0, 0, 0},
        {"function 7 is 0 without a blend colour", {8137, 7}, true, 1, 0, 0, 0, 0, 0},
        {"blend with its colour", {8137, 3}, true, 1, 3, 0, 0, 0, 0},
        {"source RGB 12 reads no destination; source alpha 3 reads its own",
         {8137, 0, 12, 5, 3, 6},
         true,
         1,
         0,
         0,
         0,
         3,
         6},
        {"negative source is out of range", {8137, 0, -1, 5, 0, 6}, true, 1, 0, 0, 0, 0, 0},
        {"source RGB 2 reads destination 5", {8137, 0, 2, 5, 0, 6}, true, 1, 0, 2, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrcTestWriter w;
        WriteDefinition(w, c.bits);
        // The reader needs the record's own version, because the version decides how component 21
        // is read: as 15 at 8000, unchanged at 8030.
        HeadReader head(w, c.bits.version);
        KvHandleT<KvTextureDefinition> definition(new KvTextureDefinition());
        ASSERT_EQ(definition->Read(head.reader), c.ok ? 1 : 0);
        std::uint32_t marker = 0;
        ASSERT_TRUE(head.reader.ReadUnsignedInteger(marker));
        EXPECT_EQ(marker, 0xABCDu);
        ASSERT_EQ(definition->components.GetCount(), 1u);
        EXPECT_EQ(definition->components[0], c.component);
        EXPECT_EQ(definition->function, c.function);
        EXPECT_EQ(definition->blendSourceRgb, c.sourceRgb);
        EXPECT_EQ(definition->blendDestinationRgb, c.destinationRgb);
        EXPECT_EQ(definition->blendSourceAlpha, c.sourceAlpha);
        EXPECT_EQ(definition->blendDestinationAlpha, c.destinationAlpha);
        // The blend colour is present just with function 3; in the other cases it must stay at
        // zero.
        EXPECT_EQ(definition->blendColor[0], c.function == 3 ? 0.25 : 0.0);
    }
}

TEST(KvGlobalsReadTest, TextureMatrixAndWrappingR) {
    {
        PrcTestWriter w;
        DefinitionBits bits;
        bits.matrixBehaviour = 0x24;
        WriteDefinition(w, bits);
        HeadReader head(w, 8137);
        KvHandleT<KvTextureDefinition> definition(new KvTextureDefinition());
        EXPECT_EQ(definition->Read(head.reader), 0) << "mirror with non-orthogonal axes";
        // A refused matrix is reported twice, by the return value and by the reader's status. The
        // marker is not read back, as the stream position means nothing after a failure.
        EXPECT_EQ(head.reader.GetStatus(), 1u);
    }
    {
        PrcTestWriter w;
        DefinitionBits bits;
        bits.matrixBehaviour = 0x03;
        WriteDefinition(w, bits);
        HeadReader head(w, 8137);
        KvHandleT<KvTextureDefinition> definition(new KvTextureDefinition());
        ASSERT_EQ(definition->Read(head.reader), 1);
        // The angle is computed from the stored axes, so it gets a tolerance; the translations are
        // taken over as they are and compare exactly.
        EXPECT_NEAR(definition->GetRotationAngle(), M_PI / 6, 1e-12);
        EXPECT_EQ(definition->GetTranslationS(), 0.5);
        EXPECT_EQ(definition->GetTranslationT(), 0.25);
        EXPECT_NEAR(definition->GetScaleS(), 1.0, 1e-12);
    }
    // A rotation scaled to nothing has no angle: 0.
    for (double scale : {0.0, 2.0}) {
        PrcTestWriter w;
        DefinitionBits bits;
        bits.matrixBehaviour = 0x0A;
        bits.uniformScale = scale;
        WriteDefinition(w, bits);
        HeadReader head(w, 8137);
        KvHandleT<KvTextureDefinition> definition(new KvTextureDefinition());
        ASSERT_EQ(definition->Read(head.reader), 1);
        EXPECT_NEAR(definition->GetScaleS(), scale, 1e-12);
        // With scale 2 the angle must still be pi/6, so the scale may not leak into it. With scale
        // 0 both axes vanish and no direction is left to measure.
        EXPECT_NEAR(definition->GetRotationAngle(), scale == 0.0 ? 0.0 : M_PI / 6, 1e-12);
    }
    // Intensity and component counts the stream cannot hold fail before any storage.
    for (bool components : {false, true}) {
        PrcTestWriter w;
        WritePrcBaseRecord(w);
        w.WriteUnsignedInteger(0);
        w.WriteCharacter(2);
        w.WriteInteger(0);
        w.WriteUnsignedInteger(1);
        if (components)
            w.WriteUnsignedInteger(0);
        // The record ends right after this count, so it promises 0x7FFFFFFF entries and delivers
        // none. In the first round it stands as the intensity count; in the second a 0 fills that
        // place and it becomes the component count.
        w.WriteUnsignedInteger(0x7FFFFFFF);
        HeadReader head(w, 8137);
        KvHandleT<KvTextureDefinition> definition(new KvTextureDefinition());
        EXPECT_EQ(definition->Read(head.reader), 0);
        EXPECT_EQ(head.reader.GetStatus(), 1u);
    }
    // Wrapping R alone differs: one session entry.
    KvHandleT<KvTextureDefinition> read[2];
    for (int i = 0; i < 2; ++i) {
        PrcTestWriter w;
        DefinitionBits bits;
        bits.dimension = 3;
        bits.wrappingR = i + 1;
        WriteDefinition(w, bits);
        HeadReader head(w, 8137);
        read[i] = new KvTextureDefinition();
        ASSERT_EQ(read[i]->Read(head.reader), 1);
        // Makes sure the two definitions really differ, as the comparison at the end would
        // otherwise prove nothing.
        EXPECT_EQ(read[i]->wrappingR, std::uint32_t(i + 1));
    }
    KvUniqueId id;
    // Both definitions are added under the same id, so just their content could keep them apart.
    id.words[0] = 7;
    KvTextureDefinitions& definitions = GetStepSession().GetTextureDefinitions();
    // The indices are compared with each other and not with a number, because this table keeps
    // entries from earlier tests. Whichever call runs first adds the entry and the other must find
    // it, despite wrapping R being 1 in one and 2 in the other.
    EXPECT_EQ(definitions.FindOrAdd(read[0].Get(), &id), definitions.FindOrAdd(read[1].Get(), &id));
}

TEST(KvGlobalsReadTest, Pictures) {
    // Eleven bytes are one short of the 12 that a 2 x 2 RGB picture needs.
    const std::vector<std::uint8_t> eleven(11, 7), png = {0x89, 0x50, 0x4E, 0x47, 1, 2};
    const std::vector<std::uint8_t> zeros = PrcTestWriter::Deflate(std::vector<std::uint8_t>(2048u * 2048u * 3u, 0), 9);
    // File indices count from 1 into the table set below: 1 is the eleven bytes, 2 the PNG, 3 the
    // deflated zeros, and 0 names no entry. A raw picture without an entry passes just when its
    // size is zero, as with width 0. That is why the product matters: 0x10000 x 0x10000 is 2^32,
    // which wraps to 0 in 32 bits and would look like an empty picture.
    struct Case {
        const char* what;
        std::int32_t format;
        std::uint32_t fileIndex, width, height;
        bool ok;
        std::uint32_t bytes;
    } cases[] = {
        {"raw 2 x 2 RGB with 11 bytes", 2, 1, 2, 2, false, 0},
        {"PNG kept as it is", 0, 2, 0, 0, true, 6},
        {"file index 0 gives PNG no data", 0, 0, 5, 5, true, 0},
        {"file index 0 fails a raw picture", 2, 0, 1, 1, false, 0},
        {"file index 0 with width 0 passes", 2, 0, 0, 4, true, 0},
        {"an index past the table gives no data", 0, 9, 0, 0, true, 0},
        {"a product past 32 bits fails first", 3, 3, 0x10000, 0x10000, false, 0},
        {"2048 x 2048 zeros inflate completely", 2, 3, 2048, 2048, true, 2048u * 2048u * 3u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PrcTestWriter w;
        WritePictureRecord(w, c.format, c.fileIndex, c.width, c.height);
        WritePictureRecord(w, c.format, c.fileIndex, c.width, c.height);
        HeadReader head(w, 8137);
        // Must be filled before the first Read, which takes the picture's bytes from this table.
        head.context.GetUncompressedFiles() = {eleven, png, zeros};
        KvHandleT<KvPicture> first(new KvPicture()), second(new KvPicture());
        ASSERT_EQ(first->Read(head.reader), c.ok ? 1 : 0);
        if (!c.ok) {
            EXPECT_EQ(head.reader.GetStatus(), 1u);
            // The second record is left unread, as the reader is already in its failed state.
            continue;
        }
        EXPECT_EQ(first->data.GetCount(), c.bytes);
        // A second picture naming the same entry gets the same bytes; the entry stays.
        ASSERT_EQ(second->Read(head.reader), 1);
        EXPECT_TRUE(second->IsSame(*first, true));
    }
}

} // namespace
