// A loop of a B-rep face (PRC type 148): a ring of coedges on the face's surface.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvDeserialization;

class KvArrayOfStripes;
class KvCoEdge;
class KvFace;
class KvGraphicParameters;
class KvPoolOfPoints;
class KvTopoContext;
class KvgSurface;
struct KvLoopSampleRecord;
struct KvgBox2d;

class KvLoop : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000008;
    static constexpr std::uint32_t kPRCType = 148;

    // No coedges, orientation with the surface 2 (unknown), no surface.
    KvLoop() noexcept = default;
    ~KvLoop() override;

    std::uint32_t GetClassId() const override; // 1000008
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 148
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The face tessellator's sampling of the loop into boundary stripes of a face on the surface with the (u,v)
    // domain: on a face closed in u or v one stripe per sampled coedge into each array (every sample; distinct
    // points), the coedges' samples shared through the parameters' edge map; on an open face the stripes of
    // CutIntoStripes. closesThroughPeriod: 1 when the loop's chain crosses a seam; orientation: 2 unless
    // CutIntoStripes finds one. 0, -1 on failure.
    virtual std::int32_t Discretise(KvTopoContext* context, const KvgSurface* surface, std::uint32_t faceIndex,
                                    const KvgBox2d& domain, KvPoolOfPoints* pool, KvGraphicParameters& parameters,
                                    KvArrayOfStripes& stripes, KvArrayOfStripes& distinctStripes,
                                    std::uint8_t& closesThroughPeriod, std::uint8_t& orientation);
    // The face tessellator's cutting of the loop into stripes (crossingCheck: an optional byte, 1 asks for the
    // self-crossing check); 0 or -1.
    virtual std::int32_t CutIntoStripes(KvTopoContext* context, const KvgSurface* surface, std::uint32_t faceIndex,
                                        const KvgBox2d& domain, KvPoolOfPoints* pool, KvGraphicParameters& parameters,
                                        bool firstLoop, KvArrayOfStripes& stripes, std::uint8_t& orientation,
                                        const void* crossingCheck, double* area);
    // Built by the kernel rather than read: false here, true for the computed loops.
    virtual bool IsComputed() const;
    // Bounded by its own coedges rather than by the surface's domain: true here, false for the outer loop.
    virtual bool HasOwnBoundary() const;

    // 200 for null; else appends the coedge and becomes its owning loop. 0.
    std::int32_t AddCoEdge(KvCoEdge* coedge);
    // 200 for null, -1 for an index past the end; else replaces the entry and becomes its owning loop. 0.
    std::int32_t SetCoEdge(std::uint32_t index, KvCoEdge* coedge);
    // Removes the entry at the index (the coedge keeps no owning loop when this held its last use). 0 or -1.
    std::int32_t RemoveCoEdge(std::uint32_t index);
    std::uint32_t GetCoEdgeCount() const { return m_coedges.GetCount(); }
    // The coedge at the index; a null entry or an index past the end throws KvStrongAssertFailed.
    KvCoEdge* GetCoEdge(std::uint32_t index) const;
    KvgArrayOfHandle& GetCoEdges() { return m_coedges; }
    const KvgArrayOfHandle& GetCoEdges() const { return m_coedges; }
    // The position of the coedge in the loop, or -1.
    std::int32_t IndexOf(const KvCoEdge* coedge) const;

    std::uint8_t GetOrientationWithSurface() const { return m_orientationWithSurface; }
    void SetOrientationWithSurface(std::uint8_t orientation) { m_orientationWithSurface = orientation; }
    // The face's surface, set by the face; not counted.
    KvgSurface* GetSurface() const { return m_surface; }
    void SetSurface(KvgSurface* surface) { m_surface = surface; }
    // The loop's surface becomes the face's. 0.
    std::int32_t SetSurfaceFromFace(const KvFace& face);

    // One coedge whose edge starts and ends at the same vertex handle (both null counts), with neither a (u,v)
    // curve nor an edge curve.
    bool IsVertexLoop() const;
    // An empty loop, or every coedge has a (u,v) curve.
    bool AllCoEdgesHaveUVCurves() const;
    // Whether the (u,v) chain closes, allowing whole-period jumps in the directions whose period is given (else
    // the domain's extents are the periods). breakDirection: 1 for u, 0 for v. A and B: where the break is, else
    // the first start and the last end. 0, -1 for an empty loop, 200 for a coedge without (u,v) curve, or the
    // status of a coedge point query.
    std::int32_t IsClosedInUV(std::uint8_t& closed, const double* periodU, const double* periodV,
                              std::uint8_t* breakDirection, KvgVector2d* pointA, KvgVector2d* pointB) const;
    // The topology search (see KvShell::FindSubItem); the coedge index goes in front of the path.
    std::int32_t FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out,
                             KvgArrayOfUInt* path) const;

private:
    KvgArrayOfHandle m_coedges;
    std::uint8_t m_orientationWithSurface = 2;
    KvgSurface* m_surface = nullptr;
};
