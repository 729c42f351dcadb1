// Trimmed faces cut into stripes, on bodies built in memory: a box whose coedges carry (u,v) curves and a cylinder
// whose edges have only 3D curves, both meshed watertight; loop orientations from the signed area, the assembly of
// junctions and bridges, and loops that cannot be cut.
#include "KvKernel/step30/tessellator/KvLoopStripes.h"
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBBoundary.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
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
#include "KvKernel/step30/KvLoopSampleRecord.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/tessellator/KvLoopProjection.h"
#include "KvKernel/step30/tessellator/KvgListOfIntersect.h"
#include "KvKernel/step30/tessellator/SegmentCrossingCheck.h"
#include "KvKernel/step30/tessellator/StripeBuilding.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "support/IntersectionChartFixtures.h"
#include "support/TrimmedBodies.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <gp_Ax3.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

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

KvHandleT<KvgCurve> UVLine(double u0, double v0, double u1, double v1) {
    KvgLine* line = nullptr;
    EXPECT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{u0, v0, 0}, KvgVector3d{u1, v1, 0}, 2, &line), 0u);
    return KvHandleT<KvgCurve>(line);
}

KvHandleT<KvgCurve> Line3d(const KvgVector3d& a, const KvgVector3d& b) {
    KvgLine* line = nullptr;
    EXPECT_EQ(KvgLine::CreateThroughPoints(a, b, 3, &line), 0u);
    return KvHandleT<KvgCurve>(line);
}

using Body = TrimmedBody;

void BuildBox(Body& b) {
    AddTrimmedBox(b, KvgVector3d{0, 0, 0}, 1.0);
    LinkTrimmedNeighbours(b);
}

void BuildCylinder(Body& b) {
    AddTrimmedCylinder(b, KvgVector3d{0, 0, 0}, 1.0, 2.0);
    LinkTrimmedNeighbours(b);
}

struct FacesRun {
    KvHandleT<KvArrayOfTessData> array{new KvArrayOfTessData};
    std::uint32_t dropped = 0;
};

FacesRun Tessellate(Body& b, std::uint32_t flags = 1 | 8) {
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.01;
    parameters.modeBits = flags;
    FacesRun run;
    run.dropped = b.body->TessellateFaces(parameters, run.array);
    return run;
}

KvSolidFaceTessData* Record(const FacesRun& run, std::uint32_t g) {
    KvTessData* data = run.array ? run.array->GetEntry(int(g)) : nullptr;
    return data && data->IsKindOf(KvSolidFaceTessData::kClassId) ? static_cast<KvSolidFaceTessData*>(data) : nullptr;
}

// Each face's loop stripes by edge number.
std::map<std::int32_t, std::vector<const KvStripe*>> StripesByEdge(const FacesRun& run, std::uint32_t faces) {
    std::map<std::int32_t, std::vector<const KvStripe*>> out;
    for (std::uint32_t g = 0; g < faces; ++g) {
        KvSolidFaceTessData* record = Record(run, g);
        if (!record)
            continue;
        for (const KvArrayOfStripes& list : record->GetStripeArrayList())
            for (std::uint32_t i = 0; i < list.GetCount(); ++i)
                out[list.GetStripe(int(i))->GetNumber()].push_back(list.GetStripe(int(i)));
    }
    return out;
}

std::vector<std::uint32_t> Offsets(const KvStripe& stripe) {
    return std::vector<std::uint32_t>(stripe.GetOffsets().begin(), stripe.GetOffsets().end());
}

// Every face triangulated; the mesh edges (pool offset pairs) of the whole body with their triangle counts.
std::map<std::pair<std::uint32_t, std::uint32_t>, int> MeshEdges(const FacesRun& run, Body& b) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    for (std::uint32_t g = 0; g < b.faces.size(); ++g) {
        KvSolidFaceTessData* record = Record(run, g);
        EXPECT_NE(record, nullptr) << g;
        if (!record)
            continue;
        EXPECT_EQ(TriangulateFace(*record, *b.faces[g]->GetSurface()), 0) << g;
        EXPECT_GT(record->GetTriangles().GetCount(), 0u) << g;
        for (const KvFaceTriangle& t : record->GetTriangles())
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t p = t.values[2 * k], q = t.values[2 * ((k + 1) % 3)];
                ++edges[std::make_pair(std::min(p, q), std::max(p, q))];
            }
    }
    return edges;
}

void ExpectWatertight(const FacesRun& run, Body& b) {
    const auto edges = MeshEdges(run, b);
    ASSERT_FALSE(edges.empty());
    int open = 0;
    for (const auto& e : edges)
        if (e.second != 2)
            ++open;
    EXPECT_EQ(open, 0) << "of " << edges.size() << " mesh edges";
}

void ExpectClosedLoopsWithoutCrossings(KvSolidFaceTessData& record) {
    EXPECT_EQ(record.CheckStripeContinuity(), 0);
    for (const KvArrayOfStripes& list : record.GetStripeArrayList()) {
        KvgListOfIntersect segments;
        std::uint8_t orientation = 9;
        EXPECT_EQ(ComputeStripeListOrientation(list, nullptr, orientation, &segments, nullptr), 0);
        EXPECT_EQ(CheckSegmentsForCrossing(segments), 0);
    }
}

} // namespace

// Every edge of the box is sampled once: the first face's stripe is of kind 1, the second face's of kind 2 on the
// same pool points in reverse order; the loops close and the mesh is watertight.
TEST(LoopStripes, ABoxOfUVCurveLoopsSharesEveryEdge) {
    SettingsScope settings;
    Body b;
    BuildBox(b);
    const FacesRun run = Tessellate(b);
    ASSERT_EQ(run.dropped, 0u);
    for (std::uint32_t g = 0; g < 6; ++g) {
        KvSolidFaceTessData* record = Record(run, g);
        ASSERT_NE(record, nullptr) << g;
        ASSERT_EQ(record->GetStripeArrayList().GetCount(), 1u);
        EXPECT_EQ(record->GetStripeArrayList()[0].GetCount(), 4u);
        EXPECT_EQ(record->GetOuterLoopIndex(), 0);
        // Counter-clockwise first loops of unknown orientation become 1.
        EXPECT_EQ(record->GetLoopByte(0), 1);
        EXPECT_EQ(b.faces[g]->GetLoop(0)->GetOrientationWithSurface(), 1);
        ExpectClosedLoopsWithoutCrossings(*record);
    }
    const auto byEdge = StripesByEdge(run, 6);
    ASSERT_EQ(byEdge.size(), 12u);
    for (const auto& entry : byEdge) {
        ASSERT_EQ(entry.second.size(), 2u) << entry.first;
        const KvStripe& a = *entry.second[0];
        const KvStripe& c = *entry.second[1];
        EXPECT_EQ(a.GetKind(), 1);
        EXPECT_EQ(c.GetKind(), 2);
        std::vector<std::uint32_t> reversed = Offsets(c);
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(Offsets(a), reversed) << entry.first;
    }
    ExpectWatertight(run, b);
}

