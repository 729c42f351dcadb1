/*
 * Keeps a ring of coedges and the pointer each coedge holds back to its loop, and answers topology
 * and (u,v) questions about that ring. The edit methods change the array first and the back
 * pointers second, and they clear a pointer only when it still names this loop and the coedge has
 * no other entry here. The (u,v) queries walk the ring in array order, so that order is the order
 * of the boundary. Cutting into stripes is handed on to CutLoopIntoStripes.
 */
#include "KvKernel/step30/KvLoop.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/tessellator/KvLoopStripes.h"

#include <cmath>

// The body runs before m_coedges is destroyed, so the handles still hold every coedge while its
// pointer is cleared. A coedge that has since been given to another loop keeps that loop.
KvLoop::~KvLoop() {
    // The coedges this loop leaves behind (held elsewhere) no longer name it.
    for (std::uint32_t i = 0; i < m_coedges.GetCount(); ++i)
        if (KvCoEdge* coedge = static_cast<KvCoEdge*>(m_coedges[int(i)].Get()))
            if (coedge->GetLoop() == this)
                coedge->SetLoop(nullptr);
}

std::uint32_t KvLoop::GetClassId() const {
    return kClassId;
}

bool KvLoop::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvLoop::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvLoop::CutIntoStripes(KvTopoContext* context, const KvgSurface* surface, std::uint32_t faceIndex,
                                    const KvgBox2d& domain, KvPoolOfPoints* pool, KvGraphicParameters& parameters,
                                    bool firstLoop, KvArrayOfStripes& stripes, std::uint8_t& orientation,
                                    const void* crossingCheck, double* area) {
    return CutLoopIntoStripes(*this, context, surface, faceIndex, domain, pool, parameters, firstLoop, stripes,
                              orientation, static_cast<const std::uint8_t*>(crossingCheck), area);
}

bool KvLoop::IsComputed() const {
    return false;
}

bool KvLoop::HasOwnBoundary() const {
    return true;
}

std::int32_t KvLoop::AddCoEdge(KvCoEdge* coedge) {
    if (!coedge)
        return 200;
    // The same coedge may be appended twice, since nothing looks for an existing entry;
    // RemoveCoEdge and SetCoEdge allow for this through IndexOf.
    m_coedges.Append(KvHandle(coedge));
    coedge->SetLoop(this);
    return 0;
}

std::int32_t KvLoop::SetCoEdge(std::uint32_t index, KvCoEdge* coedge) {
    if (!coedge)
        return 200;
    if (index >= m_coedges.GetCount())
        return -1;
    // This handle keeps the replaced coedge alive past the assignment, which may drop the last
    // other use of it, so that its loop pointer can still be read and cleared below.
    KvHandle keep(m_coedges[int(index)]);
    m_coedges[int(index)].Assign(coedge);
    coedge->SetLoop(this);
    // The old coedge loses its loop only if no entry is left: with entries A, B, A, replacing
    // index 0 leaves A at index 2, and A still names this loop.
    if (KvCoEdge* old = static_cast<KvCoEdge*>(keep.Get()))
        if (old != coedge && old->GetLoop() == this && IndexOf(old) < 0)
            old->SetLoop(nullptr);
    return 0;
}

std::int32_t KvLoop::RemoveCoEdge(std::uint32_t index) {
    if (index >= m_coedges.GetCount())
        return -1;
    // The handle is taken before RemoveAt, because the array may hold the last use of the coedge
    // that is examined afterwards.
    KvHandle keep(m_coedges[int(index)]);
    m_coedges.RemoveAt(int(index));
    if (KvCoEdge* old = static_cast<KvCoEdge*>(keep.Get()))
        if (old->GetLoop() == this && IndexOf(old) < 0)
            old->SetLoop(nullptr);
    return 0;
}

KvCoEdge* KvLoop::GetCoEdge(std::uint32_t index) const {
    KvCoEdge* coedge = static_cast<KvCoEdge*>(m_coedges[int(index)].Get());
    KV_STRONG_ASSERT(coedge);
    return coedge;
}

std::int32_t KvLoop::IndexOf(const KvCoEdge* coedge) const {
    for (std::uint32_t i = 0; i < m_coedges.GetCount(); ++i)
        if (m_coedges[int(i)].Get() == coedge)
            return std::int32_t(i);
    return -1;
}

std::int32_t KvLoop::SetSurfaceFromFace(const KvFace& face) {
    m_surface = face.GetSurface();
    return 0;
}

bool KvLoop::IsVertexLoop() const {
    if (m_coedges.GetCount() != 1)
        return false;
    const KvCoEdge& coedge = *GetCoEdge(0);
    if (coedge.GetUVCurve())
        return false;
    const KvEdge* edge = coedge.GetEdge();
    // A coedge without any edge counts as a vertex loop too, as there is no curve that could give
    // it length.
    if (!edge)
        return true;
    return edge->GetStartVertex() == edge->GetEndVertex() && !edge->GetCurve();
}

bool KvLoop::AllCoEdgesHaveUVCurves() const {
    for (std::uint32_t i = 0; i < m_coedges.GetCount(); ++i)
        if (!GetCoEdge(i)->GetUVCurve())
            return false;
    return true;
}

