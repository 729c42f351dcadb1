#include "KvKernel/step30/KvLoop.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"

#include <cmath>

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

std::int32_t KvLoop::Discretise(KvLoopSampleRecord&) {
    return 22;
}

std::int32_t KvLoop::CutIntoStripes(KvTopoContext*, const KvgSurface*, std::uint32_t, const KvgBox2d&, KvPoolOfPoints*,
                                    KvGraphicParameters&, bool, KvArrayOfStripes&, std::uint8_t&, const void*,
                                    double*) {
    return 22;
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
    m_coedges.Append(KvHandle(coedge));
    coedge->SetLoop(this);
    return 0;
}

std::int32_t KvLoop::SetCoEdge(std::uint32_t index, KvCoEdge* coedge) {
    if (!coedge)
        return 200;
    if (index >= m_coedges.GetCount())
        return -1;
    KvHandle keep(m_coedges[int(index)]);
    m_coedges[int(index)].Assign(coedge);
    coedge->SetLoop(this);
    if (KvCoEdge* old = static_cast<KvCoEdge*>(keep.Get()))
        if (old != coedge && old->GetLoop() == this && IndexOf(old) < 0)
            old->SetLoop(nullptr);
    return 0;
}

std::int32_t KvLoop::RemoveCoEdge(std::uint32_t index) {
    if (index >= m_coedges.GetCount())
        return -1;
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

std::int32_t KvLoop::IsClosedInUV(std::uint8_t& closed, const double*, const double*, std::uint8_t*, KvgVector2d*,
                                  KvgVector2d*) const {
    closed = 0;
    return 22;
}

std::int32_t KvLoop::FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out,
                                 KvgArrayOfUInt* path) const {
    out = nullptr;
    if (classId == kClassId && (target == this || (target && target->IsKindOf(KvCoEdge::kClassId) &&
                                                   static_cast<const KvCoEdge*>(target)->GetLoop() == this))) {
        out = const_cast<KvLoop*>(this);
        return 0;
    }
    std::int32_t status = 0;
    for (std::uint32_t i = 0; i < m_coedges.GetCount(); ++i) {
        KvTopoItem* found = nullptr;
        const std::int32_t result = GetCoEdge(i)->FindSubItem(classId, target, found);
        if (result != 0)
            status = result;
        if (!found)
            continue;
        if (path)
            path->InsertAt(0, i);
        out = found;
        return 0;
    }
    return status;
}