// The side face's samples get the (u,v) Open CASCADE's projection gives (modulo 2 pi), each seam coedge keeps
// its side, no step jumps across the seam, the caps share the circles' points and the mesh is watertight.
TEST(LoopStripes, ACylinderOfThreeDimensionalEdgesFindsItsParametersAcrossTheSeam) {
    SettingsScope settings;
    // The side loop starts at each of its coedges in turn, and once (r = 4) runs the other way round: the bottom
    // circle backwards, the seam up at u = 0, the top circle forwards, the seam down at u = 2 pi.
    for (std::uint32_t r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        Body b;
        BuildCylinder(b);
        KvLoop& sideLoop = *b.faces[0]->GetLoop(0);
        if (r == 4)
            for (std::uint32_t k = 0; k < 4; ++k)
                sideLoop.GetCoEdge(k)->SetOrientationWithLoop(k == 0 || k == 3 ? 0 : 1);
        for (std::uint32_t k = 0; k < r % 4; ++k) {
            KvHandleT<KvCoEdge> first(sideLoop.GetCoEdge(0));
            ASSERT_EQ(sideLoop.RemoveCoEdge(0), 0);
            ASSERT_EQ(sideLoop.AddCoEdge(first.Get()), 0);
        }
        const FacesRun run = Tessellate(b);
        ASSERT_EQ(run.dropped, 0u);
        KvSolidFaceTessData* side = Record(run, 0);
        ASSERT_NE(side, nullptr);
        ASSERT_EQ(side->GetStripeArrayList().GetCount(), 1u);
        const KvArrayOfStripes& loop = side->GetStripeArrayList()[0];
        ASSERT_EQ(loop.GetCount(), 4u);
        ExpectClosedLoopsWithoutCrossings(*side);

        Handle(Geom_CylindricalSurface) oracle = new Geom_CylindricalSurface(gp_Ax3(gp::XOY()), 1.0);
        const KvPoolOfPoints& pool = *side->GetPoolOfPoints();
        for (std::uint32_t i = 0; i < 4; ++i) {
            const KvStripe& stripe = *loop.GetStripe(int(i));
            for (std::uint32_t j = 0; j < stripe.GetPointCount(); ++j) {
                KvStripePoint p;
                ASSERT_TRUE(stripe.GetPoint(int(j), p, pool));
                GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z), oracle);
                ASSERT_GE(projector.NbPoints(), 1);
                EXPECT_LT(projector.LowerDistance(), 1e-5);
                double u = 0, v = 0;
                projector.LowerDistanceParameters(u, v);
                const double du = std::remainder(double(p.u) - u, 2 * kPi);
                EXPECT_NEAR(du, 0.0, 1e-6) << i << " " << j;
                EXPECT_NEAR(p.v, v, 1e-6) << i << " " << j;
                if (j > 0) {
                    EXPECT_LE(std::fabs(p.u - stripe.GetUV()[int(j - 1)].u), kPi) << i << " " << j;
                }
            }
        }
        // The seam up runs at u = 2 pi after the bottom circle, the seam down at u = 0 (the other way round when
        // the loop is).
        const double up = r == 4 ? 0.0 : 2 * kPi;
        for (const KvUVPair& uv : loop.GetStripe(int((5 - r % 4) % 4))->GetUV())
            EXPECT_NEAR(uv.u, up, 1e-6);
        for (const KvUVPair& uv : loop.GetStripe(int((7 - r % 4) % 4))->GetUV())
            EXPECT_NEAR(uv.u, 2 * kPi - up, 1e-6);

        const auto byEdge = StripesByEdge(run, 3);
        for (const auto& entry : byEdge) {
            if (entry.second.size() != 2 || entry.second[0]->GetPointCount() != entry.second[1]->GetPointCount())
                continue;
            std::vector<std::uint32_t> a = Offsets(*entry.second[0]), c = Offsets(*entry.second[1]);
            std::sort(a.begin(), a.end());
            std::sort(c.begin(), c.end());
            EXPECT_EQ(a, c) << entry.first;
        }
        ExpectWatertight(run, b);
    }
}

namespace {

// A plane on which no point projects.
class UnprojectablePlane : public KvgPlane {
public:
    UnprojectablePlane() : KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}) {}
    KvStatus ProjectPointAll(const KvgVector3d&, bool, const double*, double, bool, KvgArrayOfSurfaceProjection&,
                             const double*) const override {
        return KvStatus(22);
    }
    KvStatus ProjectPoint(const KvgBox2d&, const KvgVector3d&, const KvgVector2d&, double, bool, bool, bool& found,
                          KvgSurfaceProjection&, bool) const override {
        found = false;
        return KvStatus(22);
    }
};

// The XY plane over the unit square.
KvgPlane* XYPlane() {
    auto* plane = new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
    EXPECT_EQ(plane->SetDomain(KvgBox2d(0, 0, 1, 1)), kKvOk);
    return plane;
}

// A loop on the XY plane through the (u,v) points, one line coedge per side with its (u,v) curve; the last point
// closes on the first unless open.
struct PlaneLoop {
    KvHandleT<KvgSurface> plane;
    KvHandleT<KvLoop> loop{new KvLoop()};
    std::vector<KvHandleT<KvEdge>> edges;

    PlaneLoop(KvgSurface* surface, const std::vector<std::pair<double, double>>& points, bool uvCurves = true)
        : plane(surface) {
        loop->SetSurface(surface);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const KvgVector3d a{points[k].first, points[k].second, 0};
            const KvgVector3d c{points[k + 1].first, points[k + 1].second, 0};
            KvHandleT<KvVertex> va(new KvUniqueVertex(a, 0.0)), vc(new KvUniqueVertex(c, 0.0));
            edges.emplace_back(new KvEdge(va.Get(), vc.Get(), Line3d(a, c).Get(), KvgInterval(0, 1), 0.0));
            KvHandleT<KvCoEdge> coedge(new KvCoEdge());
            coedge->SetEdge(edges.back().Get());
            coedge->SetOrientationWithLoop(1);
            if (uvCurves) {
                coedge->SetUVCurve(UVLine(a.x, a.y, c.x, c.y).Get());
                coedge->SetUVOrientation(1);
            }
            EXPECT_EQ(loop->AddCoEdge(coedge.Get()), 0);
        }
    }
};

