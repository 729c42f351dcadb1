// The face driver on bodies built in memory, with stand-in loop paths and passes: which path each face takes, what
// a dropped face leaves behind, the retry of a flat face on a shifted copy, the stripes at poles and the reruns of
// the passes.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgExceptions.h"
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
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvUniqueVertex.h"
#include "KvKernel/step30/tessellator/KvFaceStripePaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// A plane whose evaluation can be made to fail.
class FailingPlane : public KvgPlane {
public:
    // Spans the xy plane from the origin, so a point at (u,v) evaluates to (u,v,0) once fail is
    // cleared.
    FailingPlane() : KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}) {}
    KvStatus Evaluate(const KvgVector2d& uv, KvgVector3d& point) const override {
        return fail ? KvStatus(22) : KvgPlane::Evaluate(uv, point);
    }
    // Starts as true, so a case that wants a working plane has to clear it. Evaluate reads it on
    // each call, so it may still be changed through the raw pointer after the plane has been given
    // to a face.
    bool fail = true;
};

// A face whose copy shares the surface and holds one loop of new coedges on the same edges.
class CopyableFace : public KvFace {
public:
    // Hands out a raw pointer from new, so the caller has to take it into a handle. The copy is a
    // plain KvFace, and it holds the very same surface object as the source: shifting the domain
    // through the copy without first giving it a surface of its own would move the original face
    // too.
    std::int32_t Clone(KvFace** out) const override {
        auto* copy = new KvFace(GetSurfaceHandle(), GetOuterLoopIndex(), GetTrimBox(), GetTolerance());
        // Created outside the loop over the source's loops, so the coedges of several loops would
        // all end up in this one loop. The retry cases use faces with a single loop, where the
        // copy has the same shape as its source.
        KvHandleT<KvLoop> loop(new KvLoop);
        for (std::uint32_t l = 0; l < GetLoopCount(); ++l)
            for (std::uint32_t c = 0; c < GetLoop(l)->GetCoEdgeCount(); ++c) {
                KvHandleT<KvCoEdge> coedge(new KvCoEdge);
                // The edge itself is shared, not copied. The edge map is asked by edge pointer, so
                // samples recorded while the copy is cut are found under the original face's edge.
                coedge->SetEdge(GetLoop(l)->GetCoEdge(c)->GetEdge());
                loop->AddCoEdge(coedge.Get());
            }
        copy->AddLoop(loop.Get());
        *out = copy;
        return 0;
    }
};

// A context, a body, one connex and one shell, wired together and ready to take faces. The order
// of faces follows the calls of AddFace, and the tests use the same index to read a face's record
// from the array.
struct Body {
    KvHandleT<KvTopoContext> context{new KvTopoContext()};
    KvHandleT<KvBrepData> body{new KvBrepData()};
    KvHandleT<KvShell> shell{new KvShell()};
    std::vector<KvHandleT<KvFace>> faces;

    Body() {
        KvHandleT<KvConnex> connex(new KvConnex());
        body->AddConnex(connex.Get());
        connex->AddShell(shell.Get());
        EXPECT_EQ(body->SetTopoContext(context.Get()), 0);
    }
    // Pass a face to use a subclass such as CopyableFace; otherwise a plain KvFace is made. The
    // surface may come straight from new or already be held by the caller.
    KvFace* AddFace(KvgSurface* surface, std::uint8_t orientation = 1, KvFace* face = nullptr) {
        KvHandleT<KvFace> handle(face ? face : new KvFace());
        // Holds a surface fresh from new while the face takes it over. When the caller has its own
        // handle, as with the sphere of the retry test, this is just one more reference that goes
        // away on return.
        KvHandleT<KvgSurface> keep(surface);
        handle->SetSurface(surface);
        EXPECT_EQ(shell->AddFace(handle.Get(), orientation), 0);
        faces.push_back(handle);
        return handle.Get();
    }
    // A loop of one coedge per edge, in order.
    static KvLoop* AddLoop(KvFace* face, const std::vector<KvEdge*>& edges) {
        // Naming an edge twice gives two coedges on one edge, which is how the cases below build a
        // seam loop. The returned pointer is borrowed: the local handle ends here and the face's
        // loop list keeps the loop alive.
        KvHandleT<KvLoop> loop(new KvLoop());
        for (KvEdge* edge : edges) {
            KvHandleT<KvCoEdge> coedge(new KvCoEdge());
            coedge->SetEdge(edge);
            EXPECT_EQ(loop->AddCoEdge(coedge.Get()), 0);
        }
        face->AddLoop(loop.Get());
        return loop.Get();
    }
};

