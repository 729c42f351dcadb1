// The base of every surface: placement, parameter mapping, the public operations and the local primitives.
#pragma once

#include "KvKernel/KvKGeom/KvgArrayOfBox2d.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/KvKGeom/KvgLocalEvaluation.h"
#include "KvKernel/KvKGeom/KvgParam2d.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

struct KvBoundingBox;
class KvgDeserialization;
class KvgBSplineSurface;
class KvgCurve;
class KvgTransform;
struct KvgBSplineOptions;
struct KvgInterval;
struct KvgOrientedBox;

// A surface class evaluates in its own (u, v) and its local frame; this base maps the user (u, v) through the
// KvgParam2d and places local results by the transform (null: the shared identity). The public operations take
// user parameters and answer model coordinates; the local ones, from EvaluateLocal on, take own parameters and
// work in the local frame. A class that lacks a local primitive answers 22 from here, and the public operation
// falls back to a generic algorithm or passes the 22 on. Derivative arrays of order (nu, nv) hold (nu + 1)(nv + 1)
// vectors: entry i (nv + 1) + j is the derivative of order i in u and j in v (0 the point, 1 the first
// v-derivative, nv + 1 the first u-derivative).
class KvgSurface : public KvgGeometry {
public:
    static constexpr std::uint32_t kClassId = 15031;
    // The unbounded parameter range and the own value beyond which a parameter counts as reaching it.
    static constexpr double kUnbounded = 12345.0;
    static constexpr double kUnboundedReach = 12343.7655;
    // Default tolerance of evaluations and closure tests.
    static constexpr double kDefaultTolerance = 5e-9;

    KvgSurface(const KvgSurface& other);
    KvgSurface& operator=(const KvgSurface&) = delete;
    ~KvgSurface() override;

    std::uint32_t GetClassId() const override;           // 15031
    bool IsKindOf(std::uint32_t classId) const override; // 15031, 12061 and 0
    // GetPRCType (0) and IsGeometry (true) keep the base answers.

    // Composes the placement with the given one (and optional scale triple) and stores the result; the status of
    // the composition or of the copy, the placement unchanged on failure.
    KvStatus Transform(const KvgTransform& transform, const KvgVector3d* scale) override;

