#include "KvKernel/step30/tessellator/CoEdgeDiscretisation.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBBoundary.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgEllipse.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/tessellator/SeamCrossings.h"
#include "support/IntersectionChartFixtures.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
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

// The same surface in Open CASCADE, whose v is the kernel's times vScale (the cone's runs along its generator).
struct LibrarySurface {
    Handle(Geom_Surface) surface;
    double vScale = 1.0;
    bool periodicV = false;
};

double Wrapped(double d) {
    return std::fabs(std::remainder(d, 2 * kPi));
}

// Every sample's (u,v) evaluates, in Open CASCADE, to its point, which the library projects onto the same (u,v)
// (u up to whole periods, and not at a pole or an apex, where u is free).
void ExpectOnLibrarySurface(const LibrarySurface& library, const KvgArrayOfTessSample& samples, const char* what) {
    for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
        const KvTessSample& s = samples[int(i)];
        const gp_Pnt p(s.point.x, s.point.y, s.point.z);
        EXPECT_LT(library.surface->Value(s.u, s.v * library.vScale).Distance(p), 1e-5)
            << what << " " << i << " at (" << s.u << ", " << s.v << ")";
        GeomAPI_ProjectPointOnSurf projector(p, library.surface);
        ASSERT_GT(projector.NbPoints(), 0) << what << " " << i;
        EXPECT_LT(projector.LowerDistance(), 1e-6) << what << " " << i;
        double u = 0, v = 0;
        projector.LowerDistanceParameters(u, v);
        if (std::hypot(s.point.x, s.point.y) > 1e-6) {
            EXPECT_LT(Wrapped(u - s.u), 1e-5) << what << " " << i << ": u " << s.u << ", library " << u;
        }
        const double dv = v / library.vScale - s.v;
        EXPECT_LT(library.periodicV ? Wrapped(dv) : std::fabs(dv), 1e-5)
            << what << " " << i << ": v " << s.v << ", library " << v / library.vScale;
    }
}

// Co-edges of one loop, sampled in turn (each from the previous one's last (u,v)) and passed through the seam
// crossing insertion as the loop sampling does, with its closing step to the held-back first sample. Samples
// made here are stored as the edge's, in the edge's direction, on this face's surface.
struct LoopRun {
    std::vector<KvgArrayOfTessSample> coedges;
    std::vector<std::uint8_t> against;
    std::vector<std::uint8_t> fresh;
    KvgArrayOfTessSample all;
    KvLoopSamplingContext context;
    KvPoolOfPoints pool;
};

struct LoopFace {
    KvgSurface* surface;
    KvgBox2d box;
    bool closedU, closedV;
};

void RunLoop(const LoopFace& face, const KvLoop& loop, double chordTolerance, bool shareEdges, LoopRun& run,
             std::uint32_t modeBits = 1) {
    KvHandleT<KvEdgeTessellationMap> edgeMap(new KvEdgeTessellationMap());
    edgeMap->CreateTables();
    KvEdgeTessellationMap* map = shareEdges ? edgeMap.Get() : nullptr;
    KvGraphicParameters parameters;
    parameters.chordTolerance = chordTolerance;
    parameters.modeBits = modeBits;
    parameters.SetEdgeMap(map);
    const float uMin = float(face.box.uMin), uMax = float(face.box.uMax);
    const float vMin = float(face.box.vMin), vMax = float(face.box.vMax);
    KvgLine* made = nullptr;
    ASSERT_EQ(KvgLine::CreateThroughPoints({uMax, vMin, 0}, {uMax, vMax, 0}, 2, &made), kKvOk);
    const KvHandleT<KvgLine> uSeam(made);
    ASSERT_EQ(KvgLine::CreateThroughPoints({uMin, vMax, 0}, {uMax, vMax, 0}, 2, &made), kKvOk);
    const KvHandleT<KvgLine> vSeam(made);
    run.context.surface = face.surface;
    run.context.box = face.box;
    run.context.uMin = uMin;
    run.context.uMax = uMax;
    run.context.vMin = vMin;
    run.context.vMax = vMax;
    run.context.squaredTolerance = 1e-10;
    run.context.pool = &run.pool;
    run.context.reversed = loop.GetOrientationWithSurface() == 1 ? 1 : 0;
    KvgVector2d previous;
    const std::uint32_t count = loop.GetCoEdgeCount();
    run.coedges.resize(count);
    for (std::uint32_t k = 0; k < count; ++k) {
        const KvCoEdge& coedge = *loop.GetCoEdge(k);
        KvgArrayOfTessSample& samples = run.coedges[k];
        KvgArrayOfUVPair scratch;
        KvgArrayOfUVPair* neighbour = nullptr;
        std::uint8_t own = 9, against = 9, fresh = 9, skip = 9;
        ASSERT_EQ(DiscretiseCoEdge(loop, coedge, parameters, face.box, face.closedU, face.closedV, true,
                                   k ? &previous : nullptr, true, samples, own, against, fresh, true, 1e-6, skip,
                                   nullptr, nullptr, scratch, &neighbour),
                  0)
            << k;
        run.against.push_back(against);
        run.fresh.push_back(fresh);
        if (own && map) {
            KvgArrayOfTessSample stored(samples);
            if (against)
                std::reverse(stored.begin(), stored.end());
            KvEdgeTessellationRecord* record = map->AddRecord(coedge.GetEdge(), map->GetStamp());
            record->samples.Assign(stored);
            record->value = reinterpret_cast<std::uintptr_t>(face.surface);
        }
        const KvTessSample& last = samples[int(samples.GetCount() - 1)];
        previous = KvgVector2d{last.u, last.v};
        run.context.samples = &samples;
        ASSERT_EQ(InsertSeamCrossings(run.context, k == 0, skip != 0, uMin, uMax, vMin, vMax, uMax - uMin, vMax - vMin,
                                      face.closedU, face.closedV, uSeam.Get(), vSeam.Get(), neighbour, nullptr,
                                      &parameters.chordTolerance),
                  0);
        for (const KvTessSample& s : samples)
            run.all.Append(s);
    }
    run.context.samples = &run.context.heldBack;
    ASSERT_EQ(InsertSeamCrossings(run.context, false, false, uMin, uMax, vMin, vMax, uMax - uMin, vMax - vMin,
                                  face.closedU, face.closedV, uSeam.Get(), vSeam.Get(), nullptr, nullptr, nullptr),
              0);
    // The twins of the closing step precede the held-back first sample.
    for (std::uint32_t i = 0; i + 1 < run.context.heldBack.GetCount(); ++i)
        run.all.Append(run.context.heldBack[int(i)]);
}

