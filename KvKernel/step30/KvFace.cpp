/*
 * Ties a face's loops to one surface and answers questions about its coedges, (u,v) domain and
 * geometry kinds. The face holds the surface through a handle, while the loops carry only a raw
 * pointer to it, so each change of loop or surface here writes that pointer again. The trim box
 * counts only when it is not inverted and differs from the surface's own domain. BuildOuterLoop
 * makes a boundary from that domain for a face that needs one.
 */
#include "KvKernel/step30/KvFace.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvOuterLoop.h"

#include <cmath>

KvFace::KvFace(const KvgGeometryHandle& surface, std::uint16_t outerLoopIndex, const KvgBox2d& trimBox,
               double tolerance)
    : m_surface(surface), m_outerLoopIndex(outerLoopIndex), m_trimBox(trimBox), m_tolerance(tolerance) {}

// Loops that have since been given another surface keep it. The body runs before the members are
// destroyed, so the surface handle can still be compared.
KvFace::~KvFace() {
    // Loops held elsewhere no longer name the surface this face may have kept alive.
    for (std::uint32_t l = 0; l < m_loops.GetCount(); ++l)
        if (KvLoop* loop = static_cast<KvLoop*>(m_loops[int(l)].Get()))
            if (loop->GetSurface() == GetSurface())
                loop->SetSurface(nullptr);
}

std::uint32_t KvFace::GetClassId() const {
    return kClassId;
}

bool KvFace::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvFace::GetPRCType() const {
    return kPRCType;
}

KvLoop* KvFace::GetLoop(std::uint32_t index) const {
    KvLoop* loop = static_cast<KvLoop*>(m_loops[int(index)].Get());
    KV_STRONG_ASSERT(loop);
    return loop;
}

std::int32_t KvFace::AddLoop(KvLoop* loop) {
    KV_STRONG_ASSERT(loop);
    m_loops.Append(KvHandle(loop));
    // The loop takes the face's present surface, null included, replacing whatever it named
    // before.
    loop->SetSurface(GetSurface());
    return 0;
}

std::int32_t KvFace::SetLoop(std::uint32_t index, KvLoop* loop) {
    KV_STRONG_ASSERT(loop);
    m_loops[int(index)].Assign(loop);
    loop->SetSurface(GetSurface());
    return 0;
}

KvgSurface* KvFace::GetSurface() const {
    return static_cast<KvgSurface*>(m_surface.object.Get());
}

void KvFace::SetSurface(KvgSurface* surface) {
    if (surface == GetSurface())
        return;
    m_surface.object.Assign(surface);
    // This must follow the assignment, because it reads the new surface back from the handle.
    // Without it the loops would go on naming the old surface, which the handle may just have
    // released.
    PropagateSurfaceToLoops();
}

void KvFace::PropagateSurfaceToLoops() {
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l)
        GetLoop(l)->SetSurface(GetSurface());
}

std::int32_t KvFace::GetCoEdges(KvgArrayOfHandle& out) const {
    out.Clear();
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l)
        out.AppendAll(GetLoop(l)->GetCoEdges());
    return 0;
}

// The pointers are not counted, so they hold only while the loops keep their coedges.
std::int32_t KvFace::GetCoEdgePointers(KvgArrayOfPointer& out) const {
    out.Reset();
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l) {
        const KvLoop& loop = *GetLoop(l);
        for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e)
            out.Append(loop.GetCoEdge(e));
    }
    return 0;
}

bool KvFace::HasUVCurves() const {
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l) {
        const KvLoop& loop = *GetLoop(l);
        for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e)
            if (loop.GetCoEdge(e)->GetUVCurve())
                return true;
    }
    return false;
}

bool KvFace::AllCoEdgesHaveUVCurves() const {
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l)
        if (!GetLoop(l)->AllCoEdgesHaveUVCurves())
            return false;
    return true;
}

