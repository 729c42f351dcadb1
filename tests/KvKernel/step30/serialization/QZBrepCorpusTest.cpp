// Compressed B-rep bodies of independent writers' files read through KvModelFile::Read: the predicted poles
// against the same patches stored plainly, against the writer's control points, and the patches' areas through
// Open CASCADE.
#include "ModelFileRead.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "support/BSplineTestSupport.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <Geom_BSplineSurface.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The B-spline surfaces of every face of every B-rep body of the file, in body and face order.
std::vector<const KvgBSplineSurface*> FileSurfaces(const ModelFileReadResult& read) {
    // The returned pointers are not owned; they point into the model held by the read result, so
    // the caller has to keep that result alive while it uses them. Serial data and bodies are
    // numbered from 1 and faces from 0, which the loops below must respect.
    std::vector<const KvgBSplineSurface*> out;
    KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
    for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
        const KvContextSerialData& record = *helper.GetSerialData(k);
        for (std::uint32_t b = 1; b <= record.GetBodiesRead(); ++b) {
            const KvBody* body = record.GetBody(b);
            // A body slot may be empty, and other kinds of body are passed over. The kind check
            // has to come before the static_cast, which tests nothing itself.
            if (!body || !body->IsKindOf(KvBrepData::kClassId))
                continue;
            const auto* brep = static_cast<const KvBrepData*>(body);
            for (std::uint32_t f = 0; f < brep->GetFaceCount(); ++f) {
                const KvgSurface* surface =
                    brep->GetFace(f, nullptr, static_cast<const KvShell**>(nullptr))->GetSurface();
                // The class is compared exactly here, where the body test accepts derived classes
                // too. Faces without a surface, or with another type of surface, are left out, so
                // positions in the result need not be face numbers.
                if (surface && surface->GetClassId() == KvgBSplineSurface::kClassId)
                    out.push_back(static_cast<const KvgBSplineSurface*>(surface));
            }
        }
    }
    return out;
}

ModelFileReadResult Read(const std::string& name) {
    ModelFileReadOptions options;
    options.passContents = false;
    return ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
}

std::vector<KvgVector3d> Poles(const KvgBSplineSurface& surface) {
    // A failed GetPoles marks the test as failed but does not stop it; callers therefore check the
    // number of poles before indexing.
    KvgArrayOfVector3d poles;
    EXPECT_EQ(surface.GetPoles(poles), 0u);
    return std::vector<KvgVector3d>(poles.begin(), poles.end());
}

// The area of the library surface of the same definition, 16-point Gauss on each knot span.
double LibraryArea(const KvgBSplineSurface& surface) {
    BSplineSurfaceDefinition definition;
    definition.poles = Poles(surface);
    // Knots are fetched as distinct values with their multiplicities in a separate array. The
    // loops further down rely on this: each neighbouring pair of knots is a real span and not one
    // of zero length.
    KvgArrayOfDouble uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    EXPECT_EQ(surface.GetKnots(true, uKnots, &uMults), 0u);
    EXPECT_EQ(surface.GetKnots(false, vKnots, &vMults), 0u);
    definition.uKnots.assign(uKnots.begin(), uKnots.end());
    definition.vKnots.assign(vKnots.begin(), vKnots.end());
    definition.uMults.assign(uMults.begin(), uMults.end());
    definition.vMults.assign(vMults.begin(), vMults.end());
    definition.uDegree = surface.GetDegree(true);
    definition.vDegree = surface.GetDegree(false);
    const Handle(Geom_BSplineSurface) library = MakeLibrarySurface(definition);
    // Just the eight positive nodes are stored, as the rule is symmetric about 0. The index picks
    // the mirrored half: a = 0 gives -x[7], a = 7 gives -x[0], a = 8 gives x[0] and a = 15 gives
    // x[7], with the weights chosen in the same way.
    static const double x[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
                                0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499};
    static const double w[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025, 0.1495959888165767,
                                0.1246289712555339, 0.0951585116824928, 0.0622535239386479, 0.0271524594117541};
    double area = 0.0;
    for (std::size_t i = 0; i + 1 < definition.uKnots.size(); ++i)
        for (std::size_t j = 0; j + 1 < definition.vKnots.size(); ++j) {
            const double u0 = definition.uKnots[i], u1 = definition.uKnots[i + 1];
            const double v0 = definition.vKnots[j], v1 = definition.vKnots[j + 1];
            for (int a = 0; a < 16; ++a)
                for (int b = 0; b < 16; ++b) {
                    const double s = a < 8 ? -x[7 - a] : x[a - 8];
                    const double t = b < 8 ? -x[7 - b] : x[b - 8];
                    const double ws = a < 8 ? w[7 - a] : w[a - 8];
                    const double wt = b < 8 ? w[7 - b] : w[b - 8];
                    gp_Pnt p;
                    gp_Vec du, dv;
                    // The nodes lie between -1 and 1 and are mapped to the span by its midpoint
                    // and half its length.
                    library->D1(0.5 * (u0 + u1) + 0.5 * (u1 - u0) * s, 0.5 * (v0 + v1) + 0.5 * (v1 - v0) * t, p, du,
                                dv);
                    // The length of the cross product of the two derivatives is the local area
                    // scale, and 0.25 times both span lengths undoes the mapping from the square
                    // of side 2. The weights add up to 2 in each direction, so a flat unit square
                    // over one span from 0 to 1 gives 4 * 0.25 = 1.
                    area += ws * wt * du.Crossed(dv).Magnitude() * 0.25 * (u1 - u0) * (v1 - v0);
                }
        }
    return area;
}

