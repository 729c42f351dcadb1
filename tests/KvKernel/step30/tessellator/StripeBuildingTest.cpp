#include "KvKernel/step30/tessellator/StripeBuilding.h"

#include "CorpusBodies.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/KvgListOfIntersect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

const float kPiF = 3.14159265f;
const float kTwoPiF = 6.28318531f;

// The process-wide tessellation box for one test.
struct TessellationBoxScope {
    explicit TessellationBoxScope(const KvBoundingBox& box) : saved(*GetTessellationBoundingBox()) {
        *GetTessellationBoundingBox() = box;
    }
    ~TessellationBoxScope() { *GetTessellationBoundingBox() = saved; }
    KvBoundingBox saved;
};

KvBoundingBox Box(const KvgVector3d& lo, const KvgVector3d& hi) {
    KvBoundingBox box;
    box.min = lo;
    box.max = hi;
    return box;
}

KvGraphicParameters Parameters() {
    KvGraphicParameters p;
    p.chordTolerance = 0.005;
    p.angleDegrees = 40.0;
    return p;
}

// The unit sphere of asy_sphere_analytic.prc: u over [0, 2 pi], v over [-pi/2, pi/2].
KvgSphere* UnitSphere() {
    return new KvgSphere(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
}

KvgVector3d PoolPoint(const KvPoolOfPoints& pool, std::uint32_t index) {
    const KvgArrayOfFloat& c = pool.GetCoordinates();
    return KvgVector3d{c[int(index)], c[int(index) + 1], c[int(index) + 2]};
}

KvStripe* MakeStripe(const std::vector<KvUVPair>& uv, const std::vector<std::uint32_t>& offsets) {
    KvStripe* s = new KvStripe();
    for (std::size_t i = 0; i < uv.size(); ++i) {
        s->GetUV().Append(uv[i]);
        s->GetOffsets().Append(offsets[i]);
    }
    return s;
}

// A surface whose every evaluation fails.
class FailingSurface : public KvgSurface {
public:
    KvStatus EvaluateDerivatives(const KvgVector2d&, int, double, bool, KvgVector3d*, bool, bool) const override {
        return kKvException;
    }
    KvStatus Evaluate(const KvgVector2d&, KvgVector3d&) const override { return kKvException; }
    KvStatus GetDomain(KvgBox2d& domain) const override {
        domain = KvgBox2d(0, 0, 1, 1);
        return kKvOk;
    }
};

// What the calls of one stripe share: the surface, the parameters, the pool, the used indices, the last index.
struct StripeOnSphere {
    KvHandleT<KvgSphere> sphere{UnitSphere()};
    KvGraphicParameters parameters = Parameters();
    KvPoolOfPoints pool;
    KvgArrayOfUInt used;
    KvStripe stripe;
    std::uint32_t last = 0xFFFFFFFFu;
};

} // namespace