    // Reads the head of the PRC surface record (ReadSurfaceHead: placement, mapping, domain); the class records read
    // the rest through the table of KvgSurfaceRecordReaders.
    [[nodiscard]] virtual bool Read(KvgDeserialization& reader);
    // A new copy of the same class; 22 here.
    virtual KvStatus Clone(KvgSurface** out) const;
    // Periodic or closed in user u (uDirection) or v, by the mapping or by sampling six seam points;
    // tolerance 5e-9 when none is given.
    virtual bool IsPeriodic(bool uDirection, const double* tolerance = nullptr) const;
    virtual bool IsClosed(bool uDirection, const double* tolerance = nullptr) const;
    // The model point at user (u, v): EvaluateDerivatives of order 0.
    virtual KvStatus Evaluate(const KvgVector2d& uv, KvgVector3d& point) const;
    // As EvaluateDerivatives through EvaluateLocalPartials, with the spine output; -1 unless the surface is a
    // rolling-ball blend.
    virtual KvStatus EvaluateBlendDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                              KvgVector3d* derivatives, KvgVector3d* spine, bool sideU,
                                              bool sideV) const;
    // (order + 1)^2 model derivatives at user (u, v), the first index belonging to the user u.
    virtual KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                         KvgVector3d* derivatives, bool sideU = true, bool sideV = true) const;
    // The unit model normal at user (u, v), oriented by the mapping (reversed directions, swap).
    virtual KvStatus EvaluateNormal(const KvgVector2d& uv, double tolerance, bool extrapolate,
                                    KvgVector3d& normal) const;
    // Every foot of the model point in the domain (nearestOnly false: ordered by u then v), or the nearest ones.
    virtual KvStatus ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance,
                                     double tolerance, bool extrapolate, KvgArrayOfSurfaceProjection& projections,
                                     const double* toleranceOverride = nullptr) const;
    // The foot of the model point in the user box nearest to the seed's solution.
    virtual KvStatus ProjectPoint(const KvgBox2d& box, const KvgVector3d& point, const KvgVector2d& seed,
                                  double tolerance, bool withinTolerance, bool extrapolate, bool& found,
                                  KvgSurfaceProjection& projection, bool noRefine) const;
    // The model curve at the fixed user u (uDirection) or v over the domain, handed out with count 0.
    virtual KvStatus GetIsoCurve(double value, double tolerance, bool uDirection, KvgCurve** curve) const;
    // The model curve of a (u, v) curve over the interval, handed out with count 0.
    virtual KvStatus CreateCurveOnSurface(const KvgCurve& uvCurve, const KvgInterval& interval, const double* tolerance,
                                          KvgCurve** curve) const;
    // The user domain.
    virtual KvStatus GetDomain(KvgBox2d& domain) const;
    virtual KvStatus RestrictDomain(const KvgBox2d& box);
    virtual KvStatus ReverseDirection(bool uDirection);
    virtual KvStatus Reparameterize(const KvgBox2d& box);
    // The axis-aligned model box of the part over the user box.
    virtual KvStatus GetBoundingBox(const KvgBox2d& box, KvBoundingBox& out) const;
    virtual KvStatus GetOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const;
    virtual KvStatus SwapUV();
    // Whether user (u, v) is singular; uDirection tells the degenerate direction (true: along user u).
    virtual KvStatus GetSingularity(const KvgVector2d& uv, double tolerance, bool& uDirection, bool& found) const;
    virtual KvStatus GetStraightDirections(bool& uStraight, bool& vStraight) const;
    // Widens the domain to hold the user box where the class allows it.
    virtual KvStatus ExtendDomain(const KvgBox2d& box, const std::uint16_t* extendInfo = nullptr);
    // A B-spline surface of the part over the user box (the domain when null), handed out with count 0.
    virtual KvStatus ApproximateBSpline(const KvgBox2d* box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                        double* achieved = nullptr) const;
    // Whether projection goes through point inversion; false.
    virtual bool UsesNumericProjection() const;
    // False; nothing calls it.
    virtual bool ReservedQuery() const;

    // Local primitives, in own parameters and the local frame.
    virtual KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                                   KvgVector3d& point) const; // answers 22
    // As EvaluateLocalDerivatives, with the blend's spine output; 22 outside the blend classes.
    virtual KvStatus EvaluateLocalPartials(const KvgVector2d& own, int orderU, int orderV,
                                           const KvgLocalEvaluation& how, double tolerance, KvgVector3d* derivatives,
                                           KvgVector3d* spine) const; // answers 22
    // (orderU + 1)(orderV + 1) local derivatives, entry i (orderV + 1) + j of order i in u and j in v.
    virtual KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV,
                                              const KvgLocalEvaluation& how, double tolerance,
                                              KvgVector3d* derivatives) const; // answers 22
    // The unit local normal Su x Sv; -1 when a derivative or the normal is null.
    virtual KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                         KvgVector3d& normal) const;
    // Candidate own (u, v) of the local point in the own box, appended to the list.
    virtual KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                        double halfTolerance, double tolerance, bool noClamp,
                                        KvgArrayOfVector2d& candidates, const double* wantedDistance = nullptr,
                                        const double* toleranceOverride = nullptr) const; // answers 22
    // The own (u, v) of the local point nearest to the seed.
    virtual KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                       double halfTolerance, double tolerance, bool noClamp, bool& found,
                                       KvgVector2d& out, bool noRefine) const;
    virtual KvStatus IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection,
                                     bool& found) const;                                  // answers 22
    virtual KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const; // answers 22
    virtual KvStatus GetLocalStraightDirections(bool& uStraight, bool& vStraight) const;
    // The local curve at the fixed own u (uDirection) or v.
    virtual KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance,
                                      KvgCurve** curve) const; // answers 22
    // A B-spline surface over the own box, the options' tolerance in local units.
    virtual KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options,
                                           KvgBSplineSurface** out, double& deviation) const; // answers 22
    virtual KvStatus MakeOffset(double distance, KvgSurface** out) const;                     // answers 22
    // A copy with the uniform scale of the placement taken into its own size, and the factors by which its
    // user parameters grew.
    virtual KvStatus AbsorbUniformScale(KvgSurface** out, bool& changed, double& factorU, double& factorV) const;
    // RestrictDomain, then OnRangeChanged with the own boxes.
    virtual KvStatus RestrictRange(const KvgBox2d& box);
    // Multiplies the class's lengths by the factor; 0, nothing here.
    virtual KvStatus ScaleSize(double factor);
    // Tells the class its own boxes changed; 0, nothing here.
    virtual KvStatus OnRangeChanged(const KvgArrayOfBox2d& boxes);
    virtual KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const; // answers 22
    // The union of the own boxes of the domain (empty when the domain does not split); 0.
    virtual KvStatus GetLocalDomain(KvgBox2d& out) const;
    // Converts the defining curves the options do not accept; deviation 0.0 and 0 here.
    virtual KvStatus ReplaceUnsupported(const KvgBSplineOptions& options, double& deviation);
    // The own parameter steps for a model length, written into steps and answered; null here.
    virtual const KvgVector2d* GetParameterSteps(double length, KvgVector2d& steps, const KvgVector2d& uv) const;
    // Whether the domain reaches the unbounded range in some direction.
    virtual bool HasUnboundedDomain() const;
    // Whether the point (widened by the radius) reaches the unbounded range; false and 0 here.
    virtual KvStatus ReachesUnboundedLimit(const KvgVector3d& point, bool& reached,
                                           const double* radius = nullptr) const;
    // Moves the local origin near the point; factors (1, 1), offsets (0, 0) and 0 here.
    virtual KvStatus RecentreOnPoint(const KvgVector3d& point, KvgVector2d* factors = nullptr,
                                     KvgVector2d* offsets = nullptr);

    // The placement, or the shared identity when there is none.
    const KvgTransform& GetTransform() const;
    bool HasTransform() const { return m_transform != nullptr; }
    // Stores a copy (none for the exact identity); the copy's failure keeps the old placement.
    KvStatus SetTransform(const KvgTransform& transform);
    // Takes over a placement as read (kept even when it is the identity); null removes the placement.
    void AdoptTransform(KvgTransform* transform);
    const KvgParam2d& GetParam2d() const { return m_param; }
    KvgParam2d& GetParam2d() { return m_param; }
    KvgVector2d MapUV(const KvgVector2d& user, bool honourSwap) const;
    KvgVector2d UnmapUV(const KvgVector2d& own, bool honourSwap, const KvgVector2d* hint = nullptr,
                        KvgVector2d* tolerance = nullptr) const;
    // The own boxes of the domain, the swap honoured; -1 when a direction gives no piece.
    KvStatus SplitDomain(KvgArrayOfBox2d& boxes) const;
    KvStatus SplitBox(const KvgBox2d& box, KvgArrayOfBox2d& boxes, bool honourSwap,
                      KvgArrayOfByte* directions = nullptr, bool keepWhole = false) const;
    // (a of u, a of v) as stored; -1 when a mapping is missing.
    KvStatus GetCoefficients(KvgVector2d& coefficients) const;
    KvStatus SetDomain(const KvgBox2d& box);
    bool IsReversed(bool uDirection) const;
    bool IsUVSwapped() const { return m_param.IsSwapped(); }
    // Takes user angles in degrees in both directions.
    KvStatus SetAngleUnitDegrees();
    // Moves user (u, v) outside the box to the nearest boundary point or corner, with its distance to the point.
    KvStatus ProjectOutsideToBoundary(const KvgBox2d& box, double tolerance, const KvgVector3d& point,
                                      const KvgVector2d& uv, KvgVector2d& out, double& distance) const;
    // Drops the degenerate pieces of a split of two or four own boxes, with their piece flags.
    static void RemoveDegenerateBoxes(KvgArrayOfBox2d& boxes, KvgArrayOfByte& flags);
    // GetLocalParameter through point inversion on the placed surface.
    KvStatus GetLocalParameterByInversion(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                                          double halfTolerance, double tolerance, bool noClamp, bool& found,
                                          KvgVector2d& out, bool noRefine) const;
    // A model tolerance in local units: tolerance sqrt(3) / |scale| (unchanged without a placement).
    double ToLocalTolerance(double tolerance) const;

protected:
    // No placement, no mappings, swap clear, the empty domain.
    KvgSurface();
    // The frame from origin, X and Y with unit scale; none for the exact identity frame.
    KvgSurface(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection);

private:
    KvgTransform* m_transform = nullptr;
    KvgParam2d m_param;
};