// Around the loop no step in a closed direction jumps more than half a period, except between twins: exactly
// on the two bounds (as floats) with one pool point. The number of twin pairs.
int ExpectContinuousLoop(const LoopFace& face, const KvgArrayOfTessSample& all, const char* what) {
    int twins = 0;
    const std::uint32_t n = all.GetCount();
    for (std::uint32_t i = 0; i < n; ++i) {
        const KvTessSample& a = all[int(i)];
        const KvTessSample& b = all[int((i + 1) % n)];
        for (int c = 0; c < 2; ++c) {
            if (!(c == 0 ? face.closedU : face.closedV))
                continue;
            const double lo = c == 0 ? face.box.uMin : face.box.vMin;
            const double hi = c == 0 ? face.box.uMax : face.box.vMax;
            const double x = c == 0 ? a.u : a.v;
            const double y = c == 0 ? b.u : b.v;
            if (std::fabs(y - x) <= 0.5 * (hi - lo) + 1e-9)
                continue;
            ++twins;
            EXPECT_EQ(float(std::min(x, y)), float(lo)) << what << " " << i;
            EXPECT_EQ(float(std::max(x, y)), float(hi)) << what << " " << i;
            EXPECT_EQ(a.poolOffset, b.poolOffset) << what << " " << i;
            EXPECT_LT(a.poolOffset, kKvNewPoolOffset) << what << " " << i;
        }
    }
    return twins;
}

KvHandleT<KvLoop> MakeLoop(KvgSurface* surface, std::uint8_t orientation,
                           const std::vector<std::pair<KvEdge*, int>>& coedges,
                           std::vector<KvHandleT<KvCoEdge>>& made) {
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->SetSurface(surface);
    loop->SetOrientationWithSurface(orientation);
    for (auto [edge, o] : coedges) {
        made.emplace_back(new KvCoEdge());
        made.back()->SetEdge(edge);
        made.back()->SetOrientationWithLoop(std::uint8_t(o));
        EXPECT_EQ(loop->AddCoEdge(made.back().Get()), 0);
    }
    return loop;
}

// A loop of one co-edge on a closed curve over [start, start + 2 pi], its vertex at the curve's start, run through
// RunLoop.
void RunClosedCurveLoop(const LoopFace& face, KvgCurve* curve, double start, std::uint8_t loopOrientation,
                        std::uint8_t coedgeOrientation, double chordTolerance, LoopRun& run) {
    KvgVector3d corner;
    ASSERT_EQ(curve->Evaluate(start, 1e-9, false, corner), kKvOk);
    const KvHandleT<KvUniqueVertex> vertex(new KvUniqueVertex(corner, 0.0));
    const KvHandleT<KvEdge> edge(
        new KvEdge(vertex.Get(), vertex.Get(), curve, KvgInterval(start, start + 2 * kPi), 0.0));
    std::vector<KvHandleT<KvCoEdge>> coedges;
    const KvHandleT<KvLoop> loop = MakeLoop(face.surface, loopOrientation, {{edge.Get(), coedgeOrientation}}, coedges);
    RunLoop(face, *loop, chordTolerance, false, run);
}

// A cylinder side face, u over [0, 2 pi] and v over [0, 1], with its two rim circles and its seam line as edges
// (from the bottom to the top vertex at u = 0).
struct CylinderSide {
    CylinderSide() { EXPECT_EQ(cylinder.SetDomain(face.box), kKvOk); }
    static KvHandleT<KvgCircle> Rim(double z) {
        return KvHandleT<KvgCircle>(new KvgCircle(KvgVector3d{0, 0, z}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0},
                                                  KvgInterval(0, 2 * kPi), 1.0, 3));
    }
    KvgCylinder cylinder{KvgAxis2Placement(), 1.0};
    LibrarySurface library{new Geom_CylindricalSurface(gp_Ax3(), 1.0)};
    LoopFace face{&cylinder, KvgBox2d(0, 0, 2 * kPi, 1), true, false};
    KvHandleT<KvUniqueVertex> bottom{new KvUniqueVertex(KvgVector3d{1, 0, 0}, 0.0)};
    KvHandleT<KvUniqueVertex> top{new KvUniqueVertex(KvgVector3d{1, 0, 1}, 0.0)};
    KvHandleT<KvgCircle> lower = Rim(0), upper = Rim(1);
    KvHandleT<KvgLine> seamLine{new KvgLine(KvgVector3d{1, 0, 0}, KvgVector3d{0, 0, 1}, KvgInterval(0, 1), 3)};
    KvHandleT<KvEdge> lowerEdge{new KvEdge(bottom.Get(), bottom.Get(), lower.Get(), KvgInterval(0, 2 * kPi), 0)};
    KvHandleT<KvEdge> upperEdge{new KvEdge(top.Get(), top.Get(), upper.Get(), KvgInterval(0, 2 * kPi), 0)};
    KvHandleT<KvEdge> seam{new KvEdge(bottom.Get(), top.Get(), seamLine.Get(), KvgInterval(0, 1), 0)};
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
        ExpectOnLibrarySurface(LibrarySurface{new Geom_SphericalSurface(gp_Ax3(), 1.0)}, d.samples, "pole");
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
    const LibrarySurface library{new Geom_CylindricalSurface(gp_Ax3(), 1.0)};
    ExpectOnLibrarySurface(library, first.samples, "first");
    ExpectOnLibrarySurface(library, second.samples, "second");
}

