// Faces on closed surfaces into stripes and then triangles, on bodies built in memory: the loop discretisation, the
// plain, full-domain and region paths, and the meshes of closed bodies.
#include "KvKernel/step30/tessellator/ClosedFaceStripes.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvConnex.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSolidFaceTessDataLClosed.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/tessellator/ClosedLoopRegions.h"
#include "KvKernel/step30/tessellator/KvBrepFaceTessellation.h"
#include "KvKernel/step30/tessellator/LoopDiscretisation.h"
#include "KvKernel/step30/tessellator/StripeBuilding.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"

#include "support/ClosedBodies.h"
#include "support/TrimmedBodies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A body of one shell whose faces and edges the cases add.
struct MemoryBody {
    KvHandleT<KvTopoContext> context{new KvTopoContext()};
    KvHandleT<KvBrepData> body{new KvBrepData()};
    KvHandleT<KvShell> shell{new KvShell()};

    // The trimmed body's topology with the behaviour bit cleared, so that its faces take the closed-face path.
    explicit MemoryBody(TrimmedBody& trimmed) : context(trimmed.context), body(trimmed.body), shell(trimmed.shell) {
        context->SetBehaviour(0);
    }
    MemoryBody() {
        KvHandleT<KvConnex> connex(new KvConnex());
        body->AddConnex(connex.Get());
        connex->AddShell(shell.Get());
        EXPECT_EQ(body->SetTopoContext(context.Get()), 0);
    }
    KvFace* Face(KvgSurface* surface, const KvgBox2d& domain, std::uint8_t orientation = 1) {
        KvHandleT<KvgSurface> keep(surface);
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(surface);
        if (!domain.IsEmpty()) {
            EXPECT_EQ(face->SetUVDomain(domain), 0);
        }
        EXPECT_EQ(shell->AddFace(face.Get(), orientation), 0);
        return face.Get();
    }
    // A loop of coedges on the edges, each with its orientation with the edge (1: along it).
    static KvLoop* Loop(KvFace* face, const std::vector<std::pair<KvEdge*, std::uint8_t>>& coedges) {
        KvHandleT<KvLoop> loop(new KvLoop());
        for (const auto& [edge, along] : coedges) {
            KvHandleT<KvCoEdge> coedge(new KvCoEdge());
            coedge->SetEdge(edge);
            coedge->SetOrientationWithLoop(along ? 1 : 0);
            EXPECT_EQ(loop->AddCoEdge(coedge.Get()), 0);
        }
        loop->SetOrientationWithSurface(1);
        face->AddLoop(loop.Get());
        return loop.Get();
    }
};

KvHandleT<KvVertex> Vertex(const KvgVector3d& p) {
    return KvHandleT<KvVertex>(new KvUniqueVertex(p, 0.0));
}

// An edge that starts and ends at one vertex and has no curve: the edge of a vertex loop.
KvHandleT<KvEdge> PointEdge(const KvgVector3d& p) {
    KvHandleT<KvVertex> v = Vertex(p);
    return KvHandleT<KvEdge>(new KvEdge(v.Get(), v.Get(), nullptr, KvgInterval(0, 1), 0.0));
}

// The full circle of the radius about the z axis at height z, from (r, 0, z), counter-clockwise seen from +z.
KvHandleT<KvEdge> CircleEdge(double r, double z) {
    KvgCircle* circle = nullptr;
    EXPECT_EQ(KvgCircle::CreateInRadians(KvgAxis2Placement({0, 0, z}, {0, 0, 1}, {1, 0, 0}), &r, &circle), 0u);
    KvHandleT<KvVertex> v = Vertex({r, 0, z});
    return KvHandleT<KvEdge>(new KvEdge(v.Get(), v.Get(), circle, KvgInterval(0, 2 * kPi), 0.0));
}

// The body's faces sampled and triangulated at the chord tolerance and 40 degrees.
struct Meshed {
    KvHandleT<KvArrayOfTessData> array{new KvArrayOfTessData};
    std::uint32_t dropped = 0;
    std::vector<std::int32_t> triangulated;
};

Meshed Mesh(MemoryBody& b, double chord) {
    Meshed m;
    KvGraphicParameters parameters;
    parameters.angleDegrees = 40.0;
    parameters.chordTolerance = chord;
    parameters.modeBits = kKvTessSampleFaces | kKvTessInteriorLines;
    SetTessellationGranularity(0.001);
    m.dropped = b.body->TessellateFaces(parameters, m.array);
    for (std::uint32_t g = 0; g < m.array->GetTessData().GetCount(); ++g) {
        auto* record = static_cast<KvSolidFaceTessData*>(m.array->GetEntry(int(g)));
        const KvFace* face = b.body->GetFace(g, nullptr, nullptr);
        m.triangulated.push_back(record ? TriangulateFace(*record, *face->GetSurface()) : -2);
    }
    return m;
}

using PoolEdges = std::map<std::pair<std::uint32_t, std::uint32_t>, int>;

// What the triangles of all faces make together, by pool index with no point merged: the edges not used by exactly
// two triangles with their uses, triangles naming one pool point twice, area, enclosed volume.
struct MeshFigures {
    std::uint32_t triangles = 0;
    PoolEdges open;
    std::uint32_t degenerate = 0;
    double area = 0.0;
    double volume = 0.0;
    std::vector<KvgVector3d> vertices;
};

MeshFigures Figures(const Meshed& m) {
    MeshFigures f;
    PoolEdges edges;
    for (std::uint32_t g = 0; g < m.array->GetTessData().GetCount(); ++g) {
        auto* record = static_cast<KvSolidFaceTessData*>(m.array->GetEntry(int(g)));
        if (!record)
            continue;
        const KvgArrayOfFloat& c = record->GetPoolOfPoints()->GetCoordinates();
        for (const KvFaceTriangle& t : record->GetTriangles()) {
            KvgVector3d p[3];
            for (int k = 0; k < 3; ++k) {
                const int o = int(t.values[2 * k]);
                p[k] = KvgVector3d{c[o], c[o + 1], c[o + 2]};
                f.vertices.push_back(p[k]);
                const std::uint32_t a = t.values[2 * k], b = t.values[2 * ((k + 1) % 3)];
                ++edges[{std::min(a, b), std::max(a, b)}];
            }
            if (t.values[0] == t.values[2] || t.values[2] == t.values[4] || t.values[4] == t.values[0])
                ++f.degenerate;
            const KvgVector3d n = (p[1] - p[0]).Cross(p[2] - p[0]);
            f.area += 0.5 * std::sqrt(n.SquaredLength());
            f.volume += p[0].Dot(p[1].Cross(p[2])) / 6.0;
            ++f.triangles;
        }
    }
    for (const auto& [edge, uses] : edges)
        if (uses != 2)
            f.open[edge] = uses;
    f.volume = std::fabs(f.volume);
    return f;
}