struct Cut {
    std::int32_t status = 0;
    std::uint8_t orientation = 9;
    KvArrayOfStripes stripes;
};

Cut CutLoop(KvLoop& loop, bool first, const std::uint8_t* crossingCheck = nullptr, std::uint32_t flags = 1 | 8) {
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    context->SetBehaviour(1);
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
    KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap());
    map->CreateTables();
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.01;
    parameters.modeBits = flags;
    parameters.SetEdgeMap(map.Get());
    Cut cut;
    KvgBox2d domain;
    EXPECT_EQ(loop.GetSurface()->GetDomain(domain), kKvOk);
    cut.status = loop.CutIntoStripes(context.Get(), loop.GetSurface(), 0, domain, pool.Get(), parameters, first,
                                     cut.stripes, cut.orientation, crossingCheck, nullptr);
    return cut;
}

} // namespace

// A loop's orientation, decided only when the file left it unknown: from the signed (u,v) area and the loop's
// place, or left undecided for a zero area when the crossing check is asked for.
TEST(LoopStripes, UnknownOrientationsComeFromTheSignedArea) {
    SettingsScope settings;
    const std::vector<std::pair<double, double>> square = {{0.2, 0.2}, {0.8, 0.2}, {0.8, 0.8}, {0.2, 0.8}, {0.2, 0.2}};
    const std::vector<std::pair<double, double>> clockwise = {
        {0.2, 0.2}, {0.2, 0.8}, {0.8, 0.8}, {0.8, 0.2}, {0.2, 0.2}};
    const std::vector<std::pair<double, double>> flat = {{0.2, 0.2}, {0.8, 0.2}, {0.2, 0.2}};
    const std::uint8_t request = 1;
    struct Case {
        const char* name;
        const std::vector<std::pair<double, double>>* points;
        std::uint8_t stored;
        bool first;
        const std::uint8_t* check;
        std::uint8_t out;
        std::uint8_t after;
    } cases[] = {
        {"counter-clockwise first", &square, 2, true, nullptr, 1, 1},
        {"counter-clockwise later", &square, 2, false, nullptr, 0, 0},
        {"clockwise first", &clockwise, 2, true, nullptr, 0, 0},
        {"clockwise later with the check", &clockwise, 2, false, &request, 1, 1},
        {"zero area first", &flat, 2, true, nullptr, 0, 0},
        {"zero area later", &flat, 2, false, nullptr, 1, 1},
        {"zero area with the check", &flat, 2, true, &request, 2, 2},
        {"known 0 stays", &square, 0, true, nullptr, 2, 0},
        {"known 1 stays", &clockwise, 1, true, nullptr, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneLoop l(XYPlane(), *c.points);
        l.loop->SetOrientationWithSurface(c.stored);
        Cut cut = CutLoop(*l.loop, c.first, c.check);
        ASSERT_EQ(cut.status, 0);
        EXPECT_EQ(cut.stripes.GetCount(), c.points->size() - 1);
        EXPECT_EQ(cut.orientation, c.out);
        // The loop keeps what it had; the face stores a decided orientation.
        EXPECT_EQ(l.loop->GetOrientationWithSurface(), c.stored);
    }
}

namespace {

// A loop whose cutting is scripted: no stripes, or a square.
class ScriptedLoop : public KvLoop {
public:
    explicit ScriptedLoop(bool yields) : m_yields(yields) {}
    std::int32_t CutIntoStripes(KvTopoContext*, const KvgSurface*, std::uint32_t, const KvgBox2d&, KvPoolOfPoints* pool,
                                KvGraphicParameters&, bool, KvArrayOfStripes& stripes, std::uint8_t& orientation,
                                const void*, double*) override {
        orientation = 2;
        if (m_yields) {
            KvHandleT<KvStripe> stripe(new KvStripe);
            for (const KvUVPair& p : {KvUVPair{0, 0}, KvUVPair{1, 0}, KvUVPair{1, 1}, KvUVPair{0, 0}}) {
                KvTessSample s;
                s.point = KvgVector3d{p.u, p.v, 0};
                s.u = p.u;
                s.v = p.v;
                KvStripe::AddSample(s, *stripe, *pool);
            }
            stripes.Append(stripe.Get());
        }
        return 0;
    }

private:
    bool m_yields;
};

} // namespace

// The face's record: a loop without coedges fails the face, a loop without stripes adds no list and the outer-loop
// number follows the outer loop's list; an unknown outer loop stays unknown.
TEST(LoopStripes, FaceRecordsListTheLoopsThatYieldStripes) {
    SettingsScope settings;
    KvHandleT<KvTopoContext> context(new KvTopoContext());
    context->SetBehaviour(1);
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.01;
    {
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(XYPlane());
        KvHandleT<KvLoop> empty(new KvLoop());
        ASSERT_EQ(face->AddLoop(empty.Get()), 0);
        KvHandleT<KvSolidFaceTessData> record;
        EXPECT_EQ(BuildFaceStripeTessDataFromLoops(*face, context.Get(), 0, *pool, parameters, record), -1);
        // The record comes back also on failure.
        ASSERT_TRUE(record);
        EXPECT_EQ(record->GetStripeArrayList().GetCount(), 0u);
        std::uint8_t orientation = 9;
        KvArrayOfStripes stripes;
        EXPECT_EQ(empty->CutIntoStripes(context.Get(), face->GetSurface(), 0, KvgBox2d(0, 0, 1, 1), pool.Get(),
                                        parameters, true, stripes, orientation, nullptr, nullptr),
                  -1);
        EXPECT_EQ(orientation, 2);
    }
    struct Case {
        std::uint16_t outer;
        std::uint16_t expected;
    } cases[] = {{1, 0},
                 {0, KvSolidFaceTessData::kNoOuterLoop},
                 {KvSolidFaceTessData::kNoOuterLoop, KvSolidFaceTessData::kNoOuterLoop}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outer);
        KvHandleT<KvFace> face(new KvFace());
        face->SetSurface(XYPlane());
        KvHandleT<KvLoop> none(new ScriptedLoop(false)), square(new ScriptedLoop(true));
        ASSERT_EQ(face->AddLoop(none.Get()), 0);
        ASSERT_EQ(face->AddLoop(square.Get()), 0);
        face->SetOuterLoopIndex(c.outer);
        KvHandleT<KvSolidFaceTessData> record;
        ASSERT_EQ(BuildFaceStripeTessDataFromLoops(*face, context.Get(), 0, *pool, parameters, record), 0);
        ASSERT_EQ(record->GetStripeArrayList().GetCount(), 1u);
        EXPECT_EQ(record->GetLoopBytes().GetCount(), 1u);
        EXPECT_EQ(record->GetOuterLoopIndex(), c.expected);
    }
}

