#include "KvKernel/step30/tessellator/SeamCrossings.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/KvPoolOfPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const float kTwoPiF = 6.283185f;

struct Uvt {
    float u, v;
    double t;
};

KvHandleT<KvgLine> SeamLine(float u0, float v0, float u1, float v1) {
    KvgLine* line = nullptr;
    EXPECT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{u0, v0, 0}, KvgVector3d{u1, v1, 0}, 2, &line), kKvOk);
    return KvHandleT<KvgLine>(line);
}

// One loop's context on a surface over the float box, with its samples made from (u,v, parameter) triples.
struct Loop {
    Loop(const KvgSurface& surface, float u0, float v0, float u1, float v1, bool closedU, bool closedV)
        : closedU(closedU), closedV(closedV), uLine(SeamLine(u1, v0, u1, v1)), vLine(SeamLine(u0, v1, u1, v1)) {
        context.surface = &surface;
        context.box = KvgBox2d(u0, v0, u1, v1);
        context.uMin = u0;
        context.uMax = u1;
        context.vMin = v0;
        context.vMax = v1;
        context.squaredTolerance = 1e-12;
        context.pool = &pool;
        context.samples = &samples;
    }
    void Set(const std::vector<Uvt>& uvt) {
        samples.Reset();
        for (const Uvt& s : uvt) {
            KvTessSample sample;
            sample.parameter = s.t;
            sample.u = s.u;
            sample.v = s.v;
            EXPECT_EQ(context.surface->Evaluate(KvgVector2d{s.u, s.v}, sample.point), kKvOk);
            samples.Append(sample);
        }
    }
    int Run(bool first, bool skip = false, KvgArrayOfUVPair* neighbour = nullptr,
            const KvgSurface* neighbourSurface = nullptr, const double* chord = nullptr) {
        return InsertSeamCrossings(context, first, skip, context.uMin, context.uMax, context.vMin, context.vMax,
                                   context.uMax - context.uMin, context.vMax - context.vMin, closedU, closedV,
                                   uLine.Get(), vLine.Get(), neighbour, neighbourSurface, chord);
    }
    std::vector<float> Us() const {
        std::vector<float> us;
        for (const KvTessSample& s : samples)
            us.push_back(float(s.u));
        return us;
    }

    bool closedU, closedV;
    KvHandleT<KvgLine> uLine, vLine;
    KvPoolOfPoints pool;
    KvgArrayOfTessSample samples;
    KvLoopSamplingContext context;
};

KvgCylinder* UnitCylinder() {
    KvgCylinder* c = new KvgCylinder(KvgAxis2Placement(), 1.0);
    EXPECT_EQ(c->SetDomain(KvgBox2d(0, 0, kTwoPiF, 1)), kKvOk);
    return c;
}

// A neighbour surface whose projection answers the given (u,v), or fails.
class NeighbourStub : public KvgSurface {
public:
    explicit NeighbourStub(bool succeeds) : m_succeeds(succeeds) {}
    KvStatus GetDomain(KvgBox2d& domain) const override {
        domain = KvgBox2d(0, 0, 1, 1);
        return kKvOk;
    }
    bool IsPeriodic(bool, const double*) const override { return false; }
    KvStatus ProjectPoint(const KvgBox2d&, const KvgVector3d&, const KvgVector2d&, double, bool, bool, bool& found,
                          KvgSurfaceProjection& projection, bool) const override {
        found = m_succeeds;
        projection.u = 0.25;
        projection.v = 0.75;
        return m_succeeds ? kKvOk : kKvException;
    }

private:
    bool m_succeeds;
};

} // namespace