// Makes two new vertices on each call. Two edges that meet at the same position therefore do not
// share a vertex, and each keeps the vertex tolerance it was given.
KvHandleT<KvEdge> Edge(KvgVector3d a, KvgVector3d b, double vertexTolerance = 0.0) {
    KvHandleT<KvVertex> va(new KvUniqueVertex(a, vertexTolerance));
    KvHandleT<KvVertex> vb(new KvUniqueVertex(b, vertexTolerance));
    KvgLine* line = nullptr;
    EXPECT_EQ(KvgLine::CreateThroughPoints(a, b, 3, &line), 0u);
    return KvHandleT<KvEdge>(new KvEdge(va.Get(), vb.Get(), line, KvgInterval(0, 1), 0.0));
}

// An edge that starts and ends at one vertex and has no curve: the edge of a vertex loop.
KvHandleT<KvEdge> PointEdge(KvgVector3d p) {
    KvHandleT<KvVertex> v(new KvUniqueVertex(p, 0.0));
    return KvHandleT<KvEdge>(new KvEdge(v.Get(), v.Get(), nullptr, KvgInterval(0, 1), 0.0));
}

// The domain is set to the unit square, so a face without loops has four finite sides to sample.
// The pointer is unowned until AddFace takes it.
KvgPlane* UnitPlane() {
    auto* plane = new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
    EXPECT_EQ(plane->SetDomain(KvgBox2d(0, 0, 1, 1)), 0);
    return plane;
}

// One stripe list of one stripe through the (u,v) points, its points appended to the pool at (u, v, 0).
KvSolidFaceTessData* MakeRecord(KvPoolOfPoints& pool, const std::vector<KvUVPair>& points) {
    auto* record = new KvSolidFaceTessData(&pool, 0, KvSolidFaceTessData::kNoOuterLoop, 0);
    KvHandleT<KvStripe> stripe(new KvStripe);
    for (const KvUVPair& p : points) {
        KvTessSample s;
        s.point = KvgVector3d{p.u, p.v, 0};
        s.u = p.u;
        s.v = p.v;
        KvStripe::AddSample(s, *stripe, pool);
    }
    KvArrayOfStripes list;
    list.Append(stripe.Get());
    record->GetStripeArrayList().Append(list);
    // One byte goes with each stripe list, so this has to stay in step with the list appended just
    // above.
    record->GetLoopBytes().Append(1);
    return record;
}

// Loop paths and passes that record their calls and do what each case asks.
class StandInPaths : public KvFaceStripePaths {
public:
    using Path =
        std::function<std::int32_t(KvFace&, KvPoolOfPoints&, KvGraphicParameters&, KvHandleT<KvSolidFaceTessData>&)>;
    using Pass = std::function<std::int32_t(KvSolidFaceTessData&)>;

    std::int32_t BuildFaceStripeTessData(KvFace& face, KvTopoContext*, KvShell&, std::uint32_t, KvPoolOfPoints& pool,
                                         KvGraphicParameters& parameters, KvHandleT<KvSolidFaceTessData>& record,
                                         KvBrepData&) override {
        // Counted before the path runs, so a call that fails still shows in the totals.
        ++loopCuts;
        return loopCut(face, pool, parameters, record);
    }
    std::int32_t TessellateFaceInStripes(KvFace& face, KvTopoContext*, KvShell&, std::uint32_t, KvPoolOfPoints& pool,
                                         KvGraphicParameters& parameters, KvHandleT<KvSolidFaceTessData>& record,
                                         KvBrepData&) override {
        ++stripeRuns;
        return stripes(face, pool, parameters, record);
    }
    std::int32_t BuildFaceInteriorLines(KvSolidFaceTessData& record, const KvgSurface&, KvGraphicParameters&) override {
        ++interiorRuns;
        // An unset pass counts its call and reports success without adding lines. The two loop
        // paths have no such check and start out as Succeed, because calling an empty
        // std::function throws.
        return interior ? interior(record) : 0;
    }
    std::int32_t BuildFaceIsoLines(KvSolidFaceTessData& record, const KvgSurface&, KvGraphicParameters&) override {
        ++isoRuns;
        return iso ? iso(record) : 0;
    }

    Path loopCut = Succeed();
    Path stripes = Succeed();
    Pass interior;
    Pass iso;
    int loopCuts = 0;
    int stripeRuns = 0;
    int interiorRuns = 0;
    int isoRuns = 0;

