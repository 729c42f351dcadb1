// A face of a B-rep shell (PRC type 149): loops on one surface, an optional (u,v) trim box and a tolerance.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvDeserialization;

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
    ~KvFace() override; // slot 0

    std::uint32_t GetClassId() const override;           // slot 1: 1000009
    bool IsKindOf(std::uint32_t classId) const override; // slot 2
    std::uint32_t GetPRCType() const override;           // slot 3: 149
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // A deep copy handed out at count 0; 22 until face cloning is built.
    virtual std::int32_t Clone(KvFace** out) const; // slot 14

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
    // The (u,v) box the loops cover, added into box; 22 until the box computation is built.
    std::int32_t ComputeUVBox(KvTopoContext* context, bool exact, KvgBox2d& box);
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
