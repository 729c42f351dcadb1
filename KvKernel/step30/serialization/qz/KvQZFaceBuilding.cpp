/*
 * Finishes a body once its records have been read, giving edges their curves and faces their
 * surfaces. BuildQZFaces drives the pass: each face goes to BuildQZFace, which sends its loops
 * through BuildQZLoop to BuildQZEdgeCurve and then has the face record build the surface. Curve
 * and face records are found through the links kept for edges and faces. The first false stops the
 * pass, and what was already set on the body stays set.
 */
#include "KvKernel/step30/serialization/qz/KvQZFaceBuilding.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/serialization/qz/KvQZBrepDataReader.h"
#include "KvKernel/step30/serialization/qz/KvQZCurve.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFace.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"

namespace {

// From this format version an edge of a vertex loop keeps no curve.
constexpr std::uint32_t kVersionPointLoops = 3098;

// A missing vertex yields the default-constructed vector instead of a failure, so the callers need
// no null check.
KvgVector3d PointOf(const KvVertex* vertex) {
    KvgVector3d point;
    if (vertex)
        vertex->GetPoint(point);
    return point;
}

} // namespace

bool BuildQZFaces(KvQZBrepDataReader& reader) {
    KvgArrayOfHandle faces;
    if (reader.GetBody()->GetFaces(faces, nullptr) != 0)
        return false;
    for (std::uint32_t k = 0; k < faces.GetCount(); ++k) {
        auto* face = static_cast<KvFace*>(faces[int(k)].Get());
        if (!face || !BuildQZFace(reader, *face))
            return false;
        // BuildQZFace also succeeds for a face without a linked record, so this check catches a
        // face that still has no surface.
        const KvgSurface* surface = face->GetSurface();
        if (!surface)
            return false;
        if (surface->GetClassId() != KvgBSplineSurface::kClassId) {
            const KvHandleT<KvTopoContext> context(new KvTopoContext(0));
            // The domain is a refinement for the tessellator; its status does not decide the body.
            static_cast<void>(face->ComputeUVDomain(context.Get(), false));
        }
    }
    return true;
}

bool BuildQZFace(KvQZBrepDataReader& reader, KvFace& face) {
    auto* record = dynamic_cast<KvQZFace*>(GetQZLinkedRecord(&face));
    if (!record)
        return true;
    // Loops go first, so the edge curves are in place when the record builds the surface; a failed
    // loop leaves the surface unbuilt.
    for (std::uint32_t k = 0; k < face.GetLoopCount(); ++k) {
        KvLoop* loop = face.GetLoop(k);
        if (!loop || !BuildQZLoop(reader, *loop))
            return false;
    }
    return record->BuildSurface(&face);
}

bool BuildQZLoop(KvQZBrepDataReader& reader, KvLoop& loop) {
    for (std::uint32_t k = 0; k < loop.GetCoEdgeCount(); ++k) {
        KvCoEdge* coedge = loop.GetCoEdge(k);
        if (!BuildQZEdgeCurve(reader, coedge->GetEdge(), *coedge))
            return false;
    }
    return true;
}

bool BuildQZEdgeCurve(KvQZBrepDataReader& reader, KvEdge* edge, KvCoEdge& coedge) {
    if (!edge)
        return false;
    // Set before the early return, so edges that already have a curve get the tolerance too.
    edge->SetTolerance(*GetQZTolerance());
    // An edge shared by two co-edges is built on the first visit and left alone on the second.
    if (edge->GetCurve())
        return true;
    const KvgVector3d start = PointOf(edge->GetStartVertex());
    const KvgVector3d end = PointOf(edge->GetEndVertex());
    KvHandleT<KvgCurve> curve;
    auto* record = dynamic_cast<KvQZCurve*>(GetQZLinkedRecord(edge));
    if (!record) {
        // Tested only without a curve record: at version 3098 a vertex loop's edge stays without a
        // curve, while at 3097 it goes on to the straight line.
        if (reader.GetQZ().GetFormatVersion() >= kVersionPointLoops && coedge.GetLoop() &&
            coedge.GetLoop()->IsVertexLoop())
            return true;
        if (!BuildQZStraightLine(start, end, curve))
            return false;
    } else if (!record->Build(start, end, curve)) {
        // A record that builds nothing falls back to the line; the target test below applies only
        // after a successful build.
        if (!BuildQZStraightLine(start, end, curve))
            return false;
    } else if (record->GetTarget() == &coedge) {
        return false;
    }
    edge->SetCurve(curve.Get());
    return true;
}