bool KvFace::UsesSurfaceDomain() const {
    const KvgSurface* surface = GetSurface();
    // Only a maximum below its minimum marks the box as unset; a box of zero width, with uMin
    // equal to uMax, still counts as a trim box.
    if (!surface || m_trimBox.uMax < m_trimBox.uMin || m_trimBox.vMax < m_trimBox.vMin)
        return true;
    KvgBox2d domain;
    // Without a domain to compare with, the answer is false, which makes GetUVDomain fall back on
    // the trim box.
    if (surface->GetDomain(domain) != 0)
        return false;
    return std::fabs(domain.uMin - m_trimBox.uMin) < 1e-12 && std::fabs(domain.vMin - m_trimBox.vMin) < 1e-12 &&
           std::fabs(domain.uMax - m_trimBox.uMax) < 1e-12 && std::fabs(domain.vMax - m_trimBox.vMax) < 1e-12;
}

std::int32_t KvFace::GetUVDomain(KvgBox2d& out) const {
    // The surface is tested separately because UsesSurfaceDomain also answers true without one;
    // that case gets the trim box.
    if (GetSurface() && UsesSurfaceDomain())
        return std::int32_t(GetSurface()->GetDomain(out));
    out = m_trimBox;
    return 0;
}

std::int32_t KvFace::SetUVDomain(const KvgBox2d& box) {
    KV_STRONG_ASSERT(GetSurface());
    m_trimBox = box;
    return 0;
}

std::int32_t KvFace::ComputeUVDomain(KvTopoContext* context, bool exact) {
    KvgBox2d box;
    // The box is computed into a local, so a failing status leaves the stored trim box as it was.
    const std::int32_t computed = ComputeUVBox(context, exact, box);
    if (computed != 0)
        return computed;
    return SetUVDomain(box);
}

// Builds four sides with straight (u,v) curves, removes those that collapse to a point in space,
// and appends the loop last. Until then only the local handle holds the loop, so an early return
// drops it and leaves the face unchanged.
std::int32_t KvFace::BuildOuterLoop() {
    const KvgSurface* surface = GetSurface();
    if (!surface)
        return 200;
    KvgBox2d domain;
    if (surface->GetDomain(domain) != 0)
        return 0;
    const bool closedU = surface->IsClosed(true);
    const bool closedV = surface->IsClosed(false);

    KvHandleT<KvOuterLoop> loop(new KvOuterLoop());
    loop->SetOrientationWithSurface(1);
    loop->GetCoEdges().Resize(4);
    // Sides v min, u max, v max, u min, each from its corner to the next one.
    static const double corners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    KvCoEdge* sides[4];
    for (std::uint32_t k = 0; k < 4; ++k) {
        KvHandleT<KvCoEdge> side(new KvCoEdge());
        // The local handle ends with each pass, so the loop's entry is what keeps the raw pointer
        // in sides valid.
        loop->SetCoEdge(k, side.Get());
        sides[k] = side.Get();
    }
    for (std::uint32_t k = 0; k < 4; ++k) {
        // On a closed direction the opposite sides run along one seam: the later one shares the edge, reversed.
        if ((k == 2 && closedV) || (k == 3 && closedU)) {
            // On a cylinder closed in u, side 3 (u min) becomes a neighbour of side 1 (u max) and
            // gets no edge of its own. Side 1 runs up in v and side 3 down, hence the orientation
            // 0. A torus, closed both ways, ends with two edges for four sides.
            sides[k - 2]->AddNeighbour(sides[k]);
            sides[k]->SetOrientationWithLoop(0);
        } else {
            // The edge starts without curve or vertices; the side is placed by its (u,v) curve
            // alone.
            KvHandleT<KvEdge> edge(new KvEdge());
            sides[k]->PropagateEdgeToNeighbours(edge.Get());
            sides[k]->SetOrientationWithLoop(1);
        }
        // The corners are fractions of the domain: for u 0 to 6 and v 0 to 2, side 1 runs from (6,
        // 0) to (6, 2).
        const KvgVector2d from = domain.Interpolate(corners[k][0], corners[k][1]);
        const KvgVector2d to = domain.Interpolate(corners[k + 1][0], corners[k + 1][1]);
        KvgBSplineCurve* segment = nullptr;
        if (CreateBSplineSegment(KvgVector3d{from.x, from.y, 0.0}, KvgVector3d{to.x, to.y, 0.0}, 2, &segment) != 0 ||
            !segment)
            return 0;
        KvHandleT<KvgCurve> curve(segment);
        sides[k]->SetUVCurve(curve.Get());
        sides[k]->SetUVOrientation(1);
    }
    // A side collapsed in a pole or an apex: its middle and end meet its start in space.
    for (std::uint32_t k = 4; k-- > 0;) {
        // Going from side 3 down to 0 means a removal does not shift the indexes still to be
        // visited.
        const KvgCurve& curve = *sides[k]->GetUVCurve();
        KvgInterval range;
        if (curve.GetRange(range) != 0)
            continue;
        KvgVector3d points[3];
        bool evaluated = true;
        // The middle is needed because a side can close on itself without collapsing: the v min
        // circle of a cylinder ends where it starts, but its middle lies a diameter away, so it
        // stays. At a cone's apex all three points meet and the side is removed.
        const double at[3] = {range.min, 0.5 * (range.min + range.max), range.max};
        for (int i = 0; i < 3 && evaluated; ++i) {
            KvgVector3d uv;
            evaluated = curve.Evaluate(at[i], 5e-9, false, uv) == 0 &&
                        surface->Evaluate(KvgVector2d{uv.x, uv.y}, points[i]) == 0;
        }
        if (evaluated && (points[1] - points[0]).Length() < 1e-6 && (points[2] - points[0]).Length() < 1e-6)
            loop->RemoveCoEdge(k);
    }
    // Taken before AddLoop, the count is the index the new loop will get: 2 on a face that has two
    // loops.
    const std::uint32_t index = GetLoopCount();
    AddLoop(loop.Get());
    m_outerLoopIndex = std::uint16_t(index);
    return 0;
}

