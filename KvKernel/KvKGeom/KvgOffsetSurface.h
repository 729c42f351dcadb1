// The surface at a signed distance from a base surface along its unit normal, exact to second order.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

#include <cstdint>

// The base is evaluated through its public operations: the offset's own parameters are the base's user parameters and
// its local frame is the base's model frame. A base that is itself an offset is flattened: the innermost
// non-offset surface is evaluated with the summed distance, through the composed placement of the inner offsets.
// Beyond a boundary of a B-spline base that collapses to a point, the distance changes sign, so that extensions
// through the pole stay on the same sheet.
class KvgOffsetSurface : public KvgSurface {
public:
    static constexpr std::uint32_t kClassId = 15037;
    // Degenerate boundary flags of a B-spline base.
    static constexpr std::uint8_t kDegenerateUMin = 0x01;
    static constexpr std::uint8_t kDegenerateUMax = 0x02;
    static constexpr std::uint8_t kDegenerateVMin = 0x04;
    static constexpr std::uint8_t kDegenerateVMax = 0x08;

    // No base, distance 0 (the reader fills it).
    KvgOffsetSurface();
    // Base and flattened base the given surface, both distances d, no flattened placement, flags 0.
    KvgOffsetSurface(double distance, const KvgGeometryHandle& base);
    // Shares both surfaces, copies the distances and flags, deep-copies the flattened placement.
    KvgOffsetSurface(const KvgOffsetSurface& other);
    ~KvgOffsetSurface() override;

    // A new initialised offset into *out with count 0; 200 and null for a null base, else the status of
    // Initialise (null and the surface released on failure).
    static KvStatus Create(double distance, const KvgGeometryHandle& base, KvgOffsetSurface** out);

    // Flatten, the mappings from the base, DetectDegenerateBoundaries; 0.
    KvStatus Initialise();
    // Replaces the base (nothing for the same object) and initialises again.
    KvStatus SetBase(KvgSurface* base);
    // The base, made unique first when others hold it too; 200 without a base.
    KvStatus GetUniqueBase(KvgSurface** out);
    // The flattened base, distance and placement from the base; 0.
    KvStatus Flatten();
    // The boundary flags from the poles of a B-spline flattened base (cleared otherwise).
    void DetectDegenerateBoundaries();

    const KvgGeometryHandle& GetBase() const { return m_base; }
    KvgGeometryHandle& GetBaseHandle() { return m_base; }
    double GetDistance() const { return m_distance; }
    const KvgSurface* GetFlattenedBase() const;
    double GetFlattenedDistance() const { return m_flatDistance; }
    const KvgTransform* GetFlattenedPlacement() const { return m_flatPlacement; }
    std::uint8_t GetBoundaryFlags() const { return m_boundaryFlags; }

    std::uint32_t GetClassId() const override;           // 15037
    bool IsKindOf(std::uint32_t classId) const override; // 15037, 15031, 12061, 0
    // Appends the base (not the flattened base); 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& objects) const override;
    KvStatus Clone(KvgSurface** out) const override;
    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // Orders up to 2 in each direction (any order at distance 0); 0xFFFFFFFF above.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                 KvgVector3d& normal) const override;
    // The base's feet of the point; a wanted distance of 0 asks for the feet of the normals through it.
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    // The base's box grown by |distance|.
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalStraightDirections(bool& uStraight, bool& vStraight) const override;
    KvStatus ScaleSize(double factor) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;
    // Sets both distances; does not flatten again.
    virtual void SetDistance(double distance);
    // As EvaluateLocalDerivatives (orders up to 3 accepted at first, up to 2 evaluated), with the unit normal and
    // its derivatives in the same layout.
    virtual KvStatus EvaluateLocalDerivativesWithNormals(const KvgVector2d& own, int orderU, int orderV,
                                                         const KvgLocalEvaluation& how, double tolerance,
                                                         KvgVector3d* derivatives, KvgVector3d* normals) const;

private:
    // The flattened distance with its sign turned once for each degenerate boundary the own (u, v) lies beyond.
    double SignedDistance(const KvgVector2d& own) const;
    bool FlipsAt(const KvgVector2d& own) const;
    // The shared steps of the derivative evaluations; normals is null for EvaluateLocalDerivatives.
    KvStatus EvaluateOffsetDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                       double tolerance, KvgVector3d* derivatives, KvgVector3d* normals) const;

    KvgGeometryHandle m_base;
    double m_distance = 0.0;
    KvgGeometryHandle m_flatBase;
    double m_flatDistance = 0.0;
    KvgTransform* m_flatPlacement = nullptr;
    std::uint8_t m_boundaryFlags = 0;
};

// The process-wide switch that makes offset surfaces refine every candidate of GetLocalParameters on themselves;
// off at start. One byte without a lock: the iterative projection sets it around one call.
void SetOffsetInversionRefinement(bool on);
bool GetOffsetInversionRefinement();
