// The topology of the corpus files read through KvModelFile::Read, against what the independent dumper found in
// their geometry and extra-geometry sections (tests/fixtures/corpus/DUMP.txt).
#include "ModelFileRead.h"

#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvWireEdge.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The read alone: the part tessellation that may follow it orients faces and measures bodies.
ModelFileReadResult ReadCorpusFile(const std::string& name) {
    ModelFileReadOptions options;
    // The tests below rely on the state the read leaves behind: faces without loops, shell
    // orientations still 2 and shells not marked closed. A later stage that orients faces or
    // measures bodies could change these, so both switches stay off.
    options.passContents = false;
    options.tessellate = false;
    return ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
}

// The result points into the list that GetCorpusDump gives, so it is usable only as long as that
// list lives. A name with no entry gives null, which the caller has to check before using the
// dump.
const CorpusFile* FindDump(const std::string& name) {
    for (const CorpusFile& file : GetCorpusDump())
        if (file.name == name)
            return &file;
    return nullptr;
}

// The dumper's "key: count" lines of a section whose key starts with the prefix, keyed by the rest of the key.
std::map<std::string, std::uint32_t> DumpCounts(const CorpusFile& dump, const std::string& section,
                                                const std::string& prefix) {
    // Blocks that share the section name are merged into this one map. A section that is absent
    // gives an empty map, which compares equal to "no bodies of any type" in the callers.
    std::map<std::string, std::uint32_t> counts;
    for (const CorpusBlock& block : dump.sections) {
        if (block.name != section)
            continue;
        for (const std::string& line : block.details) {
            // The last ": " is taken as the separator, so a key that itself holds a colon stays
            // whole.
            const std::size_t colon = line.rfind(": ");
            // rfind with position 0 can match only at the start of the line, which makes it a
            // prefix test. The npos test has to come before the count is cut out, because npos + 2
            // wraps round to 1 and would give a piece of the key.
            if (line.rfind(prefix, 0) != 0 || colon == std::string::npos)
                continue;
            // The key is the three characters after the prefix, the width of type codes such as
            // 154. With the prefix "body ", the line "body 154: 6" has its colon at 8, so
            // substr(5, 3) gives "154" and substr(10) gives 6. A second line with the same key
            // replaces the first count, and std::stoul throws if no number follows.
            counts[line.substr(prefix.size(), 3)] = static_cast<std::uint32_t>(std::stoul(line.substr(colon + 2)));
        }
    }
    return counts;
}

// Matches the whole key together with its ": ", so a longer key with the same beginning is not
// taken for it. For the key "faces" and the line "faces: 12", the number starts at 5 + 2 = 7. The
// first match in file order wins.
std::uint32_t DumpCount(const CorpusFile& dump, const std::string& section, const std::string& key) {
    for (const CorpusBlock& block : dump.sections)
        if (block.name == section)
            for (const std::string& line : block.details)
                if (line.rfind(key + ": ", 0) == 0)
                    return static_cast<std::uint32_t>(std::stoul(line.substr(key.size() + 2)));
    // A missing section or key reads as 0, the same as a count written as 0. Files without wire
    // edges therefore need no line for them in the dump.
    return 0;
}

// One corpus file and the values that its contexts share. The granularity and bit 3 are compared
// with every context of the file, so a file whose contexts differ in them does not fit this table.
struct FileCase {
    const char* name;
    // When bodiesPerContext is not empty it needs one entry for each of these contexts, since it
    // is indexed by context number. The two contexts of prclib_analytic_surfaces, for example,
    // have the entries 7 and 2.
    std::uint32_t contexts;
    // The bodies of each context, where the issue of the file says (empty: only the dumper's totals).
    std::vector<std::uint32_t> bodiesPerContext;
    double granularity;
    // Whether the contexts keep behaviour bit 3 (a face that needs checking).
    bool bit3;
};

} // namespace