// The twins of a crossing: exactly on the two bounds, one pool point, the surface point on the seam.
TEST(SeamCrossings, TwinsAcrossTheUSeam) {
    const KvHandleT<KvgCylinder> cylinder(UnitCylinder());
    struct Case {
        const char* name;
        std::vector<Uvt> in;
        std::vector<float> us;
        std::uint32_t firstTwin;
        double parameter;
    } cases[] = {
        {"jump down", {{6.2f, 0.5f, 3}, {0.1f, 0.5f, 7}}, {6.2f, kTwoPiF, 0.0f, 0.1f}, 1, 3.0},
        {"jump up", {{0.1f, 0.5f, 3}, {6.2f, 0.5f, 7}}, {0.1f, 0.0f, kTwoPiF, 6.2f}, 1, 3.0},
        {"three samples: the step's fraction",
         {{6.0f, 0.5f, 0}, {6.2f, 0.5f, 1}, {0.1f, 0.5f, 2}},
         {6.0f, 6.2f, kTwoPiF, 0.0f, 0.1f},
         2,
         1.0 + 0.0831853 / 0.1831853},
        // The previous sample coincides with the crossing: it moves onto the seam and keeps its pool index.
        {"previous sample on the crossing",
         {{6.0f, 0.5f, 0}, {6.2831845f, 0.5f, 1}, {0.2f, 0.5f, 2}},
         {6.0f, kTwoPiF, 0.0f, 0.2f},
         1,
         1.0},
    };
    for (const Case& c : cases) {
        Loop loop(*cylinder, 0, 0, kTwoPiF, 1, true, false);
        loop.Set(c.in);
        const bool moved = c.us.size() == c.in.size() + 1;
        if (moved)
            loop.samples[1].poolOffset = loop.pool.AddPoint(loop.samples[1].point);
        ASSERT_EQ(loop.Run(true), 0) << c.name;
        EXPECT_EQ(loop.Us(), c.us) << c.name;
        EXPECT_EQ(loop.context.crossingFlag, 1) << c.name;
        const KvTessSample& a = loop.samples[int(c.firstTwin)];
        const KvTessSample& b = loop.samples[int(c.firstTwin + 1)];
        EXPECT_EQ(a.poolOffset, b.poolOffset) << c.name;
        EXPECT_LT(a.poolOffset, kKvNewPoolOffset) << c.name;
        if (moved) {
            EXPECT_EQ(a.poolOffset, 0u) << c.name;
        }
        EXPECT_EQ(a.v, b.v);
        EXPECT_NEAR(a.v, 0.5, 1e-6) << c.name;
        EXPECT_NEAR(a.parameter, c.parameter, 1e-5) << c.name;
        EXPECT_EQ(a.parameter, b.parameter);
        KvgVector3d seam;
        ASSERT_EQ(cylinder->Evaluate(KvgVector2d{kTwoPiF, a.v}, seam), kKvOk);
        EXPECT_LT((a.point - seam).Length(), 1e-12) << c.name;
        // The loop's first sample is pooled and held back for the closing step.
        EXPECT_LT(loop.samples[0].poolOffset, kKvNewPoolOffset);
        ASSERT_EQ(loop.context.heldBack.GetCount(), 1u);
        EXPECT_EQ(loop.context.heldBack[0].poolOffset, loop.samples[0].poolOffset);
    }

    // Skipped crossings: flagged, nothing inserted.
    Loop loop(*cylinder, 0, 0, kTwoPiF, 1, true, false);
    loop.Set({{6.2f, 0.5f, 0}, {0.1f, 0.5f, 1}});
    ASSERT_EQ(loop.Run(true, true), 0);
    EXPECT_EQ(loop.samples.GetCount(), 2u);
    EXPECT_EQ(loop.context.crossingFlag, 1);

    // No jump, no flag.
    loop.Set({{1.0f, 0.5f, 0}, {2.0f, 0.5f, 1}});
    loop.context.crossingFlag = 0;
    ASSERT_EQ(loop.Run(true), 0);
    EXPECT_EQ(loop.samples.GetCount(), 2u);
    EXPECT_EQ(loop.context.crossingFlag, 0);
}

