// The deep copy of a face: its loops, coedges, edges, vertices and curves, shared only within the face.
#include "KvKernel/step30/KvFace.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvSingleWireBody.h"

#include <memory>

namespace {

// The source's name record copied onto the copy, when it has one.
void CopyNameInfo(const KvStep& source, KvStep& copy) {
    // The record is copied by value into a new object, so renaming the source later leaves the
    // copy's name as it was.
    if (const KvNameInfo* name = source.GetNameInfo())
        copy.SetNameInfo(std::make_unique<KvNameInfo>(*name));
}

// The four maps of one clone call, from source objects to their copies. The copies are held by the objects that
// use them; the maps only find them again.
struct CloneMaps {
    KvMapPtrToPtr vertices{10};
    KvMapPtrToPtr curves{10};
    KvMapPtrToPtr edges{10};
    KvMapPtrToPtr coedges{10};
};

// Edge curves and (u,v) curves both come through here and share one map, keyed by the source
// curve's address.
std::int32_t CopyCurve(const KvgCurve* source, CloneMaps& maps, KvHandleT<KvgCurve>& out) {
    return CloneCurveThroughMap(source, maps.curves, out);
}

// A null source is no error: out ends empty and the status is 0. The map is asked first, so a
// corner where several edges meet becomes one vertex in the copy.
std::int32_t CopyVertex(const KvVertex* source, CloneMaps& maps, KvHandleT<KvVertex>& out) {
    out.Release();
    if (!source)
        return 0;
    void* known = nullptr;
    if (maps.vertices.Lookup(source, known)) {
        out.Assign(static_cast<KvVertex*>(known));
        return 0;
    }
    KvVertex* copy = nullptr;
    const std::int32_t status = source->Clone(&copy);
    if (status != 0)
        return status;
    // A clone call that reports success but yields no object is turned into status 200, so callers
    // need to test only the status.
    if (!copy)
        return 200;
    out.Assign(copy);
    maps.vertices.FindOrAdd(source) = copy;
    return 0;
}

std::int32_t CopyEdge(const KvEdge* source, CloneMaps& maps, KvHandleT<KvEdge>& out) {
    out.Release();
    if (!source)
        return 0;
    void* known = nullptr;
    // A seam edge, used by two coedges of the face, is built at the first coedge and found here at
    // the second, with its vertices and curve already set.
    if (maps.edges.Lookup(source, known)) {
        out.Assign(static_cast<KvEdge*>(known));
        return 0;
    }
    KvgInterval interval;
    source->GetInterval(interval);
    KvHandleT<KvEdge> edge(new KvEdge(nullptr, nullptr, nullptr, interval, source->GetTolerance()));
    CopyNameInfo(*source, *edge);
    KvHandleT<KvVertex> vertex;
    std::int32_t status = CopyVertex(source->GetStartVertex(), maps, vertex);
    if (status != 0)
        return status;
    edge->SetStartVertex(vertex.Get());
    // The same handle is used for both ends, and CopyVertex releases it first. The edge must
    // therefore hold the start vertex by now, because the map keeps only a bare pointer. On a
    // closed edge, whose ends are one vertex, the lookup then returns that same copy.
    status = CopyVertex(source->GetEndVertex(), maps, vertex);
    if (status != 0)
        return status;
    edge->SetEndVertex(vertex.Get());
    KvHandleT<KvgCurve> curve;
    status = CopyCurve(source->GetCurve(), maps, curve);
    if (status != 0)
        return status;
    edge->SetCurve(curve.Get());
    // Recorded only once the edge is complete, so a failed copy leaves no half-built edge to be
    // found.
    maps.edges.FindOrAdd(source) = edge.Get();
    out = edge;
    return 0;
}

// The copy of one coedge of the source loop, added to the copied loop.
std::int32_t CopyCoEdge(const KvCoEdge& source, KvLoop& loop, CloneMaps& maps) {
    void* known = nullptr;
    KvHandleT<KvCoEdge> coedge;
    if (maps.coedges.Lookup(&source, known)) {
        coedge.Assign(static_cast<KvCoEdge*>(known));
    } else {
        coedge.Assign(new KvCoEdge());
        CopyNameInfo(source, *coedge);
        maps.coedges.FindOrAdd(&source) = coedge.Get();
    }
    loop.AddCoEdge(coedge.Get());
    coedge->SetOrientationWithLoop(source.GetOrientationWithLoop());
    coedge->SetUVOrientation(source.GetUVOrientation());
    // Only B-spline (u,v) curves are kept: the others the tessellator recomputes.
    KvHandleT<KvgCurve> uvCurve;
    std::int32_t status = CopyCurve(source.GetUVCurve(), maps, uvCurve);
    if (status != 0)
        return status;
    coedge->SetUVCurve(uvCurve && uvCurve->IsKindOf(KvgBSplineCurve::kClassId) ? uvCurve.Get() : nullptr);
    KvHandleT<KvEdge> edge;
    status = CopyEdge(source.GetEdge(), maps, edge);
    if (status != 0)
        return status;
    // Coedges that share a source edge get the same copy from the edge map, so the members of a
    // ring already agree on their edge when they are joined below.
    coedge->PropagateEdgeToNeighbours(edge.Get());
    // Join the ring of the first ring member copied already.
    for (const KvCoEdge* member = source.GetNextNeighbour(); member && member != &source;
         member = member->GetNextNeighbour()) {
        if (maps.coedges.Lookup(member, known)) {
            if (known != coedge.Get())
                coedge->AddNeighbour(static_cast<KvCoEdge*>(known));
            break;
        }
    }
    return 0;
}

} // namespace

// Builds the surface and domain first, since the face's constructor takes them, then fills the
// loops. Any non-zero status ends the call with *out still null, and the local handles let go of
// what was built.
std::int32_t KvFace::Clone(KvFace** out) const {
    *out = nullptr;
    KvgGeometryHandle surface;
    surface.shared = true;
    if (const KvgSurface* source = GetSurface()) {
        KvgSurface* copy = nullptr;
        const KvStatus status = source->Clone(&copy);
        if (status != 0)
            return std::int32_t(status);
        if (!copy)
            return 200;
        surface.object.Assign(copy);
    }
    KvgBox2d domain;
    const std::int32_t domainStatus = GetUVDomain(domain);
    if (domainStatus != 0)
        return domainStatus;
    // The outer loop index is carried over as a plain number. It stays right because the loops are
    // added below in source order, with none left out.
    KvHandleT<KvFace> face(new KvFace(surface, m_outerLoopIndex, domain, m_tolerance));
    CopyNameInfo(*this, *face);
    face->SetAdditionalDataList(CopyAdditionalDataList(GetAdditionalDataList()), false);
    CloneMaps maps;
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l) {
        const KvLoop& source = *GetLoop(l);
        KvHandleT<KvLoop> loop(new KvLoop());
        face->AddLoop(loop.Get());
        loop->SetOrientationWithSurface(source.GetOrientationWithSurface());
        CopyNameInfo(source, *loop);
        for (std::uint32_t c = 0; c < source.GetCoEdgeCount(); ++c) {
            const std::int32_t status = CopyCoEdge(*source.GetCoEdge(c), *loop, maps);
            if (status != 0)
                return status;
        }
    }
    *out = DetachForCaller(face);
    return 0;
}