TEST(QZBrepCorpus, CompressedPatchesMatchTheirPlainTwinsWithinTheirQuantum) {
    ModelFileReadResult compressed = Read("asy_patches_compressed.prc");
    ModelFileReadResult exact = Read("asy_patches_exact.prc");
    ASSERT_EQ(compressed.result, 1) << compressed.printed;
    ASSERT_EQ(exact.result, 1) << exact.printed;
    const std::vector<const KvgBSplineSurface*> got = FileSurfaces(compressed);
    const std::vector<const KvgBSplineSurface*> want = FileSurfaces(exact);
    ASSERT_EQ(got.size(), 64u);
    ASSERT_EQ(want.size(), 64u);
    // This is 0.0056692912. The largest pole difference, pinned below at 0.0056067, comes close to
    // it but stays under it.
    const double quantum = 0.028346456 / 5.0;
    double largest = 0.0;
    double area = 0.0;
    for (std::size_t f = 0; f < got.size(); ++f) {
        SCOPED_TRACE(f);
        EXPECT_FALSE(got[f]->IsRational());
        EXPECT_EQ(got[f]->GetDegree(true), 3u);
        EXPECT_EQ(got[f]->GetDegree(false), 3u);
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        ASSERT_EQ(got[f]->GetKnots(true, knots, &mults), 0u);
        // Two knots of multiplicity 4 at degree 3 make a single span with 4 + 4 - 3 - 1 = 4 poles
        // in a direction, hence the 16 poles per patch expected below.
        ASSERT_EQ(knots.GetCount(), 2u);
        EXPECT_EQ(knots[0], 0.0);
        EXPECT_EQ(knots[1], 1.0);
        EXPECT_EQ(mults[0], 4u);
        const std::vector<KvgVector3d> a = Poles(*got[f]);
        const std::vector<KvgVector3d> b = Poles(*want[f]);
        ASSERT_EQ(a.size(), 16u);
        ASSERT_EQ(b.size(), 16u);
        // Poles are paired by position, so this also requires both files to deliver their faces
        // and poles in the same order.
        for (std::size_t k = 0; k < a.size(); ++k)
            for (double d : {a[k].x - b[k].x, a[k].y - b[k].y, a[k].z - b[k].z})
                largest = std::max(largest, std::fabs(d));
        area += LibraryArea(*got[f]);
    }
    EXPECT_LE(largest, quantum);
    EXPECT_NEAR(largest, 0.0056067, 1e-6);
    EXPECT_NEAR(area, 38148.216, 1e-3);
    // These lists and the map are reached through free functions and not through the file that was
    // read. They must be empty again once both reads are done, or records of one body could be
    // found while reading a later one.
    EXPECT_EQ(QZCurveRecordList().GetCount(), 0u);
    EXPECT_EQ(QZFaceRecordList().GetCount(), 0u);
    EXPECT_EQ(GetQZCoEdgeFaceMap(), nullptr);
}