TEST(SeamCrossings, StepsBetweenCoEdgesAndTheVSeam) {
    const KvHandleT<KvgCylinder> cylinder(UnitCylinder());
    // The step from the previous co-edge's last sample to this co-edge's first is examined too.
    {
        Loop loop(*cylinder, 0, 0, kTwoPiF, 1, true, false);
        loop.Set({{5.0f, 0.5f, 0}, {6.2f, 0.5f, 1}});
        ASSERT_EQ(loop.Run(true), 0);
        loop.Set({{0.1f, 0.5f, 0}, {1.0f, 0.5f, 1}});
        ASSERT_EQ(loop.Run(false), 0);
        EXPECT_EQ(loop.Us(), (std::vector<float>{kTwoPiF, 0.0f, 0.1f, 1.0f}));
        // Only the loop's first co-edge holds its first sample back.
        EXPECT_EQ(loop.context.heldBack[0].u, 5.0f);
    }
    // A half-period step along the top bound: a jump only in the loop's direction (up in u for a reversed loop,
    // down for the other).
    struct HalfPeriod {
        std::uint8_t reversed;
        float from, to;
        bool jumps;
    } halfPeriods[] = {
        {1, 1.5f, 1.5f + kTwoPiF / 2, true},
        {0, 1.5f, 1.5f + kTwoPiF / 2, false},
        {0, 1.5f + kTwoPiF / 2, 1.5f, true},
        {1, 1.5f + kTwoPiF / 2, 1.5f, false},
    };
    for (const HalfPeriod& h : halfPeriods) {
        Loop loop(*cylinder, 0, 0, kTwoPiF, 1, true, false);
        loop.context.reversed = h.reversed;
        loop.Set({{h.from - 0.5f, 1.0f, 0}, {h.from, 1.0f, 1}});
        ASSERT_EQ(loop.Run(true), 0);
        loop.Set({{h.to, 1.0f, 0}});
        ASSERT_EQ(loop.Run(false), 0);
        EXPECT_EQ(loop.context.jumpUp, h.jumps && h.reversed) << h.from << " " << int(h.reversed);
        EXPECT_EQ(loop.context.jumpDown, h.jumps && !h.reversed) << h.from << " " << int(h.reversed);
        EXPECT_EQ(loop.context.crossingFlag, h.jumps ? 1 : 0);
        if (h.jumps) {
            // Both twins lie on the top bound; a step up in u crosses from the lower bound to the upper one.
            const std::vector<float> expected =
                h.to > h.from ? std::vector<float>{0.0f, kTwoPiF, h.to} : std::vector<float>{kTwoPiF, 0.0f, h.to};
            EXPECT_EQ(loop.Us(), expected);
        } else {
            EXPECT_EQ(loop.samples.GetCount(), 1u);
        }
    }
    // The v seam of a torus closed in v only.
    const KvgTorus torus(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 3.0, 1.0);
    Loop loop(torus, 0, 0, kTwoPiF, kTwoPiF, false, true);
    loop.Set({{1.0f, 6.2f, 0}, {1.0f, 0.1f, 1}});
    ASSERT_EQ(loop.Run(true), 0);
    ASSERT_EQ(loop.samples.GetCount(), 4u);
    EXPECT_EQ(float(loop.samples[1].v), kTwoPiF);
    EXPECT_EQ(float(loop.samples[2].v), 0.0f);
    EXPECT_EQ(loop.samples[1].poolOffset, loop.samples[2].poolOffset);
    EXPECT_NEAR(loop.samples[1].u, 1.0, 1e-6);
}