// A closed mesh of the whole sphere of radius r: every edge used twice, no degenerate triangle, area and volume
// within the share, every vertex on the sphere.
void ExpectWholeSphere(const MeshFigures& f, double r, double share = 0.002) {
    EXPECT_TRUE(f.open.empty()) << f.open.size() << " edges not used twice";
    EXPECT_EQ(f.degenerate, 0u);
    EXPECT_NEAR(f.area, 4 * kPi * r * r, share * 4 * kPi * r * r);
    EXPECT_NEAR(f.volume, 4.0 / 3.0 * kPi * r * r * r, share * 4.0 / 3.0 * kPi * r * r * r);
    for (const KvgVector3d& p : f.vertices)
        EXPECT_NEAR(std::sqrt(p.SquaredLength()), r, 1e-5 * r);
}

} // namespace

TEST(ClosedFaces, ASphereBoundedByItsTwoPolesIsAClosedMesh) {
    const double r = 2.0;
    MemoryBody b;
    KvFace* face = b.Face(new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, r), KvgBox2d());
    KvHandleT<KvEdge> south = PointEdge({0, 0, -r}), north = PointEdge({0, 0, r});
    MemoryBody::Loop(face, {{south.Get(), 1}});
    MemoryBody::Loop(face, {{north.Get(), 1}});
    const Meshed m = Mesh(b, 0.001 * r);
    ASSERT_EQ(m.dropped, 0u);
    ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0}));
    auto* record = static_cast<KvSolidFaceTessDataLClosed*>(m.array->GetEntry(0));
    ASSERT_TRUE(record->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
    // Every loop is a vertex loop: the pass starts again and samples both.
    EXPECT_EQ(record->GetLoopStripeLists().GetCount(), 2u);
    EXPECT_FALSE(record->GetOuterIds().IsEmpty());
    const MeshFigures f = Figures(m);
    EXPECT_GT(f.triangles, 0u);
    ExpectWholeSphere(f, r);
}

// A loop around a circle too small for its samples to be told apart: the stripe keeps them all, while the repeats
// go from what the edge keeps for its other face down to two samples, no fewer.
TEST(ClosedFaces, ATinyCircleKeepsTwoSamplesForItsOtherFace) {
    const double r = 2.0;
    MemoryBody b;
    KvFace* face = b.Face(new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, r), KvgBox2d());
    const double rc = 1e-5;
    KvHandleT<KvEdge> north = CircleEdge(rc, std::sqrt(r * r - rc * rc));
    KvLoop* loop = MemoryBody::Loop(face, {{north.Get(), 1}});
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.001 * r;
    parameters.angleDegrees = 40.0;
    KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap);
    map->CreateTables();
    parameters.SetEdgeMap(map.Get());
    SetTessellationGranularity(0.001);
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    KvgBox2d box;
    ASSERT_EQ(face->GetUVDomain(box), 0);
    KvArrayOfStripes all, distinct;
    std::uint8_t closes = 9, orientation = 9;
    ASSERT_EQ(loop->Discretise(b.context.Get(), face->GetSurface(), 0, box, pool.Get(), parameters, all, distinct,
                               closes, orientation),
              0);
    std::uint8_t found = 0;
    KvEdgeTessellationRecord* record = map->FindEdgeSamples(north.Get(), found);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(all.GetCount(), 1u);
    EXPECT_GT(all.GetStripe(0)->GetPointCount(), 2u);
    ASSERT_EQ(record->samples.GetCount(), 2u);
    for (const KvTessSample& sample : record->samples)
        EXPECT_NEAR(sample.point.z, r, 1e-9);
}

// Each rim steps across the seam where it closes: the two are cut there and joined along the seam into one region.
TEST(ClosedFaces, ACylinderSideBetweenTwoRimsBecomesOneRegion) {
    const double r = 1.5, h = 2.0;
    MemoryBody b;
    KvFace* side =
        b.Face(new KvgCylinder(KvgAxis2Placement({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), r), KvgBox2d(0, 0, 2 * kPi, h));
    KvHandleT<KvEdge> bottom = CircleEdge(r, 0.0), top = CircleEdge(r, h);
    MemoryBody::Loop(side, {{bottom.Get(), 1}});
    MemoryBody::Loop(side, {{top.Get(), 0}});
    const Meshed m = Mesh(b, 0.001 * r);
    ASSERT_EQ(m.dropped, 0u);
    ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0}));
    auto* record = static_cast<KvSolidFaceTessData*>(m.array->GetEntry(0));
    ASSERT_TRUE(record->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
    EXPECT_EQ(record->GetLoopStripeLists().GetCount(), 2u);
    EXPECT_EQ(record->GetStripeArrayList().GetCount(), 1u);
    EXPECT_EQ(record->GetOuterLoopIndex(), 0u);
    const MeshFigures f = Figures(m);
    EXPECT_NEAR(f.area, 2 * kPi * r * h, 0.002 * 2 * kPi * r * h);
    for (const KvgVector3d& p : f.vertices)
        EXPECT_NEAR(std::hypot(p.x, p.y), r, 1e-5 * r);
}

