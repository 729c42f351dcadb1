// The use of one edge by one loop of a face (PRC type 147): direction, (u,v) curve and the ring of coedges that
// share the edge.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvDeserialization;

class KvLoop;
class KvMapPtrToPtr;
class KvShell;
class KvTopoContext;

// One record of a check report: the status, then words 1 to 6 copied from the report's first record.
struct KvCoEdgeCheckRecord {
    std::uint32_t words[7] = {};
};

class KvArrayOfCoEdgeCheckRecords : public KvgArray<KvCoEdgeCheckRecord, kKvgNoArrayLimit> {
public:
    using KvgArray::KvgArray;
};

// The ring is circular and singly linked through raw next-neighbour links; a coedge alone has a null link. After
// AddNeighbour every member holds the same edge, so faces meeting along it share its vertices.
class KvCoEdge : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000007;
    static constexpr std::uint32_t kPRCType = 147;

    // CheckAndRepair flags.
    static constexpr std::uint32_t kCheckTopologyOnly = 0x1;
    static constexpr std::uint32_t kCheckAcceptMissingVertices = 0x2;
    static constexpr std::uint32_t kCheckRepair = 0x4;
    static constexpr std::uint32_t kCheckPartnerOrientation = 0x8;
    static constexpr std::uint32_t kCheckWithoutPartner = 0x10;

    // No loop, orientations 2, no neighbour, no (u,v) curve, no edge.
    KvCoEdge() noexcept = default;
    // Leaves its ring, then releases the edge and the (u,v) curve.
    ~KvCoEdge() override;

    std::uint32_t GetClassId() const override; // 1000007
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 147
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    KvLoop* GetLoop() const { return m_loop; }
    void SetLoop(KvLoop* loop) { m_loop = loop; }
    std::uint8_t GetOrientationWithLoop() const { return m_orientationWithLoop; }
    void SetOrientationWithLoop(std::uint8_t orientation) { m_orientationWithLoop = orientation; }
    std::uint8_t GetUVOrientation() const { return m_uvOrientation; }
    void SetUVOrientation(std::uint8_t orientation) { m_uvOrientation = orientation; }
    KvCoEdge* GetNextNeighbour() const { return m_nextNeighbour; }
    // The raw ring link, for readers that rebuild a ring as stored.
    void SetNextNeighbour(KvCoEdge* next) { m_nextNeighbour = next; }
    KvgCurve* GetUVCurve() const { return m_uvCurve.Get(); }
    // Replaces the (u,v) curve; nothing for the same pointer.
    void SetUVCurve(KvgCurve* curve);
    KvEdge* GetEdge() const { return m_edge.Get(); }
    void SetEdge(KvEdge* edge);

    // Splices the other coedge's ring into this one's (after this coedge) unless it is there already, then shares
    // the edge: this one takes the other's when it has none, else its own is propagated from the other.
    void AddNeighbour(KvCoEdge* other);
    // Unlinks this coedge from its ring; 0, or -1 when the ring does not lead back to it.
    std::int32_t RemoveFromNeighbours();
    // Sets the edge here and on the following ring members that have none; 0, or -1 when the member that stops
    // the walk holds another edge.
    std::int32_t PropagateEdgeToNeighbours(KvEdge* edge);
    // Empties the array, then appends every other ring member once (counted) in ring order after this one.
    void CollectNeighbours(KvgArrayOfHandle& out) const;
    // The ring neighbours that lie in the shell (through the coedge-to-face-index map when given), with their
    // faces when asked; the coedge array is emptied first. The last non-zero status of the face search.
    std::int32_t FindNeighbourFaces(const KvShell& shell, const KvMapPtrToPtr* faceIndices, bool stopAtFirst,
                                    KvgArrayOfHandle& coedges, KvgArrayOfPointer* faces) const;
    // The item of the class on the way from this coedge down to the target, or null; 20 for a class it does not
    // answer.
    std::int32_t FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out) const;

    // The edge's curve, start and end vertex (null without edge), each counted in the out handle.
    void GetEdgeCurve(KvHandleT<KvgCurve>& out) const;
    void GetEdgeStartVertex(KvHandleT<KvVertex>& out) const;
    void GetEdgeEndVertex(KvHandleT<KvVertex>& out) const;
    // Replace the edge's start or end vertex; nothing without edge.
    void SetEdgeStartVertex(KvVertex* vertex);
    void SetEdgeEndVertex(KvVertex* vertex);
    // The edge's tolerance; 0.0 without edge.
    double GetEdgeTolerance() const;
    // The edge curve at both ends of the edge's interval; 200 without edge or curve.
    std::int32_t GetEdgeEndPoints(KvgVector3d& start, KvgVector3d& end) const;
    // The (u,v) curve at the coedge's start or end, its orientation applied; 200 without curve, -1 for
    // orientation 2. Written only on success.
    std::int32_t GetUVStartPoint(KvgVector2d& out) const;
    std::int32_t GetUVEndPoint(KvgVector2d& out) const;
    // The coedge after (before) this one in its loop, cyclically; null without loop or when the loop lacks it.
    KvCoEdge* GetNextInLoop() const;
    KvCoEdge* GetPreviousInLoop() const;

    // Appends the point to the edge's start (end) vertex, finding the vertex shared around the corner or making
    // one. The coedge must have an edge. 0.
    std::int32_t AddPointToStartVertex(const KvgVector3d& point);
    std::int32_t AddPointToEndVertex(const KvgVector3d& point);
    // Widens the edge's vertices until they hold the geometry; 7 when a vertex changed, else 0.
    std::int32_t FitVerticesToGeometry(double contextTolerance);
    // The start vertex absorbs the end vertex. 0 or a status.
    std::int32_t MergeEndVertexIntoStart(const KvTopoContext& context, const KvShell& shell);
    // Checks the coedge and, with kCheckRepair, repairs what it can; the status, also added to the report.
    std::int32_t CheckAndRepair(const KvTopoContext& context, const KvShell* shell, const KvMapPtrToPtr* faceIndices,
                                std::uint32_t flags, KvArrayOfCoEdgeCheckRecords* report);

private:
    std::int32_t AddPointToVertex(const KvgVector3d& point, bool atEnd);
    KvVertex* FindVertexAround(bool atEnd) const;

    KvLoop* m_loop = nullptr;
    std::uint8_t m_orientationWithLoop = 2;
    KvCoEdge* m_nextNeighbour = nullptr;
    std::uint8_t m_uvOrientation = 2;
    KvHandleT<KvgCurve> m_uvCurve;
    KvHandleT<KvEdge> m_edge;
};