    static Path Succeed() {
        return [](KvFace&, KvPoolOfPoints& pool, KvGraphicParameters&, KvHandleT<KvSolidFaceTessData>& record) {
            // The three points spread in u and in v, so this record does not look like a flat face
            // that calls for a shifted copy.
            record = MakeRecord(pool, {{0, 0}, {1, 0}, {1, 1}});
            return 0;
        };
    }
};

// Installs the paths for the length of a scope. Declare it after the paths object: it is then
// destroyed first, and the global pointer is cleared before the object it names is gone, also when
// an ASSERT leaves the test early.
struct PathsScope {
    explicit PathsScope(KvFaceStripePaths* paths) { SetFaceStripePaths(paths); }
    ~PathsScope() { SetFaceStripePaths(nullptr); }
};

// The bits choose the stages of a run: 1 cuts the faces, 4 runs the interior lines and 2 the iso
// lines. Without bit 1 the run repeats passes on the records already in the array, as the last
// test does.
KvGraphicParameters Parameters(std::uint32_t flags = 1) {
    KvGraphicParameters p;
    p.chordTolerance = 0.01;
    p.modeBits = flags;
    return p;
}

// Gives null both for the empty slot of a dropped face and for an entry of another class, so the
// class is checked before the cast.
KvSolidFaceTessData* RecordAt(KvArrayOfTessData& array, int g) {
    KvTessData* data = array.GetEntry(g);
    return data && data->IsKindOf(KvSolidFaceTessData::kClassId) ? static_cast<KvSolidFaceTessData*>(data) : nullptr;
}

// Recognises a record built from the domain's sides: one list holding four stripes, one per side.
// A record from MakeRecord has a single stripe in its list, so the two cannot be confused. The
// const_casts are there because the list getter is not const.
bool IsWholeDomainRecord(const KvSolidFaceTessData* record) {
    return record && record->GetOuterLoopIndex() == 0 &&
           const_cast<KvSolidFaceTessData*>(record)->GetStripeArrayList().GetCount() == 1 &&
           const_cast<KvSolidFaceTessData*>(record)->GetStripeArrayList()[0].GetCount() == 4;
}

} // namespace