namespace {

KvTessSample Sample(double u, double v, double parameter = 0.0) {
    KvTessSample s;
    s.parameter = parameter;
    s.point = KvgVector3d{u, v, 0};
    s.u = u;
    s.v = v;
    return s;
}

struct Assembled {
    std::int32_t status = 0;
    KvArrayOfStripes stripes;
    KvHandleT<KvPoolOfPoints> pool{new KvPoolOfPoints()};
    KvHandleT<KvEdgeTessellationMap> map{new KvEdgeTessellationMap()};
};

// Assembles hand-made samples (one list per coedge, all stored) on the plane loop; snap and strict as the path
// asks.
Assembled Assemble(PlaneLoop& l, const std::vector<std::vector<KvTessSample>>& lists, float snap, bool strict,
                   std::uint8_t reversedFirst = 0, const KvgArrayOfUVPair* firstOtherUV = nullptr) {
    Assembled a;
    a.map->CreateTables();
    KvGraphicParameters parameters;
    parameters.chordTolerance = 0.01;
    parameters.SetEdgeMap(a.map.Get());
    KvgArrayOfCoEdgeSamples entries;
    entries.Resize(std::uint32_t(lists.size()));
    std::vector<const KvgArrayOfUVPair*> others(lists.size(), nullptr);
    others[0] = firstOtherUV;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        for (const KvTessSample& s : lists[i])
            entries[int(i)].samples.Append(s);
        entries[int(i)].store = 1;
        entries[int(i)].reversed = i == 0 ? reversedFirst : 0;
    }
    a.status =
        AssembleCoEdgeStripes(*l.loop, *l.plane, entries, parameters, *a.pool, snap, strict, a.stripes, others.data());
    return a;
}

} // namespace

// Junctions, bridges and closing of the stripe chain, on both paths' snap rules.
TEST(LoopStripes, AssemblySharesJunctionsAndBridgesGaps) {
    SettingsScope settings;
    PlaneLoop l(XYPlane(), {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.1}});
    const float uvSnap = float(5 * 1e-6);
    {
        // Ends within 5 x granularity share one point without side points; the (u,v) is the earlier end's.
        Assembled a = Assemble(l,
                               {{Sample(0.1, 0.1), Sample(0.9, 0.1)},
                                {Sample(0.9, 0.1 + 4e-6), Sample(0.9, 0.9)},
                                {Sample(0.9, 0.9), Sample(0.1, 0.1)}},
                               uvSnap, false);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(a.stripes.GetCount(), 3u);
        EXPECT_EQ(a.stripes.GetStripe(1)->GetOffsets()[0], a.stripes.GetStripe(0)->GetOffsets()[1]);
        EXPECT_EQ(a.stripes.GetStripe(1)->GetUV()[0].v, 0.1f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a.stripes.GetStripe(i)->GetSide(true).GetCount(), 0u);
            EXPECT_EQ(a.stripes.GetStripe(i)->GetSide(false).GetCount(), 0u);
        }
        // The last stripe ends on the first pool point: three points in the pool.
        EXPECT_EQ(a.stripes.GetStripe(2)->GetOffsets()[1], a.stripes.GetStripe(0)->GetOffsets()[0]);
        EXPECT_EQ(a.pool->GetCoordinates().GetCount(), 9u);
    }
    {
        // A larger gap is bridged on the later stripe's first side along the straight (u,v) segment; a last end far
        // from the start gets a closing bridge on its second side and still ends on the first point.
        Assembled a = Assemble(l,
                               {{Sample(0.1, 0.1), Sample(0.9, 0.1)},
                                {Sample(0.9, 0.3), Sample(0.9, 0.9)},
                                {Sample(0.9, 0.9), Sample(0.1, 0.4)}},
                               uvSnap, false);
        ASSERT_EQ(a.status, 0);
        const KvgArrayOfUVPair& bridge = a.stripes.GetStripe(1)->GetSide(true);
        ASSERT_GE(bridge.GetCount(), 2u);
        for (const KvUVPair& p : bridge) {
            EXPECT_NEAR(p.u, 0.9, 1e-6);
            EXPECT_TRUE(p.v >= 0.1f - 1e-6f && p.v <= 0.3f + 1e-6f);
        }
        const KvgArrayOfUVPair& closing = a.stripes.GetStripe(2)->GetSide(false);
        ASSERT_GE(closing.GetCount(), 2u);
        for (const KvUVPair& p : closing)
            EXPECT_NEAR(p.u, 0.1, 1e-6);
        EXPECT_EQ(a.stripes.GetStripe(1)->GetOffsets()[0], a.stripes.GetStripe(0)->GetOffsets()[1]);
        EXPECT_EQ(a.stripes.GetStripe(2)->GetOffsets()[1], a.stripes.GetStripe(0)->GetOffsets()[0]);
    }
    {
        // A 2e-6 gap: snapped under 5 x granularity, bridged by the strict rule of the projection path.
        const std::vector<std::vector<KvTessSample>> lists = {{Sample(0.1, 0.1), Sample(0.9, 0.1)},
                                                              {Sample(0.9 + 2e-6, 0.1), Sample(0.9, 0.9)},
                                                              {Sample(0.9, 0.9), Sample(0.1, 0.1)}};
        Assembled snapped = Assemble(l, lists, uvSnap, false);
        Assembled bridged = Assemble(l, lists, 1e-6f, true);
        ASSERT_EQ(snapped.status, 0);
        ASSERT_EQ(bridged.status, 0);
        EXPECT_EQ(snapped.stripes.GetStripe(1)->GetSide(true).GetCount(), 0u);
        EXPECT_GE(bridged.stripes.GetStripe(1)->GetSide(true).GetCount(), 2u);
    }
    {
        // Three samples within 1e-6 at a coedge's end go into the pool once.
        Assembled a = Assemble(
            l,
            {{Sample(0.1, 0.1), Sample(0.5, 0.1), Sample(0.9, 0.1), Sample(0.9 + 3e-7, 0.1), Sample(0.9 + 6e-7, 0.1)},
             {Sample(0.9, 0.1), Sample(0.9, 0.9)},
             {Sample(0.9, 0.9), Sample(0.1, 0.1)}},
            uvSnap, false);
        ASSERT_EQ(a.status, 0);
        const KvStripe& first = *a.stripes.GetStripe(0);
        const std::uint32_t n = first.GetPointCount();
        ASSERT_EQ(n, 4u);
        EXPECT_EQ(first.GetOffsets()[int(n - 1)], first.GetOffsets()[int(n - 2)]);
        EXPECT_EQ(a.pool->GetCoordinates().GetCount(), 12u);
    }
    {
        // A reversed coedge is stored in its edge's direction, with the neighbouring face's (u,v); its stripe keeps
        // the coedge's direction and this face's (u,v).
        KvgArrayOfUVPair other;
        for (float u : {7.0f, 8.0f, 9.0f})
            other.Append(KvUVPair{u, -1.0f});
        Assembled a = Assemble(l,
                               {{Sample(0.1, 0.1, 0.0), Sample(0.5, 0.1, 0.5), Sample(0.9, 0.1, 1.0)},
                                {Sample(0.9, 0.1), Sample(0.9, 0.9)},
                                {Sample(0.9, 0.9), Sample(0.1, 0.1)}},
                               uvSnap, false, 1, &other);
        ASSERT_EQ(a.status, 0);
        std::uint8_t found = 0;
        KvEdgeTessellationRecord* record = a.map->FindEdgeSamples(l.edges[0].Get(), found);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->samples.GetCount(), 3u);
        EXPECT_EQ(record->samples[0].parameter, 1.0);
        EXPECT_EQ(record->samples[0].poolOffset, a.stripes.GetStripe(0)->GetOffsets()[2]);
        EXPECT_EQ(a.stripes.GetStripe(0)->GetUV()[0].u, 0.1f);
        EXPECT_EQ(record->flag, 1);
        EXPECT_EQ(record->samples[0].u, 9.0);
        EXPECT_EQ(record->samples[2].u, 7.0);
        EXPECT_EQ(record->handles.GetCount(), 1u);
        EXPECT_EQ(record->stamp, a.map->GetStamp());
    }
    // A last coedge without samples would leave the chain open; a coedge of one sample has no two ends.
    EXPECT_EQ(
        Assemble(l, {{Sample(0.1, 0.1), Sample(0.9, 0.1)}, {Sample(0.9, 0.1), Sample(0.9, 0.9)}, {}}, uvSnap, false)
            .status,
        -1);
    EXPECT_EQ(Assemble(l,
                       {{Sample(0.1, 0.1), Sample(0.9, 0.1)}, {Sample(0.9, 0.5)}, {Sample(0.9, 0.9), Sample(0.1, 0.1)}},
                       uvSnap, false)
                  .status,
              -1);
    // An empty coedge in the middle makes no stripe.
    Assembled skipped =
        Assemble(l, {{Sample(0.1, 0.1), Sample(0.9, 0.1)}, {}, {Sample(0.9, 0.1), Sample(0.1, 0.1)}}, uvSnap, false);
    EXPECT_EQ(skipped.status, 0);
    EXPECT_EQ(skipped.stripes.GetCount(), 2u);
}

