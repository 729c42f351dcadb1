// The kernel's NURBS surface, held as an Open CASCADE Geom_BSplineSurface with the kernel's extension and normals.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cfloat>
#include <cstdint>

class Geom_BSplineSurface;
class KvgBSplineCurve;
class KvgProjectPointOnBSurface;
namespace opencascade {
template <class T> class handle;
}

// Poles are in model coordinates, u-major in every flat array (pole (i, j) at i x nV + j). The mappings are the
// identity over the library bounds, periodic in a direction that closes or was asked to be. The library surface
// is periodic only where that was asked for and its multiplicities allow it. The surface holds one counted
// reference to its library surface, exclusively: copies deep-copy it.
//
// Base operations not overridden answer as the base does (the local primitives are never used: the overridden
// operations work on the library surface, whose parameters are the surface's own).
class KvgBSplineSurface : public KvgSurface {
public:
    static constexpr std::uint32_t kClassId = 15002;

    // No library surface, no cache entry, nothing known about periodicity (tolerances DBL_MAX).
    KvgBSplineSurface();
    // Takes a reference to the library surface, resets the caches and sets up the domain (status not reported).
    explicit KvgBSplineSurface(const opencascade::handle<Geom_BSplineSurface>& surface);
    // Deep-copies the library surface; mappings, periodicity answers and their tolerances copied; no cache entry.
    KvgBSplineSurface(const KvgBSplineSurface& other);
    KvgBSplineSurface& operator=(const KvgBSplineSurface&) = delete;
    // Releases the projection tree, then the library surface.
    ~KvgBSplineSurface() override;

    std::uint32_t GetClassId() const override;           // 15002
    bool IsKindOf(std::uint32_t classId) const override; // 15002, 15031, 12061, 0
    // Scales every pole by the optional factors, then places it in the transform's frame (its own scale factors
    // are not used); the weights stay. The identity frame without factors changes nothing. Releases the
    // projection tree; 0, or 301 when the library raises (the surface then unchanged).
    KvStatus Transform(const KvgTransform& transform, const KvgVector3d* scale) override;

