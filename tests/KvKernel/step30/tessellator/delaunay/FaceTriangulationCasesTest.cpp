#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTriangulatorBuffers.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayConstraints.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTessFields.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorInput.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"
#include "support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using UV = std::pair<double, double>;

KvHandleT<KvgPlane> XYPlane() {
    return KvHandleT<KvgPlane>(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
}

// A face whose loops are single stripes of the given samples (point = (u, v, 0)); offsets may be shared by
// giving the same index again.
struct Face {
    KvHandleT<KvNormalizedPoolOfPoints> pool{new KvNormalizedPoolOfPoints()};
    KvHandleT<KvSolidFaceTessData> face{new KvSolidFaceTessData(pool.Get(), 1, KvSolidFaceTessData::kNoOuterLoop, 0)};

    Face() { FaceTessFields::SetTolerances(*face, 1e-6, 1e-6); }

    KvStripe* AddLoop(const std::vector<UV>& points, std::uint8_t byte = 1) {
        KvHandleT<KvStripe> stripe(new KvStripe());
        for (const UV& p : points) {
            KvTessSample sample;
            sample.u = p.first;
            sample.v = p.second;
            sample.point = KvgVector3d{p.first, p.second, 0.0};
            (void)KvStripe::AddSample(sample, *stripe, *pool);
        }
        KvArrayOfStripes loop;
        loop.Append(stripe.Get());
        face->GetStripeArrayList().Append(loop);
        face->GetLoopBytes().Append(byte);
        return stripe.Get();
    }
};

std::vector<std::int32_t> Entries(const TriangulatorSerialList& list) {
    return std::vector<std::int32_t>(list.GetData(), list.GetData() + list.GetCount());
}

TEST(FaceTriangulationCasesTest, UVScalingTable) {
    const double r15 = std::pow(10.0, 1.5);
    struct Case {
        UV low, high;
        std::uint16_t u, v;
        double scaleU, scaleV;
    } cases[] = {
        {{0, 0}, {2, 2}, 1, 0xFFFF, 1.0, 1.0},
        {{0, 0}, {2, 2}, 0xFFFF, 1000, r15, 1.0 / r15},
        {{0, 0}, {0.25, 0.25}, 0, 0, 4.0, 4.0},
        {{0, 0}, {0.001, 0.001}, 0, 0, 999.0, 999.0},
        // A count of 0 beside one not given leaves the ratio at 1.
        {{0, 0}, {2, 2}, 0xFFFF, 0, 1.0, 1.0},
        {{0, 0}, {2, 2}, 0, 0xFFFF, 1.0, 1.0},
    };
    KvHandleT<KvgPlane> plane = XYPlane();
    for (const Case& c : cases) {
        Face f;
        f.AddLoop({c.low, {c.high.first, c.low.second}, c.high, {c.low.first, c.high.second}});
        ComputeUVScaling(*plane, *f.face, c.u, c.v);
        const TriangulatorState& s = GetTriangulatorState();
        EXPECT_NEAR(s.scaleU, c.scaleU, 1e-12 * c.scaleU) << c.u << " " << c.v << " " << c.high.first;
        EXPECT_NEAR(s.scaleV, c.scaleV, 1e-12 * c.scaleV) << c.u << " " << c.v << " " << c.high.first;
    }
}

TEST(FaceTriangulationCasesTest, StripeInputPoleRunsAndSharedVertices) {
    ScopedTriangulatorFace scope;
    TriangulatorState& s = GetTriangulatorState();
    s.scaleU = s.scaleV = 1.0;
    Face f;
    // The square's first corner is repeated 1e-7 away: it shares the first vertex.
    f.AddLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1e-7, 0}});
    // A pole: two samples of one pool point.
    KvStripe* pole = f.AddLoop({{0.25, 0.5}});
    pole->GetOffsets().Append(pole->GetOffsets()[0]);
    pole->GetUV().Append(KvUVPair{0.75f, 0.5f});
    // A loop of two different points is an ordinary group.
    f.AddLoop({{0.4, 0.2}, {0.6, 0.2}}, 0);
    TriangulatorSerialList vertices;
    TriangulatorSerialList segments;
    InsertStripeVertices(*f.face, true, vertices);
    CollectConstraintSegments(*f.face, segments);
    EXPECT_EQ(Entries(vertices), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 1, 1, -1, 1, 5, 6, 5}));
    EXPECT_EQ(segments.GetCount(), 10u);
    for (int k = 0; k < 10; ++k)
        EXPECT_EQ(segments[k], 7 + k);
    EXPECT_EQ(s.vertexCount, 16);
    // The shared vertex keeps the first sample's pool index; the pole run keeps the pole's.
    EXPECT_EQ(GetVertexBySerial(1)->pointIndex, 0);
    EXPECT_EQ(GetVertexBySerial(7)->pointIndex, static_cast<std::int32_t>(pole->GetOffsets()[0]));
    EXPECT_DOUBLE_EQ(GetVertexBySerial(8)->x, 0.3);
}