// The projection passes on a plane: no seed is looked for, every 3D-sampled coedge is projected from coedge 0 on,
// and a loop whose points do not project fails.
TEST(LoopStripes, ProjectionPassesOnAPlane) {
    SettingsScope settings;
    PlaneLoop l(XYPlane(), {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.1}}, false);
    Cut cut = CutLoop(*l.loop, true);
    ASSERT_EQ(cut.status, 0);
    ASSERT_EQ(cut.stripes.GetCount(), 3u);
    EXPECT_EQ(cut.orientation, 1);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(cut.stripes.GetStripe(int(i))->GetKind(), 1);
    EXPECT_NEAR(cut.stripes.GetStripe(1)->GetUV()[1].u, 0.9, 1e-6);
    EXPECT_NEAR(cut.stripes.GetStripe(1)->GetUV()[1].v, 0.9, 1e-6);

    KvHandleT<KvGraphicParameters> parameters(new KvGraphicParameters());
    parameters->chordTolerance = 0.01;
    KvLoopSampleRecord record;
    KvgBox2d domain(0, 0, 1, 1);
    InitLoopSampleRecord(record, l.plane.Get(), 0, domain, 0, 0, l.loop.Get(), parameters.Get(), 0, nullptr, 0.0);
    ASSERT_EQ(SampleLoopCoEdges(record, nullptr), 0);
    EXPECT_EQ(SeedClosedLoopParameters(record), 0);
    EXPECT_EQ(record.seedCoEdge, 0);
    EXPECT_EQ(record.seedFound, 0u);
    EXPECT_EQ(ComputeLoopParameters(record), 0);
    EXPECT_NEAR(record.coedgeSamples[0].samples[0].u, 0.1, 1e-6);

    PlaneLoop bad(new UnprojectablePlane(), {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.1}}, false);
    EXPECT_EQ(CutLoop(*bad.loop, true).status, -1);
}

// The nearest candidate, the first of equals; the seam tests of a closed direction.
TEST(LoopStripes, CandidatesAndSeams) {
    KvgArrayOfVector2d candidates;
    EXPECT_EQ(FindNearestUV(KvgVector2d{0, 0}, candidates), -1);
    candidates.Append(KvgVector2d{1, 0});
    candidates.Append(KvgVector2d{-1, 0});
    candidates.Append(KvgVector2d{0, 0.5});
    EXPECT_EQ(FindNearestUV(KvgVector2d{0, 0}, candidates), 2);
    EXPECT_EQ(FindNearestUV(KvgVector2d{0, 5}, candidates), 2);
    candidates.RemoveAt(2);
    EXPECT_EQ(FindNearestUV(KvgVector2d{0, 0}, candidates), 0);

    KvHandleT<KvgCylinder> cylinder(new KvgCylinder(KvgAxis2Placement(), 1.0));
    const KvgBox2d box(0, 0, 2 * kPi, 2);
    ASSERT_EQ(cylinder->SetDomain(box), kKvOk);
    KvLoopSampleRecord record;
    InitLoopSampleRecord(record, cylinder.Get(), 0, box, 1, 0, nullptr, nullptr, 0, nullptr, 0.0);
    EXPECT_TRUE(IsNearSeam(record, KvgVector2d{1e-4, 1}, 1e-3));
    EXPECT_TRUE(IsNearSeam(record, KvgVector2d{2 * kPi - 1e-4, 1}, 1e-3));
    EXPECT_FALSE(IsNearSeam(record, KvgVector2d{0.1, 1}, 1e-3));
    KvgVector2d uv{0.0, 1.0};
    ShiftAcrossSeam(record, KvgVector2d{6.0, 1.0}, uv);
    EXPECT_EQ(uv.x, double(float(2 * kPi)));
    uv = KvgVector2d{2 * kPi, 1.0};
    ShiftAcrossSeam(record, KvgVector2d{0.2, 1.0}, uv);
    EXPECT_EQ(uv.x, 0.0);
    uv = KvgVector2d{3.0, 1.0};
    ShiftAcrossSeam(record, KvgVector2d{0.2, 1.0}, uv);
    EXPECT_EQ(uv.x, 3.0);
    // A face box short of the seam does not move it: the surface's domain gives the width.
    record.domain = KvgBox2d(0, 0, kPi, 2);
    uv = KvgVector2d{0.5, 1.0};
    ShiftAcrossSeam(record, KvgVector2d{3.0, 1.0}, uv);
    EXPECT_EQ(uv.x, 0.5);
    EXPECT_TRUE(IsNearDomainBoundary(KvgVector2d{1, 2 - 1e-7}, box, 1e-6));
    EXPECT_FALSE(IsNearDomainBoundary(KvgVector2d{1, 1}, box, 1e-6));
}