// Checks the shape of each body on its own and adds up types, faces and wire edges over the whole
// file. The totals are compared with the dump after the last context, so they also cover
// asy_curves_exact, whose bodies per context are not listed.
TEST(TopologyCorpusTest, PlainBodiesAreReadAsTheDumperFoundThem) {
    const std::vector<FileCase> cases = {
        {"asy_cube_tessellated.prc", 1, {6}, 0.001, false},     {"asy_curves_exact.prc", 4, {}, 1.0, false},
        {"asy_curves_tessellated.prc", 1, {3}, 1.0, false},     {"asy_cylinder_disk.prc", 1, {3}, 0.0, true},
        {"asy_dots_pixels.prc", 1, {12}, 0.0, false},           {"asy_large_nurbs.prc", 1, {3600}, 0.001, false},
        {"asy_nurbs_surface.prc", 1, {1}, 0.001, false},        {"asy_patches_exact.prc", 1, {64}, 0.001, false},
        {"asy_sphere_analytic.prc", 1, {3}, 0.0, true},         {"asy_sphere_nurbs.prc", 1, {4}, 0.0, false},
        {"prclib_analytic_surfaces.prc", 2, {7, 2}, 0.0, true},
    };
    for (const FileCase& file : cases) {
        SCOPED_TRACE(file.name);
        // This test stands before the dump lookup and the read, so that an absent file is passed
        // over and does not fail the assertions that follow.
        if (FindCorpusFile(file.name).empty())
            continue; // the large files live outside the repository
        const CorpusFile* dump = FindDump(file.name);
        ASSERT_NE(dump, nullptr);
        ModelFileReadResult read = ReadCorpusFile(file.name);
        // A failed ASSERT leaves the whole test, so the files after this one are not read, while a
        // failed EXPECT lets the loop go on. The printed text is added to the message to show why
        // the read failed.
        ASSERT_EQ(read.result, 1) << read.printed;
        EXPECT_EQ(read.printed, "");
        // helper is a reference reached through read.top, which is why the read result is kept in
        // a local for the whole loop body. File contexts are indexed from 0 here, whereas the
        // topology contexts and bodies below are numbered from 1.
        KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
        EXPECT_TRUE(helper.IsResolved());
        ASSERT_EQ(helper.GetSerialDataCount(), file.contexts);
        EXPECT_EQ(helper.GetSerialDataCount(), DumpCount(*dump, "geometry", "topology contexts"));

        // Types are counted twice from different sources: bodyTypes from the body objects,
        // summaryTypes from the types the record keeps. They are compared with different sections
        // of the dump, so an object of the wrong class shows up even if its recorded type is
        // right.
        std::map<std::string, std::uint32_t> bodyTypes;
        std::map<std::string, std::uint32_t> summaryTypes;
        std::uint32_t faces = 0;
        std::uint32_t wireEdges = 0;
        for (std::uint32_t c = 1; c <= helper.GetSerialDataCount(); ++c) {
            SCOPED_TRACE(c);
            const KvContextSerialData& record = *helper.GetSerialData(c);
            const KvTopoContext* context = record.GetTopoContext();
            ASSERT_NE(context, nullptr);
            EXPECT_TRUE(record.IsContextRead());
            EXPECT_EQ(record.GetTopologyItemCount(), 0u); // released after the context
            // Masking out 0x8 leaves the bits other than bit 3, and none of them may be set. Bit 3
            // itself depends on the file and is checked through its own getter.
            EXPECT_EQ(context->GetBehaviour() & ~0x8u, 0u);
            EXPECT_EQ(context->GetBehaviourBit3(), file.bit3);
            EXPECT_EQ(context->GetGranularity(), file.granularity);
            // The thickness follows from the granularity by a factor of 100: 0.001 gives 0.1, 1.0
            // gives 100, and 0.0 stays 0. The exact comparison works because both sides do the
            // same multiplication.
            EXPECT_EQ(context->GetSmallestFaceThickness(), file.granularity * 100.0);
            EXPECT_EQ(context->GetScale(), 1.0);
            EXPECT_EQ(context->GetTolerance(), 0.0);
            EXPECT_EQ(context->IsFromCompressedData(), 0);
            if (!file.bodiesPerContext.empty()) {
                // The context number c starts at 1 and the vector at 0, hence the c - 1.
                EXPECT_EQ(record.GetBodyTypeCount(), file.bodiesPerContext[c - 1]);
            }
            EXPECT_EQ(context->GetBodyCount(), record.GetBodyTypeCount());
            for (std::uint32_t b = 1; b <= record.GetBodyTypeCount(); ++b) {
                std::uint32_t type = 0;
                double tolerance = 0.0;
                ASSERT_TRUE(record.GetBodyTypeAndTolerance(b, type, tolerance));
                // A tolerance of -1.0 stands for "none given". In these files no body is of the
                // compressed type 156, which carries a tolerance of its own.
                EXPECT_EQ(tolerance, -1.0);
                ++summaryTypes[std::to_string(type)];
                const KvBody* body = record.GetBody(b);
                ASSERT_NE(body, nullptr);
                EXPECT_EQ(body->GetTopoContext(), context);
                EXPECT_EQ(body->flags, 0);
                ++bodyTypes[std::to_string(body->GetPRCType())];
                // A wire body has no connexes or faces, so it is counted here and the loop goes on
                // before the cast to KvBrepData. Whatever is not a single wire has to be a B-rep,
                // or the assertion after this branch fails.
                if (body->IsKindOf(KvSingleWireBody::kClassId)) {
                    const KvWireEdge* edge = static_cast<const KvSingleWireBody*>(body)->GetWireEdge();
                    ASSERT_NE(edge, nullptr);
                    EXPECT_NE(edge->GetCurve(), nullptr);
                    ++wireEdges;
                    continue;
                }
                ASSERT_TRUE(body->IsKindOf(KvBrepData::kClassId));
                const auto* brep = static_cast<const KvBrepData*>(body);
                ASSERT_EQ(brep->GetConnexCount(), 1u);
                const KvConnex* connex = brep->GetConnex(0);
                ASSERT_EQ(connex->GetShellCount(), 1u);
                const KvShell* shell = connex->GetShell(0);
                EXPECT_EQ(shell->IsClosed(), 0);
                ASSERT_EQ(shell->GetFaceCount(), 1u);
                // The value 2 means that the orientation of the face with its shell is unknown,
                // the state before anything has oriented the faces.
                EXPECT_EQ(shell->GetOrientation(0), 2);
                const KvFace* face = shell->GetFace(0);
                EXPECT_EQ(face->GetLoopCount(), 0u);
                // With no loops there is no index to give, so the face has to answer with the
                // marker value and not with 0, which would name a first loop.
                EXPECT_EQ(face->GetOuterLoopIndex(), KvFace::kNoOuterLoop);
                EXPECT_NE(face->GetSurface(), nullptr);
                faces += brep->GetFaceCount();
            }
        }
        std::map<std::string, std::uint32_t> expectedBodies;
        for (const auto& [type, count] : DumpCounts(*dump, "geometry", "body "))
            expectedBodies[type] = count;
        EXPECT_EQ(bodyTypes, expectedBodies);
        EXPECT_EQ(summaryTypes, DumpCounts(*dump, "extra geometry", "summary body "));
        EXPECT_EQ(faces, DumpCount(*dump, "geometry", "faces"));
        EXPECT_EQ(wireEdges, DumpCount(*dump, "geometry", "wire edges"));

        // Every item that waited for a body holds it.
        for (const KvContextSerializationHelper::PendingBody& pending : helper.GetPendingBodies()) {
            // Context number and body index in a pending entry both count from 1, as GetSerialData
            // and GetBody expect. Curves and B-rep models keep the body under different getters,
            // so the class is tested before the cast. For an item of another class only the
            // presence of the body is checked.
            const KvPRCAllBase* item = pending.item.Get();
            const KvBody* body = helper.GetSerialData(pending.contextNumber)->GetBody(pending.bodyIndex);
            ASSERT_NE(body, nullptr);
            if (item->IsKindOf(KvCurve::kClassId)) {
                EXPECT_EQ(static_cast<const KvCurve*>(item)->GetWireBody(), body);
            } else if (item->IsKindOf(KvBrepModel::kClassId)) {
                EXPECT_EQ(static_cast<const KvBrepModel*>(item)->GetBody(), body);
            }
        }
    }
}