TEST(FaceDriver, EachFaceTakesItsPath) {
    SetTessellationGranularity(1e-6);
    {
        // No faces: refused, nothing in the array, no pool left.
        Body empty;
        KvGraphicParameters parameters = Parameters();
        KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
        // The normal result is the number of dropped faces, so a refused body needs a value that
        // no count would reach.
        EXPECT_EQ(empty.body->TessellateFaces(parameters, array), 0xFFFFFFFFu);
        EXPECT_EQ(array->GetTessData().GetCount(), 0u);
        EXPECT_EQ(array->GetSharedPool(), nullptr);
        EXPECT_NE(parameters.GetEdgeMap(), nullptr);
        KvHandleT<KvArrayOfTessData> none;
        EXPECT_THROW(empty.body->TessellateFaces(parameters, none), KvStrongAssertFailed);
        // A rerun of the passes needs the records of an earlier run.
        parameters.modeBits = 4;
        EXPECT_THROW(empty.body->TessellateFaces(parameters, array), KvStrongAssertFailed);
    }
    const KvgVector3d o{0, 0, 0};
    // The last three fields are what the case expects: whether the record comes from the domain's
    // sides, and how often each loop path is called. A whole-domain face calls neither path.
    struct PathCase {
        std::string name;
        std::function<void(Body&)> build;
        std::uint8_t behaviour;
        bool wholeDomain;
        int stripeRuns;
        int loopCuts;
    };
    // Runs from pole to pole of the unit sphere used below. Put into one loop twice, it bounds the
    // whole sphere.
    KvHandleT<KvEdge> seam = Edge(KvgVector3d{0, 0, -1}, KvgVector3d{0, 0, 1});
    KvHandleT<KvEdge> seamU = Edge(KvgVector3d{3, 0, 0}, KvgVector3d{3, 0, 0.001});
    KvHandleT<KvEdge> seamV = Edge(KvgVector3d{2, 0, 0}, KvgVector3d{4, 0, 0});
    KvHandleT<KvEdge> e1 = Edge(KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
    KvHandleT<KvEdge> e2 = Edge(KvgVector3d{0, 1, 0}, KvgVector3d{0, 0, 1});
    KvHandleT<KvEdge> e3 = Edge(KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0});
    const PathCase cases[] = {
        {"a loop-less plane", [](Body& b) { b.AddFace(UnitPlane()); }, 0, true, 0, 0},
        {"a sphere bounded by one seam loop",
         [&](Body& b) {
             Body::AddLoop(b.AddFace(new KvgSphere(o, {1, 0, 0}, {0, 1, 0}, 1.0)), {seam.Get(), seam.Get()});
         },
         0, true, 0, 0},
        {"a torus bounded by two seam loops",
         [&](Body& b) {
             KvFace* face = b.AddFace(new KvgTorus(o, {1, 0, 0}, {0, 1, 0}, 3.0, 1.0));
             Body::AddLoop(face, {seamU.Get(), seamU.Get()});
             Body::AddLoop(face, {seamV.Get(), seamV.Get()});
         },
         0, true, 0, 0},
        {"a sphere with an ordinary loop",
         [&](Body& b) {
             Body::AddLoop(b.AddFace(new KvgSphere(o, {1, 0, 0}, {0, 1, 0}, 1.0)), {e1.Get(), e2.Get(), e3.Get()});
         },
         0, false, 1, 0},
        {"a torus with one seam loop only",
         [&](Body& b) {
             Body::AddLoop(b.AddFace(new KvgTorus(o, {1, 0, 0}, {0, 1, 0}, 3.0, 1.0)), {seamU.Get(), seamU.Get()});
         },
         0, false, 1, 0},
        {"a plane with a loop and behaviour bit 0",
         [&](Body& b) {
             Body::AddLoop(b.AddFace(UnitPlane()), {e1.Get(), e2.Get(), e3.Get()});
         },
         1, false, 0, 1},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        StandInPaths paths;
        PathsScope scope(&paths);
        Body b;
        // Set before the faces are built and the run starts. Bit 0 is what sends the last case to
        // the loop cut instead of the stripes.
        b.context->SetBehaviour(c.behaviour);
        c.build(b);
        KvFace* face = b.faces[0].Get();
        face->SetOuterLoopIndex(0);
        // The four values all differ, so a field copied to the wrong place shows up: 7 must arrive
        // in m_value16, 9 in m_second16, 11 in m_values32[0] and 13 in m_values32[2].
        KvNameInfo& name = face->GetOrMakeNameInfo();
        name.style = 7;
        name.behaviour = 9;
        name.ids.cadId1 = 11;
        name.ids.uniqueId = 13;
        KvGraphicParameters parameters = Parameters();
        KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
        ASSERT_EQ(b.body->TessellateFaces(parameters, array), 0u);
        EXPECT_EQ(paths.stripeRuns, c.stripeRuns);
        EXPECT_EQ(paths.loopCuts, c.loopCuts);
        KvSolidFaceTessData* record = RecordAt(*array, 0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(IsWholeDomainRecord(record), c.wholeDomain);
        // The samplers' points reach the record's sphere through the tessellation box.
        EXPECT_EQ(record->GetBoundingSphere().IsEmpty(), !c.wholeDomain);
        EXPECT_EQ(record->GetPoolOfPoints(), array->GetSharedPool());
        EXPECT_EQ(record->GetFlag(), 1);
        EXPECT_EQ(record->m_value16, 7);
        EXPECT_EQ(record->m_second16, 9);
        EXPECT_EQ(record->m_values32[0], 11u);
        EXPECT_EQ(record->m_values32[2], 13u);
    }
}

TEST(FaceDriver, SampledFacesTakeTheirShellOrientationAndTolerances) {
    StandInPaths paths;
    PathsScope scope(&paths);
    Body b;
    // The second value, 0.002, is the one the records take as their tolerance. It is also the
    // least that maxVertexTolerance can be here: vertices of 0.004 raise the first face to 0.004,
    // while the second face, with vertices of 0, stays at 0.002.
    const double values[4] = {0.001, 0.002, 0.1, 1.0};
    b.context->SetValues(values);
    KvHandleT<KvEdge> e1 = Edge(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, 0.004);
    KvHandleT<KvEdge> e2 = Edge(KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}, 0.0);
    KvLoop* loop = Body::AddLoop(b.AddFace(UnitPlane(), 0), {e1.Get(), e2.Get()});
    loop->SetOrientationWithSurface(1);
    // Shares e2 with the first face but not e1, so the 0.004 of e1 must not carry over from one
    // face to the next. Its loop is left without an orientation, so loopOrientationKnown has to be
    // 0 here and 1 on the first face.
    Body::AddLoop(b.AddFace(UnitPlane(), 1), {e2.Get()});
    KvGraphicParameters parameters = Parameters();
    KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
    ASSERT_EQ(b.body->TessellateFaces(parameters, array), 0u);
    // Dereferenced without a null check, which holds because the assertion above has established
    // that no face was dropped.
    const KvSolidFaceTessData& first = *RecordAt(*array, 0);
    const KvSolidFaceTessData& second = *RecordAt(*array, 1);
    EXPECT_EQ(first.GetFlag(), 0);
    EXPECT_EQ(second.GetFlag(), 1);
    EXPECT_EQ(first.tolerance, 0.002);
    EXPECT_EQ(first.maxVertexTolerance, 0.004);
    EXPECT_EQ(second.maxVertexTolerance, 0.002);
    EXPECT_EQ(first.loopOrientationKnown, 1);
    EXPECT_EQ(second.loopOrientationKnown, 0);
}