// A loop that cannot be cut (its points do not project, or a coedge has no curve at all) fails its face: the
// driver drops and counts it and the other faces keep their records.
TEST(LoopStripes, AFaceWhoseLoopCannotBeCutIsDroppedAndTheRunGoesOn) {
    SettingsScope settings;
    Body b;
    auto line = [&](const KvgVector3d& p, const KvgVector3d& q, bool curve) {
        KvHandleT<KvVertex> vp(new KvUniqueVertex(p, 0.0)), vq(new KvUniqueVertex(q, 0.0));
        b.edges.emplace_back(
            new KvEdge(vp.Get(), vq.Get(), curve ? Line3d(p, q).Get() : nullptr, KvgInterval(0, 1), 0.0));
        return b.edges.back().Get();
    };
    const KvgVector3d a{0.1, 0.1, 0}, c{0.9, 0.1, 0}, d{0.9, 0.9, 0};
    AddTrimmedLoop(*AddTrimmedFace(b, XYPlane(), KvgBox2d(0, 0, 1, 1)),
                   {{line(a, c, true), 1, UVLine(0.1, 0.1, 0.9, 0.1)},
                    {line(c, d, true), 1, UVLine(0.9, 0.1, 0.9, 0.9)},
                    {line(d, a, true), 1, UVLine(0.9, 0.9, 0.1, 0.1)}});
    auto* unprojectable = new UnprojectablePlane();
    EXPECT_EQ(unprojectable->SetDomain(KvgBox2d(0, 0, 1, 1)), kKvOk);
    AddTrimmedLoop(*AddTrimmedFace(b, unprojectable, KvgBox2d(0, 0, 1, 1)),
                   {{line(a, c, true), 1, {}}, {line(c, d, true), 1, {}}, {line(d, a, true), 1, {}}});
    AddTrimmedLoop(*AddTrimmedFace(b, XYPlane(), KvgBox2d(0, 0, 1, 1)),
                   {{line(a, c, true), 1, {}}, {line(c, d, false), 1, {}}, {line(d, a, true), 1, {}}});
    const FacesRun run = Tessellate(b);
    EXPECT_EQ(run.dropped, 2u);
    ASSERT_NE(Record(run, 0), nullptr);
    EXPECT_EQ(Record(run, 0)->GetStripeArrayList()[0].GetCount(), 3u);
    EXPECT_EQ(Record(run, 1), nullptr);
    EXPECT_EQ(Record(run, 2), nullptr);
}

// A plate with a hole, the outer loop cut from its (u,v) curves and the hole by projection: the outer loop runs
// counter-clockwise first and the hole clockwise later, so both get orientation 1; the mesh covers the plate
// without the hole.
TEST(LoopStripes, APlateWithAHoleMeshesAroundIt) {
    SettingsScope settings;
    Body b;
    KvFace* face = AddTrimmedFace(b, XYPlane(), KvgBox2d(0, 0, 1, 1));
    auto loop = [&](const std::vector<std::pair<double, double>>& points, bool uv) {
        std::vector<TrimmedCoEdge> coedges;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            const KvgVector3d p{points[k].first, points[k].second, 0};
            const KvgVector3d q{points[k + 1].first, points[k + 1].second, 0};
            KvHandleT<KvVertex> vp(new KvUniqueVertex(p, 0.0)), vq(new KvUniqueVertex(q, 0.0));
            b.edges.emplace_back(new KvEdge(vp.Get(), vq.Get(), Line3d(p, q).Get(), KvgInterval(0, 1), 0.0));
            coedges.push_back({b.edges.back().Get(), 1, uv ? UVLine(p.x, p.y, q.x, q.y) : KvHandleT<KvgCurve>()});
        }
        AddTrimmedLoop(*face, coedges);
    };
    loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true);
    loop({{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}, {0.25, 0.25}}, false);
    const FacesRun run = Tessellate(b);
    ASSERT_EQ(run.dropped, 0u);
    KvSolidFaceTessData* record = Record(run, 0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->GetStripeArrayList().GetCount(), 2u);
    EXPECT_EQ(record->GetOuterLoopIndex(), 0);
    EXPECT_EQ(record->GetLoopByte(0), 1);
    EXPECT_EQ(record->GetLoopByte(1), 1);
    ExpectClosedLoopsWithoutCrossings(*record);
    ASSERT_EQ(TriangulateFace(*record, *face->GetSurface()), 0);
    const KvgArrayOfFloat& c = record->GetPoolOfPoints()->GetCoordinates();
    double area = 0;
    for (const KvFaceTriangle& t : record->GetTriangles()) {
        const std::uint32_t i = t.values[0], j = t.values[2], k = t.values[4];
        const double ux = c[int(j)] - c[int(i)], uy = c[int(j + 1)] - c[int(i + 1)];
        const double vx = c[int(k)] - c[int(i)], vy = c[int(k + 1)] - c[int(i + 1)];
        area += 0.5 * std::fabs(ux * vy - uy * vx);
    }
    EXPECT_NEAR(area, 0.75, 1e-6);
}