// Sphere caps bounded by one circle that crosses the seam: a latitude circle, and a tilted circle whose (u,v)
// image bends sharply near the pole. The co-edge's samples, passed through the seam-crossing insertion as the
// loop sampling does, are the library's (u,v) of their points and never jump by half a period except at the
// inserted twins, which lie exactly on u min and u max and share one pool point. Where a crossing's (u,v) chord
// strays from the 3D chord, the crossing is moved onto the seam's meridian where the 3D chord meets its plane:
// every twin lies within the chord tolerance of the 3D chord between its neighbours.
TEST(CoEdgeDiscretisation, SphereCapsAcrossTheSeam) {
    SettingsScope settings;
    KvgSphere sphere(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
    const LibrarySurface library{new Geom_SphericalSurface(gp_Ax3(), 1.0)};
    const LoopFace face{&sphere, KvgBox2d(0, float(-kPi / 2), float(2 * kPi), float(kPi / 2)), true, false};
    KvgLine* made = nullptr;
    ASSERT_EQ(
        KvgLine::CreateThroughPoints({face.box.uMax, face.box.vMin, 0}, {face.box.uMax, face.box.vMax, 0}, 2, &made),
        kKvOk);
    const KvHandleT<KvgLine> seamLine(made);
    struct Case {
        const char* name;
        KvgVector3d axis; // the cap's centre on the sphere
        double radius;    // angular
        double chord;
        int twins;
        bool refined; // a crossing of the (u,v) chord strays beyond the chord tolerance
    } cases[] = {
        {"latitude circle", {0, 0, 1}, kPi / 2 - 0.5, 0.005, 1, false},
        {"tilted circle", {std::sqrt(0.5), 0, std::sqrt(0.5)}, 0.65, 0.02, 2, true},
    };
    for (const Case& c : cases) {
        const KvgVector3d n = c.axis;
        const KvgVector3d x{0, 1, 0};
        const KvgVector3d y = n.Cross(x);
        const double start = 1.0;
        const KvHandleT<KvgCircle> circle(
            new KvgCircle(n * std::cos(c.radius), x, y, KvgInterval(start, start + 2 * kPi), std::sin(c.radius), 3));
        LoopRun run;
        RunClosedCurveLoop(face, circle.Get(), start, 1, 1, c.chord, run);
        ASSERT_GT(run.all.GetCount(), 10u) << c.name;
        EXPECT_EQ(run.context.crossingFlag, 1) << c.name;
        ExpectOnLibrarySurface(library, run.all, c.name);
        EXPECT_EQ(ExpectContinuousLoop(face, run.all, c.name), c.twins) << c.name;

        const KvgArrayOfTessSample& s = run.all;
        const std::uint32_t count = s.GetCount();
        bool strayed = false;
        for (std::uint32_t i = 0; i < count; ++i) {
            const KvTessSample& a = s[int(i)];
            if (std::fabs(a.u - s[int((i + 1) % count)].u) <= kPi)
                continue;
            const KvTessSample& before = s[int((i + count - 1) % count)];
            const KvTessSample& after = s[int((i + 2) % count)];
            const KvgVector3d d = (after.point - before.point) * (1.0 / (after.point - before.point).Length());
            auto offChord = [&](const KvgVector3d& point) {
                const KvgVector3d e = point - before.point;
                return (e - d * e.Dot(d)).Length();
            };
            EXPECT_LE(offChord(a.point), c.chord * 1.001) << c.name << " " << i;
            // Where the crossing would lie without the refinement: the (u,v) chord's crossing of the seam.
            const float step[4] = {float(before.u), float(before.v), float(after.u), float(after.v)};
            KvUVPair plain;
            double t = 0;
            ASSERT_EQ(IntersectStepWithSeam(true, face.box, *seamLine, step, plain, &sphere, t, nullptr), 0);
            KvgVector3d unrefined;
            ASSERT_EQ(sphere.Evaluate(KvgVector2d{plain.u, plain.v}, unrefined), kKvOk);
            strayed = strayed || offChord(unrefined) > c.chord;
            ++i; // past the twin
        }
        EXPECT_EQ(strayed, c.refined) << c.name;
    }
}

// A cylinder side face bounded by its two rim circles and one seam edge used twice, as loops of orientation 1
// and 0 (the same boundary listed the other way round): the loop's samples run continuously around the domain's
// boundary, every (u,v) is the library's for its point, the seam's second co-edge reuses the first one's samples
// on the other bound, and no crossing is inserted.
TEST(CoEdgeDiscretisation, CylinderSideFaceLoop) {
    SettingsScope settings;
    CylinderSide side;
    struct Case {
        const char* name;
        std::uint8_t orientation;
        std::vector<std::pair<KvEdge*, int>> coedges;
        std::size_t seamFirst, seamSecond;
    } cases[] = {
        {"orientation 1",
         1,
         {{side.lowerEdge.Get(), 1}, {side.seam.Get(), 1}, {side.upperEdge.Get(), 0}, {side.seam.Get(), 0}},
         1,
         3},
        {"orientation 0",
         0,
         {{side.seam.Get(), 1}, {side.upperEdge.Get(), 1}, {side.seam.Get(), 0}, {side.lowerEdge.Get(), 0}},
         0,
         2},
    };
    for (const Case& c : cases) {
        std::vector<KvHandleT<KvCoEdge>> coedges;
        const KvHandleT<KvLoop> loop = MakeLoop(&side.cylinder, c.orientation, c.coedges, coedges);
        coedges[c.seamFirst]->AddNeighbour(coedges[c.seamSecond].Get());
        LoopRun run;
        RunLoop(side.face, *loop, 0.005, true, run);
        ASSERT_GT(run.all.GetCount(), 8u) << c.name;
        ExpectOnLibrarySurface(side.library, run.all, c.name);
        EXPECT_EQ(ExpectContinuousLoop(side.face, run.all, c.name), 0) << c.name;
        EXPECT_EQ(run.context.crossingFlag, 0) << c.name;
        // The seam's two co-edges: the same points in opposite orders, on opposite bounds.
        const KvgArrayOfTessSample& a = run.coedges[c.seamFirst];
        const KvgArrayOfTessSample& b = run.coedges[c.seamSecond];
        ASSERT_EQ(a.GetCount(), b.GetCount()) << c.name;
        const std::uint32_t n = a.GetCount();
        for (std::uint32_t i = 0; i < n; ++i) {
            EXPECT_EQ(a[int(i)].point, b[int(n - 1 - i)].point) << c.name << " " << i;
            EXPECT_EQ(a[int(i)].u + b[int(n - 1 - i)].u, double(float(2 * kPi))) << c.name << " " << i;
        }
    }
}

// The same cylinder side face with (u,v) curves on its co-edges (each running with its edge): sampled from them,
// or, with bit 3 of the mode bits, shared as the edge's samples so that the seam's second co-edge takes the first
// one's and finds its (u,v) on its own curve. The loop runs continuously, every (u,v) the library's for its point.
TEST(CoEdgeDiscretisation, CylinderSideFaceWithUVCurves) {
    SettingsScope settings;
    CylinderSide side;
    auto uvLine = [](double u0, double v0, double u1, double v1) {
        KvgLine* line = nullptr;
        EXPECT_EQ(KvgLine::CreateThroughPoints({u0, v0, 0}, {u1, v1, 0}, 2, &line), kKvOk);
        return KvHandleT<KvgLine>(line);
    };
    const KvHandleT<KvgLine> uvCurves[] = {uvLine(0, 0, 2 * kPi, 0), uvLine(2 * kPi, 0, 2 * kPi, 1),
                                           uvLine(0, 1, 2 * kPi, 1), uvLine(0, 0, 0, 1)};
    for (std::uint32_t modeBits : {1u, 9u}) {
        const std::string what = "mode bits " + std::to_string(modeBits);
        std::vector<KvHandleT<KvCoEdge>> coedges;
        const KvHandleT<KvLoop> loop =
            MakeLoop(&side.cylinder, 1,
                     {{side.lowerEdge.Get(), 1}, {side.seam.Get(), 1}, {side.upperEdge.Get(), 0}, {side.seam.Get(), 0}},
                     coedges);
        for (std::size_t k = 0; k < coedges.size(); ++k) {
            coedges[k]->SetUVCurve(uvCurves[k].Get());
            coedges[k]->SetUVOrientation(coedges[k]->GetOrientationWithLoop());
        }
        coedges[1]->AddNeighbour(coedges[3].Get());
        LoopRun run;
        RunLoop(side.face, *loop, 0.005, true, run, modeBits);
        ExpectOnLibrarySurface(side.library, run.all, what.c_str());
        EXPECT_EQ(ExpectContinuousLoop(side.face, run.all, what.c_str()), 0) << what;
        EXPECT_EQ(run.against, (std::vector<std::uint8_t>{0, 0, 1, 1})) << what;
        EXPECT_EQ(run.fresh, (std::vector<std::uint8_t>{1, 1, 1, std::uint8_t(modeBits & 8 ? 0 : 1)})) << what;
        const KvgArrayOfTessSample& up = run.coedges[1];
        const KvgArrayOfTessSample& down = run.coedges[3];
        for (const KvTessSample& t : up)
            EXPECT_EQ(float(t.u), float(2 * kPi)) << what;
        for (const KvTessSample& t : down)
            EXPECT_EQ(t.u, 0.0) << what;
        EXPECT_NEAR(up[0].v, 0.0, 1e-9);
        EXPECT_NEAR(down[0].v, 1.0, 1e-9);
    }
}

// A cone face bounded by its base circle, its seam generator used twice and its apex as a pole edge (no curve,
// both vertices the apex): the pole gives three samples from u max to u min at the apex's v whatever its
// co-edge's orientation, and the loop runs continuously, every (u,v) the library's for its point.
TEST(CoEdgeDiscretisation, ConeFaceWithAnApexPole) {
    SettingsScope settings;
    const double halfAngle = kPi / 6, apexV = -1.0 / std::tan(halfAngle);
    KvgCone cone(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0, halfAngle, false);
    // Open CASCADE's v runs along the generator: the kernel's v (the height) over cos(half-angle).
    const LibrarySurface library{new Geom_ConicalSurface(gp_Ax3(), halfAngle, 1.0), 1.0 / std::cos(halfAngle)};
    const LoopFace face{&cone, KvgBox2d(0, apexV, 2 * kPi, 0), true, false};
    const KvgVector3d apexPoint{0, 0, apexV};
    const KvHandleT<KvUniqueVertex> rimVertex(new KvUniqueVertex(KvgVector3d{1, 0, 0}, 0.0));
    const KvHandleT<KvUniqueVertex> apex(new KvUniqueVertex(apexPoint, 0.0));
    const KvHandleT<KvgCircle> base(new KvgCircle(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0},
                                                  KvgInterval(0, 2 * kPi), 1.0, 3));
    const KvgVector3d down = apexPoint - KvgVector3d{1, 0, 0};
    const KvHandleT<KvgLine> generator(
        new KvgLine(KvgVector3d{1, 0, 0}, down * (1.0 / down.Length()), KvgInterval(0, down.Length()), 3));
    const KvHandleT<KvEdge> baseEdge(
        new KvEdge(rimVertex.Get(), rimVertex.Get(), base.Get(), KvgInterval(0, 2 * kPi), 0));
    const KvHandleT<KvEdge> seam(
        new KvEdge(rimVertex.Get(), apex.Get(), generator.Get(), KvgInterval(0, down.Length()), 0));
    const KvHandleT<KvEdge> pole(new KvEdge(apex.Get(), apex.Get(), nullptr, KvgInterval(), 0));
    for (int poleOrientation : {0, 1}) {
        // Along the base with u, down the seam at u max, across the apex from u max to u min, back up the seam at
        // u min: the loop runs against its surface.
        std::vector<KvHandleT<KvCoEdge>> coedges;
        const KvHandleT<KvLoop> loop = MakeLoop(
            &cone, 0, {{baseEdge.Get(), 1}, {seam.Get(), 1}, {pole.Get(), poleOrientation}, {seam.Get(), 0}}, coedges);
        coedges[1]->AddNeighbour(coedges[3].Get());
        LoopRun run;
        RunLoop(face, *loop, 0.005, true, run);
        const std::string what = "pole orientation " + std::to_string(poleOrientation);
        const KvgArrayOfTessSample& p = run.coedges[2];
        ASSERT_EQ(p.GetCount(), 3u) << what;
        const double us[] = {2 * kPi, kPi, 0};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p[i].u, us[i]) << what;
            EXPECT_NEAR(p[i].v, apexV, 1e-6) << what;
            EXPECT_EQ(p[i].parameter, 0.0) << what;
            EXPECT_EQ(p[i].point, apexPoint) << what;
        }
        EXPECT_EQ(run.against[2], poleOrientation == 1 ? 0 : 1) << what;
        ExpectOnLibrarySurface(library, run.all, what.c_str());
        EXPECT_EQ(ExpectContinuousLoop(face, run.all, what.c_str()), 0) << what;
    }
}

