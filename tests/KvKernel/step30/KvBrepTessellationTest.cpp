// The B-rep model's tessellation driver on bodies built in memory, with a fake face tessellator that makes one
// face tessellation per face and fails as many faces as a case asks.
#include "KvKernel/KvKGeom/KvgCompositeCurve.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgPolyLine.h"
#include "KvKernel/KvKGeom/KvgTransfoCurve.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/base/KvImportBudget.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/Kv3DWireTessData.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepBoundingBox.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvCurve.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPlane.h"
#include "KvKernel/step30/KvProductTessellation.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvStripe.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "support/CurveEndSamples.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <limits>
#include <string>
#include <vector>

namespace {

// One face tessellation per face, each a pool point at (i, 2i, 3i) and (i + 1, 2i, 3i) so that the union of their
// boxes is known; `failures` of them are left out (null entries at the end).
class FakeTessellator : public KvFaceTessellator {
public:
    std::uint32_t TessellateFaces(KvBrepData* body, KvGraphicParameters& parameters,
                                  KvHandleT<KvArrayOfTessData>& array) override {
        chordTolerances.push_back(parameters.chordTolerance);
        if (refuse)
            return kKvBodyRefused;
        if (outOfMemory)
            throw KvgMallocException();
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
        array->SetSharedPool(pool.Get());
        const std::uint32_t faces = entries ? entries : body->GetFaceCount();
        for (std::uint32_t i = 0; i < faces; ++i) {
            if (i + failures >= faces) {
                array->GetTessData().Append(KvHandle());
                continue;
            }
            const std::uint32_t first = pool->AddPoint(KvgVector3d{double(i), 2.0 * i, 3.0 * i});
            const std::uint32_t second = pool->AddPoint(KvgVector3d{i + 1.0, 2.0 * i, 3.0 * i});
            auto* face = new KvSolidFaceTessData(pool.Get(), 0, 0, 0);
            // One flat triangle, so that the face has a box.
            KvFaceTriangle& triangle = face->GetTriangles()[face->GetTriangles().AppendNew()];
            triangle.values[0] = first;
            triangle.values[2] = second;
            triangle.values[4] = first;
            if (i < loopPoints.size() && loopPoints[i] > 0) {
                // One loop of one stripe of that many samples, all at the face's first point.
                KvgArrayOfArrayOfStripes& loops = face->GetLoopStripeLists();
                loops.Resize(1);
                KvHandleT<KvStripe> stripe(new KvStripe());
                stripe->GetOffsets().Resize(loopPoints[i]);
                loops[0].Append(stripe.Get());
            }
            array->GetTessData().Append(KvHandle(face));
        }
        return failures;
    }
    std::int32_t TriangulateFace(KvTessData*, const KvgSurface*, std::uint32_t faceIndex) override {
        triangulated.push_back(faceIndex);
        return 0;
    }
    // The curve's two ends over the interval (its range when unset); records the class of the curve sampled.
    std::int32_t SampleWireCurve(const KvgCurve* curve, const KvgInterval* interval, KvGraphicParameters&,
                                 KvgArrayOfTessSample& samples) override {
        sampledClasses.push_back(curve->GetClassId());
        return SampleCurveEnds(*curve, interval, samples);
    }
    std::vector<std::uint32_t> sampledClasses;
    std::uint32_t entries = 0;
    std::uint32_t failures = 0;
    bool refuse = false;
    // Sampling that runs out of memory.
    bool outOfMemory = false;
    // The loop samples of face i (none when absent or 0).
    std::vector<std::uint32_t> loopPoints;
    std::vector<double> chordTolerances;
    std::vector<std::uint32_t> triangulated;
};

struct ScopedTessellator {
    explicit ScopedTessellator(KvFaceTessellator* t) { SetFaceTessellator(t); }
    ~ScopedTessellator() { SetFaceTessellator(nullptr); }
};

std::u16string g_warningFormat;
int g_warningValue = -1;
int g_warnings = 0;

int RecordWarning(const char16_t*, const char16_t* format, ...) {
    ++g_warnings;
    g_warningFormat = format;
    if (g_warningFormat.find(u"%d") != std::u16string::npos) {
        va_list args;
        va_start(args, format);
        g_warningValue = va_arg(args, int);
        va_end(args);
    }
    return 0;
}

// Records the parameters the callback received.
KvRepresentationItem* g_calledItem = nullptr;
std::uint32_t g_calledEntries = 0;
int RecordCallback(KvRepresentationItem* item, KvGraphicParameters* parameters) {
    g_calledItem = item;
    g_calledEntries = parameters->GetTessData()->GetTessData().GetCount();
    return 0;
}

// A model whose body holds `faces` faces in one shell of the given orientation, in a context of the given
// granularity and scale, with a stored kind-1 box from the origin to `corner` unless the corner is null.
struct TestModel {
    KvHandleT<KvTopoContext> context{new KvTopoContext()};
    KvHandleT<KvBrepData> body{new KvBrepData()};
    KvHandleT<KvBrepModel> model{new KvBrepModel()};
    KvHandleT<KvShell> shell{new KvShell()};