namespace {

// A sphere cut at latitude phi into the cap above and the rest below, the two faces sharing the circle; the
// behaviour bit clear, so that both take the closed-face path.
struct CutSphere {
    double r = 2.0;
    double phi = 0.5;
    TrimmedBody trimmed;
    MemoryBody b;
    CutSphere() : b((AddCutSphere(trimmed, r, phi), trimmed)) {}
};

std::vector<std::uint32_t> LoopOffsets(KvSolidFaceTessData& record) {
    std::vector<std::uint32_t> offsets;
    for (const KvArrayOfStripes& list : record.GetLoopStripeLists())
        for (std::uint32_t s = 0; s < list.GetCount(); ++s)
            for (std::uint32_t offset : list.GetStripe(int(s))->GetOffsets())
                offsets.push_back(offset);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

// The segments between consecutive points of the record's loop stripes, by pool index, each once: the edges a mesh
// bounded by these loops uses once.
PoolEdges LoopSegments(KvSolidFaceTessData& record) {
    PoolEdges segments;
    for (const KvArrayOfStripes& list : record.GetLoopStripeLists())
        for (std::uint32_t s = 0; s < list.GetCount(); ++s) {
            const KvgArrayOfUInt& o = list.GetStripe(int(s))->GetOffsets();
            for (std::uint32_t k = 1; k < o.GetCount(); ++k)
                if (o[int(k - 1)] != o[int(k)])
                    segments[{std::min(o[int(k - 1)], o[int(k)]), std::max(o[int(k - 1)], o[int(k)])}] = 1;
        }
    return segments;
}

} // namespace

TEST(ClosedFaces, ASphereCutAtALatitudeIsAClosedMeshOfItsCapAndTheRest) {
    CutSphere s;
    const Meshed m = Mesh(s.b, 0.001 * s.r);
    ASSERT_EQ(m.dropped, 0u);
    ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0, 0}));
    auto* cap = static_cast<KvSolidFaceTessData*>(m.array->GetEntry(0));
    auto* rest = static_cast<KvSolidFaceTessData*>(m.array->GetEntry(1));
    for (KvSolidFaceTessData* record : {cap, rest}) {
        ASSERT_TRUE(record->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
        EXPECT_EQ(record->GetStripeArrayList().GetCount(), 1u) << "one region each";
        EXPECT_EQ(record->GetLoopStripeLists().GetCount(), 1u) << "the triangulator reads the loop alone";
    }
    // Both faces run through the same pool points along the circle.
    EXPECT_EQ(LoopOffsets(*cap), LoopOffsets(*rest));
    // The loop lists hold no constraint along the seam but the loop's own step across it.
    const float uMax = float(2 * kPi);
    for (const KvArrayOfStripes& list : cap->GetLoopStripeLists())
        for (std::uint32_t st = 0; st < list.GetCount(); ++st) {
            const KvgArrayOfUVPair& uv = list.GetStripe(int(st))->GetUV();
            for (std::uint32_t k = 1; k < uv.GetCount(); ++k) {
                const bool a = uv[int(k - 1)].u == 0.0f || uv[int(k - 1)].u == uMax;
                const bool b = uv[int(k)].u == 0.0f || uv[int(k)].u == uMax;
                EXPECT_FALSE(a && b && uv[int(k - 1)].v != uv[int(k)].v) << "a constraint along the seam";
            }
        }

    const double z0 = s.r * std::sin(s.phi);
    Meshed capOnly;
    capOnly.array->GetTessData().Append(KvHandle(cap));
    const MeshFigures c = Figures(capOnly);
    EXPECT_NEAR(c.area, 2 * kPi * s.r * s.r * (1 - std::sin(s.phi)), 0.002 * 2 * kPi * s.r * s.r);
    for (const KvgVector3d& p : c.vertices)
        EXPECT_GE(p.z, z0 - 1e-5) << "the cap covers nothing below its circle";

    const MeshFigures f = Figures(m);
    ExpectWholeSphere(f, s.r);
}

namespace {

// The parallel of the torus at tube angle v: a circle about the axis, from u = 0 counter-clockwise.
KvHandleT<KvEdge> TorusParallel(double R, double r, double v) {
    return CircleEdge(R + r * std::cos(v), r * std::sin(v));
}

} // namespace

// Torus faces whose loops wind once around u: each loop steps across the u seam once, and the pieces are joined
// along the seam into counter-clockwise regions.
TEST(ClosedFaces, TorusLoopsWindingAroundUBecomeRegions) {
    const double R = 3.0, r = 1.0;
    struct Case {
        const char* name;
        std::vector<double> parallels; // tube angles of the loops, the first along +u, the second against
        std::uint32_t regions;
        double area; // of the mesh; 0: not checked
    };
    // The tube's area between two angles.
    auto band = [&](double a, double b) { return 2 * kPi * r * (R * (b - a) + r * (std::sin(b) - std::sin(a))); };
    const Case cases[] = {
        {"band between two parallels", {0.3, 1.2}, 1, band(0.3, 1.2)},
        {"band across the v seam: a region on each side", {2 * kPi - 0.6, 0.9}, 2, band(-0.6, 0.9)},
        // The face still reaches the circle from above: the triangles alone cannot tell which side is the face's.
        {"one parallel: the tube above it as the region", {0.3}, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBody b;
        KvFace* face = b.Face(new KvgTorus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, R, r), KvgBox2d());
        std::vector<KvHandleT<KvEdge>> edges;
        for (std::size_t i = 0; i < c.parallels.size(); ++i) {
            edges.push_back(TorusParallel(R, r, c.parallels[i]));
            MemoryBody::Loop(face, {{edges.back().Get(), std::uint8_t(i == 0 ? 1 : 0)}});
        }
        const Meshed m = Mesh(b, 0.001 * r);
        ASSERT_EQ(m.dropped, 0u);
        ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0}));
        auto* record = static_cast<KvSolidFaceTessDataLClosed*>(m.array->GetEntry(0));
        ASSERT_TRUE(record->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
        ASSERT_EQ(record->GetRegions().GetCount(), c.regions);
        EXPECT_EQ(record->GetOuterIds().GetCount(), c.regions);
        EXPECT_LT(record->GetOuterLoopIndex(), c.parallels.size());
        for (const KvArrayOfStripes& region : record->GetRegions()) {
            std::uint8_t orientation = 2;
            EXPECT_EQ(ComputeStripeListOrientation(region, nullptr, orientation, nullptr, nullptr), 0);
            EXPECT_EQ(orientation, 1) << "counter-clockwise";
        }
        if (c.area == 0.0)
            continue;
        const MeshFigures f = Figures(m);
        EXPECT_EQ(f.open, LoopSegments(*record)) << "only the loops bound the mesh";
        EXPECT_EQ(f.degenerate, 0u);
        EXPECT_NEAR(f.area, c.area, 0.002 * c.area);
        for (const KvgVector3d& p : f.vertices)
            EXPECT_NEAR(std::hypot(std::hypot(p.x, p.y) - R, p.z), r, 1e-5 * R);
    }
}