// A torus face closed in both directions, bounded by its two seam circles each used twice (four co-edges on iso
// circles, all corners at one vertex): the loop runs continuously around the domain's boundary and every (u,v) is
// the library's for its point.
TEST(CoEdgeDiscretisation, TorusFaceLoopOfSeamCircles) {
    SettingsScope settings;
    KvgTorus torus(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 3.0, 1.0);
    const LibrarySurface library{new Geom_ToroidalSurface(gp_Ax3(), 3.0, 1.0), 1.0, true};
    const LoopFace face{&torus, KvgBox2d(0, 0, 2 * kPi, 2 * kPi), true, true};
    const KvHandleT<KvUniqueVertex> corner(new KvUniqueVertex(KvgVector3d{4, 0, 0}, 0.0));
    // The outer equator (v = 0, along u) and the tube circle at u = 0 (along v).
    const KvHandleT<KvgCircle> equator(new KvgCircle(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0},
                                                     KvgInterval(0, 2 * kPi), 4.0, 3));
    const KvHandleT<KvgCircle> tube(new KvgCircle(KvgVector3d{3, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 0, 1},
                                                  KvgInterval(0, 2 * kPi), 1.0, 3));
    const KvHandleT<KvEdge> uSeam(new KvEdge(corner.Get(), corner.Get(), equator.Get(), KvgInterval(0, 2 * kPi), 0));
    const KvHandleT<KvEdge> vSeam(new KvEdge(corner.Get(), corner.Get(), tube.Get(), KvgInterval(0, 2 * kPi), 0));
    std::vector<KvHandleT<KvCoEdge>> coedges;
    const KvHandleT<KvLoop> loop =
        MakeLoop(&torus, 1, {{uSeam.Get(), 1}, {vSeam.Get(), 1}, {uSeam.Get(), 0}, {vSeam.Get(), 0}}, coedges);
    coedges[0]->AddNeighbour(coedges[2].Get());
    coedges[1]->AddNeighbour(coedges[3].Get());
    LoopRun run;
    RunLoop(face, *loop, 0.01, false, run);
    ExpectOnLibrarySurface(library, run.all, "torus");
    ExpectContinuousLoop(face, run.all, "torus");
}