TEST(FaceDriver, AFailedFaceIsDroppedAndItsEdgesAreSampledAfreshByTheNeighbour) {
    SetTessellationGranularity(1e-6);
    // The stand-in samples each edge of a face once per run, reusing a record of the run when there is one, and
    // then fails the face when its surface does not evaluate.
    for (bool firstFails : {false, true}) {
        SCOPED_TRACE(firstFails);
        StandInPaths paths;
        PathsScope scope(&paths);
        std::vector<std::string> log;
        paths.stripes = [&](KvFace& face, KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                            KvHandleT<KvSolidFaceTessData>& record) -> std::int32_t {
            auto* map = static_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap());
            KvgArrayOfHandle coedges;
            face.GetCoEdges(coedges);
            for (const KvHandle& h : coedges) {
                const KvEdge* edge = static_cast<const KvCoEdge*>(h.Get())->GetEdge();
                std::uint8_t found = 0;
                // A record alone is not enough: found must be 1 for its samples to count as
                // reusable. After the first face fails, its record must no longer pass this test,
                // or the neighbour would build on points of a dropped face.
                if (map->FindEdgeSamples(edge, found) && found == 1) {
                    log.push_back("reused");
                } else {
                    map->AddRecord(edge, map->GetStamp());
                    log.push_back("sampled");
                }
            }
            KvgVector3d p;
            // Comes after the edges have been recorded, so a failing face leaves a record behind
            // for the driver to deal with.
            if (face.GetSurface()->Evaluate(KvgVector2d{0.5, 0.5}, p) != 0)
                return 22;
            record = MakeRecord(pool, {{0, 0}, {1, 1}});
            return 0;
        };
        Body b;
        KvHandleT<KvEdge> shared = Edge(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0});
        auto* failing = new FailingPlane;
        failing->fail = firstFails;
        // This face has to come first. The shared edge is then sampled by the face that may fail,
        // and the neighbour added next shows whether those samples are still offered.
        Body::AddLoop(b.AddFace(failing), {shared.Get()});
        Body::AddLoop(b.AddFace(UnitPlane()), {shared.Get()});
        // A loop-less face whose sides cannot be sampled is dropped too, and so is one on an empty domain.
        auto* bad = new FailingPlane;
        bad->fail = firstFails;
        // Having no loop, this face and the next are sampled along their domain and do not reach
        // the stripes function, so the log gets just two entries, one from each face with a loop.
        b.AddFace(bad);
        auto* empty = new FailingPlane;
        empty->fail = false;
        if (firstFails)
            EXPECT_EQ(empty->SetDomain(KvgBox2d()), 0);
        else
            EXPECT_EQ(empty->SetDomain(KvgBox2d(0, 0, 1, 1)), 0);
        b.AddFace(empty);
        KvGraphicParameters parameters = Parameters();
        KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
        // Faces 0, 2 and 3 drop out when firstFails is set, and face 1 between them still gets its
        // record. The array keeps four slots either way, a dropped face leaving null in its own,
        // so the indices still match the shell.
        ASSERT_EQ(b.body->TessellateFaces(parameters, array), firstFails ? 3u : 0u);
        ASSERT_EQ(array->GetTessData().GetCount(), 4u);
        EXPECT_EQ(array->GetEntry(3) == nullptr, firstFails);
        EXPECT_EQ(array->GetEntry(0) == nullptr, firstFails);
        EXPECT_NE(array->GetEntry(1), nullptr);
        EXPECT_EQ(array->GetEntry(2) == nullptr, firstFails);
        EXPECT_EQ(log, (std::vector<std::string>{"sampled", firstFails ? "sampled" : "reused"}));
        // One record in both rounds: sampling the edge afresh takes the place of the old record
        // instead of adding a second one for the same edge.
        EXPECT_EQ(static_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap())->GetRecordCount(), 1u);
    }
}