namespace {

// Four calls around a sphere's domain with one used-index list and one last index.
void RoundTheSphereDomain(const KvgSurface& sphere) {
    KvgBox2d d;
    ASSERT_EQ(sphere.GetDomain(d), kKvOk);
    ASSERT_NEAR(d.vMax - d.vMin, kPiF, 1e-6);
    const KvGraphicParameters parameters = Parameters();
    KvPoolOfPoints pool;
    KvgArrayOfUInt used;
    KvStripe stripe;
    std::uint32_t last = 0xFFFFFFFFu;
    const float u0 = float(d.uMin), u1 = float(d.uMax), v0 = float(d.vMin), v1 = float(d.vMax);
    const KvUVPair corners[] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    std::vector<std::uint32_t> ends;
    for (int side = 0; side < 4; ++side) {
        ASSERT_EQ(AppendSurfaceSegmentToStripe(sphere, corners[side], corners[(side + 1) % 4], parameters, used, stripe,
                                               pool, last),
                  0)
            << side;
        ends.push_back(stripe.GetPointCount());
        EXPECT_EQ(last, stripe.GetOffsets()[int(stripe.GetPointCount() - 1)]);
    }
    const KvgArrayOfUInt& offsets = stripe.GetOffsets();
    const KvgArrayOfUVPair& uv = stripe.GetUV();
    // Each pole row is one pool point at several (u,v).
    for (auto [from, to] : {std::pair<std::uint32_t, std::uint32_t>{0, ends[0]}, {ends[1], ends[2]}}) {
        ASSERT_GT(to - from, 2u);
        std::set<float> us;
        for (std::uint32_t i = from; i < to; ++i) {
            EXPECT_EQ(offsets[int(i)], offsets[int(from)]) << i;
            us.insert(uv[int(i)].u);
        }
        EXPECT_EQ(us.size(), to - from);
    }
    EXPECT_NE(offsets[0], offsets[int(ends[1])]);
    // Each side starts on the index where the previous one ended; the round closes on the very first point.
    for (int side = 1; side < 4; ++side)
        EXPECT_EQ(offsets[int(ends[side - 1])], offsets[int(ends[side - 1] - 1)]);
    EXPECT_EQ(offsets[int(ends[3] - 1)], offsets[0]);
    // The meridian at the lower u bound reuses the points of the one at the upper bound where they coincide, and
    // every point is the surface at its (u,v).
    const std::set<std::uint32_t> right(offsets.begin() + ends[0], offsets.begin() + ends[1]);
    const std::set<std::uint32_t> left(offsets.begin() + ends[2], offsets.begin() + ends[3]);
    EXPECT_EQ(left, right);
    std::set<std::uint32_t> distinct(offsets.begin(), offsets.end());
    EXPECT_EQ(distinct.size() * 3, pool.GetCoordinates().GetCount());
    EXPECT_EQ(used.GetCount(), distinct.size());
    for (std::uint32_t i = 0; i < stripe.GetPointCount(); ++i) {
        KvgVector3d p;
        ASSERT_EQ(sphere.Evaluate(KvgVector2d{uv[int(i)].u, uv[int(i)].v}, p), kKvOk);
        EXPECT_LT((PoolPoint(pool, offsets[int(i)]) - p).Length(), 1e-6) << i;
    }
}

} // namespace

// The kernel's unit sphere and the whole spheres of asy_sphere_analytic.prc as the reader builds them.
TEST(StripeBuilding, SphereDomainRoundSharesPolesAndCloses) {
    TessellationBoxScope box(Box({-1, -1, -1}, {1, 1, 1}));
    {
        SCOPED_TRACE("kernel sphere");
        const KvHandleT<KvgSphere> sphere(UnitSphere());
        RoundTheSphereDomain(*sphere);
    }
    CorpusBodies read = ReadBodies("asy_sphere_analytic.prc");
    int whole = 0;
    for (KvBody* body : read.bodies) {
        if (!body->IsKindOf(KvBrepData::kClassId))
            continue;
        auto& brep = static_cast<KvBrepData&>(*body);
        for (std::uint32_t g = 0; g < brep.GetFaceCount(); ++g) {
            const KvgSurface* surface = brep.GetFace(g, nullptr, nullptr)->GetSurface();
            KvgBox2d d;
            if (!surface->IsKindOf(KvgSphere::kClassId) || surface->GetDomain(d) != kKvOk || d.vMax - d.vMin < 3.0)
                continue;
            SCOPED_TRACE("file sphere " + std::to_string(whole));
            RoundTheSphereDomain(*surface);
            ++whole;
        }
    }
    EXPECT_EQ(whole, 2);
}