    TestModel(std::uint32_t faces, std::uint8_t orientation, double granularity, double scale,
              const KvgVector3d* corner) {
        const double values[4] = {granularity, 0.0, 100.0 * granularity, scale};
        context->SetValues(values);
        EXPECT_EQ(body->SetTopoContext(context.Get()), 0);
        KvHandleT<KvConnex> connex(new KvConnex());
        body->AddConnex(connex.Get());
        connex->AddShell(shell.Get());
        for (std::uint32_t f = 0; f < faces; ++f) {
            KvHandleT<KvFace> face(new KvFace());
            shell->AddFace(face.Get(), orientation);
        }
        if (corner) {
            KvBoundingBox box;
            box.min = {0, 0, 0};
            box.max = *corner;
            EXPECT_EQ(body->SetBoundingBox(KvBody::kBoxKind1, box), 0);
        }
        model->SetBody(body.Get());
    }
};

class BrepTessellationTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = GetReportTable();
        GetReportTable().printWarning = &RecordWarning;
        g_warnings = 0;
        g_warningValue = -1;
        g_warningFormat.clear();
    }
    void TearDown() override {
        GetReportTable() = saved;
        SetTessellationCallback(nullptr);
    }
    KvSessionCallbacks saved{};
};

} // namespace

TEST_F(BrepTessellationTest, TheChordToleranceComesFromTheBoxTheScaleAndTheGranularity) {
    struct Case {
        const char* what;
        bool box;
        double scale;
        double granularity;
        double tolerance; // what the face tessellator receives
        double derived;   // what the caller's parameters keep
    };
    // A model box of diagonal 3 ((1, 2, 2) after the context scale) at ratio 600.
    const Case cases[] = {
        {"box diagonal 3", true, 1.0, 0.0, 0.005, 0.005},
        {"context scale 10", true, 10.0, 0.0, 0.0005, 0.005},
        {"granularity above the tolerance: ten times it", true, 10.0, 0.001, 0.01, 0.005},
        {"granularity below the tolerance", true, 1.0, 0.001, 0.005, 0.005},
        {"empty box: 1 / 600", false, 1.0, 0.0, 1.0 / 600, 1.0 / 600},
        // The model box shrinks to a point; the working tolerance is not divided by the 0 (no NaN).
        {"a scale of 0", true, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTessellator fake;
        ScopedTessellator installed(&fake);
        const double unscale = c.scale != 0.0 ? 1.0 / c.scale : 1.0;
        const KvgVector3d corner{unscale, 2 * unscale, 2 * unscale};
        TestModel m(2, 1, c.granularity, c.scale, c.box ? &corner : nullptr);
        KvGraphicParameters parameters;
        ASSERT_EQ(m.model->TessellateInto(parameters), 0);
        ASSERT_EQ(fake.chordTolerances.size(), 1u);
        EXPECT_NEAR(fake.chordTolerances[0], c.tolerance, 1e-10) << "the stored box is floats";
        EXPECT_NEAR(parameters.chordTolerance, c.derived, 1e-10);
    }
    EXPECT_EQ(*GetTessellationGranularity(), 0.0) << "the last context's granularity stays process-wide";
}

TEST_F(BrepTessellationTest, FailedFacesAreReportedAndTheRunGoesOn) {
    struct Case {
        std::uint32_t failures;
        int warnings;
        const char16_t* format;
        int value;
        std::uint32_t counter;
    };
    const Case cases[] = {
        {0, 0, u"", -1, 0},
        {2, 1, u"Skip %d faces during tessellation\n", 2, 1},
        {3, 1, u"Tessellation failed\n", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failures);
        g_warnings = 0;
        g_warningValue = -1;
        g_warningFormat.clear();
        FakeTessellator fake;
        fake.entries = 10;
        fake.failures = c.failures;
        ScopedTessellator installed(&fake);
        const KvgVector3d corner{1, 2, 2};
        TestModel m(10, 1, 0.0, 1.0, &corner);
        KvGraphicParameters parameters;
        EXPECT_EQ(m.model->TessellateInto(parameters), 0);
        EXPECT_EQ(g_warnings, c.warnings);
        EXPECT_EQ(g_warningFormat, c.format);
        EXPECT_EQ(g_warningValue, c.value);
        EXPECT_EQ(parameters.resultCounter, c.counter);
        EXPECT_EQ(parameters.GetTessData()->GetTessData().GetCount(), 10u) << "the faces that came out are kept";
    }

    // The tessellator's refusal: -1, nothing printed.
    g_warnings = 0;
    FakeTessellator refusing;
    refusing.refuse = true;
    ScopedTessellator installed(&refusing);
    const KvgVector3d corner{1, 2, 2};
    TestModel m(2, 1, 0.0, 1.0, &corner);
    KvGraphicParameters parameters;
    EXPECT_EQ(m.model->TessellateInto(parameters), -1);
    EXPECT_EQ(g_warnings, 0);

    // No body: the derived tolerance's box fails first.
    KvHandleT<KvBrepModel> empty(new KvBrepModel());
    KvGraphicParameters fresh;
    EXPECT_EQ(empty->TessellateInto(fresh), 200);
}

TEST_F(BrepTessellationTest, DerivedRunsStoreTheFaceBoxesAndScaleTheResult) {
    FakeTessellator fake;
    ScopedTessellator installed(&fake);
    // No stored box and faces without surface: the body box is empty, the tolerance 1 / 600.
    TestModel m(3, 1, 0.0, 2.0, nullptr);
    KvGraphicParameters parameters;
    ASSERT_EQ(m.model->TessellateInto(parameters), 0);
    EXPECT_EQ(m.body->flags & (KvBody::kBoxKind1 | KvBody::kBoxKind2), KvBody::kBoxKind2);
    // Face boxes (0,0,0)-(3,4,6) before the scale, stored so; the parameters' box and the points scaled by 2.
    const float* stored = m.body->GetStoredBox();
    EXPECT_EQ(std::vector<float>(stored, stored + 6), (std::vector<float>{0, 0, 0, 3, 4, 6}));
    EXPECT_EQ(parameters.box.max.x, 6.0);
    EXPECT_EQ(parameters.box.max.z, 12.0);
    const KvTessData* first = parameters.GetTessData()->GetEntry(0);
    EXPECT_EQ(first->GetPoolOfPoints()->GetCoordinates()[3], 2.0f);
    EXPECT_GT(parameters.GetTessData()->GetBoundingSphere().radius, 0.0f);
}

TEST_F(BrepTessellationTest, FaceOrientationsAfterTheRun) {
    struct Case {
        const char* what;
        std::uint8_t orientation;
        std::uint8_t flag; // of every face tessellation afterwards
    };
    const Case cases[] = {
        {"known orientation 1: the flags stay as the tessellator made them", 1, 0},
        {"known orientation 0: the same", 0, 0},
        // A lone face of unknown orientation is given orientation 1 by OrientFaces.
        {"unknown: oriented, the flag follows", 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeTessellator fake;
        ScopedTessellator installed(&fake);
        const KvgVector3d corner{1, 2, 2};
        TestModel m(1, c.orientation, 0.0, 1.0, &corner);
        KvGraphicParameters parameters;
        ASSERT_EQ(m.model->TessellateInto(parameters), 0);
        const KvTessData* face = parameters.GetTessData()->GetEntry(0);
        ASSERT_TRUE(face && face->IsKindOf(KvSolidFaceTessData::kClassId));
        EXPECT_EQ(static_cast<const KvSolidFaceTessData*>(face)->GetFlag(), c.flag);
        if (c.orientation == 2) {
            EXPECT_EQ(m.shell->GetOrientation(0), 1);
        }
    }
}

TEST_F(BrepTessellationTest, ComputeTessellationTriangulatesAndCallsBack) {
    FakeTessellator fake;
    ScopedTessellator installed(&fake);
    SetTessellationCallback(&RecordCallback);
    const KvgVector3d corner{1, 2, 2};
    TestModel m(3, 1, 0.0, 1.0, &corner);
    fake.failures = 1;
    KvProductTessellation request;
    request.GetSettings().sendToCallback = 1;
    g_calledItem = nullptr;
    ASSERT_EQ(m.model->ComputeTessellation(0, &request), 0);
    EXPECT_EQ(fake.triangulated, (std::vector<std::uint32_t>{0, 1})) << "the null entry is passed over";
    EXPECT_EQ(g_calledItem, m.model.Get());
    EXPECT_EQ(g_calledEntries, 3u);
    EXPECT_EQ(m.model->GetTessellation(), nullptr) << "the stored tessellation is untouched";
    EXPECT_EQ(request.GetGraphicParameters().GetTessData()->GetTessData().GetCount(), 0u)
        << "the request's own array is not the working one";

    // Without the callback word nothing is called; with a stored tessellation an unforced call does nothing.
    g_calledItem = nullptr;
    request.GetSettings().sendToCallback = 0;
    ASSERT_EQ(m.model->ComputeTessellation(0, &request), 0);
    EXPECT_EQ(g_calledItem, nullptr);
    KvHandleT<Kv3DTessData> stored(new Kv3DTessData());
    ASSERT_EQ(m.model->SetTessellation(stored.Get()), 0);
    fake.chordTolerances.clear();
    EXPECT_EQ(m.model->ComputeTessellation(0, &request), 0);
    EXPECT_TRUE(fake.chordTolerances.empty());
    EXPECT_EQ(m.model->ComputeTessellation(1, &request), 0);
    EXPECT_EQ(fake.chordTolerances.size(), 1u) << "forced";
}

TEST_F(BrepTessellationTest, ModelsCollectThemselvesAndPlanesCloneEmpty) {
    const KvgVector3d corner{1, 2, 2};
    TestModel m(1, 1, 0.0, 1.0, &corner);
    KvgArrayOfPointer models;
    models.Append(nullptr);
    models.Append(nullptr);
    EXPECT_EQ(m.model->CollectBrepModels(models), 0);
    ASSERT_EQ(models.GetCount(), 1u);
    EXPECT_EQ(models[0], m.model.Get());

    // The body names the model that took it; a copy shares it, the owner still the source.
    EXPECT_EQ(m.body->GetOwner(), m.model.Get());
    {
        KvHandleT<KvRepresentationItem> copy(m.model->Clone());
        EXPECT_EQ(static_cast<KvBrepModel*>(copy.Get())->GetBody(), m.body.Get());
        EXPECT_EQ(m.body->GetOwner(), m.model.Get());
    }
    EXPECT_EQ(m.body->GetOwner(), m.model.Get());

    KvHandleT<KvPlane> plane(new KvPlane());
    plane->SetBody(m.body.Get());
    EXPECT_EQ(m.body->GetOwner(), plane.Get());
    KvHandleT<KvRepresentationItem> second(plane->CloneSecond());
    EXPECT_TRUE(second->IsEmpty());
    EXPECT_FALSE(plane->IsEmpty());
    plane = KvHandleT<KvPlane>();
    EXPECT_EQ(m.body->GetOwner(), nullptr) << "the plane went";

    // The model's box is the body's times the context scale.
    KvBoundingBox box;
    double scale = 2.0;
    EXPECT_EQ(m.model->SetScale(&scale), 0);
    EXPECT_EQ(m.model->GetBoundingBox(box, 0), 0);
    EXPECT_EQ(box.max.y, 4.0);
    KvHandleT<KvBrepModel> empty(new KvBrepModel());
    EXPECT_EQ(empty->GetBoundingBox(box, 0), 200);
    EXPECT_EQ(empty->SetScale(&scale), 200);
    EXPECT_EQ(empty->GetScale(), 1.0);
}

namespace {

KvgPolyLine* PolyLine(std::initializer_list<KvgVector3d> points) {
    auto* line = new KvgPolyLine();
    for (const KvgVector3d& p : points)
        line->points.Append(p);
    // Vertex i at parameter i, as the reader maps it.
    EXPECT_EQ(line->SetParam1d(KvgParam1d(KvgInterval(0, double(points.size() - 1)), 1.0, 0.0)), 0);
    return line;
}

// A curve item over the curve in a context of the given scale.
KvHandleT<KvCurve> CurveItem(KvgCurve* curve, double scale) {
    KvHandleT<KvgCurve> held(curve);
    KvHandleT<KvCurve> item(new KvCurve());
    EXPECT_EQ(item->SetCurve(held.Get()), 0);
    const double values[4] = {0.0, 0.0, 0.0, scale};
    item->GetWireBody()->GetTopoContext()->SetValues(values);
    return item;
}

std::vector<float> Points(const KvGraphicParameters& parameters) {
    const auto* wire = static_cast<const KvWireframeTessData*>(parameters.GetResult());
    const KvgArrayOfFloat& xyz = wire->GetPoolOfPoints()->GetCoordinates();
    return std::vector<float>(xyz.begin(), xyz.end());
}

std::vector<std::uint32_t> Starts(const KvGraphicParameters& parameters) {
    const auto* wire = static_cast<const KvWireframeTessData*>(parameters.GetResult());
    return std::vector<std::uint32_t>(wire->GetIndices().begin(), wire->GetIndices().end());
}

} // namespace

TEST_F(BrepTessellationTest, CurveItemsSampleTheirPiecesInSense) {
    auto* composite = new KvgCompositeCurve();
    KvgGeometryHandle first;
    first.object.Assign(PolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    KvgGeometryHandle second;
    second.object.Assign(PolyLine({{2, 1, 0}, {2, 2, 0}, {2, 3, 0}, {2, 4, 0}}));
    composite->segments.Append(first);
    composite->segments.Append(second);
    composite->senses.Append(1);
    composite->senses.Append(0);
    KvHandleT<KvCurve> item = CurveItem(composite, 1.0);
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.1;
    ASSERT_EQ(item->TessellateInto(parameters), 0);
    EXPECT_EQ(Points(parameters), (std::vector<float>{0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 4, 0, 2, 3, 0, 2, 2, 0, 2, 1, 0}))
        << "7 points, the second piece reversed";
    EXPECT_EQ(Starts(parameters), (std::vector<std::uint32_t>{0, 3}));

    // A placed composite: every piece's points in its frame.
    auto* placed = new KvgCompositeCurve();
    placed->segments.Append(first);
    placed->senses.Append(1);
    ASSERT_EQ(placed->SetTransform(KvgTransform(KvgVector3d{10, 0, 0}, KvgVector3d{0, 1, 0}, KvgVector3d{-1, 0, 0})),
              0);
    KvHandleT<KvCurve> placedItem = CurveItem(placed, 1.0);
    KvGraphicParameters placedParameters;
    placedParameters.chordTolerance = 0.1;
    ASSERT_EQ(placedItem->TessellateInto(placedParameters), 0);
    EXPECT_EQ(Points(placedParameters), (std::vector<float>{10, 0, 0, 10, 1, 0, 10, 2, 0}));

    // A placed composite's line piece goes to the sampler as a transformed copy carrying the placement.
    FakeTessellator fake;
    ScopedTessellator installed(&fake);
    auto* placedLine = new KvgCompositeCurve();
    KvgGeometryHandle line;
    line.object.Assign(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgInterval(0, 2), 3));
    placedLine->segments.Append(line);
    placedLine->senses.Append(1);
    ASSERT_EQ(
        placedLine->SetTransform(KvgTransform(KvgVector3d{10, 0, 0}, KvgVector3d{0, 1, 0}, KvgVector3d{-1, 0, 0})), 0);
    KvHandleT<KvCurve> placedLineItem = CurveItem(placedLine, 1.0);
    KvGraphicParameters lineParameters;
    lineParameters.chordTolerance = 0.1;
    ASSERT_EQ(placedLineItem->TessellateInto(lineParameters), 0);
    EXPECT_EQ(fake.sampledClasses, (std::vector<std::uint32_t>{KvgTransfoCurve::kClassId}));
    EXPECT_EQ(Points(lineParameters), (std::vector<float>{10, 0, 0, 10, 2, 0}));
    EXPECT_EQ(Starts(lineParameters), (std::vector<std::uint32_t>{0}));

    // A composite without pieces: 0 and no result.
    KvHandleT<KvCurve> emptyComposite = CurveItem(new KvgCompositeCurve(), 1.0);
    KvGraphicParameters none;
    none.chordTolerance = 0.1;
    EXPECT_EQ(emptyComposite->TessellateInto(none), 0);
    EXPECT_EQ(none.GetResult(), nullptr);
}

TEST_F(BrepTessellationTest, CurveItemsScaleThePointsAndTheDerivedTolerance) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        KvHandleT<KvCurve> item = CurveItem(PolyLine({{0, 0, 0}, {3, 4, 0}}), scale);
        KvGraphicParameters parameters;
        ASSERT_EQ(item->TessellateInto(parameters), 0);
        // The item's box is the polyline's times the scale; the tolerance is brought back to the context's units.
        EXPECT_DOUBLE_EQ(parameters.chordTolerance, 5.0 * scale / 600 / scale);
        EXPECT_EQ(Points(parameters), (std::vector<float>{0, 0, 0, float(3 * scale), float(4 * scale), 0}));
        EXPECT_TRUE(Starts(parameters).empty());
    }
    // No curve: -1 and no result.
    KvHandleT<KvCurve> empty(new KvCurve());
    KvGraphicParameters parameters;
    EXPECT_EQ(empty->TessellateInto(parameters), -1);
    EXPECT_EQ(parameters.GetResult(), nullptr);
}