// A sphere cut at a latitude whose two faces also hold a vertex loop at their poles: on each, the latitude loop is
// the only list and ends by stepping across the seam at one pool point, so instead of making regions it goes around
// its pole along the domain's boundary. The two faces still close by pool index.
TEST(ClosedFaces, LatitudeLoopsBesidePoleVertexLoopsGoAroundThePoles) {
    const double r = 2.0, phi = 0.5;
    MemoryBody b;
    KvHandleT<KvEdge> circle = CircleEdge(r * std::cos(phi), r * std::sin(phi));
    KvHandleT<KvEdge> north = PointEdge({0, 0, r}), south = PointEdge({0, 0, -r});
    KvFace* cap = b.Face(new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, r), KvgBox2d());
    MemoryBody::Loop(cap, {{circle.Get(), 1}});
    MemoryBody::Loop(cap, {{north.Get(), 1}});
    KvFace* rest = b.Face(new KvgSphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, r), KvgBox2d());
    MemoryBody::Loop(rest, {{circle.Get(), 0}});
    MemoryBody::Loop(rest, {{south.Get(), 1}});
    const Meshed m = Mesh(b, 0.001 * r);
    ASSERT_EQ(m.dropped, 0u);
    ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0, 0}));
    const float vMax = float(kPi / 2);
    for (std::uint32_t g = 0; g < 2; ++g) {
        SCOPED_TRACE(g == 0 ? "cap" : "rest");
        auto* record = static_cast<KvSolidFaceTessDataLClosed*>(m.array->GetEntry(int(g)));
        ASSERT_TRUE(record->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
        ASSERT_EQ(record->GetLoopStripeLists().GetCount(), 1u);
        const KvArrayOfStripes& list = record->GetLoopStripeLists()[0];
        ASSERT_EQ(list.GetCount(), 1u);
        // The loop now runs along the pole's side of the domain.
        std::uint32_t onPoleSide = 0;
        for (const KvUVPair& uv : list.GetStripe(0)->GetUV())
            onPoleSide += std::fabs(uv.v) == vMax ? 1 : 0;
        EXPECT_GT(onPoleSide, 1u);
        // No region was built: the first region is the loop's copy, the one outer list.
        ASSERT_GE(record->GetRegions().GetCount(), 1u);
        EXPECT_EQ(record->GetRegions()[0].GetStripe(0)->GetPointCount(), list.GetStripe(0)->GetPointCount());
        ASSERT_EQ(record->GetOuterIds().GetCount(), 1u);
        EXPECT_EQ(record->GetOuterIds()[0], 0u);
    }
    const double z0 = r * std::sin(phi);
    Meshed capOnly;
    capOnly.array->GetTessData().Append(KvHandle(m.array->GetEntry(0)));
    const MeshFigures c = Figures(capOnly);
    EXPECT_NEAR(c.area, 2 * kPi * r * r * (1 - std::sin(phi)), 0.002 * 2 * kPi * r * r);
    for (const KvgVector3d& p : c.vertices)
        EXPECT_GE(p.z, z0 - 1e-5) << "the cap covers nothing below its circle";
    const MeshFigures f = Figures(m);
    ExpectWholeSphere(f, r);
}

// A hole that does not reach the seam leaves the face without a loop on the periodic side: the domain boundary
// becomes the outer region around it.
TEST(ClosedFaces, ASphereWithAHoleIsBoundedByItsDomain) {
    const double r = 2.0, alpha = 0.4;
    TrimmedBody trimmed;
    AddHoledSphere(trimmed, r, alpha, false);
    MemoryBody b(trimmed);
    const Meshed m = Mesh(b, 0.001 * r);
    ASSERT_EQ(m.dropped, 0u);
    ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0}));
    auto* record = static_cast<KvSolidFaceTessDataLClosed*>(m.array->GetEntry(0));
    ASSERT_TRUE(record->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
    const KvFace* after = b.body->GetFace(0, nullptr, nullptr);
    ASSERT_EQ(after->GetLoopCount(), 2u) << "a computed outer loop was added";
    EXPECT_EQ(after->GetOuterLoopIndex(), 1u);
    EXPECT_EQ(record->GetOuterLoopIndex(), 1u);
    ASSERT_EQ(record->GetRegions().GetCount(), 2u) << "the boundary, then the hole";
    ASSERT_EQ(record->GetOuterIds().GetCount(), 1u);
    EXPECT_EQ(record->GetOuterIds()[0], 0u);
    const MeshFigures f = Figures(m);
    // Poles and seam are closed: only the hole's own segments bound the mesh, none split at a point of this face.
    EXPECT_EQ(f.open, LoopSegments(*record));
    EXPECT_EQ(f.degenerate, 0u);
    const double area = 4 * kPi * r * r - 2 * kPi * r * r * (1 - std::cos(alpha));
    EXPECT_NEAR(f.area, area, 0.002 * area);
    for (const KvgVector3d& p : f.vertices)
        EXPECT_LE(p.y, r * std::cos(alpha) + 1e-5) << "nothing covers the hole";
}

// The hole's plug, a second face on the sphere bounded by the same circle, shares the hole's pool points segment
// for segment: the two make one closed sphere, at chord tolerances where some hole segments are no Delaunay edges
// of the holed face.
TEST(ClosedFaces, ASphereWithAHoleAndItsPlugAreAClosedMesh) {
    const double r = 2.0;
    for (const double alpha : {0.4, 1.1}) {
        for (const double chord : {0.01 * r, 0.001 * r}) {
            SCOPED_TRACE(std::to_string(alpha) + " rad, chord " + std::to_string(chord));
            TrimmedBody trimmed;
            AddHoledSphere(trimmed, r, alpha);
            MemoryBody b(trimmed);
            const Meshed m = Mesh(b, chord);
            ASSERT_EQ(m.dropped, 0u);
            ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0, 0}));
            // The holed face is bounded by its domain; the plug's loop bounds it on its own: the plain path.
            EXPECT_TRUE(m.array->GetEntry(0)->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
            EXPECT_FALSE(m.array->GetEntry(1)->IsKindOf(KvSolidFaceTessDataLClosed::kClassId));
            const MeshFigures f = Figures(m);
            // 0.2% at the fine tolerance.
            ExpectWholeSphere(f, r, chord < 0.005 * r ? 0.002 : 0.02);
        }
    }
}