TEST(FaceDriver, AFlatFaceIsRetriedOnceOnACopyShiftedToItsStripes) {
    SetTessellationGranularity(1e-6);
    // Stripes flat in u at u = 2, then flat in v at v = 0.5: the copy's domain moves by that much in that direction.
    for (bool flatU : {true, false}) {
        SCOPED_TRACE(flatU);
        StandInPaths paths;
        PathsScope scope(&paths);
        Body b;
        KvHandleT<KvEdge> edge = Edge(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0});
        // Kept in a handle here so the end of the case can check that the original face still has
        // this very surface after the retry worked on a copy.
        KvHandleT<KvgSphere> sphere(new KvgSphere(KvgVector3d{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0));
        KvFace* face = b.AddFace(sphere.Get(), 1, new CopyableFace);
        Body::AddLoop(face, {edge.Get()});
        const double m = flatU ? 2.0 : 0.5;
        std::vector<KvgBox2d> domains;
        paths.stripes = [&](KvFace& f, KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                            KvHandleT<KvSolidFaceTessData>& record) -> std::int32_t {
            KvgBox2d d;
            EXPECT_EQ(f.GetSurface()->GetDomain(d), 0u);
            domains.push_back(d);
            // The first call is the original face, the second the retry. The first returns 17 but
            // also fills in the record, since the driver reads from its stripes in which direction
            // they are flat and at what value.
            if (domains.size() == 1) {
                record = flatU ? MakeRecord(pool, {{2, -1}, {2, 0}, {2, 1}})
                               : MakeRecord(pool, {{-1, 0.5f}, {0, 0.5f}, {3, 0.5f}});
                return 17;
            }
            EXPECT_NE(&f, face);
            // The copy's samples of the edge name the copy's surface.
            auto* map = static_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap());
            // Leaves the address of the copy's surface in the edge's record, which would dangle
            // once the copy is released. The check for 0 at the end proves that the driver clears
            // it.
            map->AddRecord(edge.Get(), map->GetStamp())->value =
                std::uint64_t(reinterpret_cast<std::uintptr_t>(f.GetSurface()));
            record = MakeRecord(pool, {{0, -1}, {0, 1}});
            return 0;
        };
        KvGraphicParameters parameters = Parameters();
        KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
        ASSERT_EQ(b.body->TessellateFaces(parameters, array), 0u);
        ASSERT_EQ(domains.size(), 2u);
        // With stripes at u = 2 the domain moves down by 2 in u, so the flat line lands on u = 0
        // and v is untouched. With v = 0.5 it is v that moves, by 0.5.
        EXPECT_NEAR(domains[1].uMin, domains[0].uMin - (flatU ? m : 0.0), 1e-12);
        EXPECT_NEAR(domains[1].uMax, domains[0].uMax - (flatU ? m : 0.0), 1e-12);
        EXPECT_NEAR(domains[1].vMin, domains[0].vMin - (flatU ? 0.0 : m), 1e-12);
        EXPECT_NEAR(domains[1].vMax, domains[0].vMax - (flatU ? 0.0 : m), 1e-12);
        const KvSolidFaceTessData* record = RecordAt(*array, 0);
        ASSERT_NE(record, nullptr);
        // The offset is what to add to the copy's (u,v) to get back to the original surface. Exact
        // comparison works because 2 and 0.5 have no rounding error as float or double.
        EXPECT_EQ(record->uvOffset[0], flatU ? m : 0.0);
        EXPECT_EQ(record->uvOffset[1], flatU ? 0.0 : m);
        std::uint8_t found = 0;
        // Starts at 1, so the 0 expected below can only have been written by the lookup.
        std::uint64_t recorded = 1;
        ASSERT_NE(static_cast<KvEdgeTessellationMap*>(parameters.GetEdgeMap())
                      ->FindEdgeSamples(edge.Get(), found, nullptr, &recorded),
                  nullptr);
        EXPECT_EQ(recorded, 0u);
        EXPECT_EQ(face->GetSurface(), sphere.Get());
    }

    // Not retried: stripes spread in both directions, or a face with (u,v) curves whatever its stripes.
    for (bool uvCurves : {false, true}) {
        SCOPED_TRACE(uvCurves);
        StandInPaths paths;
        PathsScope scope(&paths);
        Body b;
        KvHandleT<KvEdge> edge = Edge(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0});
        KvFace* face = b.AddFace(new KvgSphere(KvgVector3d{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0), 1, new CopyableFace);
        KvLoop* loop = Body::AddLoop(face, {edge.Get()});
        KvgLine* uvLine = nullptr;
        ASSERT_EQ(KvgLine::CreateThroughPoints(KvgVector3d{2, -1, 0}, KvgVector3d{2, 1, 0}, 2, &uvLine), 0u);
        // Owns the line in the round that does not attach it to the coedge.
        KvHandleT<KvgCurve> keep(uvLine);
        if (uvCurves)
            loop->GetCoEdge(0)->SetUVCurve(uvLine);
        paths.stripes = [&](KvFace&, KvPoolOfPoints& pool, KvGraphicParameters&,
                            KvHandleT<KvSolidFaceTessData>& out) -> std::int32_t {
            // The round with curves uses stripes flat at u = 2, which would be retried on a face
            // without them. The other round has no curves but stripes that spread from 0 to 1 both
            // ways. Each round thus has one single reason not to be retried.
            out = uvCurves ? MakeRecord(pool, {{2, -1}, {2, 1}}) : MakeRecord(pool, {{0, 0}, {1, 1}});
            return 17;
        };
        KvGraphicParameters parameters = Parameters();
        KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
        // Without a retry the 17 counts as a plain failure: one path call, one dropped face, an
        // empty slot.
        EXPECT_EQ(b.body->TessellateFaces(parameters, array), 1u);
        EXPECT_EQ(paths.stripeRuns, 1);
        EXPECT_EQ(array->GetEntry(0), nullptr);
    }
}

