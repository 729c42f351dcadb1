// What a face of damaged values costs the triangulator and what reaches its output: the vertex search's work at
// any (u,v) scale, samples and points that are not finite numbers, and the budget asked before each face.
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationBudget.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayConstraints.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTessFields.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorInput.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"
#include "support/ReportCapture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

KvHandleT<KvgPlane> XYPlane() {
    return KvHandleT<KvgPlane>(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
}

// A plane whose normal is not a number anywhere.
class NaNNormalPlane : public KvgPlane {
public:
    NaNNormalPlane() : KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}) {}
    KvStatus EvaluateNormal(const KvgVector2d&, double, bool, KvgVector3d& normal) const override {
        normal = KvgVector3d{kNaN, 0, 0};
        return kKvOk;
    }
};

// A square face of side n steps from (u0, v0): its boundary as one loop stripe, its inner grid points as interior
// line points; sample (u, v) has the 3D point (u, v, 0) unless a point is given for it.
struct GridFace {
    KvHandleT<KvNormalizedPoolOfPoints> pool{new KvNormalizedPoolOfPoints()};
    KvHandleT<KvSolidFaceTessData> face{new KvSolidFaceTessData(pool.Get(), 1, KvSolidFaceTessData::kNoOuterLoop, 0)};
    std::uint64_t points = 0;

    GridFace(double u0, double v0, double step, int n, const KvgVector3d* firstCorner = nullptr) {
        FaceTessFields::SetTolerances(*face, 1e-6, 1e-6);
        KvHandleT<KvStripe> boundary(new KvStripe());
        auto add = [&](KvStripe& stripe, int i, int j) {
            KvTessSample sample;
            sample.u = u0 + i * step;
            sample.v = v0 + j * step;
            sample.point = KvgVector3d{double(i), double(j), 0.0};
            if (firstCorner && i == 0 && j == 0)
                sample.point = *firstCorner;
            (void)KvStripe::AddSample(sample, stripe, *pool);
            ++points;
        };
        for (int i = 0; i < n; ++i)
            add(*boundary, i, 0);
        for (int j = 0; j < n; ++j)
            add(*boundary, n, j);
        for (int i = n; i > 0; --i)
            add(*boundary, i, n);
        for (int j = n; j > 0; --j)
            add(*boundary, 0, j);
        KvArrayOfStripes loop;
        loop.Append(boundary.Get());
        face->GetStripeArrayList().Append(loop);
        face->GetLoopBytes().Append(1);
        FaceTessFields::SetLoopOrientationKnown(*face, 1);
        for (int i = 1; i < n; ++i) {
            KvHandleT<KvStripe> line(new KvStripe());
            for (int j = 1; j < n; ++j)
                add(*line, i, j);
            KvArrayOfStripes lines;
            lines.Append(line.Get());
            face->GetStripeList(3).Append(lines);
        }
    }

    // The stripe sample of boundary point k has (u, v).
    void SetBoundaryUV(int k, float u, float v) {
        KvUVPair& uv = face->GetStripeArrayList()[0].GetStripe(0)->GetUV()[k];
        uv.u = u;
        uv.v = v;
    }

    bool AllOutputFinite() const {
        const KvgArrayOfFloat& xyz = pool->GetCoordinates();
        const KvgArrayOfFloat& normals = pool->GetNormals();
        for (const KvFaceTriangle& t : face->GetTriangles())
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c)
                    if (!std::isfinite(xyz[int(t.values[2 * k] + c)]) ||
                        !std::isfinite(normals[int(t.values[2 * k + 1] + c)]))
                        return false;
        return true;
    }
};

bool Contains(const std::u16string& text, const char16_t* part) {
    return text.find(part) != std::u16string::npos;
}

} // namespace