TEST(SeamCrossings, DegenerateStepAndSphereRefinement) {
    const KvgBox2d box(0, 0, kTwoPiF, 1);
    const KvHandleT<KvgLine> line = SeamLine(kTwoPiF, 0, kTwoPiF, 1);
    // After the period shift the step's ends coincide: the crossing is (u max, P1.v), fraction 0.
    const float step[4] = {0.0f, 0.25f, kTwoPiF, 0.25f};
    KvUVPair crossing{9, 9};
    double t = 9;
    EXPECT_EQ(IntersectStepWithSeam(true, box, *line, step, crossing, nullptr, t, nullptr), 0);
    EXPECT_EQ(crossing.u, kTwoPiF);
    EXPECT_EQ(crossing.v, 0.25f);
    EXPECT_EQ(t, 0.0);
    // A step that misses the seam line leaves the outputs.
    const KvHandleT<KvgLine> shortLine = SeamLine(kTwoPiF, 0, kTwoPiF, 0.1f);
    const float high[4] = {6.2f, 0.5f, 0.1f, 0.5f};
    crossing = KvUVPair{9, 9};
    EXPECT_EQ(IntersectStepWithSeam(true, box, *shortLine, high, crossing, nullptr, t, nullptr), -1);
    EXPECT_EQ(crossing.u, 9.0f);

    // On a sphere a long step across the seam: its (u,v) crossing strays from the 3D chord, so the crossing moves
    // to where the chord meets the seam's meridian plane, on the meridian circle.
    const KvgSphere sphere(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
    const KvgBox2d sphereBox(0, -1.5707963, kTwoPiF, 1.5707963);
    const KvHandleT<KvgLine> meridian = SeamLine(kTwoPiF, -1.5707963f, kTwoPiF, 1.5707963f);
    const float longStep[4] = {5.5f, 1.2f, 0.6f, 0.2f};
    const double chord = 1e-4;
    ASSERT_EQ(IntersectStepWithSeam(true, sphereBox, *meridian, longStep, crossing, &sphere, t, &chord), 0);
    KvgVector3d p, c;
    ASSERT_EQ(sphere.Evaluate(KvgVector2d{5.5f, 1.2f}, p), kKvOk);
    ASSERT_EQ(sphere.Evaluate(KvgVector2d{0.6f, 0.2f}, c), kKvOk);
    // The meridian plane at u = 6.283185 (as a float): normal (-sin u, cos u, 0).
    const double u = kTwoPiF;
    const KvgVector3d n{-std::sin(u), std::cos(u), 0};
    const double s = -p.Dot(n) / (c - p).Dot(n);
    const KvgVector3d q = p + s * (c - p);
    EXPECT_NEAR(t, s, 1e-9);
    EXPECT_EQ(crossing.u, kTwoPiF);
    EXPECT_NEAR(crossing.v, std::atan2(q.z, q.x * std::cos(u) + q.y * std::sin(u)), 1e-6);
    // Without a chord tolerance the (u,v) crossing stands.
    double plain = 0;
    KvUVPair straight;
    ASSERT_EQ(IntersectStepWithSeam(true, sphereBox, *meridian, longStep, straight, &sphere, plain, nullptr), 0);
    EXPECT_GT(std::fabs(straight.v - crossing.v), 0.05);
}

// The neighbour face's (u,v) follow every inserted sample; when the neighbour projection fails the interpolated
// (u,v) stands.
TEST(SeamCrossings, NeighbourUVFollowTheInsertedSamples) {
    const KvHandleT<KvgCylinder> cylinder(UnitCylinder());
    for (bool succeeds : {false, true}) {
        const NeighbourStub neighbour(succeeds);
        Loop loop(*cylinder, 0, 0, kTwoPiF, 1, true, false);
        loop.Set({{6.2f, 0.5f, 0}, {0.1f, 0.5f, 1}});
        KvgArrayOfUVPair list;
        list.Append(KvUVPair{0, 0});
        list.Append(KvUVPair{1, 1});
        ASSERT_EQ(loop.Run(true, false, &list, &neighbour), 0);
        ASSERT_EQ(list.GetCount(), 4u);
        EXPECT_EQ(list[0].u, 0.0f);
        EXPECT_EQ(list[3].u, 1.0f);
        for (int i : {1, 2}) {
            if (succeeds) {
                EXPECT_EQ(list[i].u, 0.25f);
                EXPECT_EQ(list[i].v, 0.75f);
            } else {
                // The crossing lies at 0.0832 / 0.1832 of the chord, nearly its middle: interpolated, not zero.
                EXPECT_GT(list[i].u, 0.4f);
                EXPECT_LT(list[i].u, 0.5f);
                EXPECT_EQ(list[i].u, list[i].v);
            }
        }
    }
}
