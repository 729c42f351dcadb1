#include "KvKernel/step30/tessellator/CoEdgeDiscretisation.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/tessellator/SeamCrossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

const double kPi = 3.141592653589793;

struct Discretised {
    KvgArrayOfTessSample samples;
    std::uint8_t own = 9, against = 9, fresh = 9, skip = 9;
    int status = 0;
};

Discretised Discretise(const KvLoop& loop, const KvCoEdge& coedge, const KvGraphicParameters& parameters,
                       const KvgBox2d& box, bool closedU, bool closedV) {
    Discretised d;
    KvgArrayOfUVPair scratch;
    KvgArrayOfUVPair* neighbour = &scratch;
    d.status = DiscretiseCoEdge(loop, coedge, parameters, box, closedU, closedV, true, nullptr, true, d.samples, d.own,
                                d.against, d.fresh, true, 1e-6, d.skip, nullptr, nullptr, scratch, &neighbour);
    EXPECT_EQ(neighbour, nullptr);
    return d;
}

struct SettingsScope {
    SettingsScope() : granularity(*GetTessellationGranularity()), thickness(*GetTessellationThickness()) {
        SetBodyToleranceUsed(true);
        *GetTessellationGranularity() = 1e-6;
        *GetTessellationThickness() = 1e-5;
    }
    ~SettingsScope() {
        SetBodyToleranceUsed(false);
        *GetTessellationGranularity() = granularity;
        *GetTessellationThickness() = thickness;
    }
    double granularity, thickness;
};

} // namespace

// An edge without a curve at the sphere's pole: three samples along the pole row, from u max to u min, whatever
// the co-edge's orientation.
TEST(CoEdgeDiscretisation, PoleEdgeGivesThreeSamplesAlongTheSeamLine) {
    SettingsScope settings;
    KvgSphere sphere(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
    const KvgBox2d box(0, -kPi / 2, 2 * kPi, kPi / 2);
    const KvHandleT<KvUniqueVertex> pole(new KvUniqueVertex(KvgVector3d{0, 0, 1}, 0.0));
    const KvHandleT<KvEdge> edge(new KvEdge(pole.Get(), pole.Get(), nullptr, KvgInterval(), 0.0));
    const KvGraphicParameters parameters;
    for (std::uint8_t orientation : {0, 1}) {
        KvHandleT<KvLoop> loop(new KvLoop());
        loop->SetSurface(&sphere);
        KvHandleT<KvCoEdge> coedge(new KvCoEdge());
        coedge->SetEdge(edge.Get());
        coedge->SetOrientationWithLoop(orientation);
        ASSERT_EQ(loop->AddCoEdge(coedge.Get()), 0);
        const Discretised d = Discretise(*loop, *coedge, parameters, box, true, false);
        ASSERT_EQ(d.status, 0);
        ASSERT_EQ(d.samples.GetCount(), 3u);
        const double us[] = {2 * kPi, kPi, 0};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(d.samples[i].u, us[i]) << int(orientation);
            EXPECT_NEAR(d.samples[i].v, kPi / 2, 1e-9) << int(orientation);
            EXPECT_EQ(d.samples[i].parameter, 0.0);
            EXPECT_EQ(d.samples[i].poolOffset, kKvNoPoolOffset);
        }
        EXPECT_EQ(d.fresh, 1);
        EXPECT_EQ(d.own, 0);
        EXPECT_EQ(d.against, orientation == 1 ? 0 : 1);
        // On a face closed in neither direction such an edge cannot be sampled.
        EXPECT_EQ(Discretise(*loop, *coedge, parameters, box, false, false).status, -1);
        ASSERT_EQ(loop->RemoveCoEdge(0), 0);
    }
}