// The scan that the grid stood in for took every earlier vertex for each new one once a scaled coordinate passed
// 1e9; the search now compares a few vertices per point at any scale and finds the same vertices.
TEST(FaceTriangulationBoundsTest, VertexSearchWorkStaysLinearAtAnyScale) {
    KvHandleT<KvgPlane> plane = XYPlane();
    constexpr int kSide = 40;
    std::uint64_t saneComparisons = 0;
    std::uint32_t saneTriangles = 0;
    struct Case {
        double origin;
        double step;
    } cases[] = {{0.0, 4096.0}, {1e10, 4096.0}, {-3e12, 1048576.0}, {1e15, 268435456.0}, {1e30, 1e26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        GridFace f(c.origin, c.origin, c.step, kSide);
        ASSERT_EQ(TriangulateFace(*f.face, *plane), 0);
        const std::uint64_t comparisons = GetVertexLookupComparisons();
        const std::uint32_t triangles = f.face->GetTriangles().GetCount();
        EXPECT_LT(comparisons, 4 * f.points);
        if (c.origin == 0.0) {
            saneComparisons = comparisons;
            saneTriangles = triangles;
            EXPECT_EQ(triangles, 2u * kSide * kSide);
        } else {
            EXPECT_EQ(triangles, saneTriangles);
            EXPECT_LE(comparisons, 2 * saneComparisons + f.points);
        }
    }
}

// A sample whose (u,v) is not a number, or infinite, fails the face with the triangulator's message: no vertex is
// made of it and nothing is written.
TEST(FaceTriangulationBoundsTest, SamplesThatAreNotFiniteFailTheFace) {
    KvHandleT<KvgPlane> plane = XYPlane();
    const float values[] = {float(kNaN), float(kInf), -float(kInf)};
    for (const float bad : values) {
        for (const bool inU : {true, false}) {
            SCOPED_TRACE(testing::Message() << bad << (inU ? " u" : " v"));
            ScopedReportCapture reports;
            GridFace f(0.0, 0.0, 1.0, 4);
            f.SetBoundaryUV(5, inU ? bad : 4.0f, inU ? 1.0f : bad);
            EXPECT_EQ(TriangulateFace(*f.face, *plane), -1);
            EXPECT_EQ(f.face->GetTriangles().GetCount(), 0u);
            EXPECT_TRUE(Contains(ScopedReportCapture::Messages(), u"Problem in face triangulation"))
                << std::string(ScopedReportCapture::Messages().begin(), ScopedReportCapture::Messages().end());
        }
    }
    // The next face is whole.
    GridFace good(0.0, 0.0, 1.0, 4);
    EXPECT_EQ(TriangulateFace(*good.face, *plane), 0);
    EXPECT_EQ(good.face->GetTriangles().GetCount(), 32u);
}

// Triangles that use a point or a normal that is not finite are left out, with one warning counting them; a face
// left with none fails.
TEST(FaceTriangulationBoundsTest, TrianglesWithPointsOrNormalsThatAreNotFiniteAreLeftOut) {
    KvHandleT<KvgPlane> plane = XYPlane();
    KvHandleT<KvgSurface> nanNormals(new NaNNormalPlane());
    const KvgVector3d infinite{kInf, 0, 0};
    const KvgVector3d notANumber{kNaN, kInf, kInf};
    struct Case {
        const KvgVector3d* corner;
        const KvgSurface* surface;
        std::int32_t result;
        bool fewer;
        bool none;
    } cases[] = {
        {nullptr, plane.Get(), 0, false, false},
        {&infinite, plane.Get(), 0, true, false},
        {&notANumber, plane.Get(), 0, true, false},
        {nullptr, nanNormals.Get(), -1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.corner ? c.corner->x : 0.0) << " " << c.surface->GetClassId());
        ScopedReportCapture reports;
        GridFace f(0.0, 0.0, 1.0, 4, c.corner);
        EXPECT_EQ(TriangulateFace(*f.face, *c.surface), c.result);
        const std::uint32_t triangles = f.face->GetTriangles().GetCount();
        EXPECT_EQ(triangles < 32u, c.fewer);
        EXPECT_EQ(triangles == 0u, c.none);
        // Only the triangles at the damaged corner go.
        if (!c.none) {
            EXPECT_GE(triangles, 28u);
        }
        EXPECT_TRUE(f.AllOutputFinite());
        EXPECT_EQ(Contains(ScopedReportCapture::Warnings(), u"not finite numbers"), c.fewer)
            << std::string(ScopedReportCapture::Warnings().begin(), ScopedReportCapture::Warnings().end());
    }
}

namespace {

// Allows faces of at most a given number of points and notes what it was asked.
class PointBudget : public KvTessellationBudget {
public:
    explicit PointBudget(std::uint64_t most) : m_most(most) {}
    bool AllowFace(std::uint64_t points, std::uint64_t triangles) override {
        asked.push_back({points, triangles});
        return points <= m_most;
    }
    std::vector<std::pair<std::uint64_t, std::uint64_t>> asked;

private:
    std::uint64_t m_most;
};

} // namespace

