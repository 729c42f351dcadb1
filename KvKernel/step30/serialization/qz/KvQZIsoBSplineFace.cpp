// The Iso B-spline face read: its surface, its loop along the four sides of the surface's domain, the edges of
// the new sides with their curves, vertices and UV segments, and the shared sides oriented against their faces.
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZBrepDataReader.h"
#include "KvKernel/step30/serialization/qz/KvQZClassicalCircle.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"
#include "KvKernel/step30/serialization/qz/KvQZLineUpPointsCircle.h"
#include "KvKernel/step30/serialization/qz/KvQZRecordLists.h"
#include "KvKernel/step30/serialization/qz/KvQZSameVerticesCircle.h"
#include "KvKernel/step30/serialization/qz/KvQZTopologyReading.h"

#include <memory>

namespace {

enum class SideKind { Shared, Iso, Straight, Circle };

// Corners closer than this make a point curve.
constexpr double kShortestSide = 1e-12;

bool Fail(KvQZDeserialization& qz) {
    return KV_READ_FAIL(*qz.GetDeserialization());
}

// One side of the loop while the face is read.
struct Side {
    SideKind kind = SideKind::Iso;
    KvHandleT<KvCoEdge> coedge;
    KvHandleT<KvEdge> edge;
    // The circle record of a circle side, owned by the curve list.
    KvQZCurve* circle = nullptr;
};

// A domain side: its (u, v) segment, the fixed parameter of its iso curve and whether that parameter is u.
struct DomainSide {
    KvgVector3d from, to;
    double value;
    bool uFixed;
};

DomainSide DomainSideOf(int index, const KvgBox2d& box) {
    switch (index) {
    case 0:
        return {{box.uMin, box.vMin, 0.0}, {box.uMin, box.vMax, 0.0}, box.uMin, true};
    case 1:
        return {{box.uMin, box.vMin, 0.0}, {box.uMax, box.vMin, 0.0}, box.vMin, false};
    case 2:
        return {{box.uMax, box.vMin, 0.0}, {box.uMax, box.vMax, 0.0}, box.uMax, true};
    default:
        return {{box.uMin, box.vMax, 0.0}, {box.uMax, box.vMax, 0.0}, box.vMax, false};
    }
}

// The side bits of a new side; a circle side reads its record, which the curve list holds.
bool ReadNewSide(KvQZDeserialization& qz, Side& side) {
    std::uint8_t iso = 0;
    if (!qz.ReadBoolean(iso))
        return false;
    if (iso) {
        side.kind = SideKind::Iso;
        return true;
    }
    std::uint8_t curved = 0;
    if (!qz.ReadBoolean(curved))
        return false;
    if (!curved) {
        side.kind = SideKind::Straight;
        return true;
    }
    side.kind = SideKind::Circle;
    std::uint8_t circleKind = 0;
    std::uint8_t sameVertices = 0;
    if (!qz.ReadBoolean(circleKind) || (circleKind && !qz.ReadBoolean(sameVertices)))
        return false;
    std::unique_ptr<KvQZCurve> record;
    try {
        if (!circleKind)
            record = std::make_unique<KvQZClassicalCircle>();
        else if (sameVertices)
            record = std::make_unique<KvQZSameVerticesCircle>();
        else
            record = std::make_unique<KvQZLineUpPointsCircle>();
    } catch (const KvgMallocException&) {
        return KV_READ_FAIL(*qz.GetDeserialization(), kKvReadNoMemory);
    }
    side.circle = record.get();
    RegisterQZCurveRecord(record.release());
    return side.circle->Read(qz);
}

// The 3D curve of a side whose straight or circle curve replaces the iso curve; false keeps the iso curve.
bool ReplacementCurve(const Side& side, const KvgVector3d& p0, const KvgVector3d& p1, KvHandleT<KvgCurve>& out) {
    if (side.kind == SideKind::Circle)
        return side.circle->Build(p0, p1, out);
    if (side.kind != SideKind::Straight)
        return false;
    if ((p1 - p0).Length() < kShortestSide) {
        KvgBSplineCurve* point = nullptr;
        const KvStatus made = CreateBSplinePoint(p0, 3, &point);
        const KvHandleT<KvgCurve> held(point);
        if (made != 0 || !point)
            return false;
        out = held;
        return true;
    }
    // The line record's straight line, rescaled when longer than a line's default range.
    return BuildQZStraightLine(p0, p1, out);
}

KvgVector3d PointOf(const KvVertex& vertex) {
    KvgVector3d point;
    vertex.GetPoint(point);
    return point;
}

} // namespace