TEST(FaceDriver, AConeApexVertexLoopGetsAStripeAcrossTheDomain) {
    SetTessellationGranularity(1e-6);
    for (bool onApex : {true, false}) {
        SCOPED_TRACE(onApex);
        StandInPaths paths;
        PathsScope scope(&paths);
        Body b;
        // The apex at the origin, v from 0 (the apex) to 1.
        auto* cone = new KvgCone(KvgVector3d{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0.0, kPi / 4, false);
        ASSERT_EQ(cone->SetDomain(KvgBox2d(0, 0, 2 * kPi, 1)), 0);
        KvgVector3d rim;
        // A point of the cone away from the apex, used for the round in which the vertex loop must
        // not produce a stripe.
        ASSERT_EQ(cone->Evaluate(KvgVector2d{1.0, 1.0}, rim), 0u);
        KvFace* face = b.AddFace(cone);
        KvHandleT<KvEdge> edge = Edge(KvgVector3d{1, 0, 1}, KvgVector3d{0, 1, 1});
        // An ordinary loop, its ends on the cone at height 1, so the face goes through the stripe
        // path and list 0 is that path's record. The vertex loop's stripe then follows as list 1.
        Body::AddLoop(face, {edge.Get()});
        KvHandleT<KvEdge> point = PointEdge(onApex ? KvgVector3d{0, 0, 0} : rim);
        ASSERT_TRUE(Body::AddLoop(face, {point.Get()})->IsVertexLoop());
        KvGraphicParameters parameters = Parameters();
        KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
        ASSERT_EQ(b.body->TessellateFaces(parameters, array), 0u);
        KvSolidFaceTessData& record = *RecordAt(*array, 0);
        ASSERT_EQ(record.GetStripeArrayList().GetCount(), onApex ? 2u : 1u);
        if (!onApex)
            continue;
        EXPECT_EQ(record.IsStripeListSameSense(1), 1);
        const KvArrayOfStripes& list = record.GetStripeArrayList()[1];
        ASSERT_EQ(list.GetCount(), 1u);
        const KvStripe& stripe = *list.GetStripe(0);
        ASSERT_EQ(stripe.GetPointCount(), 2u);
        // Both ends share one point in the pool, as the whole line v = 0 collapses into the apex.
        // They differ in u alone, which runs across the full domain from 0 to 2 pi.
        EXPECT_EQ(stripe.GetOffsets()[0], stripe.GetOffsets()[1]);
        KvStripePoint a, c;
        stripe.GetPoint(0, a, *record.GetPoolOfPoints());
        stripe.GetPoint(1, c, *record.GetPoolOfPoints());
        EXPECT_EQ(a.u, 0.0f);
        // Stripe points hold u as a float, so the expected value is rounded the same way before
        // the exact comparison.
        EXPECT_EQ(c.u, float(2 * kPi));
        EXPECT_NEAR(a.v, 0.0, 1e-6);
        EXPECT_EQ(a.v, c.v);
        EXPECT_NEAR(a.x, 0.0, 1e-6);
        EXPECT_NEAR(a.z, 0.0, 1e-6);
    }
}

TEST(FaceDriver, RerunsCutThePoolBackToTheStageTheyRepeat) {
    SetTessellationGranularity(1e-6);
    StandInPaths paths;
    PathsScope scope(&paths);
    // Each pass adds one line of two new points to its list.
    auto line = [](KvgArrayOfArrayOfStripes& lists, KvPoolOfPoints& pool) {
        KvHandleT<KvStripe> stripe(new KvStripe);
        for (double x : {0.25, 0.75}) {
            KvTessSample s;
            s.point = KvgVector3d{x, x, 0};
            KvStripe::AddSample(s, *stripe, pool);
        }
        KvArrayOfStripes list;
        list.Append(stripe.Get());
        lists.Append(list);
        return 0;
    };
    paths.interior = [&](KvSolidFaceTessData& r) { return line(r.GetInteriorLineList(), *r.GetPoolOfPoints()); };
    paths.iso = [&](KvSolidFaceTessData& r) { return line(r.GetUIsoLineList(), *r.GetPoolOfPoints()); };
    Body b;
    b.AddFace(UnitPlane());
    b.AddFace(UnitPlane());
    KvGraphicParameters parameters = Parameters(1 | 2 | 4);
    KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
    ASSERT_EQ(b.body->TessellateFaces(parameters, array), 0u);
    auto* pool = static_cast<KvPoolOfPoints*>(array->GetSharedPool());
    // Copied now because the reruns change the pool. m_value1 marks its length after the faces and
    // m_value2 its length after the interior lines; these are the places a rerun cuts back to.
    const std::uint32_t afterFaces = pool->m_value1;
    const std::uint32_t afterInterior = pool->m_value2;
    const std::uint32_t afterAll = pool->GetCoordinates().GetCount();
    EXPECT_EQ(afterInterior, afterFaces + 2 * 6);
    EXPECT_EQ(afterAll, afterInterior + 2 * 6);

    // Every index of every list lies inside the pool, each list holding one line.
    auto expectConsistent = [&](std::uint32_t isoLines) {
        for (int g = 0; g < 2; ++g) {
            KvSolidFaceTessData& r = *RecordAt(*array, g);
            EXPECT_EQ(r.GetInteriorLineList().GetCount(), 1u);
            EXPECT_EQ(r.GetUIsoLineList().GetCount(), isoLines);
            for (KvgArrayOfArrayOfStripes* lists :
                 {&r.GetStripeArrayList(), &r.GetInteriorLineList(), &r.GetUIsoLineList()})
                for (const KvArrayOfStripes& list : *lists)
                    for (std::uint32_t k = 0; k < list.GetCount(); ++k)
                        for (std::uint32_t offset : list.GetStripe(int(k))->GetOffsets())
                            EXPECT_LT(offset + 2, pool->GetCoordinates().GetCount());
        }
    };
    // Repeats the interior lines alone. The pool is cut back to afterFaces and grows by 12 to
    // afterInterior. The iso points lay behind that cut, so the iso lists must be emptied as well,
    // or their offsets would point past the end of the pool.
    parameters.modeBits = 4;
    ASSERT_EQ(b.body->TessellateFaces(parameters, array), 0u);
    EXPECT_EQ(paths.interiorRuns, 4);
    EXPECT_EQ(paths.isoRuns, 2);
    EXPECT_EQ(pool->GetCoordinates().GetCount(), afterInterior);
    EXPECT_EQ(pool->m_value2, afterInterior);
    expectConsistent(0);

    // Repeats the iso lines alone, from afterInterior back up to afterAll. The interior pass stays
    // at four runs and its lines are kept.
    parameters.modeBits = 2;
    ASSERT_EQ(b.body->TessellateFaces(parameters, array), 0u);
    EXPECT_EQ(paths.interiorRuns, 4);
    EXPECT_EQ(paths.isoRuns, 4);
    EXPECT_EQ(pool->GetCoordinates().GetCount(), afterAll);
    expectConsistent(1);

    // A failing pass drops its face.
    paths.iso = [](KvSolidFaceTessData&) { return 5; };
    EXPECT_EQ(b.body->TessellateFaces(parameters, array), 2u);
    EXPECT_EQ(array->GetEntry(0), nullptr);
}