// A cylinder face meeting a plane face along an intersection curve that crosses the seam: the curve's own (u,v)
// of the cylinder are the samples', its (u,v) of the plane the neighbour list's, in the samples' order for both
// co-edge senses; the crossing's twins get neighbour (u,v) too, on the plane at the crossing point.
TEST(CoEdgeDiscretisation, IntersectionCurveCarriesTheNeighbourUV) {
    SettingsScope settings;
    KvgSurface* plane = MakePlaneSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* cylinder = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 2.0);
    const double phase = 1.0;
    const auto circle = [&](double a) { return KvgVector3d{2 * std::cos(a + phase), 2 * std::sin(a + phase), 0.5}; };
    const KvHandleT<KvgIntersectionCurve> held(MakeChartCurve(plane, cylinder, circle, 0, 2 * kPi, 97).release());
    ASSERT_EQ(SetSourceForKvg(plane, new KvgLine()), 0);
    ASSERT_EQ(SetSourceForKvg(cylinder, new KvgLine()), 0);
    const LibrarySurface library{new Geom_CylindricalSurface(gp_Ax3(), 2.0)};
    const LoopFace face{cylinder, KvgBox2d(0, 0, 2 * kPi, 1), true, false};
    const KvHandleT<KvUniqueVertex> vertex(new KvUniqueVertex(circle(0), 0.0));
    const KvHandleT<KvEdge> edge(new KvEdge(vertex.Get(), vertex.Get(), held.Get(), KvgInterval(0, 2 * kPi), 0));
    for (int orientation : {1, 0}) {
        const std::string what = "orientation " + std::to_string(orientation);
        KvHandleT<KvLoop> here(new KvLoop()), there(new KvLoop());
        here->SetSurface(cylinder);
        here->SetOrientationWithSurface(1);
        there->SetSurface(plane);
        KvHandleT<KvCoEdge> a(new KvCoEdge()), b(new KvCoEdge());
        a->SetEdge(edge.Get());
        a->SetOrientationWithLoop(std::uint8_t(orientation));
        b->SetEdge(edge.Get());
        ASSERT_EQ(here->AddCoEdge(a.Get()), 0);
        ASSERT_EQ(there->AddCoEdge(b.Get()), 0);
        a->AddNeighbour(b.Get());
        KvGraphicParameters parameters;
        parameters.chordTolerance = 0.005;
        KvgArrayOfTessSample samples;
        KvgArrayOfUVPair scratch;
        KvgArrayOfUVPair* list = nullptr;
        std::uint8_t own = 9, against = 9, fresh = 9, skip = 9;
        ASSERT_EQ(DiscretiseCoEdge(*here, *a, parameters, face.box, true, false, true, nullptr, true, samples, own,
                                   against, fresh, true, 1e-6, skip, nullptr, nullptr, scratch, &list),
                  0)
            << what;
        ASSERT_EQ(list, &scratch) << what;
        EXPECT_EQ(own, 1);
        EXPECT_EQ(fresh, 1);
        EXPECT_EQ(against, orientation == 1 ? 0 : 1) << what;
        ASSERT_GT(samples.GetCount(), 10u);
        ASSERT_EQ(list->GetCount(), samples.GetCount()) << what;
        // In the co-edge's direction: the angle grows along orientation 1 and falls along 0.
        const KvgVector3d second = samples[1].point;
        EXPECT_EQ(circle(0).x * second.y - circle(0).y * second.x > 0, orientation == 1) << what;
        ExpectOnLibrarySurface(library, samples, what.c_str());

        KvPoolOfPoints pool;
        KvLoopSamplingContext context;
        context.surface = cylinder;
        context.box = face.box;
        context.uMax = float(2 * kPi);
        context.vMax = 1;
        context.squaredTolerance = 1e-10;
        context.pool = &pool;
        context.reversed = 1;
        context.samples = &samples;
        KvgLine* made = nullptr;
        ASSERT_EQ(KvgLine::CreateThroughPoints({float(2 * kPi), 0, 0}, {float(2 * kPi), 1, 0}, 2, &made), kKvOk);
        const KvHandleT<KvgLine> uSeam(made);
        const std::uint32_t before = samples.GetCount();
        ASSERT_EQ(InsertSeamCrossings(context, true, skip != 0, 0, float(2 * kPi), 0, 1, float(2 * kPi), 1, true, false,
                                      uSeam.Get(), nullptr, list, plane, nullptr),
                  0);
        EXPECT_EQ(samples.GetCount(), before + 2) << what;
        ASSERT_EQ(list->GetCount(), samples.GetCount()) << what;
        EXPECT_EQ(ExpectContinuousLoop(face, samples, what.c_str()), 1) << what;
        ExpectOnLibrarySurface(library, samples, what.c_str());
        for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
            KvgVector3d p;
            ASSERT_EQ(plane->Evaluate(KvgVector2d{(*list)[int(i)].u, (*list)[int(i)].v}, p), kKvOk);
            EXPECT_LT((p - samples[int(i)].point).Length(), 1e-5) << what << " " << i;
        }
        EXPECT_EQ(a->RemoveFromNeighbours(), 0);
    }
}