bool KvQZIsoBSplineSurface::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                                 std::uint8_t& orientation) {
    if (!face)
        return Fail(qz);
    if (body)
        body->AddFace(face);
    const KvQZFaceKindScope scope(qz, 0);
    std::uint8_t faceBit = 0;
    std::uint8_t loopBit = 0;
    if (!qz.ReadBoolean(faceBit) || !qz.ReadBoolean(loopBit) || !qz.ReadBoolean(firstSideLow) ||
        !qz.ReadBoolean(firstSideHigh) || !qz.ReadBoolean(ascending))
        return false;
    if (!KvQZBSplineSurface::Read(qz, body, face, orientation))
        return false;
    orientation = faceBit;
    const KvHandleT<KvLoop> loop(new KvLoop);
    loop->SetOrientationWithSurface(loopBit);

    Side sides[4];
    for (Side& side : sides) {
        side.coedge.Assign(new KvCoEdge);
        loop->AddCoEdge(side.coedge.Get());
        MapQZCoEdgeToFace(side.coedge.Get(), *face);
        std::uint8_t shared = 0;
        if (!qz.ReadBoolean(shared))
            return false;
        if (!shared) {
            if (!ReadNewSide(qz, side))
                return false;
            continue;
        }
        side.kind = SideKind::Shared;
        std::uint32_t index = 0;
        bool existed = false;
        if (!qz.ReadUnsignedBits(qz.indexWidth, index) ||
            !ResolveQZEdgeReference(qz, index, *side.coedge, faceBit, side.edge, existed))
            return false;
        if (!existed)
            return Fail(qz);
    }
    // Corner k lies between sides k - 1 and k; only a corner between two new sides is stored.
    KvHandleT<KvVertex> corners[4];
    for (int k = 0; k < 4; ++k) {
        if (sides[(k + 3) % 4].kind == SideKind::Shared || sides[k].kind == SideKind::Shared)
            continue;
        std::uint8_t defined = 0;
        if (!ReadQZVertex(qz, corners[k], defined))
            return false;
        if (!defined)
            return Fail(qz);
    }
    if (!KvQZBSplineSurface::BuildSurface(face))
        return Fail(qz);
    const KvgSurface& surface = *face->GetSurface();

    for (int k = 0; k < 4; ++k) {
        Side& side = sides[k];
        if (side.kind != SideKind::Shared)
            continue;
        const int next = (k + 1) % 4;
        side.coedge->PropagateEdgeToNeighbours(side.edge.Get());
        const KvCoEdge* other = side.coedge->GetNextNeighbour();
        void* otherFace = nullptr;
        const KvMapPtrToPtr* map = GetQZCoEdgeFaceMap();
        if (!other || !other->GetLoop() || !map || !map->Lookup(other, otherFace) || !otherFace)
            return Fail(qz);
        const std::uint8_t o = ComputeQZRelativeOrientation(loopBit, faceBit, *other);
        side.coedge->SetOrientationWithLoop(o);
        KvEdge& edge = *side.edge;
        corners[k].Assign(o == 0 ? edge.GetEndVertex() : edge.GetStartVertex());
        corners[next].Assign(o == 0 ? edge.GetStartVertex() : edge.GetEndVertex());
    }

    int domainSide[4];
    domainSide[0] = firstSideLow + 2 * firstSideHigh;
    for (int k = 1; k < 4; ++k)
        domainSide[k] = (domainSide[k - 1] + (ascending ? 1 : 3)) % 4;
    KvgBox2d box;
    if (surface.GetDomain(box) != 0)
        return Fail(qz);
    const double quantum = *GetQZQuantum();

    for (int k = 0; k < 4; ++k) {
        Side& side = sides[k];
        if (side.kind == SideKind::Shared)
            continue;
        const int next = (k + 1) % 4;
        // A corner that a shared edge should give but does not hold (an edge referred to ahead of its vertices).
        if (!corners[k] || !corners[next])
            return Fail(qz);
        const DomainSide d = DomainSideOf(domainSide[k], box);
        KvgBSplineCurve* segment = nullptr;
        KvStatus segmentStatus = CreateBSplineSegment(d.from, d.to, 2, &segment);
        const KvHandleT<KvgCurve> uv(segment);
        if (!segment)
            segmentStatus = segmentStatus != 0 ? segmentStatus : kKvNullPointer;
        KvgCurve* made = nullptr;
        const KvStatus isoStatus = surface.GetIsoCurve(d.value, quantum, d.uFixed, &made);
        const KvHandleT<KvgCurve> iso(made);
        if (isoStatus != 0 || !made)
            return Fail(qz);
        KvgInterval range;
        KvgVector3d derivatives[2];
        KvgVector3d last;
        if (iso->GetRange(range) != 0 ||
            iso->EvaluateDerivatives(range.min, 1, quantum, false, derivatives, false, 0) != 0 ||
            iso->Evaluate(range.max, quantum, false, last) != 0)
            return Fail(qz);
        const KvgVector3d p0 = PointOf(*corners[k]);
        const KvgVector3d p1 = PointOf(*corners[next]);
        // The iso curve and its UV segment run from corner k to corner k + 1.
        if ((derivatives[0] - p0).Length() > (derivatives[0] - p1).Length()) {
            if (iso->Reverse() != 0)
                return Fail(qz);
            if (segmentStatus == 0)
                segmentStatus = uv->Reverse();
        }
        if (!ClaimQZNextEdge(qz, faceBit, *side.coedge, side.edge))
            return false;
        KvEdge& edge = *side.edge;
        edge.StartVertex() = corners[k];
        edge.EndVertex() = corners[next];
        side.coedge->PropagateEdgeToNeighbours(&edge);
        side.coedge->SetOrientationWithLoop(1);
        if (segmentStatus == 0) {
            side.coedge->SetUVOrientation(1);
            side.coedge->SetUVCurve(uv.Get());
        }
        edge.SetCurve(iso.Get());
        // A straight curve that cannot be made, or a circle record that builds nothing, leaves the iso curve.
        KvHandleT<KvgCurve> replacement;
        if (ReplacementCurve(side, p0, p1, replacement))
            edge.SetCurve(replacement.Get());
    }
    face->AddLoop(loop.Get());
    const std::uint32_t marker = std::uint32_t(firstSideLow) + 2u * firstSideHigh + 4u * ascending;
    AddQZFaceMarker(face, &marker);
    return true;
}