// The faces of asy_cube_tessellated are degree-1 B-spline patches of 2 x 2 poles, one per B-rep model.
TEST(TopologyCorpusTest, PatchFilesBuildEveryPatchOnItsKnots) {
    // The bicubic Bezier patches of the large file on knots 1, 2; the dots' sphere patches segmented to their
    // library bounds [1/3, 1/2] x [0, 1].
    struct Case {
        const char* name;
        std::uint32_t patches;
        // The parameter domain that every patch of the file must have. The bounds belong to the
        // trimmed or segmented surface, so 1/3 to 1/2 in u is a part of the original patch and not
        // its full range.
        double uMin, uMax, vMin, vMax;
    } cases[] = {
        {"asy_large_nurbs.prc", 3600, 1.0, 2.0, 1.0, 2.0},
        {"asy_dots_pixels.prc", 12, 1.0 / 3, 0.5, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ModelFileReadResult read = ReadCorpusFile(c.name);
        ASSERT_EQ(read.result, 1) << read.printed;
        KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
        std::uint32_t patches = 0;
        for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
            const KvContextSerialData& record = *helper.GetSerialData(k);
            for (std::uint32_t b = 1; b <= record.GetBodyTypeCount(); ++b) {
                const KvBody* body = record.GetBody(b);
                ASSERT_NE(body, nullptr);
                ASSERT_TRUE(body->IsKindOf(KvBrepData::kClassId));
                const auto* brep = static_cast<const KvBrepData*>(body);
                for (std::uint32_t f = 0; f < brep->GetFaceCount(); ++f) {
                    // GetFace counts the faces through the whole body from 0, unlike the contexts
                    // and bodies, which are numbered from 1. The two null arguments are outputs
                    // that this test does not need.
                    const KvgSurface* surface = brep->GetFace(f, nullptr, nullptr)->GetSurface();
                    ASSERT_NE(surface, nullptr);
                    // Comparing the class id asks for exactly this class, while IsKindOf would
                    // also accept a class derived from it.
                    ASSERT_EQ(surface->GetClassId(), KvgBSplineSurface::kClassId);
                    const KvgBox2d& domain = surface->GetParam2d().GetDomain();
                    // Neighbouring doubles just above 1.0 are about 2.2e-16 apart, so 1e-15 leaves
                    // room for a few rounding steps and no more. Bounds such as 1/3 have no exact
                    // double, which rules out relying on plain equality.
                    EXPECT_NEAR(domain.uMin, c.uMin, 1e-15);
                    EXPECT_NEAR(domain.uMax, c.uMax, 1e-15);
                    EXPECT_NEAR(domain.vMin, c.vMin, 1e-15);
                    EXPECT_NEAR(domain.vMax, c.vMax, 1e-15);
                    ++patches;
                }
            }
        }
        // The total guards the loops above: if a context came back without bodies, the checks
        // inside would not run at all and only this count would fail.
        EXPECT_EQ(patches, c.patches);
    }
}