// The other files of compressed patches: their B-spline faces by pole count, and the areas of the box and the
// cube that the bilinear ones make.
TEST(QZBrepCorpus, PatchCountsAndAreasOfTheOtherFiles) {
    struct Case {
        const char* name;
        std::size_t bilinear, bicubic;
        double area; // 0: not checked
    };
    const std::vector<Case> cases = {
        {"asy_groups_nested.prc", 6, 0, 34502.598},
        {"asy_materials_transparency.prc", 6, 0, 6907.758},
        {"asy_labels_text.prc", 29, 151, 0.0},
        {"asy_large_patches.prc", 0, 10000, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFileReadResult read = Read(c.name);
        ASSERT_EQ(read.result, 1) << read.printed;
        std::size_t bilinear = 0, bicubic = 0;
        double area = 0.0;
        for (const KvgBSplineSurface* surface : FileSurfaces(read)) {
            const std::size_t poles = Poles(*surface).size();
            // Four poles are taken as bilinear and sixteen as bicubic. A surface with another
            // number of poles goes into neither count.
            bilinear += poles == 4 ? 1 : 0;
            bicubic += poles == 16 ? 1 : 0;
            if (c.area > 0.0 && poles == 4)
                area += LibraryArea(*surface);
        }
        EXPECT_EQ(bicubic, c.bicubic);
        EXPECT_EQ(bilinear, c.bilinear);
        if (c.area > 0.0) {
            // The tolerance is relative, one part in ten thousand: about 3.45 for the area
            // 34502.598.
            EXPECT_NEAR(area, c.area, 1e-4 * c.area);
        }
    }
}

TEST(QZBrepCorpus, TheSecondWritersPatchAndRectangle) {
    ModelFileReadResult read = Read("prclib_groups_transforms.prc");
    ASSERT_EQ(read.result, 1) << read.printed;
    const std::vector<const KvgBSplineSurface*> surfaces = FileSurfaces(read);
    // The two compressed bodies come first; the plain patch after them.
    ASSERT_GE(surfaces.size(), 2u);
    const std::vector<KvgVector3d> patch = Poles(*surfaces[0]);
    ASSERT_EQ(patch.size(), 16u);
    // The writer's control points: (i, j, h) on the unit grid, h 0 at the corners, 0.2 along the sides and 1
    // inside; stored within tolerance / 10.
    const double tolerance = 0.0028346456;
    double largest = 0.0;
    for (std::size_t k = 0; k < 16; ++k) {
        // The first index runs fastest. Pole 0 is a corner with height 0, pole 1 is (1, 0) on a
        // side with 0.2, and pole 5 is (1, 1) with both indexes inside and height 1.
        const int i = int(k % 4), j = int(k / 4);
        const int inner = (i == 1 || i == 2) + (j == 1 || j == 2);
        const double h = inner == 2 ? 1.0 : inner == 1 ? 0.2 : 0.0;
        largest = std::max({largest, std::fabs(patch[k].x - i), std::fabs(patch[k].y - j), std::fabs(patch[k].z - h)});
    }
    EXPECT_LE(largest, tolerance / 10);
    EXPECT_NEAR(largest, 1.89e-4, 1e-6);
    // 3 is not a multiple of tolerance / 5 = 0.00056692912. The nearest one, 5292 times that step,
    // is 3.000189, which is off by the 1.89e-4 pinned above as the largest difference.
    EXPECT_NEAR(patch[15].x, 3.000189, 1e-6);
    EXPECT_NEAR(patch[15].y, 3.000189, 1e-6);
    const std::vector<KvgVector3d> rectangle = Poles(*surfaces[1]);
    ASSERT_EQ(rectangle.size(), 4u);
    EXPECT_EQ(surfaces[1]->GetDegree(true), 1u);
    // The rectangle's far corners carry the same rounded 3.000189 as the patch, and its poles are
    // listed with x running fastest.
    const KvgVector3d want[4] = {{0, 0, -1}, {3.000189, 0, -1}, {0, 3.000189, -1}, {3.000189, 3.000189, -1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(rectangle[std::size_t(k)].x, want[k].x, 1e-6) << k;
        EXPECT_NEAR(rectangle[std::size_t(k)].y, want[k].y, 1e-6) << k;
        EXPECT_NEAR(rectangle[std::size_t(k)].z, want[k].z, 1e-6) << k;
    }
}

} // namespace
