// Body boxes and the tessellation drivers of B-rep models and curve items on the bodies of corpus files, with a
// fake face tessellator that records what it was handed.
#include "ModelFileRead.h"

#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepBoundingBox.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvProductTessellation.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "support/CorpusDump.h"
#include "support/CurveEndSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Read without the part tessellation that follows the read, so that the bodies are as the file has them.
ModelFileReadResult ReadCorpusFile(const std::string& name) {
    ModelFileReadOptions options;
    // With contents not passed over, the reader's own section readers run and leave real bodies
    // and curves behind. A clean read then ends with result 1, which the tests assert before they
    // touch an item.
    options.passContents = false;
    options.tessellate = false;
    return ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
}

// The items that waited for a body, in file order.
std::vector<KvRepresentationItem*> BodyItems(const ModelFileReadResult& read) {
    // The list holds raw pointers taken out of the handles, so a caller must keep the read result
    // alive for as long as it uses the items. Only the first file structure is looked at.
    std::vector<KvRepresentationItem*> items;
    KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
    for (const KvContextSerializationHelper::PendingBody& pending : helper.GetPendingBodies())
        items.push_back(static_cast<KvRepresentationItem*>(pending.item.Get()));
    return items;
}

// One face tessellation per face, on a shared pool; records the working tolerance and the process-wide values
// at the call, and the curves handed to the wire sampler (two samples: the curve's ends).
class RecordingTessellator : public KvFaceTessellator {
public:
    std::uint32_t TessellateFaces(KvBrepData* body, KvGraphicParameters& parameters,
                                  KvHandleT<KvArrayOfTessData>& array) override {
        chordTolerance = parameters.chordTolerance;
        granularity = *GetTessellationGranularity();
        thickness = *GetTessellationThickness();
        // The array gets the pool before any face is made, and the faces below refer to its points
        // by index. Two points therefore serve all faces of a body.
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
        array->SetSharedPool(pool.Get());
        // Each face one flat triangle across the lower half of the body's box, so that the faces have boxes and
        // their union differs from the body's.
        const std::uint32_t low = pool->AddPoint(parameters.box.min);
        // For the sphere's box from (-1,-1,-1) to (1,1,1) the low point is (-1,-1,-1) and the high
        // one (0,0,0), so a face box has half the diagonal of the body's box.
        const std::uint32_t high = pool->AddPoint(0.5 * (parameters.box.min + parameters.box.max));
        for (std::uint32_t i = 0; i < body->GetFaceCount(); ++i) {
            auto* face = new KvSolidFaceTessData(pool.Get(), 0, 0, 0);
            // AppendNew gives the index of the new triangle, which is then filled in place. The
            // point indices go into the even slots. The corners low, high, low enclose no area,
            // but they are enough to span a box.
            KvFaceTriangle& triangle = face->GetTriangles()[face->GetTriangles().AppendNew()];
            triangle.values[0] = low;
            triangle.values[2] = high;
            triangle.values[4] = low;
            array->GetTessData().Append(KvHandle(face));
        }
        return 0;
    }
    std::int32_t TriangulateFace(KvTessData*, const KvgSurface*, std::uint32_t) override { return 0; }
    std::int32_t SampleWireCurve(const KvgCurve* curve, const KvgInterval*, KvGraphicParameters& parameters,
                                 KvgArrayOfTessSample& samples) override {
        // The curve and the tolerance are recorded before the sampling, so a call counts even if
        // the sampling fails. The interval handed in is ignored and the curve's own ends are
        // taken.
        sampled.push_back(curve);
        samplerTolerances.push_back(parameters.chordTolerance);
        return SampleCurveEnds(*curve, nullptr, samples);
    }
    // These start at -1 so that a value never recorded cannot pass for the granularity and
    // thickness of 0.0 that the sphere case expects.
    double chordTolerance = -1.0;
    double granularity = -1.0;
    double thickness = -1.0;
    std::vector<const KvgCurve*> sampled;
    std::vector<double> samplerTolerances;
};

// Installs a tessellator for the whole process and clears it at the end of the scope, also when a
// fatal assertion leaves the test early. Declare it after the tessellator it points to: it is then
// destroyed first, and the installed pointer does not outlive its object. The destructor sets null
// and does not bring back an earlier tessellator, so scopes of this kind must not be nested.
struct ScopedTessellator {
    explicit ScopedTessellator(KvFaceTessellator* t) { SetFaceTessellator(t); }
    ~ScopedTessellator() { SetFaceTessellator(nullptr); }
};