// Goes from the waiting items to their bodies instead of from the records, so it fails if a body
// was read but not handed to its model.
TEST(TopologyCorpusTest, CubeFacesAreBilinearPatchesHeldByTheirItems) {
    ModelFileReadResult read = ReadCorpusFile("asy_cube_tessellated.prc");
    ASSERT_EQ(read.result, 1);
    KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
    ASSERT_EQ(helper.GetPendingBodies().size(), 6u);
    for (const KvContextSerializationHelper::PendingBody& pending : helper.GetPendingBodies()) {
        ASSERT_TRUE(pending.item->IsKindOf(KvBrepModel::kClassId));
        const auto* model = static_cast<const KvBrepModel*>(pending.item.Get());
        EXPECT_FALSE(model->IsEmpty());
        ASSERT_NE(model->GetBody(), nullptr);
        const auto* body = static_cast<const KvBrepData*>(model->GetBody());
        ASSERT_EQ(body->GetFaceCount(), 1u);
        const KvgSurface* surface = body->GetFace(0, nullptr, nullptr)->GetSurface();
        ASSERT_TRUE(surface->IsKindOf(KvgBSplineSurface::kClassId));
        const auto* patch = static_cast<const KvgBSplineSurface*>(surface);
        // The flag selects one of the two parameter directions. Both are asked for, so a patch
        // that is linear in one direction only does not pass.
        EXPECT_EQ(patch->GetDegree(true), 1u);
        EXPECT_EQ(patch->GetDegree(false), 1u);
        KvgArrayOfVector3d poles;
        // GetPoles returns 0 on success and fills the array. Degree 1 with a single span needs 1 +
        // 1 = 2 poles in each direction, so a bilinear patch has 2 x 2 = 4.
        ASSERT_EQ(patch->GetPoles(poles), 0u);
        EXPECT_EQ(poles.GetCount(), 4u);
    }
}