// The failures of one face: each gives -1 for that face alone.
TEST(ClosedFaces, FacesThatCannotBeStripedGiveMinusOne) {
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.002;
    KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap);
    map->CreateTables();
    parameters.SetEdgeMap(map.Get());
    SetTessellationGranularity(0.001);
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    {
        SCOPED_TRACE("a computed outer loop beside a loop that closes through a period");
        CutSphere s;
        KvFace* cap = s.b.body->GetFace(0, nullptr, nullptr);
        ASSERT_EQ(cap->BuildOuterLoop(), 0);
        ASSERT_EQ(cap->GetLoopCount(), 2u);
        KvHandleT<KvSolidFaceTessData> record;
        EXPECT_EQ(TessellateClosedFaceInStripes(*cap, s.b.context.Get(), *s.b.shell, 0, *pool, parameters, record,
                                                s.b.body.Get()),
                  -1);
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->IsKindOf(KvSolidFaceTessDataLClosed::kClassId)) << "the record stays with the caller";
    }
    {
        SCOPED_TRACE("a kernel assertion inside the loop pass (a null coedge)");
        CutSphere s;
        KvFace* cap = s.b.body->GetFace(0, nullptr, nullptr);
        cap->GetLoop(0)->GetCoEdges().Append(KvHandle());
        KvHandleT<KvSolidFaceTessData> record;
        EXPECT_EQ(TessellateClosedFaceInStripes(*cap, s.b.context.Get(), *s.b.shell, 0, *pool, parameters, record,
                                                s.b.body.Get()),
                  -1);
    }
    {
        SCOPED_TRACE("an open face without body");
        MemoryBody b;
        auto* plane = new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
        ASSERT_EQ(plane->SetDomain(KvgBox2d(0, 0, 1, 1)), 0u);
        KvFace* face = b.Face(plane, KvgBox2d());
        KvHandleT<KvEdge> e = PointEdge({0.5, 0.5, 0});
        MemoryBody::Loop(face, {{e.Get(), 1}});
        KvHandleT<KvSolidFaceTessData> record;
        EXPECT_EQ(
            TessellateClosedFaceInStripes(*face, b.context.Get(), *b.shell, 0, *pool, parameters, record, nullptr), -1);
    }
}

TEST(ClosedFaces, SeamCrossingsPairCounterClockwise) {
    auto crossing = [](float u, float v, std::uint32_t list, std::uint8_t leaving) {
        KvSeamCrossing c;
        c.u = u;
        c.v = v;
        c.list = list;
        c.leaving = leaving;
        return c;
    };
    const double uMax = 6.0, vMax = 2.0;
    struct Case {
        const char* name;
        std::vector<KvSeamCrossing> records; // leaving, entering, leaving, entering, ...
        int status;
        std::vector<std::uint32_t> lists; // of the ordered records
    };
    const Case cases[] = {
        {"two loops across the u seam: each leaving end meets the other loop's entering end",
         {crossing(6, 0.5, 0, 1), crossing(0, 0.5, 0, 0), crossing(0, 1.5, 1, 1), crossing(6, 1.5, 1, 0)},
         0,
         {0, 1, 1, 0}},
        {"one loop: its leaving end meets its own entering end",
         {crossing(6, 0.5, 0, 1), crossing(0, 0.5, 0, 0)},
         0,
         {0, 0}},
        {"an odd count", {crossing(6, 0.5, 0, 1), crossing(0, 0.5, 0, 0), crossing(0, 1.5, 1, 1)}, -1, {}},
        {"ends on no side", {crossing(3, 0.5, 0, 1), crossing(2, 0.5, 0, 0)}, -1, {}},
        {"a leaving end on no side: the two lists differ",
         {crossing(3, 0.5, 0, 1), crossing(0, 0.5, 0, 0), crossing(6, 1.5, 1, 1), crossing(0, 1.5, 1, 0)},
         -1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvgArrayOfSeamCrossing records, ordered;
        for (const KvSeamCrossing& r : c.records)
            records.Append(r);
        ASSERT_EQ(OrderSeamCrossings(records, 0, uMax, 0, vMax, ordered), c.status);
        std::vector<std::uint32_t> lists;
        for (const KvSeamCrossing& o : ordered)
            lists.push_back(o.list);
        EXPECT_EQ(lists, c.lists);
        for (std::uint32_t i = 0; i < ordered.GetCount(); ++i)
            EXPECT_EQ(ordered[int(i)].leaving, i % 2 == 0 ? 1 : 0);
    }
    EXPECT_TRUE(IsSeamJump({6, 1}, {0, 1}, true, false, 0, 6, 0, 2));
    EXPECT_FALSE(IsSeamJump({6, 1}, {0.001f, 1}, true, false, 0, 6, 0, 2)) << "exact bounds only";
    EXPECT_FALSE(IsSeamJump({6, 1}, {0, 1}, false, true, 0, 6, 0, 2)) << "not closed in u";
    EXPECT_TRUE(IsSeamJump({1, 0}, {1, 2}, false, true, 0, 6, 0, 2));
}

// Where the second face of an edge repeats a point a between b and c, the first face's stripes that join b and c
// directly get a: the edge record's own stripe and, through the record's counted tessellation (the face's own, not
// a copy), its loop stripes; on a periodic surface at the (u,v) of the stripe's own period.
TEST(ClosedFaces, ASharedEdgeRepeatingAPointPutsItIntoTheFirstFacesStripes) {
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    const std::uint32_t b = pool->AddPoint({0, 0, 0}), a = pool->AddPoint({0.25, 0, 0}), c = pool->AddPoint({1, 0, 0}),
                        d = pool->AddPoint({2, 0, 0});
    KvHandleT<KvgPlane> plane(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    ASSERT_EQ(plane->SetDomain(KvgBox2d(-10, -10, 10, 10)), 0u);
    auto stripe = [](std::vector<std::uint32_t> offsets, std::vector<KvUVPair> uv) {
        KvHandleT<KvStripe> s(new KvStripe);
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            s->GetOffsets().Append(offsets[i]);
            s->GetUV().Append(uv[i]);
        }
        return s;
    };
    // The first face: its loop stripe and the record's stripe both run b, c, d.
    KvHandleT<KvSolidFaceTessData> first(new KvSolidFaceTessData(pool.Get(), 1, 0, 0));
    KvHandleT<KvStripe> loopStripe = stripe({b, c, d}, {{0, 0}, {1, 0}, {2, 0}});
    KvArrayOfStripes loop;
    loop.Append(loopStripe.Get());
    KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap);
    map->CreateTables();
    const int edge = 0;
    KvEdgeTessellationRecord* record = map->AddRecord(&edge, map->GetStamp());
    EXPECT_EQ(record->handle.Get(), nullptr);
    record->value = reinterpret_cast<std::uintptr_t>(plane.Get());
    KvHandleT<KvStripe> recordStripe = stripe({b, c, d}, {{0, 0}, {1, 0}, {2, 0}});
    ASSERT_TRUE(map->AddEdgeStripe(&edge, recordStripe.Get()));
    map->SetEdgeFaceTessData(&edge, first.Get());
    EXPECT_EQ(record->handle.Get(), first.Get()) << "the face's own tessellation, counted";
    // Its loop is stored only afterwards, as the face path does.
    first->GetLoopStripeLists().Append(loop);

    // The second face's stripe repeats a between b and c.
    KvHandleT<KvStripe> own = stripe({b, a, a, c, d}, {{0, 0}, {0.25f, 0}, {0.25f, 0}, {1, 0}, {2, 0}});
    RepairSharedEdgeJunctions(*own, *map, &edge, *pool, 1e-8);
    for (KvStripe* s : {recordStripe.Get(), loopStripe.Get()}) {
        ASSERT_EQ(s->GetPointCount(), 4u);
        EXPECT_EQ(s->GetOffsets()[1], a);
        EXPECT_FLOAT_EQ(s->GetUV()[1].u, 0.25f);
        EXPECT_FLOAT_EQ(s->GetUV()[1].v, 0.0f);
    }
    map->SetEdgeFaceTessData(&edge, nullptr);
    EXPECT_EQ(record->handle.Get(), nullptr);
    EXPECT_FALSE(map->AddEdgeStripe(&d, recordStripe.Get())) << "an edge without record";

    // On a cylinder whose stripe runs one period up, the inserted point's (u,v) stays in that period.
    KvgCylinder cylinder(KvgAxis2Placement({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 1.0);
    ASSERT_EQ(cylinder.SetDomain(KvgBox2d(0, 0, 2 * kPi, 1)), 0u);
    KvHandleT<KvPoolOfPoints> round(new KvPoolOfPoints);
    auto at = [&](double u) { return round->AddPoint({std::cos(u), std::sin(u), 0.5}); };
    const std::uint32_t rb = at(0.1), ra = at(0.2), rc = at(0.5);
    KvHandleT<KvStripe> up = stripe({rb, rc}, {{float(0.1 + 2 * kPi), 0.5f}, {float(0.5 + 2 * kPi), 0.5f}});
    InsertSharedEdgePoint(ra, rb, rc, *up, *round, 1e-8, &cylinder);
    ASSERT_EQ(up->GetPointCount(), 3u);
    EXPECT_EQ(up->GetOffsets()[1], ra);
    EXPECT_NEAR(up->GetUV()[1].u, 0.2 + 2 * kPi, 1e-5);
    EXPECT_NEAR(up->GetUV()[1].v, 0.5, 1e-5);
}

// The closed cylinder of the trimmed-body support (its side bounded by the two rims and its seam used twice, a disc
// at each end), with the behaviour bit clear so that the side takes the closed-face path: its mesh closes by pool
// index, the side and the caps sharing the rims' points.
TEST(ClosedFaces, ACylinderSolidIsAClosedMesh) {
    const double r = 1.0, h = 3.0;
    TrimmedBody trimmed;
    AddTrimmedCylinder(trimmed, {0, 0, 0}, r, h);
    LinkTrimmedNeighbours(trimmed);
    MemoryBody b(trimmed);
    const Meshed m = Mesh(b, 0.001 * r);
    ASSERT_EQ(m.dropped, 0u);
    ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0, 0, 0}));
    const MeshFigures f = Figures(m);
    EXPECT_TRUE(f.open.empty()) << f.open.size() << " edges not used twice";
    const double area = 2 * kPi * r * h + 2 * kPi * r * r, volume = kPi * r * r * h;
    EXPECT_NEAR(f.area, area, 0.002 * area);
    EXPECT_NEAR(f.volume, volume, 0.002 * volume);
    for (const KvgVector3d& p : f.vertices) {
        const bool onSide = std::fabs(std::hypot(p.x, p.y) - r) < 1e-5;
        const bool onCap = (std::fabs(p.z) < 1e-6 || std::fabs(p.z - h) < 1e-6) && std::hypot(p.x, p.y) < r + 1e-5;
        EXPECT_TRUE(onSide || onCap);
    }
}

