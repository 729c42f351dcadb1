#include "KvKernel/step30/tessellator/SeamParameterAssignment.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/step30/KvTessellationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The rules of a co-edge with the given directions on a face closed in u (or in both), its samples projected unless
// they carry this surface's (u,v).
KvCoEdgeUVRules Rules(bool reversed, bool loopReversed, bool closedV = false, bool sameSurface = false) {
    return {reversed, loopReversed, /*closedU*/ true, closedV, /*seamRules*/ true, /*useUVCurve*/ false, sameSurface};
}

const double kTwoPi = 6.283185307179586;

// The unit cylinder over u in [0, 2 pi], v in [0, 1], recording the tolerances of its projections.
class Cylinder : public KvgCylinder {
public:
    Cylinder() : KvgCylinder(KvgAxis2Placement(), 1.0) { EXPECT_EQ(SetDomain(KvgBox2d(0, 0, kTwoPi, 1)), kKvOk); }
    KvStatus ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wanted, double tolerance,
                             bool extrapolate, KvgArrayOfSurfaceProjection& projections,
                             const double* toleranceOverride) const override {
        tolerances.push_back(tolerance);
        return KvgCylinder::ProjectPointAll(point, nearestOnly, wanted, tolerance, extrapolate, projections,
                                            toleranceOverride);
    }
    KvStatus ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed, double tolerance,
                          bool withinTolerance, bool extrapolate, bool& found, KvgSurfaceProjection& projection,
                          bool noRefine) const override {
        ++startedProjections;
        return KvgCylinder::ProjectPoint(box, point, seed, tolerance, withinTolerance, extrapolate, found, projection,
                                         noRefine);
    }
    mutable std::vector<double> tolerances;
    // Projections from a start point.
    mutable int startedProjections = 0;
};

// Samples with 3D points at the given angles on the circle v = 0.5 and no (u,v) yet.
KvgArrayOfTessSample OnCircle(const std::vector<double>& angles) {
    KvgArrayOfTessSample samples;
    for (double a : angles) {
        KvTessSample s;
        s.point = KvgVector3d{std::cos(a), std::sin(a), 0.5};
        s.u = s.v = 12345.0;
        samples.Append(s);
    }
    return samples;
}

struct SettingsScope {
    SettingsScope() : granularity(*GetTessellationGranularity()), thickness(*GetTessellationThickness()) {
        SetBodyToleranceUsed(false);
        *GetTessellationGranularity() = 1e-6;
        *GetTessellationThickness() = 1e-5;
    }
    ~SettingsScope() {
        *GetTessellationGranularity() = granularity;
        *GetTessellationThickness() = thickness;
    }
    double granularity, thickness;
};

} // namespace

// Samples whose points lie on the seam take the bound on the side of their neighbours; every (u,v) evaluates to
// its point.
TEST(SeamParameterAssignment, ClosedInOneDirectionKeepsTheChainContinuous) {
    SettingsScope settings;
    const Cylinder cylinder;
    const KvgBox2d box(0, 0, kTwoPi, 1);
    struct Case {
        const char* name;
        std::vector<double> angles;
        bool reversed, loopReversed;
        double firstU, lastU;
    } cases[] = {
        {"ends on the seam coming from below it", {5.0, 5.5, 6.0, kTwoPi}, true, true, 5.0, kTwoPi},
        {"starts on the seam going up", {0.0, 0.4, 0.8, 1.2}, true, true, 0.0, 1.2},
        {"starts on the seam going down", {kTwoPi, 5.9, 5.5, 5.1}, true, true, kTwoPi, 5.1},
        {"crosses nothing", {1.0, 1.5, 2.0, 2.5, 3.0}, false, true, 1.0, 3.0},
    };
    for (const Case& c : cases) {
        KvgArrayOfTessSample samples = OnCircle(c.angles);
        std::uint8_t skip = 7;
        ASSERT_EQ(AssignSampleParametersClosedOne(Rules(c.reversed, c.loopReversed), 1e-6, cylinder, box, nullptr,
                                                  samples, skip),
                  0)
            << c.name;
        EXPECT_NEAR(samples[0].u, c.firstU, 1e-6) << c.name;
        EXPECT_NEAR(samples[int(samples.GetCount() - 1)].u, c.lastU, 1e-6) << c.name;
        for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
            KvgVector3d p;
            ASSERT_EQ(cylinder.Evaluate(KvgVector2d{samples[int(i)].u, samples[int(i)].v}, p), kKvOk);
            EXPECT_LT((p - samples[int(i)].point).Length(), 1e-6) << c.name << " " << i;
            if (i > 0) {
                EXPECT_LT(std::fabs(samples[int(i)].u - samples[int(i - 1)].u), kTwoPi / 2) << c.name << " " << i;
            }
        }
    }
}