// Compressed bodies are decoded in place: every context of the files is read, those holding compressed bodies
// are marked so, each body is one connex of one open shell of loop-less B-spline faces, and the items that refer
// to them are no longer empty.
TEST(TopologyCorpusTest, CompressedBodiesAreDecodedWithTheirContexts) {
    struct Case {
        const char* name;
        std::uint32_t compressedBodies;
        // The tolerance stored with each compressed body. It is compared without a margin, so it
        // has to be written here as the same decimal value that the file was made with.
        double serialTolerance;
    };
    const std::vector<Case> cases = {
        {"asy_groups_nested.prc", 6, 0.01},       {"asy_labels_text.prc", 180, 0.01},
        {"asy_large_patches.prc", 10000, 0.01},   {"asy_materials_transparency.prc", 6, 0.01},
        {"asy_patches_compressed.prc", 64, 0.01}, {"prclib_groups_transforms.prc", 2, 0.001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (FindCorpusFile(c.name).empty())
            continue;
        ModelFileReadResult read = ReadCorpusFile(c.name);
        ASSERT_EQ(read.result, 1) << read.printed;
        EXPECT_EQ(read.printed, "");
        KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
        EXPECT_TRUE(helper.IsResolved());
        std::uint32_t compressed = 0;
        for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
            const KvContextSerialData& record = *helper.GetSerialData(k);
            EXPECT_FALSE(record.IsReadStopped());
            EXPECT_TRUE(record.IsContextRead());
            bool holdsCompressed = false;
            // The loop runs over the bodies actually read. Since a stopped read was refused above,
            // a body that is missing from this range shows in the total at the end.
            for (std::uint32_t b = 1; b <= record.GetBodiesRead(); ++b) {
                std::uint32_t type = 0;
                double tolerance = 0.0;
                ASSERT_TRUE(record.GetBodyTypeAndTolerance(b, type, tolerance));
                // 156 is the type of a compressed B-rep body. Others in the same context are left
                // out of the count, since their tolerance and faces follow other rules.
                if (type != 156)
                    continue;
                holdsCompressed = true;
                ++compressed;
                EXPECT_EQ(tolerance, c.serialTolerance);
                // The recorded type stays 156 although the object is an ordinary KvBrepData. After
                // decoding, the type and the flag of the context are what still tell that the body
                // was compressed.
                const KvBody* body = record.GetBody(b);
                ASSERT_NE(body, nullptr);
                ASSERT_TRUE(body->IsKindOf(KvBrepData::kClassId));
                const auto* brep = static_cast<const KvBrepData*>(body);
                ASSERT_EQ(brep->GetConnexCount(), 1u);
                ASSERT_EQ(brep->GetConnex(0)->GetShellCount(), 1u);
                const KvShell* shell = brep->GetConnex(0)->GetShell(0);
                for (std::uint32_t f = 0; f < shell->GetFaceCount(); ++f) {
                    EXPECT_EQ(shell->GetFace(f)->GetLoopCount(), 0u);
                    ASSERT_NE(shell->GetFace(f)->GetSurface(), nullptr);
                    EXPECT_EQ(shell->GetFace(f)->GetSurface()->GetClassId(), KvgBSplineSurface::kClassId);
                }
            }
            // The mark belongs to the context and not to the body: one compressed body is enough
            // to set it, and a context without any has to answer 0.
            EXPECT_EQ(record.GetTopoContext()->IsFromCompressedData(), holdsCompressed ? 1 : 0);
        }
        EXPECT_EQ(compressed, c.compressedBodies);
        for (const KvContextSerializationHelper::PendingBody& pending : helper.GetPendingBodies()) {
            if (pending.item->IsKindOf(KvBrepModel::kClassId)) {
                EXPECT_FALSE(static_cast<const KvBrepModel*>(pending.item.Get())->IsEmpty());
            }
        }
    }
}