// What the last callback delivered. The handle holds on to the result, so that a test can look at
// it after the tessellation call has returned.
struct Callback {
    KvRepresentationItem* item = nullptr;
    KvHandle result;
    int calls = 0;
};
// The callback is a plain function without a context argument, so its record has to be global.
// Tests assign a fresh Callback before each item, which makes the call count one per item.
Callback g_callback;
int RecordCallback(KvRepresentationItem* item, KvGraphicParameters* parameters) {
    g_callback.item = item;
    g_callback.result.Assign(parameters->GetResult());
    ++g_callback.calls;
    return 0;
}

void ExpectBox(const KvBoundingBox& box, const KvgVector3d& min, const KvgVector3d& max, double tolerance) {
    EXPECT_NEAR(box.min.x, min.x, tolerance);
    EXPECT_NEAR(box.min.y, min.y, tolerance);
    EXPECT_NEAR(box.min.z, min.z, tolerance);
    EXPECT_NEAR(box.max.x, max.x, tolerance);
    EXPECT_NEAR(box.max.y, max.y, tolerance);
    EXPECT_NEAR(box.max.z, max.z, tolerance);
}

} // namespace

TEST(BrepTessellationCorpusTest, BodiesWithoutStoredBoxComputeOne) {
    const double s = 58.569093809761625;
    const double n = -36.71675526756154;
    const double x = 93.4096686533883;
    struct Case {
        const char* file;
        std::size_t item;
        KvgVector3d min, max;
    } cases[] = {
        // The cube's degree-1 patches: the box of the control points (the whole-surface pass).
        {"asy_cube_tessellated.prc",
         0,
         {115.26200719558838, -1.876180423934862, -1.876180423934862},
         {115.26200719558838, s, s}},
        {"asy_nurbs_surface.prc", 0, {n, n, -7.019794956615415}, {x, x, 58.0434170038595}},
        {"asy_sphere_analytic.prc", 0, {-1, -1, -1}, {1, 1, 1}},
        {"asy_sphere_analytic.prc", 1, {-1, -1, -1}, {1, 1, 1}},
        {"asy_sphere_analytic.prc", 2, {-1, -1, 0}, {1, 1, 1}},
        {"asy_cylinder_disk.prc", 0, {-1, -1, 0}, {1, 1, 1}},
        {"asy_cylinder_disk.prc", 2, {-1, -1, 0}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " item " + std::to_string(c.item));
        const ModelFileReadResult read = ReadCorpusFile(c.file);
        ASSERT_EQ(read.result, 1) << read.printed;
        const std::vector<KvRepresentationItem*> items = BodyItems(read);
        ASSERT_GT(items.size(), c.item);
        ASSERT_TRUE(items[c.item]->IsKindOf(KvBrepModel::kClassId));
        auto* body = static_cast<KvBrepData*>(static_cast<KvBrepModel*>(items[c.item])->GetBody());
        ASSERT_NE(body, nullptr);
        // No flag may be set yet: this shows that the file brought no box, and that the boxes
        // checked below are computed ones.
        EXPECT_FALSE(body->HasBoundingBoxFlags());
        KvBoundingBox box;
        // The direct computation works in doubles and is held to 1e-12. The check through the body
        // further down needs a wider tolerance because of the floats.
        ASSERT_EQ(ComputeBrepBoundingBox(*body, box, 0), 0);
        ExpectBox(box, c.min, c.max, 1e-12);
        // Through the body: stored as floats under kind 1.
        KvBoundingBox stored;
        std::uint8_t kind = 0;
        ASSERT_EQ(body->GetBoundingBox(stored, 0, &kind), 0);
        EXPECT_EQ(kind, KvBody::kBoxKind1);
        // The tolerance grows with the size of the coordinates, as float rounding does: about
        // 1.2e-3 for the cube with x at 115.26, and 2e-5 for the unit sphere.
        ExpectBox(stored, c.min, c.max, 1e-5 * (1.0 + std::fabs(c.max.x)));
    }
}