TEST(StripeBuilding, SampleOutsideThePlausibilityCubeOrFailedSamplingGivesMinusOne) {
    StripeOnSphere f;
    auto& [sphere, parameters, pool, used, stripe, last] = f;
    {
        // A box about the south pole: the cube's half side is 5e-6.
        TessellationBoxScope box(Box({-1e-9, -1e-9, -1 - 1e-9}, {1e-9, 1e-9, -1 + 1e-9}));
        ASSERT_EQ(AppendSurfaceSegmentToStripe(*sphere, {0, -kPiF / 2}, {kTwoPiF, -kPiF / 2}, parameters, used, stripe,
                                               pool, last),
                  0);
        const std::uint32_t row = stripe.GetPointCount();
        const std::uint32_t pole = last;
        // Up the meridian: the first sample (the pole, taking the last index) stays, the next one ends the call.
        EXPECT_EQ(AppendSurfaceSegmentToStripe(*sphere, {kTwoPiF, -kPiF / 2}, {kTwoPiF, kPiF / 2}, parameters, used,
                                               stripe, pool, last),
                  -1);
        EXPECT_EQ(stripe.GetPointCount(), row + 1);
        EXPECT_EQ(stripe.GetOffsets()[int(row)], pole);
        EXPECT_EQ(pool.GetCoordinates().GetCount(), 3u);
    }
    // A surface that cannot be evaluated samples nothing: -1, nothing appended, no exception.
    TessellationBoxScope box(Box({-1, -1, -1}, {1, 1, 1}));
    FailingSurface failing;
    const std::uint32_t before = stripe.GetPointCount();
    const std::uint32_t lastBefore = last;
    EXPECT_EQ(AppendSurfaceSegmentToStripe(failing, {0, 0}, {1, 0}, parameters, used, stripe, pool, last), -1);
    EXPECT_EQ(stripe.GetPointCount(), before);
    EXPECT_EQ(last, lastBefore);
}

TEST(StripeBuilding, FindPointAmongIndices) {
    KvPoolOfPoints pool;
    KvgArrayOfUInt used;
    used.Append(pool.AddPoint({1, 2, 3}));
    used.Append(pool.AddPoint({4, 5, 6}));
    std::uint32_t index = 99;
    EXPECT_TRUE(FindPointAmongIndices(used, pool, {4, 5 + 0.9e-6, 6 - 0.9e-6}, index));
    EXPECT_EQ(index, 3u);
    EXPECT_FALSE(FindPointAmongIndices(used, pool, {4, 5, 6 + 2e-6}, index));
    EXPECT_FALSE(FindPointAmongIndices(KvgArrayOfUInt(), pool, {1, 2, 3}, index));
}

TEST(StripeBuilding, JoinStripeListGaps) {
    const KvHandleT<KvFace> face(new KvFace());
    face->SetSurface(UnitSphere());
    const KvGraphicParameters parameters = Parameters();
    KvPoolOfPoints pool;
    {
        // Stripes that meet within 1e-6 share their ends and get no side-list entries.
        KvArrayOfStripes list;
        list.Append(MakeStripe({{0, 0}, {1, 0}}, {0, 3}));
        list.Append(MakeStripe({{1 + 5e-7f, 0}, {1, 1}}, {6, 9}));
        list.Append(MakeStripe({{1, 1 - 5e-7f}, {0, 5e-7f}}, {12, 15}));
        JoinStripeListGaps(list, *face, parameters, 0.0, pool);
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(list.GetStripe(j)->GetSide(true).GetCount(), 0u);
            EXPECT_EQ(list.GetStripe(j)->GetSide(false).GetCount(), 0u);
        }
        EXPECT_EQ(list.GetStripe(1)->GetOffsets()[0], 3u);
        EXPECT_EQ(list.GetStripe(1)->GetUV()[0].u, 1.0f);
        EXPECT_EQ(list.GetStripe(2)->GetOffsets()[0], 9u);
        EXPECT_EQ(list.GetStripe(2)->GetUV()[0].v, 1.0f);
        EXPECT_EQ(list.GetStripe(2)->GetOffsets()[1], 0u);
        EXPECT_EQ(list.GetStripe(2)->GetUV()[1].v, 0.0f);
    }
    {
        // One stripe open by 0.5 in u: the closing segment's samples go to its trailing side list.
        KvArrayOfStripes list;
        list.Append(MakeStripe({{1.0f, 0.2f}, {1.2f, 0.5f}, {1.5f, 0.2f}}, {0, 3, 6}));
        JoinStripeListGaps(list, *face, parameters, 0.0, pool);
        const KvStripe& s = *list.GetStripe(0);
        EXPECT_EQ(s.GetSide(true).GetCount(), 0u);
        const KvgArrayOfUVPair& closing = s.GetSide(false);
        ASSERT_GE(closing.GetCount(), 3u); // a 0.5 rad arc at chord tolerance 0.005 needs interior samples
        EXPECT_EQ(closing[0].u, 1.5f);
        EXPECT_EQ(closing[int(closing.GetCount() - 1)].u, 1.0f);
        for (const KvUVPair& p : closing)
            EXPECT_EQ(p.v, 0.2f);
        EXPECT_EQ(s.GetOffsets()[2], 0u);
        EXPECT_EQ(s.GetUV()[2].u, 1.5f);
    }
}