// The loop of a cylinder side (bottom rim, seam up, top rim back, seam down) discretised on its own, with the face's
// v range bounded and unbounded (12345: the seam line then spans each coedge's samples): one stripe per coedge into
// each array, consecutive coedges sharing their joint point, orientation left unknown.
TEST(ClosedFaces, ALoopIsDiscretisedCoedgeByCoedgeOnSharedJoints) {
    for (const double vMax : {3.0, 12345.0}) {
        SCOPED_TRACE(vMax);
        TrimmedBody trimmed;
        AddTrimmedCylinder(trimmed, {0, 0, 0}, 1.0, 3.0);
        LinkTrimmedNeighbours(trimmed);
        trimmed.context->SetBehaviour(0);
        KvFace* side = trimmed.faces[0].Get();
        ASSERT_TRUE(side->GetSurface()->IsKindOf(KvgCylinder::kClassId));
        const KvgBox2d box(0, 0, 2 * kPi, vMax);
        KvLoop* loop = side->GetLoop(0);
        ASSERT_EQ(loop->GetCoEdgeCount(), 4u);
        KvGraphicParameters parameters;
        parameters.chordTolerance = 0.001;
        KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap);
        map->CreateTables();
        parameters.SetEdgeMap(map.Get());
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
        KvArrayOfStripes all, distinct;
        std::uint8_t closes = 9, orientation = 9;
        ASSERT_EQ(loop->Discretise(trimmed.context.Get(), side->GetSurface(), 0, box, pool.Get(), parameters, all,
                                   distinct, closes, orientation),
                  0);
        EXPECT_EQ(orientation, 2);
        ASSERT_EQ(all.GetCount(), 4u);
        ASSERT_EQ(distinct.GetCount(), 4u);
        for (std::uint32_t k = 0; k < 4; ++k) {
            const KvStripe* a = all.GetStripe(int(k));
            const KvStripe* next = all.GetStripe(int((k + 1) % 4));
            EXPECT_EQ(a->GetOffsets()[int(a->GetPointCount() - 1)], next->GetOffsets()[0]) << "joint " << k;
            EXPECT_EQ(a->GetNumber(), map->FindEdgeNumber(loop->GetCoEdge(k)->GetEdge()));
            EXPECT_EQ(distinct.GetStripe(int(k))->GetKind(), k == 3 ? 2 : 1)
                << "the seam's second coedge takes the shared samples";
        }
        EXPECT_EQ(all.GetStripe(1)->GetNumber(), all.GetStripe(3)->GetNumber()) << "the seam, numbered once";
        // The second use of the seam runs through the first's pool points.
        const std::set<std::uint32_t> up(all.GetStripe(1)->GetOffsets().begin(), all.GetStripe(1)->GetOffsets().end());
        const std::set<std::uint32_t> down(all.GetStripe(3)->GetOffsets().begin(),
                                           all.GetStripe(3)->GetOffsets().end());
        EXPECT_EQ(up, down);
    }
}