TEST(BrepTessellationCorpusTest, TheDriverOnRealBodies) {
    struct Case {
        const char* file;
        // The diagonal of the body's measured box, from which the chord tolerance follows. The
        // cube's face is flat in x and 60.4453 long in y and z, which gives 60.4453 * sqrt(2) =
        // 85.4825. The sphere's box has sides of 2, hence 2 * sqrt(3).
        double diagonal;
        double granularity;
        double thickness;
    } cases[] = {
        {"asy_cube_tessellated.prc", 85.48252660265457, 0.001, 0.1},
        {"asy_sphere_analytic.prc", 2.0 * std::sqrt(3.0), 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const ModelFileReadResult read = ReadCorpusFile(c.file);
        ASSERT_EQ(read.result, 1) << read.printed;
        auto* model = static_cast<KvBrepModel*>(BodyItems(read).at(0));
        auto* body = static_cast<KvBrepData*>(model->GetBody());
        ASSERT_EQ(body->GetFaceCount(), 1u);
        // The value 2 stands for an unknown orientation. It is checked before the driver runs, so
        // that the 1 found afterwards is known to be a change.
        ASSERT_EQ(body->GetConnex(0)->GetShell(0)->GetOrientation(0), 2) << "every corpus shell leaves it unknown";
        KvgArrayOfHandle vertices;
        body->CollectVertices(vertices, nullptr);
        EXPECT_TRUE(vertices.IsEmpty()) << "no vertices: the driver completes them before orienting";
        RecordingTessellator fake;
        ScopedTessellator installed(&fake);
        KvGraphicParameters parameters;
        // One call drives the whole chain: it measures the box, derives the tolerance from it,
        // calls the installed fake for the faces and then stores the union of the face boxes.
        ASSERT_EQ(model->TessellateInto(parameters), 0);
        EXPECT_NEAR(parameters.chordTolerance, c.diagonal / 600, 1e-6);
        // The fake saw the same tolerance as the caller gets back, so it was in place before the
        // faces were tessellated. For the cube it is 85.4825 / 600 = 0.1425, for the sphere 3.4641
        // / 600 = 0.00577.
        EXPECT_NEAR(fake.chordTolerance, c.diagonal / 600, 1e-6);
        EXPECT_EQ(fake.granularity, c.granularity);
        EXPECT_NEAR(fake.thickness, c.thickness, 1e-15);
        EXPECT_EQ(body->CompleteVertices(), 0) << "no coedges";
        EXPECT_EQ(body->GetConnex(0)->GetShell(0)->GetOrientation(0), 1);
        const auto* face = static_cast<const KvSolidFaceTessData*>(parameters.GetTessData()->GetEntry(0));
        EXPECT_EQ(face->GetFlag(), 1);
        // Both kind bits are masked and compared with kind 2 alone, so the check also fails if the
        // bit of the measured box stays set beside the new one.
        EXPECT_EQ(body->flags & (KvBody::kBoxKind1 | KvBody::kBoxKind2), KvBody::kBoxKind2)
            << "the face boxes' union replaces the measured box";
        KvBoundingBox faces;
        ASSERT_EQ(parameters.GetTessData()->GetBoundingBox(faces, nullptr), 0);
        KvBoundingBox stored;
        std::uint8_t kind = 0;
        ASSERT_EQ(body->GetBoundingBox(stored, 0, &kind), 0);
        EXPECT_EQ(kind, KvBody::kBoxKind2);
        // Zero tolerance works here because the stored box must be the very union of the face
        // boxes, not a second measurement. The box in the parameters has to follow it too.
        ExpectBox(stored, faces.min, faces.max, 0.0);
        ExpectBox(parameters.box, faces.min, faces.max, 0.0);
        EXPECT_NEAR((faces.max - faces.min).Length(), c.diagonal / 2, 1e-4) << "half the measured box (floats)";
    }
}

TEST(BrepTessellationCorpusTest, CurveItemsOfTheExactCurvesFile) {
    ModelFileReadResult read = ReadCorpusFile("asy_curves_exact.prc");
    ASSERT_EQ(read.result, 1) << read.printed;
    RecordingTessellator fake;
    ScopedTessellator installed(&fake);
    SetTessellationCallback(&RecordCallback);
    KvProductTessellation request;
    request.GetSettings().sendToCallback = 1;
    int polylines = 0;
    int coinciding = 0;
    bool alongX = false;
    for (KvRepresentationItem* item : BodyItems(read)) {
        ASSERT_TRUE(item->IsKindOf(KvCurve::kClassId));
        auto* curveItem = static_cast<KvCurve*>(item);
        const KvgCurve* curve = curveItem->GetCurve();
        ASSERT_NE(curve, nullptr);
        // Class 14316 marks the polylines. Their points go straight into the wire, while the other
        // curves, all of class 14033 in this file, pass through the sampler.
        const bool polyline = curve->GetClassId() == 14316;
        g_callback = Callback();
        // The fake gathers curves over all items, so the count before the call is needed to tell
        // whether this item reached the sampler.
        const std::size_t sampledBefore = fake.sampled.size();
        ASSERT_EQ(curveItem->ComputeTessellation(0, &request), 0);
        if (!polyline) {
            EXPECT_EQ(curve->GetClassId(), 14033u);
            EXPECT_EQ(fake.sampled.size(), sampledBefore + 1) << "B-spline curves go to the wire sampler";
            continue;
        }
        ++polylines;
        EXPECT_EQ(fake.sampled.size(), sampledBefore);
        ASSERT_EQ(g_callback.calls, 1);
        EXPECT_EQ(g_callback.item, item);
        ASSERT_NE(g_callback.result.Get(), nullptr);
        auto* wire = static_cast<KvWireframeTessData*>(g_callback.result.Get());
        ASSERT_TRUE(wire->IsKindOf(KvWireframeTessData::kClassId));
        const KvgArrayOfFloat& xyz = wire->GetPoolOfPoints()->GetCoordinates();
        // Coordinates lie flat as x, y, z, so six floats are the two end points of one line. With
        // no indices, the points are taken in pool order.
        ASSERT_EQ(xyz.GetCount(), 6u);
        EXPECT_TRUE(wire->GetIndices().IsEmpty());
        if (xyz[0] == xyz[3] && xyz[1] == xyz[4] && xyz[2] == xyz[5])
            ++coinciding;
        // Picks out one known line by its start point, with a margin for float storage. Equal y
        // and z at both ends mean that it runs along x, so its box is flat in the other two
        // directions and the box's diagonal is the line's length.
        if (std::fabs(xyz[0] - 16.06113933649437) < 1e-5 && std::fabs(xyz[1] - 8.090471133527778) < 1e-5 &&
            std::fabs(xyz[2] - 20.31603003174034) < 1e-5 && xyz[4] == xyz[1] && xyz[5] == xyz[2]) {
            alongX = true;
            // The item's own tolerance comes from its box: x runs over the line's length.
            KvGraphicParameters parameters;
            ASSERT_EQ(curveItem->TessellateInto(parameters), 0);
            EXPECT_NEAR(parameters.chordTolerance, 51.35055379593657 / 600, 1e-12);
        }
    }
    // Nine polylines and the four sampled curves below make up the file's 13 items. The exact
    // counts also fail if the loop finds no items at all.
    EXPECT_EQ(polylines, 9);
    EXPECT_EQ(coinciding, 1);
    EXPECT_TRUE(alongX);
    EXPECT_EQ(fake.sampled.size(), 4u);
    SetTessellationCallback(nullptr);
}

TEST(BrepTessellationCorpusTest, ReleaseLevelTwoDropsTheExactCurve) {
    for (std::uint32_t level : {1u, 2u}) {
        SCOPED_TRACE(level);
        // The file is read again for each level, because level 2 takes the curve out of the item
        // and would leave nothing for a later pass.
        ModelFileReadResult read = ReadCorpusFile("asy_curves_exact.prc");
        ASSERT_EQ(read.result, 1);
        auto* item = static_cast<KvCurve*>(BodyItems(read).at(0));
        ASSERT_NE(item->GetCurve(), nullptr);
        RecordingTessellator fake;
        ScopedTessellator installed(&fake);
        KvProductTessellation request;
        request.GetSettings().releaseLevel = level;
        ASSERT_EQ(item->ComputeTessellation(0, &request), 0);
        // Compares two truths, so both directions are covered: level 1 must keep the curve and
        // level 2 must drop it. The item counts as not empty in either case.
        EXPECT_EQ(item->GetCurve() == nullptr, level == 2);
        EXPECT_FALSE(item->IsEmpty());
    }
}

TEST(BrepTessellationCorpusTest, OuterLoopsOfTheAnalyticFacesSpanTheirDomains) {
    const ModelFileReadResult read = ReadCorpusFile("prclib_analytic_surfaces.prc");
    ASSERT_EQ(read.result, 1) << read.printed;
    int faces = 0;
    for (KvRepresentationItem* item : BodyItems(read)) {
        if (!item->IsKindOf(KvBrepModel::kClassId))
            continue;
        auto* body = static_cast<KvBrepData*>(static_cast<KvBrepModel*>(item)->GetBody());
        for (std::uint32_t f = 0; f < body->GetFaceCount(); ++f) {
            KvFace& face = *body->GetFace(f, nullptr, nullptr);
            SCOPED_TRACE(face.GetSurface()->GetClassId());
            // The loop has to be built before the UV box is taken, since the comparison is between
            // that loop's extent and the domain of the surface.
            ASSERT_EQ(face.BuildOuterLoop(), 0);
            KvgBox2d domain;
            ASSERT_EQ(face.GetSurface()->GetDomain(domain), 0);
            KvgBox2d box;
            ASSERT_EQ(face.ComputeUVBox(body->GetTopoContext(), false, box), 0);
            // Relative to the size of the domain: a cone with u up to 2 pi and v up to 1.5 is
            // allowed about 8.8e-9.
            const double tolerance = 1e-9 * (1.0 + std::fabs(domain.uMax) + std::fabs(domain.vMax));
            EXPECT_NEAR(box.uMin, domain.uMin, tolerance);
            EXPECT_NEAR(box.vMin, domain.vMin, tolerance);
            EXPECT_NEAR(box.uMax, domain.uMax, tolerance);
            EXPECT_NEAR(box.vMax, domain.vMax, tolerance);
            if (face.GetSurface()->GetClassId() == KvgCone::kClassId) {
                // Both outputs start with values the checks below reject, so a call that returned
                // 0 without writing them would be noticed.
                bool swapped = true;
                double apex = 0.0;
                ASSERT_EQ(static_cast<const KvgCone*>(face.GetSurface())->GetApexParameter(swapped, apex), 0);
                EXPECT_FALSE(swapped);
                EXPECT_NEAR(box.vMax, apex, 1e-12) << "the apex at v max";
                EXPECT_NEAR(box.vMax, 1.5, 1e-12);
                EXPECT_NEAR(box.uMin, 0.0, 1e-12);
                EXPECT_NEAR(box.uMax, 2 * M_PI, 1e-12);
                EXPECT_NEAR(box.vMin, 0.0, 1e-12);
            }
            ++faces;
        }
    }
    // Items that are no B-rep models are skipped above, so this count makes sure that the loop
    // really checked faces.
    EXPECT_EQ(faces, 9);
}

// Through the default tessellator's wire sampler.
TEST(BrepTessellationCorpusTest, TheArcOfTheExactCurvesFileIsSampledOnItsCircle) {
    ModelFileReadResult read = ReadCorpusFile("asy_curves_exact.prc");
    ASSERT_EQ(read.result, 1) << read.printed;
    // No fake is installed in this test, so the curves reach the default tessellator and the
    // points come back through the callback.
    SetTessellationCallback(&RecordCallback);
    KvProductTessellation request;
    request.GetSettings().sendToCallback = 1;
    const KvgVector3d centre{67.41169313243094, 8.090471133527778, 20.31603003174034};
    const double radius = 51.35055379593657;
    int sampled = 0;
    int arcs = 0;
    for (KvRepresentationItem* item : BodyItems(read)) {
        auto* curveItem = static_cast<KvCurve*>(item);
        if (!curveItem->GetCurve() || curveItem->GetCurve()->GetClassId() == 14316)
            continue;
        g_callback = Callback();
        // A curve that fails or delivers nothing is passed over here, but it is then missing from
        // the count of four at the end.
        if (curveItem->ComputeTessellation(0, &request) != 0 || !g_callback.result)
            continue;
        ++sampled;
        const KvgArrayOfFloat& xyz =
            static_cast<KvWireframeTessData*>(g_callback.result.Get())->GetPoolOfPoints()->GetCoordinates();
        // At least three points are asked for, because two ends on the circle would not show that
        // the sampling follows the arc between them.
        bool onCircle = xyz.GetCount() >= 9;
        // Stops at the first point off the circle, and the bound i + 2 keeps the reads within
        // whole triples.
        for (std::uint32_t i = 0; onCircle && i + 2 < xyz.GetCount(); i += 3) {
            const KvgVector3d p{xyz[int(i)], xyz[int(i + 1)], xyz[int(i + 2)]};
            onCircle = std::fabs((p - centre).Length() - radius) < 2e-5; // float points about 100 from 0
        }
        arcs += onCircle ? 1 : 0;
    }
    SetTessellationCallback(nullptr);
    EXPECT_EQ(sampled, 4);
    // Just one of the four sampled curves may fit the circle; the others must have a point off it
    // or fewer than three points.
    EXPECT_EQ(arcs, 1);
}