TEST(StripeBuilding, StripeListOrientationAndSegments) {
    struct Case {
        const char* name;
        std::vector<std::vector<KvUVPair>> points, leading, trailing;
        int status;
        double area;
        std::uint8_t orientation;
    } cases[] = {
        {"counter-clockwise unit square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}}, {{}}, {{}}, 0, -2.0, 1},
        {"clockwise unit square", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}}, {{}}, {{}}, 0, 2.0, 0},
        {"all on one line", {{{0, 0}, {1, 0}, {2, 0}, {0, 0}}}, {{}}, {{}}, -1, 0.0, 7},
        {"one-entry side lists add nothing",
         {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}},
         {{{5, 5}}},
         {{{-5, 5}}},
         0,
         -2.0,
         1},
        {"a square from two stripes and their side lists",
         {{{0, 0}, {1, 0}}, {{0, 1}, {0, 0}}},
         {{}, {{1, 1}, {0, 1}}},
         {{{1, 0}, {1, 1}}, {}},
         0,
         -2.0,
         1},
        {"a 2 x 3 triangle", {{{0, 0}, {2, 0}, {0, 3}, {0, 0}}}, {{}}, {{}}, 0, -6.0, 1},
    };
    for (const Case& c : cases) {
        KvArrayOfStripes list;
        for (std::size_t j = 0; j < c.points.size(); ++j) {
            KvStripe* s = MakeStripe(c.points[j], std::vector<std::uint32_t>(c.points[j].size(), 0));
            for (const KvUVPair& p : c.leading[j])
                s->AppendToSide(p, true);
            for (const KvUVPair& p : c.trailing[j])
                s->AppendToSide(p, false);
            list.Append(s);
        }
        std::uint8_t orientation = 7;
        double area = 99;
        EXPECT_EQ(ComputeStripeListOrientation(list, nullptr, orientation, nullptr, &area), c.status) << c.name;
        EXPECT_EQ(area, c.area) << c.name;
        EXPECT_EQ(orientation, c.orientation) << c.name;
    }

    // Segment records: ids count from 0xFFFFFFFF, each starting at the vertex before (the last for the first).
    KvArrayOfStripes list;
    list.Append(MakeStripe({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, 0, 0, 0, 0}));
    KvgListOfIntersect owner;
    std::uint8_t orientation = 0;
    ASSERT_EQ(ComputeStripeListOrientation(list, nullptr, orientation, &owner, nullptr), 0);
    const KvgArrayOfSegment& segments = owner.GetSegments();
    ASSERT_EQ(segments.GetCount(), 4u);
    const KvgVector2d square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(segments[i].id, std::uint32_t(i - 1));
        EXPECT_EQ(segments[i].start, square[(i + 3) % 4]);
        EXPECT_EQ(segments[i].end, square[i]);
    }
    // Appended to a list that holds records already, the ids go on from its count.
    ASSERT_EQ(ComputeStripeListOrientation(list, nullptr, orientation, &owner, nullptr), 0);
    EXPECT_EQ(segments[4].id, 3u);
    EXPECT_EQ(segments[7].id, 6u);
}