// Near-coincident samples around cell borders of any search structure: the answer is always the first vertex in
// pool order within 1e-6, as a plain scan finds it; on a torus domain the points crowd both sides of the seams and
// the differences across a period count.
TEST(FaceTriangulationCasesTest, VertexSearchAnswersTheFirstVertexWithinTolerance) {
    for (const bool torus : {false, true}) {
        SCOPED_TRACE(torus);
        ScopedTriangulatorFace scope;
        TriangulatorState& s = GetTriangulatorState();
        s.scaleU = 3.0;
        s.scaleV = 0.5;
        s.periodicU = s.periodicV = torus ? 1 : 0;
        s.periodU = torus ? 2.0 : 0.0;
        s.periodV = torus ? 1.0 : 0.0;
        std::mt19937_64 random(11);
        std::uniform_real_distribution<double> jitter(-1.2e-6, 1.2e-6);
        std::vector<UV> made;
        for (int i = 0; i < 3000; ++i) {
            double bu = (i % 7) * 1e-6 / 3.0;
            double bv = (i % 5) * 2e-6;
            if (torus) {
                bu = (i % 2 ? 2.0 - 1e-7 : 0.0) + (i % 3) * 4e-7;
                bv = i % 5 < 2 ? 1.0 - 2e-7 : 0.0;
            }
            const double u = bu + jitter(random) / 3.0;
            const double v = bv + jitter(random) * 2.0;
            ASSERT_TRUE(FindOrAddVertexAsTheScan(made, u, v)) << i;
        }
        EXPECT_GT(made.size(), 10u);
        s.periodicU = s.periodicV = 0;
        s.periodU = s.periodV = 0.0;
        s.scaleU = s.scaleV = 1.0;
    }
}

// A pool matching the support's vertices: point n at 3n with the vertex's (x, y, z).
struct SupportPool {
    KvHandleT<KvPoolOfPoints> pool{new KvPoolOfPoints()};
    DelaunayVertex* Add(double x, double y, double z = 0.0) {
        DelaunayVertex* v = AddTriangulatorVertex(x, y);
        v->point[2] = z;
        pool->GetCoordinates().Append(static_cast<float>(x));
        pool->GetCoordinates().Append(static_cast<float>(y));
        pool->GetCoordinates().Append(static_cast<float>(z));
        return v;
    }
};

int SubsegmentCount() {
    int n = 0;
    ResetPoolTraversal(GetTriangulatorState().subsegmentPool);
    while (NextLiveSubsegment())
        ++n;
    return n;
}

TEST(FaceTriangulationCasesTest, ConstraintThroughAVertexSnapsItOntoTheChord) {
    ScopedTriangulatorFace scope;
    SupportPool p;
    DelaunayVertex* a = p.Add(0, 0);
    DelaunayVertex* b = p.Add(2, 0);
    DelaunayVertex* middle = p.Add(1, 0, 0.5);
    p.Add(1, 1);
    p.Add(1, -1);
    ASSERT_EQ(BuildDelaunayTriangulation(), 0);
    InsertConstraint(a, b, *p.pool);
    EXPECT_EQ(SubsegmentCount(), 2);
    EXPECT_EQ(middle->point[2], 0.0);
    EXPECT_EQ(p.pool->GetCoordinates()[middle->pointIndex + 2], 0.0f);
    EXPECT_EQ(GetTriangulatorState().constraintConflict, 0);
}