// An ellipse edge on a blend whose spine is an ellipse: its end samples take the v of their neighbours. Not for a
// circle (a kind of ellipse) as edge or spine, nor for fewer than three samples. The samples are the edge's shared
// ones on this face, so their own (u,v) are the only candidates and nothing is projected onto the blend.
TEST(CoEdgeDiscretisation, EllipseEdgeOnAnEllipseSpineBlend) {
    SettingsScope settings;
    const double a = 2.0, b = 1.0;
    const KvHandleT<KvgEllipse> ellipse(new KvgEllipse(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0},
                                                       KvgInterval(0, kPi), &a, &b, 3));
    const KvHandleT<KvgCircle> circle(
        new KvgCircle(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, KvgInterval(0, kPi), 1.0, 3));
    struct Case {
        const char* name;
        KvgCurve* edgeCurve;
        KvgCurve* spine;
        std::vector<double> vs, expected;
    } cases[] = {
        {"ellipse on an ellipse spine", ellipse.Get(), ellipse.Get(), {0.1, 0.3, 0.5, 0.9}, {0.3, 0.3, 0.5, 0.5}},
        {"circle edge", circle.Get(), ellipse.Get(), {0.1, 0.3, 0.5, 0.9}, {0.1, 0.3, 0.5, 0.9}},
        {"circle spine", ellipse.Get(), circle.Get(), {0.1, 0.3, 0.5, 0.9}, {0.1, 0.3, 0.5, 0.9}},
        {"two samples", ellipse.Get(), ellipse.Get(), {0.1, 0.9}, {0.1, 0.9}},
    };
    for (const Case& c : cases) {
        KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
        blend->spine.object = KvHandleT<KvgGeometry>(c.spine);
        const KvHandleT<KvUniqueVertex> start(new KvUniqueVertex(KvgVector3d{2, 0, 0}, 0.0));
        const KvHandleT<KvUniqueVertex> end(new KvUniqueVertex(KvgVector3d{-2, 0, 0}, 0.0));
        const KvHandleT<KvEdge> edge(new KvEdge(start.Get(), end.Get(), c.edgeCurve, KvgInterval(0, kPi), 0));
        std::vector<KvHandleT<KvCoEdge>> coedges;
        const KvHandleT<KvLoop> loop = MakeLoop(blend.Get(), 0, {{edge.Get(), 1}, {edge.Get(), 0}}, coedges);
        coedges[0]->AddNeighbour(coedges[1].Get());
        KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap());
        map->CreateTables();
        KvEdgeTessellationRecord* record = map->AddRecord(edge.Get(), map->GetStamp());
        for (std::size_t i = 0; i < c.vs.size(); ++i) {
            KvTessSample s;
            s.parameter = kPi * double(i) / double(c.vs.size() - 1);
            s.u = 0.25 * double(i);
            s.v = c.vs[i];
            record->samples.Append(s);
        }
        record->value = reinterpret_cast<std::uintptr_t>(blend.Get());
        KvGraphicParameters parameters;
        parameters.SetEdgeMap(map.Get());
        const Discretised d = Discretise(*loop, *coedges[0], parameters, KvgBox2d(0, 0, 1, 1), false, false);
        ASSERT_EQ(d.status, 0) << c.name;
        EXPECT_EQ(d.fresh, 0) << c.name;
        ASSERT_EQ(d.samples.GetCount(), c.vs.size()) << c.name;
        for (std::size_t i = 0; i < c.vs.size(); ++i) {
            EXPECT_EQ(d.samples[int(i)].v, double(float(c.expected[i]))) << c.name << " " << i;
            EXPECT_EQ(d.samples[int(i)].u, double(float(0.25 * double(i)))) << c.name << " " << i;
        }
    }
}

namespace {

// A blend whose own parameters differ from its user ones (own u = 2 u + 1, own v = 4 v), without a spine: it
// answers no evaluation.
class MappedBlend : public KvgBlendXt {
public:
    MappedBlend() {
        EXPECT_EQ(
            GetParam2d().SetParams(KvgParam1d(KvgInterval(0, 4), 2.0, 1.0), KvgParam1d(KvgInterval(0, 1), 4.0, 0.0)),
            kKvOk);
    }
    KvStatus EvaluateLocal(const KvgVector2d&, double, bool, KvgVector3d&) const override { return kKvSevere; }
    KvStatus EvaluateLocalDerivatives(const KvgVector2d&, int, int, const KvgLocalEvaluation&, double,
                                      KvgVector3d*) const override {
        return kKvSevere;
    }
};

// An intersection curve of a blend (first surface) and a plane (second) along the half circle of radius 2 about
// Z: at t it leaves own (u,v) (t, 0.5) on the blend and the point's (x, y) on the plane.
class BlendPlaneCurve : public KvgIntersectionCurve {
public:
    KvStatus Evaluate(const double& t, const double&, bool, KvgVector3d& point) const override {
        point = KvgVector3d{2 * std::cos(t), 2 * std::sin(t), 0};
        auto* self = const_cast<BlendPlaneCurve*>(this);
        self->cacheUV1 = KvgVector2d{t, 0.5};
        self->cacheUV2 = KvgVector2d{point.x, point.y};
        return kKvOk;
    }
};

// The boundary of side 1 of a blend along the same half circle; it gives points only.
class HalfCircleBoundary : public KvgBBoundary {
public:
    KvStatus Evaluate(const double& t, const double&, bool, KvgVector3d& point) const override {
        point = KvgVector3d{2 * std::cos(t), 2 * std::sin(t), 0};
        return kKvOk;
    }
};

// A blend face and a plane face meeting along one edge on the curve, the half circle from (2, 0, 0) to
// (-2, 0, 0): co-edge 0 on the blend runs with the edge, co-edge 1 on the plane against it.
struct BlendAndPlaneFaces {
    BlendAndPlaneFaces(MappedBlend* blend, KvgSurface* plane, KvgCurve* curve)
        : edge(new KvEdge(start.Get(), end.Get(), curve, KvgInterval(0, kPi), 0)),
          onBlend(MakeLoop(blend, 0, {{edge.Get(), 1}}, coedges)),
          onPlane(MakeLoop(plane, 0, {{edge.Get(), 0}}, coedges)) {
        coedges[0]->AddNeighbour(coedges[1].Get());
        parameters.chordTolerance = 0.01;
    }
    KvHandleT<KvUniqueVertex> start{new KvUniqueVertex(KvgVector3d{2, 0, 0}, 0.0)};
    KvHandleT<KvUniqueVertex> end{new KvUniqueVertex(KvgVector3d{-2, 0, 0}, 0.0)};
    KvHandleT<KvEdge> edge;
    std::vector<KvHandleT<KvCoEdge>> coedges;
    KvHandleT<KvLoop> onBlend, onPlane;
    KvGraphicParameters parameters;
};

} // namespace