    // A copy into *out: 0; 200 when nothing was made; 301 when allocating or copying raised.
    KvStatus Clone(KvgSurface** out) const override;
    // The cached answer when it was found with a tolerance no larger than this one (null: 0.0); else the generic
    // test, whose answer is stored with this tolerance.
    bool IsPeriodic(bool u, const double* tolerance = nullptr) const override;
    // The point and partial derivatives up to order n: entry (n+1) i + j holds d^(i+j) / du^i dv^j, for i + j <= n.
    // extend: parameters outside the domain lie on the linear extension (else they are clamped). uSide, vSide: at
    // a domain end the minimum is taken from outside when set, the maximum when clear (second derivatives across
    // it are then 0). 0; -1 when the needed order exceeds 4; 301 when the library raises; 200 without a surface.
    KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extend, KvgVector3d* out,
                                 bool uSide = true, bool vSide = true) const override;
    // The unit normal, through second derivatives where a first derivative vanishes (poles) or both are parallel
    // (cusps). 0; -1 when evaluation fails or a vector cannot be normalised; 303 when both tangents vanish.
    KvStatus EvaluateNormal(const KvgVector2d& uv, double tolerance, bool extend, KvgVector3d& normal) const override;
    // The feet of the point through the surface's projection tree (built and cached on first use): the nearest
    // points or every local foot point, those at the wanted distance when one is given (within toleranceOverride,
    // else the tolerance). refine checks each candidate on the surface itself, best first, by the normal test and
    // Newton inversion, and searches an extended copy when a wanted distance is missed. Results come sorted by
    // distance. 200 for a cache index above 99 or an entry without a tree; other failures as they come.
    KvStatus ProjectPointAll(const KvgVector3d& point, bool nearestOnly, const double* wantedDistance, double tolerance,
                             bool refine, KvgArrayOfSurfaceProjection& projections,
                             const double* toleranceOverride = nullptr) const override;
    // The iso-parameter line u = value (a curve running in v) when uDirection is set, else v = value, as a new
    // KvgBSplineCurve of dimension 3. The tolerance is not used. 0; 301 when the library raises.
    KvStatus GetIsoCurve(double value, double tolerance, bool uDirection, KvgCurve** curve) const override;
    // The library bounds (u first, v first, u last, v last); the mapping's domain before Build.
    KvStatus GetDomain(KvgBox2d& box) const override;
    // Segments the surface to the box, its ends snapped to knots within 1e-10 relative; a box equal to the
    // domain (1e-12 relative) changes nothing. -1 for an empty or inverted box; 301 when the library raises.
    KvStatus RestrictDomain(const KvgBox2d& box) override;
    // The same surface run backwards in one direction over the same range. 0, or 301.
    KvStatus ReverseDirection(bool uDirection) override;
    // Maps each direction's knots linearly onto the box's range. SetUpDomain's status; 301 on a library refusal.
    KvStatus Reparameterize(const KvgBox2d& box) override;
    // The axis-aligned box of the surface over the parameter box (clamped into the domain), from the library's
    // bounding of the restricted net. 0 (the reset box when the parameter box misses the domain); 301.
    KvStatus GetBoundingBox(const KvgBox2d& box, KvBoundingBox& out) const override;
    // The box of the restricted control net along the net's mean edges (the unit axes when the u edges cancel),
    // with side samples where a side lies just inside the surface's edge. The first failing status.
    KvStatus GetOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    // Exchanges u and v in the control net and in the periodicity answers, then sets up the domain (its status);
    // 301 when the library raises (the surface then unchanged).
    KvStatus SwapUV() override;
    // Covers the box by a new control net, by the given extension type or the surface's own: 4 and 6 glue tangent
    // strips to the sides that must move (C0 at the old boundary; the user domain becomes the box), 2 and 12
    // continue every pole row as a curve. 0 when nothing had to change; -1 for another type or a low side that
    // does not start clamped; the first failing status otherwise (sides done before it stay done).
    KvStatus ExtendDomain(const KvgBox2d& box, const std::uint16_t* extendInfo = nullptr) override;
    bool UsesNumericProjection() const override; // answers true

    // Own operations.
    // Segments the library surface to the box exactly (no snap, no early exit). -1 for an empty or inverted box;
    // 301 when the library raises.
    virtual KvStatus Segment(const KvgBox2d& box);
    // Whether the surface collapses along a parameter line through uv: a first derivative shorter than the
    // tolerance and, over the domain's width, a millionth of the other one or below 1e-10. *inU tells which.
    virtual bool IsDegenerateAt(const KvgVector2d& uv, bool* inU, const double* tolerance) const;
    // Library degree elevation in one direction (a lower degree is refused: 301).
    virtual KvStatus IncreaseDegree(bool u, unsigned int degree);
    // Library knot insertion in one direction, the multiplicity added (within 1e-12 of a knot: that knot);
    // multiplicity 0 gives 20; 301.
    virtual KvStatus InsertKnot(bool u, const double* knot, unsigned int multiplicity);
    // Gives both surfaces one range (the union of both), degree and knot vector in the direction.
    virtual KvStatus MakeCompatible(bool u, KvgBSplineSurface& other);
    // A new surface of this one followed by the other in the direction (the inputs unchanged). 20 when the other
    // is not a B-spline surface or either is rational (the joining conversion is polynomial); -1 when the joined
    // patches do not convert back; 301 when the library raises.
    virtual KvStatus Join(const KvgSurface& other, bool u, KvgBSplineSurface** result) const;

    // An upper bound of the first derivative across side 1 to 4 (u min, u max, v min, v max) of the domain, from
    // the control net. -1 for another side; GetDefinition's status.
    KvStatus BoundaryDerivativeBound(int side, double& bound) const;

    // A new surface (reference count 0) from a definition: the library build, one repair and retry when refused,
    // the wrapping, then the periodic requests (flag byte not 0) recorded as known answers. 20 for bad weights,
    // -1 for counts that do not fit, 301 when the library refuses the repaired definition.
    static KvStatus Create(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                           const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots, const KvgArrayOfUInt& uMults,
                           const KvgArrayOfUInt& vMults, unsigned int uDegree, unsigned int vDegree,
                           const bool* uPeriodic, const bool* vPeriodic, KvgBSplineSurface** out);
    // The same into this surface: on success the caches are reset and the domain set up (its status returned);
    // the periodic flags act on the library build only.
    KvStatus Build(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights, const KvgArrayOfDouble& uKnots,
                   const KvgArrayOfDouble& vKnots, const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults,
                   unsigned int uDegree, unsigned int vDegree, const bool* uPeriodic, const bool* vPeriodic);
    // Forgets the periodicity answers and releases the projection tree.
    void ResetCaches();
    // Clamps the library surface to its usable bounds and installs the identity mappings, periodic where
    // IsPeriodic says so. 0, or 301 when the library raises (the domain then stays as it was).
    KvStatus SetUpDomain();
    // Releases the projection-cache entry when there is one (its index becomes -1); 0 or the cache's status.
    KvStatus ReleaseProjectionTree();
    // The surface's projection tree: the cached one (stamped as used), or a new one built and inserted into the
    // surface cache with this surface as owner. 200 without a cache, for an index above 99 or an entry without a
    // tree; build and insertion failures as they come. The cache keeps the tree.
    KvStatus GetProjectionTree(KvgProjectPointOnBSurface*& tree) const;

    // Definition accessors: 301 when the library raises, else 0.
    KvStatus GetPoles(KvgArrayOfVector3d& out) const;
    // Empty for a non-rational surface.
    KvStatus GetWeights(KvgArrayOfDouble& out) const;
    KvStatus GetKnots(bool u, KvgArrayOfDouble& knots, KvgArrayOfUInt* mults) const;
    unsigned int GetDegree(bool u) const;
    unsigned int GetPoleCount(bool u) const;
    bool IsRational() const;
    // Exactly what Create takes.
    KvStatus GetDefinition(KvgArrayOfVector3d& poles, KvgArrayOfDouble& weights, KvgArrayOfDouble& uKnots,
                           KvgArrayOfDouble& vKnots, KvgArrayOfUInt& uMults, KvgArrayOfUInt& vMults,
                           unsigned int& uDegree, unsigned int& vDegree) const;
    // Whether the library surface is periodic in u and v, and the definition of its non-periodic form.
    KvStatus GetNonPeriodicDefinition(KvgArrayOfVector3d& poles, KvgArrayOfDouble& weights, KvgArrayOfDouble& uKnots,
                                      KvgArrayOfDouble& vKnots, KvgArrayOfUInt& uMults, KvgArrayOfUInt& vMults,
                                      unsigned int& uDegree, unsigned int& vDegree, bool& uPeriodic,
                                      bool& vPeriodic) const;

    // The library surface (null before Build); the surface keeps its reference.
    Geom_BSplineSurface* GetLibrarySurface() const { return m_surface; }
    std::int32_t GetProjectionCacheIndex() const { return m_cacheIndex; }
    void SetProjectionCacheIndex(std::int32_t index) { m_cacheIndex = index; }
    std::uint16_t GetPeriodicityFlags() const { return m_periodicFlags; }

