#include "KvKernel/step30/KvCoEdge.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvShell.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvVertex.h"

KvCoEdge::~KvCoEdge() {
    RemoveFromNeighbours();
    m_edge.Release();
    m_uvCurve.Release();
}

std::uint32_t KvCoEdge::GetClassId() const {
    return kClassId;
}

bool KvCoEdge::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvTopoItem::IsKindOf(classId);
}

std::uint32_t KvCoEdge::GetPRCType() const {
    return kPRCType;
}

void KvCoEdge::SetUVCurve(KvgCurve* curve) {
    m_uvCurve.Assign(curve);
}

void KvCoEdge::SetEdge(KvEdge* edge) {
    m_edge.Assign(edge);
}

void KvCoEdge::AddNeighbour(KvCoEdge*) {}

std::int32_t KvCoEdge::RemoveFromNeighbours() {
    m_nextNeighbour = nullptr;
    return 0;
}

std::int32_t KvCoEdge::PropagateEdgeToNeighbours(KvEdge* edge) {
    SetEdge(edge);
    return 0;
}

void KvCoEdge::CollectNeighbours(KvgArrayOfHandle& out) const {
    out.Clear();
}

std::int32_t KvCoEdge::FindNeighbourFaces(const KvShell&, const KvMapPtrToPtr*, bool, KvgArrayOfHandle& coedges,
                                          KvgArrayOfPointer*) const {
    coedges.Clear();
    return 0;
}

std::int32_t KvCoEdge::FindSubItem(std::uint32_t, const KvTopoItem*, KvTopoItem*& out) const {
    out = nullptr;
    return 22;
}

void KvCoEdge::GetEdgeCurve(KvHandleT<KvgCurve>& out) const {
    out.Assign(m_edge ? m_edge->GetCurve() : nullptr);
}

void KvCoEdge::GetEdgeStartVertex(KvHandleT<KvVertex>& out) const {
    out.Assign(m_edge ? m_edge->GetStartVertex() : nullptr);
}

void KvCoEdge::GetEdgeEndVertex(KvHandleT<KvVertex>& out) const {
    out.Assign(m_edge ? m_edge->GetEndVertex() : nullptr);
}

void KvCoEdge::SetEdgeStartVertex(KvVertex* vertex) {
    if (m_edge)
        m_edge->SetStartVertex(vertex);
}

void KvCoEdge::SetEdgeEndVertex(KvVertex* vertex) {
    if (m_edge)
        m_edge->SetEndVertex(vertex);
}

double KvCoEdge::GetEdgeTolerance() const {
    return m_edge ? m_edge->GetTolerance() : 0.0;
}

std::int32_t KvCoEdge::GetEdgeEndPoints(KvgVector3d&, KvgVector3d&) const {
    return 22;
}

std::int32_t KvCoEdge::GetUVStartPoint(KvgVector2d&) const {
    return 22;
}

std::int32_t KvCoEdge::GetUVEndPoint(KvgVector2d&) const {
    return 22;
}

KvCoEdge* KvCoEdge::GetNextInLoop() const {
    if (!m_loop)
        return nullptr;
    const std::int32_t i = m_loop->IndexOf(this);
    if (i < 0)
        return nullptr;
    return m_loop->GetCoEdge((std::uint32_t(i) + 1) % m_loop->GetCoEdgeCount());
}

KvCoEdge* KvCoEdge::GetPreviousInLoop() const {
    if (!m_loop)
        return nullptr;
    const std::int32_t i = m_loop->IndexOf(this);
    if (i < 0)
        return nullptr;
    const std::uint32_t n = m_loop->GetCoEdgeCount();
    return m_loop->GetCoEdge((std::uint32_t(i) + n - 1) % n);
}

std::int32_t KvCoEdge::AddPointToStartVertex(const KvgVector3d& point) {
    return AddPointToVertex(point, false);
}

std::int32_t KvCoEdge::AddPointToEndVertex(const KvgVector3d& point) {
    return AddPointToVertex(point, true);
}

std::int32_t KvCoEdge::AddPointToVertex(const KvgVector3d&, bool) {
    return 22;
}

KvVertex* KvCoEdge::FindVertexAround(bool) const {
    return nullptr;
}

std::int32_t KvCoEdge::FitVerticesToGeometry(double) {
    return 22;
}

std::int32_t KvCoEdge::MergeEndVertexIntoStart(const KvTopoContext&, const KvShell&) {
    return 22;
}

std::int32_t KvCoEdge::CheckAndRepair(const KvTopoContext&, const KvShell*, const KvMapPtrToPtr*, std::uint32_t,
                                      KvArrayOfCoEdgeCheckRecords*) {
    return 22;
}