// A short co-edge (three samples, the first two 0.05 apart) projects with t x 0.05 when t is below twice the base
// tolerance; the same-surface rule projects nothing.
TEST(SeamParameterAssignment, ShortCoEdgesAndTheSameSurface) {
    SettingsScope settings;
    const KvgBox2d box(0, 0, kTwoPi, 1);
    {
        const Cylinder cylinder;
        KvgArrayOfTessSample samples = OnCircle({1.0, 1.05, 1.1});
        std::uint8_t skip = 0;
        ASSERT_EQ(AssignSampleParametersClosedOne(Rules(true, true), 1e-5, cylinder, box, nullptr, samples, skip), 0);
        ASSERT_FALSE(cylinder.tolerances.empty());
        const double d = (samples[0].point - samples[1].point).Length();
        for (double t : cylinder.tolerances)
            EXPECT_DOUBLE_EQ(t, 1e-5 * d);
    }
    {
        const Cylinder cylinder;
        KvgArrayOfTessSample samples = OnCircle({1.0, 1.5, 2.0, 2.5});
        for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
            samples[int(i)].u = 1.0 + 0.5 * i;
            samples[int(i)].v = 0.5;
        }
        std::uint8_t skip = 0;
        ASSERT_EQ(AssignSampleParametersClosedOne(Rules(true, true, false, true), 1e-6, cylinder, box, nullptr, samples,
                                                  skip),
                  0);
        EXPECT_TRUE(cylinder.tolerances.empty());
        EXPECT_NEAR(samples[3].u, 2.5, 1e-6);
    }
}

// On a torus closed in both directions: a chain ending on the u seam and chains along the u seam from a corner,
// whose first sample the next one settles; every (u,v) evaluates to its point and no step jumps a half period.
TEST(SeamParameterAssignment, ClosedInBothDirections) {
    SettingsScope settings;
    const KvgTorus torus(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 3.0, 1.0);
    const KvgBox2d box(0, 0, kTwoPi, kTwoPi);
    struct Case {
        const char* name;
        std::vector<KvgVector2d> uv; // where the points are made
        KvgVector2d first, last;
    } cases[] = {
        {"ends on the u seam", {{5.0, 1.0}, {5.6, 1.0}, {6.0, 1.0}, {kTwoPi, 1.0}}, {5.0, 1.0}, {kTwoPi, 1.0}},
        {"from the corner up the u seam", {{0, 0}, {0, 0.5}, {0, 1.0}}, {kTwoPi, 0.0}, {kTwoPi, 1.0}},
        {"from the corner down the u seam", {{0, kTwoPi}, {0, 5.8}, {0, 5.3}}, {0.0, kTwoPi}, {0.0, 5.3}},
        {"inside", {{1.0, 1.0}, {1.5, 2.0}, {2.0, 3.0}}, {1.0, 1.0}, {2.0, 3.0}},
    };
    for (const Case& c : cases) {
        KvgArrayOfTessSample samples;
        for (const KvgVector2d& uv : c.uv) {
            KvTessSample s;
            ASSERT_EQ(torus.Evaluate(uv, s.point), kKvOk);
            s.u = s.v = 12345.0;
            samples.Append(s);
        }
        ASSERT_EQ(AssignSampleParametersClosedBoth(Rules(true, true, true), 1e-6, torus, box, nullptr, samples), 0)
            << c.name;
        const std::uint32_t n = samples.GetCount();
        EXPECT_NEAR(samples[0].u, c.first.x, 1e-6) << c.name;
        EXPECT_NEAR(samples[0].v, c.first.y, 1e-6) << c.name;
        EXPECT_NEAR(samples[int(n - 1)].u, c.last.x, 1e-6) << c.name;
        EXPECT_NEAR(samples[int(n - 1)].v, c.last.y, 1e-6) << c.name;
        for (std::uint32_t i = 0; i < n; ++i) {
            KvgVector3d p;
            ASSERT_EQ(torus.Evaluate(KvgVector2d{samples[int(i)].u, samples[int(i)].v}, p), kKvOk);
            EXPECT_LT((p - samples[int(i)].point).Length(), 1e-5) << c.name << " " << i;
            if (i > 0) {
                EXPECT_LT(std::fabs(samples[int(i)].u - samples[int(i - 1)].u), kTwoPi / 2) << c.name << " " << i;
                EXPECT_LT(std::fabs(samples[int(i)].v - samples[int(i - 1)].v), kTwoPi / 2) << c.name << " " << i;
            }
        }
    }
}

namespace {

// The cylinder with a scattered answer for one point: six candidates over the whole u range.
class ScatteredCylinder : public Cylinder {
public:
    explicit ScatteredCylinder(const KvgVector3d& scattered) : m_scattered(scattered) {}
    KvStatus ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wanted, double tolerance,
                             bool extrapolate, KvgArrayOfSurfaceProjection& projections,
                             const double* toleranceOverride) const override {
        if ((point - m_scattered).Length() > 1e-12)
            return Cylinder::ProjectPointAll(point, nearestOnly, wanted, tolerance, extrapolate, projections,
                                             toleranceOverride);
        projections.Reset();
        for (double u : {1.0, 3.0, 5.0, 2.0, 4.0, 6.0}) {
            KvgSurfaceProjection p;
            p.u = u;
            p.v = 0.5;
            projections.Append(p);
        }
        return kKvOk;
    }

private:
    KvgVector3d m_scattered;
};

} // namespace