TEST_F(BrepTessellationTest, CurveItemsWithAStoredTessellationAreSkippedUnforced) {
    SetTessellationCallback(&RecordCallback);
    KvHandleT<KvCurve> item = CurveItem(PolyLine({{0, 0, 0}, {1, 0, 0}}), 1.0);
    KvHandleT<Kv3DWireTessData> stored(new Kv3DWireTessData());
    ASSERT_EQ(item->SetTessellation(stored.Get()), 0);
    KvProductTessellation request;
    request.GetSettings().sendToCallback = 1;
    g_calledItem = nullptr;
    EXPECT_EQ(item->ComputeTessellation(0, &request), 0);
    EXPECT_EQ(g_calledItem, nullptr);
    EXPECT_EQ(item->ComputeTessellation(1, &request), 0);
    EXPECT_EQ(g_calledItem, item.Get());
}

namespace {

// A body of one face on the XY plane whose loop holds one coedge over the edge.
struct OneEdgeBody {
    KvHandleT<KvBrepData> body{new KvBrepData()};
    OneEdgeBody(KvEdge* edge, KvgCurve* uvCurve) {
        KvHandleT<KvConnex> connex(new KvConnex());
        KvHandleT<KvShell> shell(new KvShell());
        body->AddConnex(connex.Get());
        connex->AddShell(shell.Get());
        KvHandleT<KvgPlane> plane(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(plane.Get());
        shell->AddFace(face.Get(), 1);
        KvHandleT<KvLoop> loop(new KvLoop());
        face->AddLoop(loop.Get());
        KvHandleT<KvCoEdge> coedge(new KvCoEdge());
        KvHandleT<KvgCurve> uv(uvCurve);
        coedge->SetUVCurve(uv.Get());
        loop->AddCoEdge(coedge.Get());
        coedge->SetEdge(edge);
    }
};

} // namespace

TEST(BrepBoundingBoxTest, EdgesGiveTheBoxBeforeAnySurface) {
    KvHandleT<KvUniqueVertex> a(new KvUniqueVertex(KvgVector3d{0, 0, 0}, 0.0));
    KvHandleT<KvUniqueVertex> b(new KvUniqueVertex(KvgVector3d{1, 1, 1}, 0.0));
    KvHandleT<KvUniqueVertex> far1(new KvUniqueVertex(KvgVector3d{10, 0, 0}, 0.0));
    KvHandleT<KvUniqueVertex> far2(new KvUniqueVertex(KvgVector3d{11, 0, 0}, 0.0));
    auto uvLine = [] { return new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{4, 0, 0}, KvgInterval(0, 1), 2); };
    struct Case {
        const char* what;
        KvEdge* edge;
        KvgCurve* uvCurve;
        double minX, maxX;
    };
    KvHandleT<KvgLine> huge(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 1, 1}, KvgInterval(-1e9, 1e9), 3));
    KvHandleT<KvgLine> unit(new KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 1, 1}, KvgInterval(0, 1), 3));
    KvHandleT<KvEdge> hugeEdge(new KvEdge(a.Get(), b.Get(), huge.Get(), KvgInterval(), 0.0));
    KvHandleT<KvEdge> lineEdge(new KvEdge(a.Get(), b.Get(), unit.Get(), KvgInterval(), 0.0));
    KvHandleT<KvEdge> bare(new KvEdge());
    KvHandleT<KvEdge> ends(new KvEdge(far1.Get(), far2.Get(), nullptr, KvgInterval(), 0.0));
    const Case cases[] = {
        {"a curve box from 1e8 on: the vertices alone", hugeEdge.Get(), nullptr, 0, 1},
        {"a line edge: its box", lineEdge.Get(), nullptr, 0, 1},
        // The (u,v) line runs u = 0 to 4, sampled at fifths: 0 to 0.6 of it (u = 0, 0.8, 1.6, 2.4), or 0.2 and 0.4
        // (u = 0.8, 1.6) when both vertices are in the box.
        {"no curve, no vertices: the first four fifths", bare.Get(), uvLine(), 0, 2.4},
        {"no curve, both vertices: the second and third fifths and the vertices", ends.Get(), uvLine(), 0.8, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OneEdgeBody body(c.edge, c.uvCurve);
        KvBoundingBox box;
        ASSERT_EQ(ComputeBrepBoundingBox(*body.body, box, 1), 0);
        EXPECT_DOUBLE_EQ(box.min.x, c.minX);
        EXPECT_DOUBLE_EQ(box.max.x, c.maxX);
    }
    EXPECT_TRUE(CompareSurfacePriority(15002, 1)) << "a B-spline face keeps an edge against a plane";
    EXPECT_FALSE(CompareSurfacePriority(15034, 15037)) << "an offset face takes it from a cylinder";
    EXPECT_TRUE(CompareSurfacePriority(15034, 15033)) << "ties keep the first";
}