// Follows the ring from each coedge's end to the next one's start, testing u and then v, and stops
// at the first break. With period 1 given in u, coedges running 0 to 0.5 and 0.5 to 1 join in the
// middle, but the last end 1 against the first start 0 leaves a gap of 1, above the limit 0.1:
// closed is 0 and breakDirection 1. On a nonzero return closed is left unwritten.
std::int32_t KvLoop::IsClosedInUV(std::uint8_t& closed, const double* periodU, const double* periodV,
                                  std::uint8_t* breakDirection, KvgVector2d* pointA, KvgVector2d* pointB) const {
    const std::uint32_t n = m_coedges.GetCount();
    if (n == 0)
        return -1;
    for (std::uint32_t i = 0; i < n; ++i)
        if (!GetCoEdge(i)->GetUVCurve())
            return 200;
    double period[2] = {periodU ? *periodU : 0.0, periodV ? *periodV : 0.0};
    const bool given[2] = {periodU != nullptr, periodV != nullptr};
    // The surface is needed only when a period is missing; with both given, a loop without a
    // surface can be tested.
    if (!given[0] || !given[1]) {
        KvgBox2d domain;
        if (!m_surface || m_surface->GetDomain(domain) != 0)
            return 200;
        if (!given[0])
            period[0] = domain.uMax - domain.uMin;
        if (!given[1])
            period[1] = domain.vMax - domain.vMin;
    }
    // Per coedge the whole periods its (u,v) curve is shifted by, against the first coedge.
    KvgArrayOfVector2d shifts(n);
    for (KvgVector2d& shift : shifts)
        shift = KvgVector2d{};
    for (std::uint32_t i = 0; i < n; ++i) {
        // The last coedge is compared with the first, and a single coedge with itself.
        const std::uint32_t j = (i + 1) % n;
        KvgVector2d end, start;
        std::int32_t status = GetCoEdge(i)->GetUVEndPoint(end);
        if (status == 0)
            status = GetCoEdge(j)->GetUVStartPoint(start);
        if (status != 0)
            return status;
        double* e[2] = {&end.x, &end.y};
        double* s[2] = {&start.x, &start.y};
        double* shiftI[2] = {&shifts[int(i)].x, &shifts[int(i)].y};
        double* shiftJ[2] = {&shifts[int(j)].x, &shifts[int(j)].y};
        for (int d = 0; d < 2; ++d) {
            const double p = period[d];
            // A jump below half a period is no seam crossing, so the next coedge inherits the
            // current shift. The step back to the first coedge has to reach the gap test below,
            // since that is where a chain that went round a whole period shows. A zero period also
            // gets there, as no distance is below 0.
            if (std::fabs(*e[d] - *s[d]) < p / 2 && j != 0) {
                *shiftJ[d] = *shiftI[d];
                continue;
            }
            if (given[d]) {
                *e[d] -= *shiftI[d];
                // With period 1, an end at 0.98 and a start at 0.01 differ by -0.97, which rounds
                // to a shift of -1; the start becomes 1.01 and the gap 0.03. The first coedge is
                // the reference, so its shift stays 0.
                if (j != 0) {
                    double shift = *s[d] - *e[d];
                    shift = std::fabs(shift) >= p / 2 && p > 0 ? p * std::round(shift / p) : 0.0;
                    *shiftJ[d] = shift;
                }
                *s[d] -= *shiftJ[d];
            }
            if (std::fabs(*e[d] - *s[d]) > p / 10) {
                closed = 0;
                if (breakDirection)
                    *breakDirection = d == 0 ? 1 : 0;
                if (pointA)
                    *pointA = end;
                if (pointB)
                    *pointB = start;
                return 0;
            }
        }
    }
    closed = 1;
    KvgVector2d first, last;
    // The end points are extras here: if a query fails, the caller's point is left unchanged and
    // the result is still 0.
    if (pointA && GetCoEdge(0)->GetUVStartPoint(first) == 0)
        *pointA = first;
    if (pointB && GetCoEdge(n - 1)->GetUVEndPoint(last) == 0)
        *pointB = last;
    return 0;
}

std::int32_t KvLoop::FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out,
                                 KvgArrayOfUInt* path) const {
    out = nullptr;
    // Asked for a loop, this one answers for itself or for a coedge that names it as owner, and
    // the path gets no index.
    if (classId == kClassId && (target == this || (target && target->IsKindOf(KvCoEdge::kClassId) &&
                                                   static_cast<const KvCoEdge*>(target)->GetLoop() == this))) {
        out = const_cast<KvLoop*>(this);
        return 0;
    }
    std::int32_t status = 0;
    for (std::uint32_t i = 0; i < m_coedges.GetCount(); ++i) {
        KvTopoItem* found = nullptr;
        const std::int32_t result = GetCoEdge(i)->FindSubItem(classId, target, found);
        // A failing coedge does not end the search. A later find returns 0 regardless; without
        // one, the last nonzero status is returned.
        if (result != 0)
            status = result;
        if (!found)
            continue;
        if (path)
            path->InsertAt(0, i);
        // Asked for loops, the answer is this loop whatever the coedge found below it.
        out = classId == kClassId ? const_cast<KvLoop*>(this) : found;
        return 0;
    }
    return status;
}