// A torus cut at two parallels: the band between them and the rest across the v seam share both circles' pool
// points, and the two make one closed mesh.
TEST(ClosedFaces, ATorusCutAtTwoParallelsIsAClosedMesh) {
    const double R = 3.0, r = 1.0;
    TrimmedBody trimmed;
    AddCutTorus(trimmed, R, r, 0.3, 1.2);
    MemoryBody b(trimmed);
    const Meshed m = Mesh(b, 0.001 * r);
    ASSERT_EQ(m.dropped, 0u);
    ASSERT_EQ(m.triangulated, (std::vector<std::int32_t>{0, 0}));
    auto* band = static_cast<KvSolidFaceTessData*>(m.array->GetEntry(0));
    auto* rest = static_cast<KvSolidFaceTessData*>(m.array->GetEntry(1));
    EXPECT_EQ(band->GetStripeArrayList().GetCount(), 1u);
    EXPECT_EQ(rest->GetStripeArrayList().GetCount(), 2u);
    EXPECT_EQ(LoopOffsets(*band), LoopOffsets(*rest));
    const MeshFigures f = Figures(m);
    EXPECT_TRUE(f.open.empty()) << f.open.size() << " edges not used twice";
    EXPECT_EQ(f.degenerate, 0u);
    const double area = 4 * kPi * kPi * R * r, volume = 2 * kPi * kPi * R * r * r;
    EXPECT_NEAR(f.area, area, 0.002 * area);
    EXPECT_NEAR(f.volume, volume, 0.002 * volume);
    for (const KvgVector3d& p : f.vertices)
        EXPECT_NEAR(std::hypot(std::hypot(p.x, p.y) - R, p.z), r, 1e-5 * R);
}