// Edge samples stored for the face across: a copy, one clone of the stripe, the surface and the run's stamp,
// replacing an earlier record; nothing without an edge table. Sample ranges reverse only when they lie in the array.
TEST(LoopStripes, EdgeSamplesAreStoredOncePerEdgeAndRangesReverseInPlace) {
    KvgArrayOfTessSample samples;
    for (int i = 0; i < 4; ++i)
        samples.Append(Sample(i, 0, i));
    KvHandleT<KvStripe> stripe(new KvStripe);
    stripe->SetNumber(5);
    const int edge = 0;
    int surface = 0;
    KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap());
    EXPECT_EQ(map->StoreEdgeSamples(&edge, samples, stripe.Get(), &surface, 1, nullptr), -1);
    map->CreateTables();
    map->SetStamp(3);
    ASSERT_EQ(map->StoreEdgeSamples(&edge, samples, nullptr, nullptr, 0, nullptr), 0);
    ASSERT_EQ(map->StoreEdgeSamples(&edge, samples, stripe.Get(), &surface, 1, nullptr), 0);
    EXPECT_EQ(map->GetRecordCount(), 1u);
    std::uint8_t found = 0;
    KvEdgeTessellationRecord* record = map->FindEdgeSamples(&edge, found);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(record->samples.GetCount(), 4u);
    EXPECT_EQ(record->flag, 1);
    ASSERT_EQ(record->handles.GetCount(), 1u);
    EXPECT_NE(record->handles[0].Get(), stripe.Get());
    EXPECT_EQ(static_cast<KvStripe*>(record->handles[0].Get())->GetNumber(), -1);
    EXPECT_EQ(record->value, std::uint64_t(reinterpret_cast<std::uintptr_t>(&surface)));
    EXPECT_EQ(record->stamp, 3u);

    struct Case {
        std::uint32_t first, end;
        std::vector<double> parameters;
    } cases[] = {{1, 3, {0, 2, 1, 3}}, {0, 4, {3, 2, 1, 0}}, {2, 2, {0, 1, 2, 3}},
                 {3, 1, {0, 1, 2, 3}}, {0, 5, {0, 1, 2, 3}}, {4, 4, {0, 1, 2, 3}}};
    for (const Case& c : cases) {
        KvgArrayOfTessSample copy(samples);
        copy.ReverseRange(c.first, c.end);
        std::vector<double> got;
        for (const KvTessSample& s : copy)
            got.push_back(s.parameter);
        EXPECT_EQ(got, c.parameters) << c.first << " " << c.end;
    }
}

// A cylinder face bounded by an intersection curve with a plane face: the projection path keeps the curve's own
// (u,v) of the cylinder (nothing is projected) and stores the curve's (u,v) of the plane with the edge, in the
// edge's order for both coedge senses.
TEST(LoopStripes, IntersectionCurveEdgesCarryTheFaceAcrossUV) {
    SettingsScope settings;
    KvgSurface* plane = MakePlaneSurface({0, 0, 0.5}, {1, 0, 0}, {0, 1, 0});
    KvgSurface* cylinder = MakeCylinderSurface({1, 0, 0}, {0, 1, 0}, 2.0);
    const KvHandleT<KvgSurface> heldPlane(plane), heldCylinder(cylinder);
    const auto circle = [](double a) { return KvgVector3d{2 * std::cos(a + 1.0), 2 * std::sin(a + 1.0), 0.5}; };
    const KvHandleT<KvgIntersectionCurve> curve(MakeChartCurve(plane, cylinder, circle, 0, 2 * kPi, 97).release());
    ASSERT_EQ(SetSourceForKvg(plane, new KvgLine()), 0);
    ASSERT_EQ(SetSourceForKvg(cylinder, new KvgLine()), 0);
    const KvHandleT<KvUniqueVertex> vertex(new KvUniqueVertex(circle(0), 0.0));
    const KvHandleT<KvEdge> edge(new KvEdge(vertex.Get(), vertex.Get(), curve.Get(), KvgInterval(0, 2 * kPi), 0));
    const KvgBox2d box(0, 0, 2 * kPi, 1);
    for (std::uint8_t orientation : {1, 0}) {
        KvHandleT<KvLoop> here(new KvLoop()), there(new KvLoop());
        here->SetSurface(cylinder);
        there->SetSurface(plane);
        KvHandleT<KvCoEdge> a(new KvCoEdge()), b(new KvCoEdge());
        a->SetEdge(edge.Get());
        a->SetOrientationWithLoop(orientation);
        b->SetEdge(edge.Get());
        ASSERT_EQ(here->AddCoEdge(a.Get()), 0);
        ASSERT_EQ(there->AddCoEdge(b.Get()), 0);
        a->AddNeighbour(b.Get());
        KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap());
        map->CreateTables();
        KvHandleT<KvGraphicParameters> parameters(new KvGraphicParameters());
        parameters->chordTolerance = 0.005;
        parameters->modeBits = 1 | 8;
        parameters->SetEdgeMap(map.Get());
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
        KvLoopSampleRecord record;
        InitLoopSampleRecord(record, cylinder, 0, box, 1, 0, here.Get(), parameters.Get(), 0, pool.Get(), 0.0);
        KvLoopUVTable table;
        ASSERT_EQ(SampleLoopCoEdges(record, &table), 0);
        const KvCoEdgeSamples& entry = record.coedgeSamples[0];
        EXPECT_EQ(entry.hasUVPoints, 1);
        const std::uint32_t m = entry.samples.GetCount();
        ASSERT_GT(m, 10u);
        ASSERT_EQ(table.ranges[0].count, m);
        ASSERT_EQ(table.pairs.GetCount(), m);
        for (std::uint32_t k = 0; k < m; ++k) {
            const KvTessSample& s = entry.samples[int(k)];
            KvgVector3d onPlane, onCylinder;
            ASSERT_EQ(plane->Evaluate(KvgVector2d{table.pairs[int(k)].u, table.pairs[int(k)].v}, onPlane), kKvOk);
            ASSERT_EQ(cylinder->Evaluate(KvgVector2d{s.u, s.v}, onCylinder), kKvOk);
            EXPECT_LT((onPlane - s.point).Length(), 1e-5) << int(orientation) << " " << k;
            EXPECT_LT((onCylinder - s.point).Length(), 1e-5) << int(orientation) << " " << k;
        }
        // In the coedge's direction: the angle grows along orientation 1 and falls along 0.
        const KvgVector3d first = entry.samples[0].point, second = entry.samples[1].point;
        EXPECT_EQ(first.x * second.y - first.y * second.x > 0, orientation == 1);

        KvArrayOfStripes stripes;
        ASSERT_EQ(BuildLoopStripesByProjection(record, stripes), 0);
        std::uint8_t found = 0;
        KvEdgeTessellationRecord* stored = map->FindEdgeSamples(edge.Get(), found);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->flag, 1);
        ASSERT_EQ(stored->samples.GetCount(), m);
        for (std::uint32_t k = 0; k < m; ++k) {
            const KvTessSample& s = stored->samples[int(k)];
            KvgVector3d onPlane;
            ASSERT_EQ(plane->Evaluate(KvgVector2d{s.u, s.v}, onPlane), kKvOk);
            EXPECT_LT((onPlane - s.point).Length(), 1e-5) << int(orientation) << " " << k;
        }
        // Stored in the edge's direction: the angle grows.
        const KvgVector3d p0 = stored->samples[0].point, p1 = stored->samples[1].point;
        EXPECT_GT(p0.x * p1.y - p0.y * p1.x, 0) << int(orientation);
        EXPECT_EQ(a->RemoveFromNeighbours(), 0);
    }
}