std::int32_t KvFace::FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out,
                                 KvgArrayOfUInt* path) const {
    out = nullptr;
    if (classId == kClassId && target == this) {
        out = const_cast<KvFace*>(this);
        return 0;
    }
    // A face asked for by something it contains searches its loops as if for a loop, then answers
    // itself in place of the loop found.
    const std::uint32_t asked = classId == kClassId ? KvLoop::kClassId : classId;
    std::int32_t status = 0;
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l) {
        KvTopoItem* found = nullptr;
        const std::int32_t result = GetLoop(l)->FindSubItem(asked, target, found, path);
        // A failing loop does not stop the search. Its status is returned only if no later loop
        // finds the target, and the last failure wins.
        if (result != 0)
            status = result;
        if (!found)
            continue;
        // Putting the index in front keeps the path ordered from the outside in, ahead of anything
        // the loop wrote.
        if (path)
            path->InsertAt(0, l);
        out = classId == kClassId ? const_cast<KvFace*>(this) : found;
        return 0;
    }
    return status;
}

bool KvFace::UsesNonBSplineGeometry() const {
    if (const KvgSurface* surface = GetSurface()) {
        const std::uint32_t id = surface->GetClassId();
        // Planes pass along with B-spline surfaces; a missing surface is not counted against the
        // face either.
        if (id != KvgBSplineSurface::kClassId && id != KvgPlane::kClassId)
            return true;
    }
    for (std::uint32_t l = 0; l < GetLoopCount(); ++l) {
        const KvLoop& loop = *GetLoop(l);
        for (std::uint32_t e = 0; e < loop.GetCoEdgeCount(); ++e) {
            const KvCoEdge& coedge = *loop.GetCoEdge(e);
            if (coedge.GetUVCurve() && coedge.GetUVCurve()->GetClassId() != KvgBSplineCurve::kClassId)
                return true;
            const KvEdge* edge = coedge.GetEdge();
            // The edge's curve is asked through IsNotBSpline rather than by class id as above, and
            // an edge without a curve is passed over.
            if (edge && edge->GetCurve() && edge->GetCurve()->IsNotBSpline())
                return true;
        }
    }
    return false;
}