TEST(FaceTriangulationCasesTest, CrossingConstraintsAddAnInterpolatedVertex) {
    ScopedTriangulatorFace scope;
    SupportPool p;
    DelaunayVertex* a = p.Add(0, 0, 0);
    DelaunayVertex* b = p.Add(2, 0, 2);
    DelaunayVertex* c = p.Add(1, -0.3);
    DelaunayVertex* d = p.Add(1, 0.3);
    p.Add(-1, 3);
    p.Add(3, -3);
    ASSERT_EQ(BuildDelaunayTriangulation(), 0);
    GetTriangulatorState().constraintConflict = 0;
    InsertConstraint(c, d, *p.pool);
    const std::uint32_t floats = p.pool->GetCoordinates().GetCount();
    InsertConstraint(a, b, *p.pool);
    EXPECT_EQ(GetTriangulatorState().constraintConflict, 1);
    ASSERT_EQ(p.pool->GetCoordinates().GetCount(), floats + 3);
    // The crossing lies on c-d at (1, 0); its 3D point is interpolated along the crossed subsegment.
    ResetPoolTraversal(GetTriangulatorState().vertexPool);
    DelaunayVertex* made = nullptr;
    while (DelaunayVertex* v = NextLiveVertex())
        if (v->pointIndex == static_cast<std::int32_t>(floats))
            made = v;
    ASSERT_NE(made, nullptr);
    EXPECT_NEAR(made->x, 1.0, 1e-12);
    EXPECT_NEAR(made->y, 0.0, 1e-12);
    EXPECT_NEAR(made->point[1], 0.0, 1e-12);
    EXPECT_EQ(SubsegmentCount(), 4);
}

TEST(FaceTriangulationCasesTest, AlternationAroundAVertexOfFourConstraints) {
    struct Case {
        int markers[4];
        int conflict;
    } cases[] = {{{2, 1, 2, 1}, 0}, {{2, 2, 1, 1}, 1}};
    for (const Case& c : cases) {
        ScopedTriangulatorFace scope;
        SupportPool p;
        DelaunayVertex* centre = p.Add(0, 0);
        DelaunayVertex* ends[4] = {p.Add(1, 0), p.Add(0, 1), p.Add(-1, 0), p.Add(0, -1)};
        ASSERT_EQ(BuildDelaunayTriangulation(), 0);
        for (DelaunayVertex* e : ends)
            InsertConstraint(centre, e, *p.pool);
        // The markers in counterclockwise order of the far ends.
        ResetPoolTraversal(GetTriangulatorState().subsegmentPool);
        while (DelaunaySubsegment* s = NextLiveSubsegment())
            for (int k = 0; k < 4; ++k)
                if (VertexOfWord(s->endpoints[0]) == ends[k] || VertexOfWord(s->endpoints[1]) == ends[k])
                    s->marker = c.markers[k];
        GetTriangulatorState().constraintConflict = 0;
        CheckConstraintVertices();
        EXPECT_EQ(GetTriangulatorState().constraintConflict, c.conflict) << c.markers[1];
    }
}

// A square with a hole and an interior grid: enough work for several blocks of every kind.
void FillFace(Face& f) {
    f.AddLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    f.AddLoop({{0.3, 0.3}, {0.3, 0.6}, {0.6, 0.6}, {0.6, 0.3}});
    FaceTessFields::SetLoopOrientationKnown(*f.face, 1);
}

TEST(FaceTriangulationCasesTest, EachAllocationFailureLeavesTheFaceEmptyAndTheNextOneWhole) {
    KvHandleT<KvgPlane> plane = XYPlane();
    {
        Face warm;
        FillFace(warm);
        ASSERT_EQ(TriangulateFace(*warm.face, *plane), 0);
    }
    const std::size_t good = [&] {
        Face f;
        FillFace(f);
        (void)TriangulateFace(*f.face, *plane);
        return static_cast<std::size_t>(f.face->GetTriangles().GetCount());
    }();
    ASSERT_GT(good, 0u);
    int failures = 0;
    for (int n = 0; n < 200; ++n) {
        ScopedReportCapture capture;
        std::int32_t result = 0;
        std::int64_t leaked = 0;
        std::uint32_t triangles = 0;
        // Each attempt sets the pools up, so that their allocations fail in turn too; the pools the face keeps for
        // the next one are freed before the bytes are counted.
        FreeTriangulatorPools();
        {
            KvgScopedAllocationCeiling ceiling(0);
            {
                Face f;
                FillFace(f);
                {
                    // The failure counts from the triangulation on: the face was built above.
                    KvgScopedAllocationFailure failAfter(n);
                    result = TriangulateFace(*f.face, *plane);
                }
                triangles = f.face->GetTriangles().GetCount();
            }
            FreeTriangulatorPools();
            leaked = GetAllocationsSinceCeiling();
        }
        if (result == 0 && ScopedReportCapture::Messages().empty()) {
            EXPECT_EQ(triangles, good);
            break;
        }
        ++failures;
        EXPECT_EQ(result, -1) << n;
        EXPECT_FALSE(ScopedReportCapture::Messages().empty()) << n;
        EXPECT_EQ(triangles, 0u) << n;
        EXPECT_EQ(leaked, 0) << "allocation " << n;
        Face next;
        FillFace(next);
        EXPECT_EQ(TriangulateFace(*next.face, *plane), 0);
        EXPECT_EQ(next.face->GetTriangles().GetCount(), good);
    }
    EXPECT_GT(failures, 3);
}