// The loop-less analytic faces of the prclib file get an outer loop along their domain's boundary: sides that
// close on the seam of a closed direction share one edge, and a side collapsed to a pole or an apex is left out.
TEST(TopologyCorpusTest, AnalyticFacesGetOuterLoopsAlongTheirDomain) {
    ModelFileReadResult read = ReadCorpusFile("prclib_analytic_surfaces.prc");
    ASSERT_EQ(read.result, 1) << read.printed;
    struct Expected {
        // Coedges count the sides kept, edges the distinct curves under them. A torus has 4 sides
        // in two seam pairs, so 4 and 2. A cylinder has one seam pair and two circles, so 4 and 3.
        // A cone loses the side at its apex, leaving 3 and 2. A whole sphere loses both pole
        // sides, leaving the seam pair, so 2 and 1. A partial sphere loses one pole, so 3 and 2.
        std::uint32_t coedges, edges;
    };
    // Keyed by surface class and whether the domain is the whole period in both directions.
    std::map<std::pair<std::uint32_t, bool>, Expected> expected = {
        {{KvgTorus::kClassId, true}, {4, 2}},   {{KvgCylinder::kClassId, false}, {4, 3}},
        {{KvgCone::kClassId, false}, {3, 2}},   {{KvgSphere::kClassId, true}, {2, 1}},
        {{KvgSphere::kClassId, false}, {3, 2}},
    };
    // Counts how often each key was met, because a surface whose key is not in the table is passed
    // over silently in the loop.
    std::map<std::pair<std::uint32_t, bool>, int> seen;
    {
        KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
        for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
            const KvContextSerialData& record = *helper.GetSerialData(k);
            for (std::uint32_t b = 1; b <= record.GetBodyTypeCount(); ++b) {
                KvBody* body = record.GetBody(b);
                if (!body || !body->IsKindOf(KvBrepData::kClassId))
                    continue;
                auto* brep = static_cast<KvBrepData*>(body);
                for (std::uint32_t f = 0; f < brep->GetFaceCount(); ++f) {
                    KvFace* face = brep->GetFace(f, nullptr, nullptr);
                    const KvgSurface* surface = face->GetSurface();
                    ASSERT_NE(surface, nullptr);
                    const KvgBox2d& domain = surface->GetParam2d().GetDomain();
                    // The limits lie just under 2 pi (6.28318) and pi (3.14159), so rounding in
                    // the file cannot push a full domain below them. A whole sphere spans 2 pi by
                    // pi and a torus 2 pi by 2 pi. A cylinder counts as partial only while its v
                    // range is at most 3.14, and with a longer one its key is not in the table.
                    const bool whole = domain.uMax - domain.uMin > 6.28 && domain.vMax - domain.vMin > 3.14;
                    const auto key = std::make_pair(surface->GetClassId(), whole);
                    const auto found = expected.find(key);
                    if (found == expected.end())
                        continue;
                    SCOPED_TRACE(testing::Message() << "class " << key.first << (whole ? " whole" : " part"));
                    // The face must start without loops, so that the single loop found afterwards
                    // is the one BuildOuterLoop made. The call returns 0 on success.
                    ASSERT_EQ(face->GetLoopCount(), 0u);
                    ASSERT_EQ(face->BuildOuterLoop(), 0);
                    ASSERT_EQ(face->GetLoopCount(), 1u);
                    EXPECT_EQ(face->GetOuterLoopIndex(), 0u);
                    const KvLoop* loop = face->GetLoop(0);
                    // A set of pointers keeps each edge once, so two coedges on a seam that share
                    // their edge add one entry. Two equal but separate edges would add two and
                    // fail the count.
                    std::set<const KvEdge*> edges;
                    for (std::uint32_t e = 0; e < loop->GetCoEdgeCount(); ++e)
                        edges.insert(loop->GetCoEdge(e)->GetEdge());
                    EXPECT_EQ(loop->GetCoEdgeCount(), found->second.coedges);
                    EXPECT_EQ(edges.size(), found->second.edges);
                    ++seen[key];
                }
            }
        }
    }
    // Indexing seen with a key that was not met creates it with 0, so a surface kind that is
    // absent from the file fails here instead of leaving its row untested.
    for (const auto& [key, counts] : expected)
        EXPECT_GE(seen[key], 1) << "class " << key.first;
}