TEST(SeamParameterAssignment, ScatteredCandidatesAndThePreviousCoEdge) {
    SettingsScope settings;
    const KvgBox2d box(0, 0, kTwoPi, 1);
    {
        // More than four candidates spread over more than half the box: on the seam, from the lower bound.
        KvgArrayOfTessSample samples = OnCircle({3.0, 0.5, 0.8, 1.1});
        const ScatteredCylinder cylinder(samples[0].point);
        std::uint8_t skip = 0;
        ASSERT_EQ(AssignSampleParametersClosedOne(Rules(true, true), 1e-6, cylinder, box, nullptr, samples, skip), 0);
        EXPECT_EQ(samples[0].u, 0.0);
        EXPECT_NEAR(samples[1].u, 0.5, 1e-6);
    }
    // Samples running against the co-edge (reversed false): a last sample reached by a jump of one period that
    // also lies a period from the previous co-edge's end goes to the bound nearer to that end.
    for (bool reversed : {false, true}) {
        const Cylinder cylinder;
        KvgArrayOfTessSample samples = OnCircle({0.5, 0.2, kTwoPi - 1e-3});
        const KvgVector2d previous{0.0005, 0.5};
        std::uint8_t skip = 0;
        ASSERT_EQ(AssignSampleParametersClosedOne(Rules(reversed, true), 1e-6, cylinder, box, &previous, samples, skip),
                  0);
        EXPECT_NEAR(samples[2].u, reversed ? kTwoPi - 1e-3 : 0.0, 1e-6) << reversed;
    }
}

// Samples all on the u seam of the cylinder: a step along the seam longer than the base tolerance (the thickness
// here) picks the bound by its direction times the orientation sign; shorter steps keep the predecessor's bound.
TEST(SeamParameterAssignment, SeamSamplesFollowingSeamSamples) {
    SettingsScope settings;
    const Cylinder cylinder;
    const KvgBox2d box(0, 0, kTwoPi, 1);
    struct Case {
        const char* name;
        std::vector<double> vs;
        bool reversed;
        double u; // every sample's; negative: the first sample's, whichever bound
    } cases[] = {
        {"up, s = +1", {0.1, 0.4, 0.7, 1.0}, true, kTwoPi},
        {"up, s = -1", {0.1, 0.4, 0.7, 1.0}, false, 0.0},
        {"down, s = +1", {1.0, 0.7, 0.4, 0.1}, true, 0.0},
        {"down, s = -1", {1.0, 0.7, 0.4, 0.1}, false, kTwoPi},
        {"steps within the thickness", {0.5, 0.500004, 0.500008, 0.500012}, true, -1},
    };
    for (const Case& c : cases) {
        KvgArrayOfTessSample samples;
        for (double v : c.vs) {
            KvTessSample s;
            s.point = KvgVector3d{1, 0, v};
            s.u = s.v = 12345.0;
            samples.Append(s);
        }
        std::uint8_t skip = 0;
        ASSERT_EQ(AssignSampleParametersClosedOne(Rules(c.reversed, true), 1e-6, cylinder, box, nullptr, samples, skip),
                  0)
            << c.name;
        const double u = c.u < 0 ? samples[0].u : c.u;
        EXPECT_TRUE(u == 0.0 || std::fabs(u - kTwoPi) < 1e-6) << c.name << ": " << u;
        for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
            EXPECT_NEAR(samples[int(i)].u, u, 1e-6) << c.name << " " << i;
            EXPECT_NEAR(samples[int(i)].v, c.vs[i], 1e-6) << c.name << " " << i;
        }
    }
}

// The last sample of a co-edge whose point lies where the last step, continued to the box boundary, leaves the box
// takes that point without a projection, also on the seam; otherwise it is projected.
TEST(SeamParameterAssignment, LastSamplePredictedAtTheBoxBoundary) {
    SettingsScope settings;
    const KvgBox2d box(0, 0, kTwoPi, 1);
    struct Case {
        const char* name;
        double last;
        bool predicted;
    } cases[] = {
        {"on the seam where the step leaves the box", kTwoPi, true},
        {"past the seam", 0.3, false},
    };
    std::size_t projections[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const Case& c = cases[k];
        const Cylinder cylinder;
        KvgArrayOfTessSample samples = OnCircle({5.0, 5.6, 6.2, c.last});
        std::uint8_t skip = 0;
        ASSERT_EQ(AssignSampleParametersClosedOne(Rules(true, true), 1e-6, cylinder, box, nullptr, samples, skip), 0)
            << c.name;
        projections[k] = cylinder.tolerances.size() + std::size_t(cylinder.startedProjections);
        EXPECT_NEAR(samples[3].u, c.predicted ? kTwoPi : c.last, 1e-6) << c.name;
        EXPECT_NEAR(samples[3].v, 0.5, 1e-6) << c.name;
    }
    // One projection fewer: the predicted sample's.
    EXPECT_GT(projections[0], 0u);
    EXPECT_EQ(projections[0] * 4, projections[1] * 3);
}