// The seam edge of a cylinder face, used by two co-edges: the first samples the edge, the second reuses its
// samples (the first one's (u,v) its only candidates) and lands on the other bound.
TEST(CoEdgeDiscretisation, SeamEdgeUsedTwice) {
    SettingsScope settings;
    KvgCylinder cylinder(KvgAxis2Placement(), 1.0);
    const KvgBox2d box(0, 0, 2 * kPi, 1);
    ASSERT_EQ(cylinder.SetDomain(box), kKvOk);
    const KvHandleT<KvUniqueVertex> bottom(new KvUniqueVertex(KvgVector3d{1, 0, 0}, 0.0));
    const KvHandleT<KvUniqueVertex> top(new KvUniqueVertex(KvgVector3d{1, 0, 1}, 0.0));
    const KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{1, 0, 0}, KvgVector3d{0, 0, 1}, KvgInterval(0, 1), 3));
    const KvHandleT<KvEdge> edge(new KvEdge(bottom.Get(), top.Get(), line.Get(), KvgInterval(0, 1), 0.0));
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->SetSurface(&cylinder);
    loop->SetOrientationWithSurface(1);
    KvHandleT<KvCoEdge> up(new KvCoEdge());
    KvHandleT<KvCoEdge> down(new KvCoEdge());
    for (auto [coedge, orientation] : {std::pair{up.Get(), 1}, std::pair{down.Get(), 0}}) {
        coedge->SetEdge(edge.Get());
        coedge->SetOrientationWithLoop(std::uint8_t(orientation));
        ASSERT_EQ(loop->AddCoEdge(coedge), 0);
    }
    up->AddNeighbour(down.Get());

    KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap());
    map->CreateTables();
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.01;
    parameters.SetEdgeMap(map.Get());

    const Discretised first = Discretise(*loop, *up, parameters, box, true, false);
    ASSERT_EQ(first.status, 0);
    ASSERT_GE(first.samples.GetCount(), 2u);
    EXPECT_EQ(first.own, 1);
    EXPECT_EQ(first.fresh, 1);
    EXPECT_EQ(first.against, 0);
    // Stored as the edge's samples in its own direction, on this face's surface.
    KvEdgeTessellationRecord* record = map->AddRecord(edge.Get(), map->GetStamp());
    record->samples.Assign(first.samples);
    record->value = reinterpret_cast<std::uintptr_t>(&cylinder);

    const Discretised second = Discretise(*loop, *down, parameters, box, true, false);
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.fresh, 0);
    EXPECT_EQ(second.own, 0);
    EXPECT_EQ(second.against, 1);
    ASSERT_EQ(second.samples.GetCount(), first.samples.GetCount());
    const std::uint32_t n = first.samples.GetCount();
    const double firstU = first.samples[0].u;
    EXPECT_TRUE(firstU == 0.0 || firstU == double(float(2 * kPi))) << firstU; // a bound, as a float
    for (std::uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(first.samples[int(i)].u, firstU);
        // Reversed: it runs down the seam, on the other bound.
        EXPECT_NEAR(second.samples[int(i)].u, 2 * kPi - firstU, 1e-6) << i;
        EXPECT_NEAR(second.samples[int(i)].v, first.samples[int(n - 1 - i)].v, 1e-6) << i;
    }
    EXPECT_NEAR(first.samples[0].v, 0.0, 1e-9);
    EXPECT_NEAR(first.samples[int(n - 1)].v, 1.0, 1e-9);
}