namespace {

// A loop of line coedges, with the curve given for coedge i; every coedge runs with the loop.
KvHandleT<KvLoop> CurveLoop(KvgSurface* surface, std::uint32_t count, std::uint32_t i, KvgCurve* curve,
                            std::vector<KvHandleT<KvEdge>>& edges, std::uint8_t orientation = 1) {
    KvHandleT<KvLoop> loop(new KvLoop());
    loop->SetSurface(surface);
    for (std::uint32_t k = 0; k < count; ++k) {
        const KvgVector3d a{double(k), 0, 0}, c{double(k + 1), 0, 0};
        KvHandleT<KvVertex> va(new KvUniqueVertex(a, 0.0)), vc(new KvUniqueVertex(c, 0.0));
        edges.emplace_back(new KvEdge(va.Get(), vc.Get(), k == i ? curve : Line3d(a, c).Get(), KvgInterval(0, 1), 0.0));
        KvHandleT<KvCoEdge> coedge(new KvCoEdge());
        coedge->SetEdge(edges.back().Get());
        coedge->SetOrientationWithLoop(k == i ? orientation : 1);
        EXPECT_EQ(loop->AddCoEdge(coedge.Get()), 0);
    }
    return loop;
}

} // namespace

// The boundary curve of a rolling-ball blend, on that blend's face beside a support surface: its samples take
// (spine parameter, side edge of the section) as their (u,v) and are not projected; a curve of another blend, a
// side without a support, or an unset parameter that does not project onto the curve leaves them to projection.
TEST(LoopStripes, BlendBoundarySamplesTakeTheirSpineParameter) {
    SettingsScope settings;
    struct Case {
        const char* what;
        std::uint32_t side, curveSerial;
        double middleParameter;
        std::uint8_t hasUV;
    } cases[] = {{"own boundary", 1, 7, 1.0, 1},
                 {"another blend's", 1, 8, 1.0, 0},
                 {"side without support", 0, 7, 1.0, 0},
                 {"unset parameter off the curve", 1, 7, 12345.0, 0}};
    for (const Case& c : cases) {
        KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
        blend->supportSurface[1].object = KvHandleT<KvgGeometry>(XYPlane());
        blend->serial = 7;
        KvHandleT<KvgBBoundary> boundary(new KvgBBoundary());
        boundary->side = c.side;
        boundary->blendSerial = c.curveSerial;
        std::vector<KvHandleT<KvEdge>> edges;
        const KvHandleT<KvLoop> loop = CurveLoop(blend.Get(), 1, 0, boundary.Get(), edges);
        KvHandleT<KvEdgeTessellationMap> map(new KvEdgeTessellationMap());
        map->CreateTables();
        map->SetStamp(1);
        KvgArrayOfTessSample shared;
        for (double t : {0.5, c.middleParameter, 1.5})
            shared.Append(Sample(9.0, 9.0, t));
        ASSERT_EQ(map->StoreEdgeSamples(edges[0].Get(), shared, nullptr, nullptr, 0, nullptr), 0);
        KvHandleT<KvGraphicParameters> parameters(new KvGraphicParameters());
        parameters->chordTolerance = 0.01;
        parameters->SetEdgeMap(map.Get());
        KvLoopSampleRecord record;
        InitLoopSampleRecord(record, blend.Get(), 0, KvgBox2d(0, 0, 2, 1), 0, 0, loop.Get(), parameters.Get(), 0,
                             nullptr, 0.0);
        KvLoopUVTable table;
        ASSERT_EQ(SampleLoopCoEdges(record, &table), 0) << c.what;
        const KvCoEdgeSamples& entry = record.coedgeSamples[0];
        EXPECT_EQ(entry.fresh, 0) << c.what;
        EXPECT_EQ(entry.hasUVPoints, c.hasUV) << c.what;
        ASSERT_EQ(entry.samples.GetCount(), 3u);
        for (std::uint32_t k = 0; k < 3; ++k) {
            const KvTessSample& s = entry.samples[int(k)];
            EXPECT_EQ(s.u, c.hasUV ? 0.5 * (k + 1) : 9.0) << c.what << " " << k;
            EXPECT_EQ(s.v, c.hasUV ? 1.0 : 9.0) << c.what << " " << k;
        }
    }
}

// A circle edge on a rolling-ball blend between two coedges that carry their (u,v) gets the straight (u,v) segment
// between their ends, by its place on the circle's range and backwards when it opposes its edge; the blend (here
// without a spine) is never asked to project it.
TEST(LoopStripes, BlendCircleBetweenCarriedCoEdgesIsInterpolated) {
    SettingsScope settings;
    for (std::uint8_t orientation : {1, 0}) {
        KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
        const KvHandleT<KvgCircle> circle(new KvgCircle(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0},
                                                        KvgVector3d{0, 1, 0}, KvgInterval(0, kPi / 2), 1.0, 3));
        std::vector<KvHandleT<KvEdge>> edges;
        const KvHandleT<KvLoop> loop = CurveLoop(blend.Get(), 3, 1, circle.Get(), edges, orientation);
        KvLoopSampleRecord record;
        InitLoopSampleRecord(record, blend.Get(), 0, KvgBox2d(0, 0, 2, 1), 0, 0, loop.Get(), nullptr, 0, nullptr, 0.0);
        record.coedgeSamples.Resize(3);
        record.uses3DCurve.Resize(3);
        const std::vector<std::vector<KvTessSample>> samples = {
            {Sample(0.5, 0), Sample(0.25, 0)},
            {Sample(0, 0, 0), Sample(0, 0, kPi / 8), Sample(0, 0, kPi / 2)},
            {Sample(0.25, 1), Sample(0.5, 1)}};
        for (std::uint32_t i = 0; i < 3; ++i) {
            KvCoEdgeSamples& entry = record.coedgeSamples[int(i)];
            entry.samples.Clear();
            for (const KvTessSample& s : samples[i])
                entry.samples.Append(s);
            entry.hasUVPoints = i == 1 ? 0 : 1;
            record.uses3DCurve[int(i)] = 1;
        }
        record.seedCoEdge = 0;
        record.seedFound = 1;
        ASSERT_EQ(ComputeLoopParameters(record), 0) << int(orientation);
        const KvCoEdgeSamples& entry = record.coedgeSamples[1];
        EXPECT_EQ(entry.hasUVPoints, 1);
        const double expected[2][3] = {{1.0, 0.75, 0.0}, {0.0, 0.25, 1.0}};
        for (std::uint32_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(entry.samples[int(k)].u, 0.25, 1e-7) << int(orientation) << " " << k;
            EXPECT_NEAR(entry.samples[int(k)].v, expected[orientation][k], 1e-7) << int(orientation) << " " << k;
        }
    }
}