// The boundary walk goes counter-clockwise corner by corner; an unbounded side (12345) takes the loops' box instead.
TEST(ClosedFaces, TheBoundaryWalkTurnsCounterClockwiseAndBoundsTheUnbounded) {
    KvHandleT<KvgCylinder> cylinder(new KvgCylinder(KvgAxis2Placement({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 1.0));
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.01;
    parameters.angleDegrees = 40.0;
    ExtendTessellationBoundingBox({-1, -1, 0});
    ExtendTessellationBoundingBox({1, 1, 2});
    const float uMax = float(2 * kPi);
    KvSeamCrossing from, to;
    from.u = uMax;
    from.v = 0.5f;
    from.side = 1;
    to.u = 0.0f;
    to.v = 0.5f;
    to.side = 3;
    for (const double vMax : {2.0, 12345.0}) {
        SCOPED_TRACE(vMax);
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
        KvHandleT<KvStripe> stripe(new KvStripe);
        KvgArrayOfUInt seam;
        std::uint32_t last = pool->AddPoint({1, 0, 0.5});
        const KvgBox2d loops(0.0, 0.5, 2 * kPi, 1.7);
        ASSERT_EQ(WalkDomainBoundary(*cylinder, from, to, 0.0, 2 * kPi, 0.0, vMax, parameters, seam, loops, *stripe,
                                     *pool, last),
                  0);
        const KvgArrayOfUVPair& uv = stripe->GetUV();
        ASSERT_GT(uv.GetCount(), 3u);
        EXPECT_EQ(stripe->GetOffsets()[0], 0u) << "the walk starts at the leaving point";
        EXPECT_FLOAT_EQ(uv[int(uv.GetCount() - 1)].u, 0.0f);
        EXPECT_FLOAT_EQ(uv[int(uv.GetCount() - 1)].v, 0.5f);
        float top = 0.0f;
        for (const KvUVPair& p : uv)
            top = std::max(top, p.v);
        EXPECT_FLOAT_EQ(top, vMax == 2.0 ? 2.0f : 1.7f);
    }
    from.side = KvSeamCrossing::kNoSide;
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    KvHandleT<KvStripe> stripe(new KvStripe);
    KvgArrayOfUInt seam;
    std::uint32_t last = 0xFFFFFFFFu;
    EXPECT_EQ(WalkDomainBoundary(*cylinder, from, to, 0.0, 2 * kPi, 0.0, 2.0, parameters, seam, KvgBox2d(), *stripe,
                                 *pool, last),
              -1)
        << "an end on no side";
}

// A loop of a cylinder face whose chain jumps across the seam and straight back around one point before its closing
// jump: the four records of the excursion go, the point takes its neighbour's (u,v), and the closing jump alone
// makes the region above the loop.
TEST(ClosedFaces, APointAloneAcrossTheSeamGoesBackToItsNeighbours) {
    const double h = 2.0;
    MemoryBody b;
    KvFace* face =
        b.Face(new KvgCylinder(KvgAxis2Placement({0, 0, 0}, {0, 0, 1}, {1, 0, 0}), 1.0), KvgBox2d(0, 0, 2 * kPi, h));
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    const float uMax = float(2 * kPi);
    KvHandleT<KvStripe> stripe(new KvStripe);
    for (const float u : {0.0f, uMax, 0.0f, 1.0f, 3.0f, 5.0f, uMax}) {
        KvTessSample s;
        ASSERT_EQ(face->GetSurface()->Evaluate(KvgVector2d{u, 0.5}, s.point), 0u);
        // The seam points are one pool point.
        s.poolOffset =
            u == 0.0f || u == uMax ? (pool->GetCoordinates().IsEmpty() ? kKvNoPoolOffset : 0u) : kKvNoPoolOffset;
        s.u = u;
        s.v = 0.5;
        (void)KvStripe::AddSample(s, *stripe, *pool);
    }
    KvHandleT<KvSolidFaceTessDataLClosed> record(
        new KvSolidFaceTessDataLClosed(pool.Get(), 1, KvSolidFaceTessData::kNoOuterLoop, 0xFFFF));
    KvArrayOfStripes loop;
    loop.Append(stripe.Get());
    record->GetLoopStripeLists().Append(loop);
    record->GetLoopBytes().Append(1);
    KvgArrayOfByte closes;
    closes.Append(1);
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.01;
    parameters.angleDegrees = 40.0;
    ExtendTessellationBoundingBox({-1, -1, 0});
    ExtendTessellationBoundingBox({1, 1, h});
    KvgBox2d box;
    ASSERT_EQ(face->GetUVDomain(box), 0);
    ASSERT_EQ(BuildClosedLoopRegions(*record, *face, box, true, false, parameters, 1e-6, closes), 0);
    EXPECT_FLOAT_EQ(stripe->GetUV()[1].u, 0.0f) << "the lone point takes its neighbour's (u,v)";
    ASSERT_EQ(record->GetRegions().GetCount(), 1u);
    EXPECT_EQ(record->GetOuterIds().GetCount(), 1u);
    double area = 0.0;
    std::uint8_t orientation = 2;
    ASSERT_EQ(ComputeStripeListOrientation(record->GetRegions()[0], nullptr, orientation, nullptr, &area), 0);
    EXPECT_EQ(orientation, 1);
    EXPECT_NEAR(std::fabs(area), 2 * 2 * kPi * (h - 0.5), 1e-3) << "twice the (u,v) area above the loop";
}

// Regions of torus faces from loop lists made by hand, each list one stripe running with the surface and closing
// through a period: a region that is dropped leaves the ones after it alone, and a region that comes out clockwise
// fails the face.
TEST(ClosedFaces, RegionsOfHandMadeTorusLoops) {
    const float U = float(2 * kPi), V = float(2 * kPi), rho = 0.3f;
    struct Case {
        const char* name;
        std::vector<std::vector<KvUVPair>> lists;
        int status;
        std::uint32_t regions;
        double area; // twice the (u,v) area of each region
    };
    const Case cases[] = {
        // The first list's chain starts on a point alone across the u seam (its two jumps straddle the chain's
        // end, so it stays): walking it comes back to a pair of crossings already taken, and its region is
        // dropped. The second list runs around the torus point at the domain's corners: four corner regions, each
        // made of two crossings and its boundary walk, with no plain point of its own.
        {"a dropped region keeps the corner regions after it",
         {{{U, 0.5f}, {0.0f, 0.6f}, {1.0f, 0.9f}, {1.0f, 0.1f}, {0.0f, 0.4f}},
          {{rho, 0.0f}, {0.0f, rho}, {U, rho}, {U - rho, 0.0f}, {U - rho, V}, {U, V - rho}, {0.0f, V - rho}, {rho, V}}},
         0,
         4,
         double(rho) * rho},
        // The jump runs along the bottom from u max to u min: the boundary walk goes back along it, clockwise.
        {"a clockwise region", {{{U, 0.0f}, {0.0f, 0.0f}, {2.0f, 1.0f}}}, -1, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryBody b;
        KvFace* face = b.Face(new KvgTorus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 3.0, 1.0), KvgBox2d());
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
        KvHandleT<KvSolidFaceTessDataLClosed> record(
            new KvSolidFaceTessDataLClosed(pool.Get(), 1, KvSolidFaceTessData::kNoOuterLoop, 0xFFFF));
        KvgArrayOfByte closes;
        for (const std::vector<KvUVPair>& points : c.lists) {
            KvHandleT<KvStripe> stripe(new KvStripe);
            for (const KvUVPair& uv : points) {
                KvTessSample sample;
                ASSERT_EQ(face->GetSurface()->Evaluate(KvgVector2d{uv.u, uv.v}, sample.point), 0u);
                sample.u = uv.u;
                sample.v = uv.v;
                (void)KvStripe::AddSample(sample, *stripe, *pool);
            }
            KvArrayOfStripes list;
            list.Append(stripe.Get());
            record->GetLoopStripeLists().Append(list);
            record->GetLoopBytes().Append(1);
            closes.Append(1);
        }
        KvGraphicParameters parameters;
        parameters.chordTolerance = 0.01;
        parameters.angleDegrees = 40.0;
        ExtendTessellationBoundingBox({-4, -4, -1});
        ExtendTessellationBoundingBox({4, 4, 1});
        KvgBox2d box;
        ASSERT_EQ(face->GetUVDomain(box), 0);
        EXPECT_EQ(BuildClosedLoopRegions(*record, *face, box, true, true, parameters, 1e-6, closes), c.status);
        ASSERT_EQ(record->GetRegions().GetCount(), c.regions);
        EXPECT_EQ(record->GetOuterIds().GetCount(), c.regions);
        for (const KvArrayOfStripes& region : record->GetRegions()) {
            double area = 0.0;
            std::uint8_t orientation = 2;
            ASSERT_EQ(ComputeStripeListOrientation(region, nullptr, orientation, nullptr, &area), 0);
            EXPECT_EQ(orientation, 1);
            EXPECT_NEAR(std::fabs(area), c.area, 1e-4);
        }
    }
}

// A coedge's samples into stripes: every sample into one, the distinct points into the other, the first sample on
// the previous coedge's last point.
TEST(ClosedFaces, ARepeatedSampleStaysOnlyInTheEverySampleStripe) {
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    KvgArrayOfTessSample samples;
    for (const double x : {0.0, 1.0, 1.0, 2.0}) {
        KvTessSample s;
        s.point = {x, 0, 0};
        s.u = x;
        samples.Append(s);
    }
    KvLoopSamplingContext context(nullptr, KvgBox2d(0, 0, 3, 1), 1e-8, pool.Get(), false, &samples);
    context.lastPointIndex = pool->AddPoint({0, 0, 0});
    KvArrayOfStripes all, distinct;
    std::uint8_t repeats = 0, crossing = 9;
    ASSERT_EQ(AppendCoEdgeStripes(context, false, 0, true, false, all, distinct, repeats, crossing, nullptr), 0);
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(crossing, 0);
    ASSERT_EQ(all.GetCount(), 1u);
    ASSERT_EQ(distinct.GetCount(), 1u);
    const KvgArrayOfUInt& every = all.GetStripe(0)->GetOffsets();
    const KvgArrayOfUInt& apart = distinct.GetStripe(0)->GetOffsets();
    ASSERT_EQ(every.GetCount(), 4u);
    ASSERT_EQ(apart.GetCount(), 3u);
    EXPECT_EQ(every[0], 0u) << "the previous coedge's last point";
    EXPECT_EQ(every[1], every[2]);
    EXPECT_EQ(distinct.GetStripe(0)->GetKind(), 1);
    EXPECT_EQ(context.lastPointIndex, every[3]);
    EXPECT_EQ(samples[2].poolOffset, every[2]);

    // Without a repeat the one stripe goes into both arrays, with the kind of shared samples.
    samples.RemoveAt(2);
    KvArrayOfStripes all2, distinct2;
    repeats = 0;
    ASSERT_EQ(AppendCoEdgeStripes(context, false, 0, false, false, all2, distinct2, repeats, crossing, nullptr), 0);
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(all2.GetStripe(0), distinct2.GetStripe(0));
    EXPECT_EQ(all2.GetStripe(0)->GetKind(), 2);
}