// The budget hears each face's point count and the triangles it may give before any work; a face it refuses keeps
// no triangles and the log says why, the next face that fits is triangulated.
TEST(FaceTriangulationBoundsTest, TheBudgetIsAskedBeforeEachFace) {
    KvHandleT<KvgPlane> plane = XYPlane();
    PointBudget budget(100);
    KvFaceTessellator& tessellator = GetFaceTessellator();
    ASSERT_EQ(tessellator.GetBudget(), nullptr);
    tessellator.SetBudget(&budget);
    ScopedReportCapture reports;
    GridFace large(0.0, 0.0, 1.0, 12);
    GridFace small(0.0, 0.0, 1.0, 4);
    EXPECT_EQ(tessellator.TriangulateFace(large.face.Get(), plane.Get(), 0), -1);
    EXPECT_EQ(large.face->GetTriangles().GetCount(), 0u);
    EXPECT_TRUE(Contains(ScopedReportCapture::Warnings(), u"A face of 169 sampled points is left without triangles"))
        << std::string(ScopedReportCapture::Warnings().begin(), ScopedReportCapture::Warnings().end());
    EXPECT_EQ(tessellator.TriangulateFace(small.face.Get(), plane.Get(), 1), 0);
    EXPECT_EQ(small.face->GetTriangles().GetCount(), 32u);
    tessellator.SetBudget(nullptr);
    ASSERT_EQ(budget.asked.size(), 2u);
    EXPECT_EQ(budget.asked[0], (std::pair<std::uint64_t, std::uint64_t>{169, 338}));
    EXPECT_EQ(budget.asked[1], (std::pair<std::uint64_t, std::uint64_t>{25, 50}));
    // Without a budget the large face is triangulated.
    EXPECT_EQ(tessellator.TriangulateFace(large.face.Get(), plane.Get(), 0), 0);
    EXPECT_EQ(large.face->GetTriangles().GetCount(), 288u);
}

// At a scale where one unit in the last place passes the match distance, the search still answers as a scan of
// every earlier vertex does: the same points, their translates by a period and the rounding of the differences.
TEST(FaceTriangulationBoundsTest, VertexSearchAtLargeScaleAnswersAsTheScan) {
    for (const double period : {0.0, 1099511627776.0, 3e14 + 0.25}) {
        SCOPED_TRACE(period);
        ScopedTriangulatorFace scope;
        TriangulatorState& s = GetTriangulatorState();
        s.scaleU = s.scaleV = 1.0;
        s.periodicU = s.periodicV = period != 0.0 ? 1 : 0;
        s.periodU = s.periodV = period;
        // Values that meet again exactly, across a period, one unit in the last place apart, and near 0.
        std::vector<double> values = {0.0, 1e-7, 3e-7, 1e12, std::nextafter(1e12, 2e12), -1e12, 7e13};
        if (period != 0.0)
            for (double v : {0.0, 1e-7, 1e12, -1e12})
                values.push_back(v + period);
        else
            for (double v : {1e300, std::nextafter(1e300, 0.0), -1e300, DBL_MAX, -DBL_MAX})
                values.push_back(v);
        std::mt19937 random(5);
        std::vector<std::pair<double, double>> made;
        for (int i = 0; i < 2000; ++i) {
            const double u = values[random() % values.size()];
            const double v = values[random() % values.size()];
            ASSERT_TRUE(FindOrAddVertexAsTheScan(made, u, v)) << i;
        }
        EXPECT_GT(made.size(), 20u);
        s.periodicU = s.periodicV = 0;
        s.periodU = s.periodV = 0.0;
    }
}

// A missing constraint is recovered by flips while the face's recovery work lasts; once it is used up the
// constraint is still inserted, split where it crosses.
TEST(FaceTriangulationBoundsTest, FlipRecoveryStopsWhenTheFaceHasWalkedItsShare) {
    for (const bool usedUp : {false, true}) {
        SCOPED_TRACE(usedUp);
        ScopedTriangulatorFace scope;
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
        std::vector<DelaunayVertex*> v;
        for (const auto& [x, y] :
             std::vector<std::pair<double, double>>{{0, 0}, {2, 0}, {1, -0.3}, {1, 0.3}, {-1, 3}, {3, -3}}) {
            v.push_back(AddTriangulatorVertex(x, y));
            for (double c : {x, y, 0.0})
                pool->GetCoordinates().Append(static_cast<float>(c));
        }
        ASSERT_EQ(BuildDelaunayTriangulation(), 0);
        TriangulatorState& s = GetTriangulatorState();
        if (usedUp)
            s.recoveryWork = std::uint64_t(1) << 40;
        const std::int32_t before = s.vertexCount;
        InsertConstraint(v[0], v[1], *pool);
        // Split, the constraint gains a vertex where it crosses c-d; flipped, it keeps its two ends.
        EXPECT_EQ(s.vertexCount - before, usedUp ? 1 : 0);
    }
}
