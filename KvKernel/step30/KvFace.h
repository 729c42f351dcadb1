// A face of a B-rep shell (PRC type 149): loops on one surface, an optional (u,v) trim box and a tolerance.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvDeserialization;

struct KvBoundingBox;
class KvLoop;
class KvTopoContext;
class KvgSurface;

// Every loop of the face holds the face's surface as its raw surface pointer; adding or replacing a loop and
// changing the surface keep it so.
class KvFace : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000009;
    static constexpr std::uint32_t kPRCType = 149;
    static constexpr std::uint16_t kNoOuterLoop = 0xFFFF;

    // No loops, no surface (shared flag set), no outer loop, the empty trim box, tolerance 0.
    KvFace() noexcept = default;
    // Counts the surface and copies the handle's shared flag.
    KvFace(const KvgGeometryHandle& surface, std::uint16_t outerLoopIndex, const KvgBox2d& trimBox, double tolerance);
    ~KvFace() override;

    std::uint32_t GetClassId() const override; // 1000009
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 149
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // A deep copy handed out at count 0 (vertices, edges, coedges and curves shared only within the face; only
    // B-spline (u,v) curves kept): 0, 200 when an allocation fails, or a failing geometry clone's status.
    virtual std::int32_t Clone(KvFace** out) const;

    // Appends the loop and gives it the surface; a null loop throws KvStrongAssertFailed. 0.
    std::int32_t AddLoop(KvLoop* loop);
    // Replaces the entry (the index must lie inside) and gives the loop the surface. 0.
    std::int32_t SetLoop(std::uint32_t index, KvLoop* loop);
    std::uint32_t GetLoopCount() const { return m_loops.GetCount(); }
    KvLoop* GetLoop(std::uint32_t index) const;
    KvgArrayOfHandle& GetLoops() { return m_loops; }

    // Nothing for the same surface; else replaces it and hands it to every loop. The shared flag stays.
    void SetSurface(KvgSurface* surface);
    KvgSurface* GetSurface() const;
    const KvgGeometryHandle& GetSurfaceHandle() const { return m_surface; }
    void PropagateSurfaceToLoops();

    std::uint16_t GetOuterLoopIndex() const { return m_outerLoopIndex; }
    void SetOuterLoopIndex(std::uint16_t index) { m_outerLoopIndex = index; }
    const KvgBox2d& GetTrimBox() const { return m_trimBox; }
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }

    // Empties the array, then appends the coedges of each loop in order (counted, respectively raw). 0.
    std::int32_t GetCoEdges(KvgArrayOfHandle& out) const;
    std::int32_t GetCoEdgePointers(KvgArrayOfPointer& out) const;
    // Some coedge has a (u,v) curve; false without loops.
    bool HasUVCurves() const;
    // No loops, or every coedge has a (u,v) curve.
    bool AllCoEdgesHaveUVCurves() const;
    // True without surface or with a trim box empty in u or v; else whether the trim box equals the surface's
    // domain within 1e-12.
    bool UsesSurfaceDomain() const;
    // The surface's domain when the face uses it, else the trim box. 0 or the domain query's status.
    std::int32_t GetUVDomain(KvgBox2d& out) const;
    // Stores the trim box; the face must have a surface. 0.
    std::int32_t SetUVDomain(const KvgBox2d& box);
    // The (u,v) box the loops cover, with a margin unless exact, within the face's domain: 0 with the box written;
    // -1 (no usable direction, no loops, an empty or degenerate result), 4 (an open loop of unknown orientation),
    // 200 (no surface, a coedge without (u,v) curve in a curve loop) or a geometry status, the box unchanged.
    std::int32_t ComputeUVBox(KvTopoContext* context, bool exact, KvgBox2d& box);
    // The (u,v) box of a face on a thin torus from its edges about the spine circle: 7 when it wrote a tighter box,
    // 0 when not; 200 (no torus, no circle spine, a coedge without curve), -1 (the centre does not project) or a
    // geometry status.
    std::int32_t ComputeTorusUVBox(const KvTopoContext* context, KvgBox2d& box) const;
    // The loop box of a loop whose coedges all have (u,v) curves (x and y of the boxes are u and v); second is the
    // united curve box of an open loop. 0, 4, 200 or a status.
    std::int32_t ComputeLoopUVBoxFromUVCurves(const KvLoop& loop, double tolerance, const double* periodU,
                                              const double* periodV, KvBoundingBox& box, KvBoundingBox& second,
                                              bool& closed, bool& wrapU, bool& wrapV) const;
    // The loop box from the (u,v) curves where there are, else from the edges' 3D boxes projected on the surface.
    // 0 or a status.
    std::int32_t ComputeLoopUVBoxFromEdges(const KvLoop& loop, double tolerance, bool periodicU, bool periodicV,
                                           KvBoundingBox& box) const;
    // The box of a loop reduced to a vertex at a pole, reaching the domain side away from the other loops; second is
    // the box of the vertex's projections. 0 or a status.
    std::int32_t ComputeVertexLoopUVBox(const KvLoop& loop, double tolerance, KvBoundingBox& box,
                                        KvBoundingBox& second) const;
    // ComputeUVBox from an empty box, then SetUVDomain; the first non-zero status.
    std::int32_t ComputeUVDomain(KvTopoContext* context, bool exact);
    // Appends an outer loop along the boundary of the surface's domain and makes it the outer loop: 200 without
    // surface, else 0 (also when a failed segment abandoned the loop and the face kept its loops).
    std::int32_t BuildOuterLoop();
    // The topology search (see KvShell::FindSubItem); the loop index goes in front of the path.
    std::int32_t FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out,
                             KvgArrayOfUInt* path) const;
    // The surface is neither a B-spline surface nor a plane, or a (u,v) curve is not a B-spline curve, or an edge
    // curve answers KvgCurve::IsNotBSpline.
    bool UsesNonBSplineGeometry() const;

private:
    KvgArrayOfHandle m_loops;
    KvgGeometryHandle m_surface;
    std::uint16_t m_outerLoopIndex = kNoOuterLoop;
    KvgBox2d m_trimBox;
    double m_tolerance = 0.0;
};

// Adds the input (u,v) box (x, y of the 3D boxes) to the accumulating one, folded into the surface domain along
// the periodic directions; a wrap flag tells that the box reached across a period end. 0.
std::int32_t FoldBoxIntoPeriod(bool periodicU, bool periodicV, const KvgBox2d& domain, const KvBoundingBox& input,
                               KvBoundingBox& output, bool& wrapU, bool& wrapV);
// The eight corners of the box, bottom face then top face, each anticlockwise from the minimum: 0, or -1 for an
// empty box (nothing written).
std::int32_t GetBoxCorners(const KvBoundingBox& box, KvgVector3d corners[8]);