private:
    // Builds the library surface with one repair and retry; the first failing status otherwise.
    static KvStatus BuildWithRepair(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                                    const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                                    const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults, unsigned int uDegree,
                                    unsigned int vDegree, const bool* uPeriodic, const bool* vPeriodic,
                                    opencascade::handle<Geom_BSplineSurface>& out);
    void SetLibrarySurface(Geom_BSplineSurface* surface);
    // After segmenting: the caches forgotten when the box differs from the domain before, then SetUpDomain.
    KvStatus FinishSegment(const KvgBox2d& before, const KvgBox2d& box);

    Geom_BSplineSurface* m_surface = nullptr;
    // Written back by the projection cache, also from const projections.
    mutable std::int32_t m_cacheIndex = -1;
    // The periodicity cache, filled by the const periodicity query.
    mutable std::uint16_t m_periodicFlags = 0;
    mutable double m_uTolerance = DBL_MAX;
    mutable double m_vTolerance = DBL_MAX;
};

// The linear extrusion of the curve along the unit direction over the curve's range in u and vRange (distance
// along the direction) in v, as a new B-spline surface. 0; 301 when the library raises (a null direction too).
KvStatus CreateExtrusionBSplineSurface(const KvgBSplineCurve& curve, const double direction[3], const double vRange[2],
                                       KvgBSplineSurface** surface);