// A face triangulated in pools that a larger face has filled before gives the same triangles as in fresh ones:
// nothing is read that the face did not write.
TEST(FaceTriangulationCasesTest, PoolsKeptFromALargerFaceGiveTheSameTriangles) {
    KvHandleT<KvgPlane> plane = XYPlane();
    auto triangles = [&] {
        Face f;
        FillFace(f);
        EXPECT_EQ(TriangulateFace(*f.face, *plane), 0);
        const KvgArrayOfFaceTriangle& list = f.face->GetTriangles();
        std::vector<std::uint32_t> values;
        for (std::uint32_t i = 0; i < list.GetCount(); ++i)
            values.insert(values.end(), std::begin(list[static_cast<int>(i)].values),
                          std::end(list[static_cast<int>(i)].values));
        return values;
    };
    FreeTriangulatorPools();
    const std::vector<std::uint32_t> fresh = triangles();
    ASSERT_FALSE(fresh.empty());
    {
        // Many samples on a circle, with a hole: blocks beyond the first, stale triangles, subsegments and
        // vertices everywhere in them.
        Face large;
        std::vector<UV> outer, inner;
        for (int i = 0; i < 3000; ++i) {
            const double a = 6.283185307179586 * i / 3000;
            outer.push_back({0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)});
        }
        for (int i = 0; i < 40; ++i) {
            const double a = -6.283185307179586 * i / 40;
            inner.push_back({0.5 + 0.1 * std::cos(a), 0.5 + 0.1 * std::sin(a)});
        }
        large.AddLoop(outer);
        large.AddLoop(inner);
        FaceTessFields::SetLoopOrientationKnown(*large.face, 1);
        ASSERT_EQ(TriangulateFace(*large.face, *plane), 0);
        EXPECT_GT(large.face->GetTriangles().GetCount(), 2000u);
    }
    EXPECT_EQ(triangles(), fresh);
    EXPECT_EQ(triangles(), fresh);
}

TEST(FaceTriangulationCasesTest, KernelFailureInTheOutputIsTheFaceAloneAndLeavesNoStaleLists) {
    KvHandleT<KvgPlane> plane = XYPlane();
    ScopedReportCapture capture;
    // A plain pool has no normal array: the output's normals cannot be stored.
    KvHandleT<KvPoolOfPoints> plain(new KvPoolOfPoints());
    Face f;
    FillFace(f);
    f.face->SetPoolOfPoints(plain.Get());
    plain->GetCoordinates() = f.pool->GetCoordinates();
    EXPECT_EQ(TriangulateFace(*f.face, *plane), -1);
    EXPECT_EQ(f.face->GetTriangles().GetCount(), 0u);
    EXPECT_EQ(GetTriangulatorState().vertexList->GetCount(), 0u);
    Face next;
    FillFace(next);
    EXPECT_EQ(TriangulateFace(*next.face, *plane), 0);
    EXPECT_GT(next.face->GetTriangles().GetCount(), 0u);
}

TEST(FaceTriangulationCasesTest, FailureIsRetriedUnscaledOnlyWhenUOutscalesV) {
    KvHandleT<KvgPlane> plane = XYPlane();
    struct Case {
        double width, height;
        std::int32_t result;
        std::uint32_t triangles;
    } cases[] = {{1e-4, 1e4, 0, 2}, {1e4, 1e-4, -1, 0}};
    for (const Case& c : cases) {
        {
            // A face first, so that the lists kept between faces exist and the counts below are the face's own.
            Face warm;
            FillFace(warm);
            ASSERT_EQ(TriangulateFace(*warm.face, *plane), 0);
        }
        Face f;
        f.AddLoop({{0, 0}, {c.width, 0}, {c.width, c.height}, {0, c.height}});
        ScopedReportCapture capture;
        std::int32_t result = 0;
        // The face sets its pools up anew: their blocks and dummy records, the vertex block, then the build's
        // address array, which fails once.
        FreeTriangulatorPools();
        {
            KvgScopedAllocationFailure failAfter(5);
            result = TriangulateFace(*f.face, *plane);
        }
        EXPECT_EQ(ScopedReportCapture::Messages(), u"Problem in face triangulation\n") << c.width;
        EXPECT_EQ(result, c.result) << c.width;
        EXPECT_EQ(f.face->GetTriangles().GetCount(), c.triangles) << c.width;
    }
}

} // namespace