// A sphere cap bounded by one latitude circle that crosses the seam: the co-edge's samples, passed through the
// seam-crossing insertion as the loop sampling does, evaluate to their points, never jump by half a period except
// at the inserted twins, which lie exactly on u min and u max and share one pool point.
TEST(CoEdgeDiscretisation, LatitudeCircleAcrossTheSeam) {
    SettingsScope settings;
    KvgSphere sphere(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
    const float uMax = float(2 * kPi), vMin = float(-kPi / 2), vMax = float(kPi / 2);
    const KvgBox2d box(0, vMin, uMax, vMax);
    const double latitude = 0.5, start = 1.0;
    const KvHandleT<KvgCircle> circle(new KvgCircle(KvgVector3d{0, 0, std::sin(latitude)}, KvgVector3d{1, 0, 0},
                                                    KvgVector3d{0, 1, 0}, KvgInterval(start, start + 2 * kPi),
                                                    std::cos(latitude), 3));
    KvgVector3d corner;
    ASSERT_EQ(circle->Evaluate(start, 1e-9, false, corner), kKvOk);
    const KvHandleT<KvUniqueVertex> vertex(new KvUniqueVertex(corner, 0.0));
    const KvHandleT<KvEdge> edge(
        new KvEdge(vertex.Get(), vertex.Get(), circle.Get(), KvgInterval(start, start + 2 * kPi), 0.0));
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->SetSurface(&sphere);
    loop->SetOrientationWithSurface(1);
    KvHandleT<KvCoEdge> coedge(new KvCoEdge());
    coedge->SetEdge(edge.Get());
    coedge->SetOrientationWithLoop(1);
    ASSERT_EQ(loop->AddCoEdge(coedge.Get()), 0);
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.005;

    Discretised d = Discretise(*loop, *coedge, parameters, box, true, false);
    ASSERT_EQ(d.status, 0);
    ASSERT_GT(d.samples.GetCount(), 10u);

    KvHandleT<KvgLine> uSeam;
    {
        KvgLine* line = nullptr;
        ASSERT_EQ(KvgLine::CreateThroughPoints({uMax, vMin, 0}, {uMax, vMax, 0}, 2, &line), kKvOk);
        uSeam = KvHandleT<KvgLine>(line);
    }
    KvPoolOfPoints pool;
    KvLoopSamplingContext context;
    context.surface = &sphere;
    context.box = box;
    context.uMin = 0;
    context.uMax = uMax;
    context.vMin = vMin;
    context.vMax = vMax;
    context.squaredTolerance = 1e-8;
    context.pool = &pool;
    context.reversed = 1;
    context.samples = &d.samples;
    ASSERT_EQ(InsertSeamCrossings(context, true, d.skip != 0, 0, uMax, vMin, vMax, uMax, vMax - vMin, true, false,
                                  uSeam.Get(), nullptr, nullptr, nullptr, &parameters.chordTolerance),
              0);
    // The loop's closing step, from the last sample back to the held-back first one.
    ASSERT_EQ(InsertSeamCrossings(context, false, false, 0, uMax, vMin, vMax, uMax, vMax - vMin, true, false,
                                  uSeam.Get(), nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(context.crossingFlag, 1);

    const KvgArrayOfTessSample& s = d.samples;
    int twins = 0;
    for (std::uint32_t i = 0; i < s.GetCount(); ++i) {
        KvgVector3d p;
        ASSERT_EQ(sphere.Evaluate(KvgVector2d{s[int(i)].u, s[int(i)].v}, p), kKvOk);
        EXPECT_LT((p - s[int(i)].point).Length(), 1e-5) << i;
        if (i == 0)
            continue;
        const double step = std::fabs(s[int(i)].u - s[int(i - 1)].u);
        if (step > kPi) {
            ++twins;
            EXPECT_EQ(float(std::max(s[int(i)].u, s[int(i - 1)].u)), uMax) << i;
            EXPECT_EQ(float(std::min(s[int(i)].u, s[int(i - 1)].u)), 0.0f) << i;
            EXPECT_EQ(s[int(i)].poolOffset, s[int(i - 1)].poolOffset) << i;
            EXPECT_LT(s[int(i)].poolOffset, kKvNewPoolOffset) << i;
        }
    }
    EXPECT_EQ(twins, 1);
}

// A cylinder side face bounded by its two rim circles and one seam edge used twice, each co-edge started from
// the previous one's last (u,v): the loop's samples run continuously around the domain's boundary (no step of
// half a period), every (u,v) evaluates to its point, and no crossing is inserted.
TEST(CoEdgeDiscretisation, CylinderSideFaceLoop) {
    SettingsScope settings;
    KvgCylinder cylinder(KvgAxis2Placement(), 1.0);
    const KvgBox2d box(0, 0, 2 * kPi, 1);
    ASSERT_EQ(cylinder.SetDomain(box), kKvOk);
    const KvHandleT<KvUniqueVertex> bottom(new KvUniqueVertex(KvgVector3d{1, 0, 0}, 0.0));
    const KvHandleT<KvUniqueVertex> top(new KvUniqueVertex(KvgVector3d{1, 0, 1}, 0.0));
    auto rim = [](double z) {
        return KvHandleT<KvgCircle>(new KvgCircle(KvgVector3d{0, 0, z}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0},
                                                  KvgInterval(0, 2 * kPi), 1.0, 3));
    };
    const KvHandleT<KvgCircle> lower = rim(0), upper = rim(1);
    const KvHandleT<KvgLine> seamLine(new KvgLine(KvgVector3d{1, 0, 0}, KvgVector3d{0, 0, 1}, KvgInterval(0, 1), 3));
    const KvHandleT<KvEdge> lowerEdge(new KvEdge(bottom.Get(), bottom.Get(), lower.Get(), KvgInterval(0, 2 * kPi), 0));
    const KvHandleT<KvEdge> upperEdge(new KvEdge(top.Get(), top.Get(), upper.Get(), KvgInterval(0, 2 * kPi), 0));
    const KvHandleT<KvEdge> seam(new KvEdge(bottom.Get(), top.Get(), seamLine.Get(), KvgInterval(0, 1), 0));
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->SetSurface(&cylinder);
    loop->SetOrientationWithSurface(1);
    std::vector<KvHandleT<KvCoEdge>> coedges;
    for (auto [edge, orientation] : {std::pair{lowerEdge.Get(), 1}, std::pair{seam.Get(), 1},
                                     std::pair{upperEdge.Get(), 0}, std::pair{seam.Get(), 0}}) {
        coedges.emplace_back(new KvCoEdge());
        coedges.back()->SetEdge(edge);
        coedges.back()->SetOrientationWithLoop(std::uint8_t(orientation));
        ASSERT_EQ(loop->AddCoEdge(coedges.back().Get()), 0);
    }
    coedges[1]->AddNeighbour(coedges[3].Get());
    KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap());
    map->CreateTables();
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.005;
    parameters.SetEdgeMap(map.Get());

    KvgArrayOfTessSample loopSamples;
    KvgVector2d previous;
    for (std::size_t k = 0; k < coedges.size(); ++k) {
        KvgArrayOfUVPair scratch;
        KvgArrayOfUVPair* neighbour = nullptr;
        Discretised d;
        d.status = DiscretiseCoEdge(*loop, *coedges[k], parameters, box, true, false, true, k ? &previous : nullptr,
                                    true, d.samples, d.own, d.against, d.fresh, true, 1e-6, d.skip, nullptr, nullptr,
                                    scratch, &neighbour);
        ASSERT_EQ(d.status, 0) << k;
        if (d.own) {
            // Stored in the edge's direction, as the loop sampling stores them.
            KvgArrayOfTessSample stored(d.samples);
            if (d.against)
                std::reverse(stored.begin(), stored.end());
            KvEdgeTessellationRecord* record = map->AddRecord(coedges[k]->GetEdge(), map->GetStamp());
            record->samples.Assign(stored);
            record->value = reinterpret_cast<std::uintptr_t>(&cylinder);
        }
        previous = KvgVector2d{d.samples[int(d.samples.GetCount() - 1)].u, d.samples[int(d.samples.GetCount() - 1)].v};
        for (const KvTessSample& s : d.samples)
            loopSamples.Append(s);
    }
    const std::uint32_t n = loopSamples.GetCount();
    ASSERT_GT(n, 8u);
    for (std::uint32_t i = 0; i < n; ++i) {
        const KvTessSample& s = loopSamples[int(i)];
        KvgVector3d p;
        ASSERT_EQ(cylinder.Evaluate(KvgVector2d{s.u, s.v}, p), kKvOk);
        EXPECT_LT((p - s.point).Length(), 1e-5) << i;
        const KvTessSample& next = loopSamples[int((i + 1) % n)];
        EXPECT_LT(std::fabs(next.u - s.u), kPi) << i << ": " << s.u << " to " << next.u;
    }
    KvPoolOfPoints pool;
    KvLoopSamplingContext context;
    context.surface = &cylinder;
    context.box = box;
    context.uMax = float(2 * kPi);
    context.vMax = 1;
    context.squaredTolerance = 1e-8;
    context.pool = &pool;
    context.reversed = 1;
    context.samples = &loopSamples;
    ASSERT_EQ(InsertSeamCrossings(context, true, false, 0, context.uMax, 0, 1, context.uMax, 1, true, false, nullptr,
                                  nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(context.crossingFlag, 0);
    EXPECT_EQ(loopSamples.GetCount(), n);
}

// A torus face closed in both directions, bounded by its two seam circles each used twice (all corners at one
// vertex): the loop runs continuously around the domain's boundary and every (u,v) evaluates to its point.
TEST(CoEdgeDiscretisation, TorusFaceLoopOfSeamCircles) {
    SettingsScope settings;
    KvgTorus torus(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 3.0, 1.0);
    const KvgBox2d box(0, 0, 2 * kPi, 2 * kPi);
    const KvHandleT<KvUniqueVertex> corner(new KvUniqueVertex(KvgVector3d{4, 0, 0}, 0.0));
    // The outer equator (v = 0, along u) and the tube circle at u = 0 (along v).
    const KvHandleT<KvgCircle> equator(new KvgCircle(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0},
                                                     KvgInterval(0, 2 * kPi), 4.0, 3));
    const KvHandleT<KvgCircle> tube(new KvgCircle(KvgVector3d{3, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 0, 1},
                                                  KvgInterval(0, 2 * kPi), 1.0, 3));
    const KvHandleT<KvEdge> uSeam(new KvEdge(corner.Get(), corner.Get(), equator.Get(), KvgInterval(0, 2 * kPi), 0));
    const KvHandleT<KvEdge> vSeam(new KvEdge(corner.Get(), corner.Get(), tube.Get(), KvgInterval(0, 2 * kPi), 0));
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->SetSurface(&torus);
    loop->SetOrientationWithSurface(1);
    std::vector<KvHandleT<KvCoEdge>> coedges;
    for (auto [edge, orientation] :
         {std::pair{uSeam.Get(), 1}, std::pair{vSeam.Get(), 1}, std::pair{uSeam.Get(), 0}, std::pair{vSeam.Get(), 0}}) {
        coedges.emplace_back(new KvCoEdge());
        coedges.back()->SetEdge(edge);
        coedges.back()->SetOrientationWithLoop(std::uint8_t(orientation));
        ASSERT_EQ(loop->AddCoEdge(coedges.back().Get()), 0);
    }
    coedges[0]->AddNeighbour(coedges[2].Get());
    coedges[1]->AddNeighbour(coedges[3].Get());
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.01;

    KvgArrayOfTessSample loopSamples;
    KvgVector2d previous;
    for (std::size_t k = 0; k < coedges.size(); ++k) {
        KvgArrayOfUVPair scratch;
        KvgArrayOfUVPair* neighbour = nullptr;
        Discretised d;
        d.status = DiscretiseCoEdge(*loop, *coedges[k], parameters, box, true, true, true, k ? &previous : nullptr,
                                    true, d.samples, d.own, d.against, d.fresh, true, 1e-6, d.skip, nullptr, nullptr,
                                    scratch, &neighbour);
        ASSERT_EQ(d.status, 0) << k;
        previous = KvgVector2d{d.samples[int(d.samples.GetCount() - 1)].u, d.samples[int(d.samples.GetCount() - 1)].v};
        for (const KvTessSample& s : d.samples)
            loopSamples.Append(s);
    }
    const std::uint32_t n = loopSamples.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        const KvTessSample& s = loopSamples[int(i)];
        KvgVector3d p;
        ASSERT_EQ(torus.Evaluate(KvgVector2d{s.u, s.v}, p), kKvOk);
        EXPECT_LT((p - s.point).Length(), 1e-5) << i;
        const KvTessSample& next = loopSamples[int((i + 1) % n)];
        EXPECT_LT(std::fabs(next.u - s.u), kPi)
            << i << ": (" << s.u << ", " << s.v << ") to (" << next.u << ", " << next.v << ")";
        EXPECT_LT(std::fabs(next.v - s.v), kPi)
            << i << ": (" << s.u << ", " << s.v << ") to (" << next.u << ", " << next.v << ")";
    }
}