// Within an import's budget: a face whose samples would pass it is left out before it is triangulated, a body that
// cannot start is left out before it is sampled, a body whose sampling runs out of memory is left out; each with a
// warning, the rest of the body going on, the callback called only with something to hand over.
TEST_F(BrepTessellationTest, FacesAndBodiesBeyondTheImportBudgetAreLeftOut) {
    struct Case {
        const char* what;
        std::uint64_t room;                 // of the ceiling, once its reserve is kept back
        std::vector<std::uint32_t> samples; // per face
        bool outOfMemory;
        std::vector<std::uint32_t> triangulated;
        std::uint32_t skippedFaces, skippedBodies;
        const char16_t* warning; // the start of the last one
        bool calledBack;
    };
    const std::uint64_t ceiling = std::uint64_t(64) << 20;
    const Case cases[] = {
        {"room for everything", 32 << 20, {10, 20000, 10}, false, {0, 1, 2}, 0, 0, u"", true},
        // 20,000 samples come to about 9 MB.
        {"the large face left out",
         3 << 20,
         {10, 20000, 10},
         false,
         {0, 2},
         1,
         0,
         u"Not enough memory within the import's ceiling: face %u of",
         true},
        {"every face left out: nothing handed over",
         3 << 20,
         {20000, 20000, 20000},
         false,
         {},
         3,
         0,
         u"Not enough memory within the import's ceiling: face %u of",
         false},
        {"the body cannot start",
         512 << 10,
         {10, 10, 10},
         false,
         {},
         0,
         1,
         u"Not enough memory within the import's ceiling: the body of",
         false},
        {"the sampling runs out of memory",
         32 << 20,
         {10, 10, 10},
         true,
         {},
         0,
         1,
         u"Not enough memory within the import's ceiling: the body of",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_warnings = 0;
        g_warningFormat.clear();
        FakeTessellator fake;
        fake.loopPoints = c.samples;
        fake.outOfMemory = c.outOfMemory;
        ScopedTessellator installed(&fake);
        SetTessellationCallback(&RecordCallback);
        const KvgVector3d corner{1, 2, 2};
        TestModel m(3, 1, 0.0, 1.0, &corner);
        KvProductTessellation request;
        request.GetSettings().sendToCallback = 1;
        g_calledItem = nullptr;

        KvImportBudget budget(ceiling);
        KvScopedImportBudget scoped(budget);
        budget.AddHostBytes(ceiling - budget.GetSceneReserve() - c.room);
        EXPECT_EQ(m.model->ComputeTessellation(0, &request), 0);
        EXPECT_EQ(fake.triangulated, c.triangulated);
        EXPECT_EQ(budget.GetSkippedFaces(), c.skippedFaces);
        EXPECT_EQ(budget.GetSkippedBodies(), c.skippedBodies);
        EXPECT_EQ(g_warnings, int(c.skippedFaces + c.skippedBodies));
        EXPECT_EQ(g_warningFormat.substr(0, std::u16string(c.warning).size()), c.warning);
        EXPECT_EQ(g_calledItem != nullptr, c.calledBack);
        if (c.calledBack) {
            EXPECT_EQ(g_calledEntries, 3u) << "a face left out keeps its place, empty";
        }
    }
}

// A context's granularity or smallest face thickness that is negative or not finite gives way to the context's
// default before the body is tessellated, one warning each, once: the context keeps the replacement.
TEST_F(BrepTessellationTest, UnusableContextTolerancesGiveWayToTheDefaults) {
    const double cases[] = {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()};
    for (const double granularity : cases) {
        SCOPED_TRACE(granularity);
        g_warnings = 0;
        FakeTessellator fake;
        ScopedTessellator installed(&fake);
        const KvgVector3d corner{1, 2, 2};
        // The thickness is 100 times the granularity.
        TestModel m(2, 1, granularity, 1.0, &corner);
        KvGraphicParameters parameters;
        ASSERT_EQ(m.model->TessellateInto(parameters), 0);
        EXPECT_EQ(g_warnings, 2);
        EXPECT_EQ(m.context->GetGranularity(), 0.001);
        EXPECT_EQ(m.context->GetSmallestFaceThickness(), 0.1);
        EXPECT_EQ(m.context->GetTolerance(), 0.0) << "0 stays";
        EXPECT_EQ(*GetTessellationGranularity(), 0.001);
        EXPECT_NEAR(fake.chordTolerances.at(0), 0.005, 1e-10);
        KvGraphicParameters again;
        ASSERT_EQ(m.model->TessellateInto(again), 0);
        EXPECT_EQ(g_warnings, 2) << "reported once";
    }
}