// An intersection curve between a blend face and a plane face: each face's samples take the curve's (u,v) of its
// own surface, the neighbour list those of the other, and the blend's own (u,v) are turned into its user (u,v)
// on either side.
TEST(CoEdgeDiscretisation, BlendSidesOfAnIntersectionCurve) {
    SettingsScope settings;
    KvHandleT<MappedBlend> blend(new MappedBlend());
    KvHandleT<KvgSurface> plane(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    ASSERT_EQ(SetSourceForKvg(blend.Get(), new KvgLine()), 0);
    ASSERT_EQ(SetSourceForKvg(plane.Get(), new KvgLine()), 0);
    KvHandleT<BlendPlaneCurve> curve(new BlendPlaneCurve());
    curve->surface1.object = KvHandleT<KvgGeometry>(blend.Get());
    curve->surface2.object = KvHandleT<KvgGeometry>(plane.Get());
    BlendAndPlaneFaces faces(blend.Get(), plane.Get(), curve.Get());
    // The blend's user (u,v) of a sample at t map back onto its own (t, 0.5); the plane's are the point's (x, y).
    auto expectBlendUV = [&](double u, double v, double t, const char* what) {
        const KvgVector2d own = blend->GetParam2d().MapUV(KvgVector2d{u, v}, true);
        EXPECT_NEAR(own.x, t, 1e-6) << what;
        EXPECT_NEAR(own.y, 0.5, 1e-6) << what;
    };
    auto expectPlaneUV = [](double u, double v, const KvgVector3d& point, const char* what) {
        EXPECT_NEAR(u, point.x, 1e-6) << what;
        EXPECT_NEAR(v, point.y, 1e-6) << what;
    };
    for (int k = 0; k < 2; ++k) {
        const KvLoop& loop = k == 0 ? *faces.onBlend : *faces.onPlane;
        KvgArrayOfTessSample samples;
        KvgArrayOfUVPair scratch;
        KvgArrayOfUVPair* list = nullptr;
        std::uint8_t own = 9, against = 9, fresh = 9, skip = 9;
        ASSERT_EQ(DiscretiseCoEdge(loop, *faces.coedges[std::size_t(k)], faces.parameters, KvgBox2d(-5, -5, 5, 5),
                                   false, false, true, nullptr, true, samples, own, against, fresh, true, 1e-6, skip,
                                   nullptr, nullptr, scratch, &list),
                  0)
            << k;
        ASSERT_EQ(list, &scratch) << k;
        ASSERT_GT(samples.GetCount(), 4u);
        ASSERT_EQ(list->GetCount(), samples.GetCount());
        for (std::uint32_t i = 0; i < samples.GetCount(); ++i) {
            const KvTessSample& s = samples[int(i)];
            const KvUVPair& n = (*list)[int(i)];
            if (k == 0) {
                expectBlendUV(s.u, s.v, s.parameter, "blend face");
                expectPlaneUV(n.u, n.v, s.point, "its neighbour");
            } else {
                expectPlaneUV(s.u, s.v, s.point, "plane face");
                expectBlendUV(n.u, n.v, s.parameter, "its neighbour");
            }
        }
    }
}

// A blend boundary on its own blend, beside a face whose surface has no base information: the boundary belongs to
// the face, but the sampler gives no (u,v) of it, so no neighbour list is handed out and the samples take the
// boundary's own (u,v) on the blend: (t, side), in the blend's user parameters.
TEST(CoEdgeDiscretisation, BlendBoundaryWithoutCurveUV) {
    SettingsScope settings;
    KvHandleT<MappedBlend> blend(new MappedBlend());
    blend->spineSurfaceOfSide[0] = 0;
    blend->spineSurfaceOfSide[1] = 1;
    ASSERT_EQ(SetSourceForKvg(blend.Get(), new KvgLine()), 0);
    KvHandleT<KvgSurface> plane(MakePlaneSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    KvHandleT<HalfCircleBoundary> boundary(new HalfCircleBoundary());
    boundary->blend.object = KvHandleT<KvgGeometry>(blend.Get());
    boundary->side = 1;
    BlendAndPlaneFaces faces(blend.Get(), plane.Get(), boundary.Get());
    KvgArrayOfTessSample samples;
    KvgArrayOfUVPair scratch;
    KvgArrayOfUVPair* list = &scratch;
    std::uint8_t own = 9, against = 9, fresh = 9, skip = 9;
    ASSERT_EQ(DiscretiseCoEdge(*faces.onBlend, *faces.coedges[0], faces.parameters, KvgBox2d(-5, -5, 5, 5), false,
                               false, true, nullptr, true, samples, own, against, fresh, true, 1e-6, skip, nullptr,
                               nullptr, scratch, &list),
              0);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(scratch.IsEmpty());
    ASSERT_GT(samples.GetCount(), 4u);
    for (const KvTessSample& s : samples) {
        const KvgVector2d ownUV = blend->GetParam2d().MapUV(KvgVector2d{s.u, s.v}, true);
        EXPECT_NEAR(ownUV.x, s.parameter, 1e-6);
        EXPECT_NEAR(ownUV.y, 1.0, 1e-6);
    }
}

namespace {

// A surface on which no point has a foot.
class FootlessSurface : public KvgSurface {
public:
    KvStatus ProjectPointAll(const KvgVector3d&, bool, const double*, double, bool,
                             KvgArrayOfSurfaceProjection& projections, const double*) const override {
        projections.Reset();
        return kKvOk;
    }
};

} // namespace

// Co-edges that cannot be sampled give -1: a pole edge without its end vertex or without a foot of its vertex, a
// curve whose points have no foot on the face, a co-edge without an edge, a loop without a surface.
TEST(CoEdgeDiscretisation, FailuresGiveMinusOne) {
    SettingsScope settings;
    KvgSphere sphere(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
    FootlessSurface footless;
    const KvgBox2d box(0, -kPi / 2, 2 * kPi, kPi / 2);
    const KvHandleT<KvUniqueVertex> pole(new KvUniqueVertex(KvgVector3d{0, 0, 1}, 0.0));
    const KvHandleT<KvUniqueVertex> other(new KvUniqueVertex(KvgVector3d{1, 0, 0}, 0.0));
    const KvHandleT<KvgLine> line(new KvgLine(KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0}, KvgInterval(0, 1), 3));
    const KvHandleT<KvEdge> halfPole(new KvEdge(pole.Get(), nullptr, nullptr, KvgInterval(), 0.0));
    const KvHandleT<KvEdge> fullPole(new KvEdge(pole.Get(), pole.Get(), nullptr, KvgInterval(), 0.0));
    const KvHandleT<KvEdge> straight(new KvEdge(pole.Get(), other.Get(), line.Get(), KvgInterval(0, 1), 0.0));
    struct Case {
        const char* name;
        KvgSurface* surface;
        KvEdge* edge;
    } cases[] = {
        {"pole without an end vertex", &sphere, halfPole.Get()},
        {"pole without a foot", &footless, fullPole.Get()},
        {"curve without feet", &footless, straight.Get()},
        {"no edge", &sphere, nullptr},
        {"no surface", nullptr, fullPole.Get()},
    };
    const KvGraphicParameters parameters;
    for (const Case& c : cases) {
        KvHandleT<KvLoop> loop(new KvLoop());
        loop->SetSurface(c.surface);
        KvHandleT<KvCoEdge> coedge(new KvCoEdge());
        if (c.edge)
            coedge->SetEdge(c.edge);
        coedge->SetOrientationWithLoop(1);
        ASSERT_EQ(loop->AddCoEdge(coedge.Get()), 0);
        EXPECT_EQ(Discretise(*loop, *coedge, parameters, box, true, false).status, -1) << c.name;
    }
}

// Seeded caps on the sphere, away from its poles, in both co-edge senses and loop orientations: every sample is the
// library's (u,v) of its point (within 1e-5) and the loop jumps across the seam only between exact twins.
TEST(CoEdgeDiscretisation, SeededSphereCaps) {
    SettingsScope settings;
    KvgSphere sphere(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 1.0);
    const LibrarySurface library{new Geom_SphericalSurface(gp_Ax3(), 1.0)};
    const LoopFace face{&sphere, KvgBox2d(0, float(-kPi / 2), float(2 * kPi), float(kPi / 2)), true, false};
    std::mt19937 rng(52);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int crossing = 0;
    for (int k = 0; k < 24; ++k) {
        const double radius = 0.2 + unit(rng);
        const double elevation = (2 * unit(rng) - 1) * (kPi / 2 - 0.15 - radius);
        // Centres near the seam's half meridian, so that many caps cross it.
        const double azimuth = (2 * unit(rng) - 1) * 1.2;
        const KvgVector3d n{std::cos(elevation) * std::cos(azimuth), std::cos(elevation) * std::sin(azimuth),
                            std::sin(elevation)};
        const KvgVector3d x = KvgVector3d{-std::sin(azimuth), std::cos(azimuth), 0};
        const double start = 2 * kPi * unit(rng);
        const KvHandleT<KvgCircle> circle(new KvgCircle(n * std::cos(radius), x, n.Cross(x),
                                                        KvgInterval(start, start + 2 * kPi), std::sin(radius), 3));
        LoopRun run;
        RunClosedCurveLoop(face, circle.Get(), start, std::uint8_t((k / 2) % 2), std::uint8_t(k % 2),
                           0.002 + 0.02 * unit(rng), run);
        const std::string what = "cap " + std::to_string(k);
        ExpectOnLibrarySurface(library, run.all, what.c_str());
        // A circle that neither reaches nor encloses a pole meets the seam's half meridian twice or not at all.
        const int twins = ExpectContinuousLoop(face, run.all, what.c_str());
        EXPECT_TRUE(twins == 0 || twins == 2) << what << ": " << twins;
        crossing += twins > 0 ? 1 : 0;
    }
    EXPECT_GE(crossing, 8);
}

// Seeded plane sections of a cylinder (ellipses once round it), in both co-edge senses and loop orientations: every
// sample is the library's (u,v) of its point and the loop crosses the seam once, between exact twins.
TEST(CoEdgeDiscretisation, SeededCylinderSections) {
    SettingsScope settings;
    std::mt19937 rng(5252);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const LibrarySurface library{new Geom_CylindricalSurface(gp_Ax3(), 1.0)};
    for (int k = 0; k < 16; ++k) {
        const double tilt = std::tan(unit(rng)), azimuth = 2 * kPi * unit(rng), start = 2 * kPi * unit(rng);
        const KvgVector3d major{std::cos(azimuth), std::sin(azimuth), tilt};
        const double a = major.Length(), b = 1.0;
        const KvHandleT<KvgEllipse> ellipse(new KvgEllipse(KvgVector3d{0, 0, 0}, major * (1.0 / a),
                                                           KvgVector3d{-std::sin(azimuth), std::cos(azimuth), 0},
                                                           KvgInterval(start, start + 2 * kPi), &a, &b, 3));
        KvgCylinder cylinder(KvgAxis2Placement(), 1.0);
        const LoopFace face{&cylinder, KvgBox2d(0, -tilt - 0.5, 2 * kPi, tilt + 0.5), true, false};
        ASSERT_EQ(cylinder.SetDomain(face.box), kKvOk);
        LoopRun run;
        RunClosedCurveLoop(face, ellipse.Get(), start, std::uint8_t((k / 2) % 2), std::uint8_t(k % 2),
                           0.002 + 0.02 * unit(rng), run);
        const std::string what = "section " + std::to_string(k);
        ExpectOnLibrarySurface(library, run.all, what.c_str());
        EXPECT_EQ(ExpectContinuousLoop(face, run.all, what.c_str()), 1) << what;
    }
}
