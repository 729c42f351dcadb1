// The kernel's NURBS curve, held as an Open CASCADE Geom_BSplineCurve and evaluated by the kernel's own code.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class Geom_BSplineCurve;
class KvgAxis2Placement;
class KvgProjectPointOnBCurve;
namespace opencascade {
template <class T> class handle;
}

// Poles are in model coordinates (no placement); the mapping is the identity over the library range, periodic
// (KvgPeriodicParam1d) only where the curve closes smoothly or was asked to be. The library curve is built
// non-periodic and clamped; one adopted from elsewhere may be library-periodic, which evaluation honours.
// The class holds one counted reference to its library curve, exclusively: copies deep-copy it.
//
// The base operations this class does not override answer as the base does (the local primitives answer 22 and
// are never used by the overridden operations).
class KvgBSplineCurve : public KvgCurve {
public:
    static constexpr std::uint32_t kClassId = 14033;

    // Dimension 3, no library curve, no cache entry: the reader's curve, filled by Build.
    KvgBSplineCurve();
    // Takes a reference to the library curve; no range set-up (the caller runs SetUpRange).
    KvgBSplineCurve(unsigned int dimension, const opencascade::handle<Geom_BSplineCurve>& curve);
    // Deep-copies the library curve, clones the mapping; the copy has no cache entry.
    KvgBSplineCurve(const KvgBSplineCurve& other);
    KvgBSplineCurve& operator=(const KvgBSplineCurve&) = delete;
    // Drops the cache entry, then releases the library curve.
    ~KvgBSplineCurve() override;

    std::uint32_t GetClassId() const override;           // 14033
    bool IsKindOf(std::uint32_t classId) const override; // 14033, 14300, 12061, 0
    // Scales every pole by the optional factors, then places it in the transform's frame (origin + x X + y Y +
    // z Z; the transform's own scale factors are not used) and rebuilds the library curve with the same weights
    // and knots. Drops the cache entry; the build's status (301 when refused).
    KvStatus Transform(const KvgTransform& transform, const KvgVector3d* scale) override;

    // A copy into *out: 0; 200 when nothing was made; 301 when allocating or copying raised.
    KvStatus Clone(KvgCurve** out) const override;
    // EvaluateDerivatives at order 0.
    KvStatus Evaluate(const double& t, const double& tolerance, bool noRangeCheck, KvgVector3d& point) const override;
    // order + 1 vectors at t: the point and derivatives 1 to order. Without noRangeCheck a parameter outside the
    // range is evaluated at the nearer end; with it the curve continues along its end tangent (then orders above 4
    // give -1, nothing written). tolerance, flag and side do not change the result. 0, -1 for a rational curve
    // asked for an order above 4 (orders 0 to 4 written) and for a negative order, 200 without a library curve.
    KvStatus EvaluateDerivatives(const double& t, const int& order, const double& tolerance, bool noRangeCheck,
                                 KvgVector3d* out, bool flag, int side) const override;
    // A copy, narrowed to the interval when given; with Bezier pieces demanded of a curve not made of them, -1
    // when the options forbid approximating, else the adaptive cubic approximation within half the tolerance
    // (the deviation set to that half). *out and *deviation are cleared first; extra is not written.
    KvStatus ConvertToBSpline(const KvgInterval* interval, const KvgBSplineOptions& options, void** extra,
                              KvgCurve** out, double* deviation) const override;
    // The poles all lie within 1e-12 of their mean (false when they cannot be read).
    bool IsDegenerate() const override;
    // False: this is the B-spline curve.
    bool IsNotBSpline() const override;
    // The library range.
    KvStatus GetRange(KvgInterval& range) const override;
    // The box of the control polygon of the curve restricted to the interval (clamped into the range; a point
    // for an interval shorter than 1e-12). 301 on a library exception.
    KvStatus GetBoundingBox(const KvgInterval* interval, KvBoundingBox& box) const override;
    // The same restriction, boxed along the chord, the component of the chord's second half across it and their
    // normal (the unit axes for a closed polygon). 301 on a library exception.
    KvStatus GetOrientedBox(const KvgInterval* interval, KvgOrientedBox& box) const override;
    // A periodic mapping; else, with a tolerance above 1e-12, smooth closure within it.
    bool IsPeriodic(const double* tolerance) const override;
    // The curve's foot points of the point through its projection tree (built and cached on first use), sorted
    // by distance. nearestOnly keeps the nearest points (the range ends included); extendEnds (the range then
    // unused) adds the foot points on the end tangents beyond the ends. The list is emptied first. 200 for a
    // cache index outside 0 to 99 or an entry without a tree; other failures as they come.
    KvStatus ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool nearestOnly,
                             const double* targetDistance, double tolerance, bool extendEnds,
                             KvgArrayOfCurveProjection& list, const double* targetTolerance = nullptr) const override;

    // The same curve run backwards over the same range; drops the cache entry. 0, or 301.
    KvStatus Reverse() override;
    // Narrows the curve to the interval (ends within 1e-10 relative of a knot snap to it; a shorter interval gives
    // the point curve there). A periodic curve takes any interval up to one period, across its seam too, and is
    // then mapped onto the asked interval. -1 for an empty or reversed interval or one longer than the period.
    KvStatus RestrictRange(const KvgInterval& interval) override;
    // Continues the curve past the ends the interval goes beyond, by the extend kind (the given one, else the
    // curve's own without its lowest bit): 2 and 12 continue the end polynomial, 4 and 6 the end tangent, others
    // nothing. A periodic curve is not continued polynomially. The old range keeps its shape.
    KvStatus ExtendRange(const KvgInterval& interval, const std::uint16_t* extendInfo) override;
    // Maps the knots linearly onto the interval (the shape is unchanged). 20 for an interval shorter than 1e-12
    // unless the curve is a point (then [a, a + 1]); 301 on a library exception.
    KvStatus Reparameterize(const KvgInterval& interval) override;

    // Own operations.
    // Appends the other curve after this one's end (the other is not changed; its parameters continue this
    // curve's range). The ends must meet within the tolerance, at least (|m| + 1) x 1e-12 with m the largest
    // absolute coordinate of both: else -1; -1 when the library refuses the join; 301 on a library exception.
    virtual KvStatus AppendCurve(KvgBSplineCurve& other, const double* tolerance);
    // The library continuity class (GeomAbs_Shape). 0, or 301.
    virtual KvStatus GetContinuity(unsigned int* out) const;
    // *out cleared, then a new KvgLine or KvgCircle (degrees) of the curve over the range when the curve is one
    // within the tolerance (without one, about 1e-12 relative at a point inside); stays null otherwise, status 0.
    // uniform also asks that the parameter runs proportionally to arc length (never asked of a rational
    // quadratic's circle). Evaluation, restriction and construction failures are returned.
    virtual KvStatus ConvertToLineOrCircle(const KvgInterval& range, bool uniform, const double* tolerance,
                                           KvgCurve** out) const;
    // Library degree elevation (a lower degree is refused: 301). Shape and parameters unchanged.
    virtual KvStatus IncreaseDegree(unsigned int degree);
    // Library knot insertion, the multiplicity added to an existing knot's; multiplicity 0 gives 20; 301.
    virtual KvStatus InsertKnot(const double* u, unsigned int multiplicity);
    // Gives both curves one range (the lower start to the lower end), degree and knot vector; changes both.
    virtual KvStatus MakeCompatible(KvgBSplineCurve& other);

    // AppendCurve under the name the conversions use.
    KvStatus Join(KvgBSplineCurve& other, const double* tolerance) { return AppendCurve(other, tolerance); }

    // The circular arc from startAngle to endAngle (radians, from the frame's X axis towards its Y axis, centred
    // at its origin) as a rational quadratic over [0, 1] of 1 to 4 segments; periodic for a sweep of exactly
    // 2 pi. 303 when a segment's end tangents are parallel; the creation's status otherwise.
    static KvStatus CreateArc(const KvgAxis2Placement& frame, double radius, double startAngle, double endAngle,
                              unsigned int dimension, KvgBSplineCurve** out);
    // The conic arc from start to end, tangent to the two tangent lines there and through the shoulder, as a
    // quadratic over [0, 1] (rational unless the shoulder's middle weight is not positive). The status of the
    // line computations (-1, 303) or of the creation.
    static KvStatus CreateConic(const KvgVector3d& start, const KvgVector3d& startTangent, const KvgVector3d& end,
                                const KvgVector3d& endTangent, const KvgVector3d& shoulder, KvgBSplineCurve** out);
    // A new curve whose poles are this one's projected orthogonally onto the plane (the weights kept; the map is
    // affine); this curve is unchanged.
    KvStatus ProjectOntoPlane(const KvgVector3d& point, const KvgVector3d& normal, KvgBSplineCurve** out) const;

    // Fills this default-constructed curve from a definition: checks and rescales the weights (20 for a ratio
    // above 1e6 or a negative weight), builds the library curve, repairs a refused definition once (301 when the
    // repair is refused too), then sets up the range. weights null or empty: non-rational. periodic null: the
    // curve decides by closing smoothly; else the flag is the answer.
    KvStatus Build(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights, const KvgArrayOfDouble& knots,
                   const KvgArrayOfUInt& mults, unsigned int degree, unsigned int dimension, const bool* periodic);
    // Wraps an existing library curve (reference taken) and sets up its range with no periodic flag. 0; 200 when
    // nothing was made; the set-up's status otherwise (the new curve released).
    static KvStatus CreateFromLibraryCurve(const opencascade::handle<Geom_BSplineCurve>& curve, unsigned int dimension,
                                           KvgBSplineCurve** out);
    // Clamps the library curve to its usable range (segmenting an unclamped one) and installs the identity
    // mapping over it, periodic when *periodic (given) or, without it, when the curve closes smoothly. Drops the
    // cache entry; 0, or 301 on a library exception.
    KvStatus SetUpRange(const bool* periodic);
    // Releases this curve's projection-cache entry when it has one (its index becomes -1); 0 or the cache's
    // status.
    KvStatus DropProjectionCacheEntry();
    // The curve's projection tree: the cached one (stamped as used), or a new one built and inserted into the
    // curve cache with this curve as owner. 200 without a cache, for an index above 99 or an entry without a
    // tree; build and insertion failures as they come. The cache keeps the tree.
    KvStatus GetProjectionTree(KvgProjectPointOnBCurve*& tree) const;

    // Definition accessors: 301 when the library raises, else 0; arrays are resized to the library's count.
    KvStatus GetPoles(KvgArrayOfVector3d& out) const;
    // Empty for a non-rational curve.
    KvStatus GetWeights(KvgArrayOfDouble& out) const;
    KvStatus GetKnots(KvgArrayOfDouble& out) const;
    KvStatus GetMultiplicities(KvgArrayOfUInt& out) const;
    unsigned int GetDegree() const;
    bool IsRational() const;
    // Poles, weights, knots, multiplicities (first failing status returned), degree, dimension and whether the
    // curve is periodic: exactly what CreateBSplineCurve takes.
    KvStatus GetDefinition(KvgArrayOfVector3d& poles, KvgArrayOfDouble& weights, KvgArrayOfDouble& knots,
                           KvgArrayOfUInt& mults, unsigned int& degree, unsigned int& dimension, bool& periodic) const;

    // The library curve (null before Build); the curve keeps its reference.
    Geom_BSplineCurve* GetLibraryCurve() const { return m_curve; }
    std::int32_t GetProjectionCacheIndex() const { return m_cacheIndex; }
    void SetProjectionCacheIndex(std::int32_t index) { m_cacheIndex = index; }

private:
    // The restriction of a curve taken as it is (no wrap-around) to [a, b] within the range [lo, hi].
    KvStatus RestrictDirect(double a, double b, double lo, double hi);
    // The restriction of a periodic curve over range [lo, hi] to an interval that leaves the range.
    KvStatus RestrictPeriodic(double a, double b, double lo, double hi);
    // The end polynomial continued to the parameter (atEnd: beyond the last knot, else before the first).
    KvStatus ExtendPolynomially(double to, bool atEnd);
    // A straight segment along the end tangent joined at that end, out to the parameter.
    KvStatus ExtendStraight(double to, bool atEnd, double lo, double hi);
    // Replaces the library curve (reference moved to the new one).
    void SetLibraryCurve(Geom_BSplineCurve* curve);
    // Replaces the mapping by the given one, which the curve takes over.
    void AdoptParam1d(KvgParam1d* param);

    Geom_BSplineCurve* m_curve = nullptr;
    // Written back by the projection cache, also from const projections.
    mutable std::int32_t m_cacheIndex = -1;
};

// Whether the curve consists of Bezier pieces: end multiplicities degree + 1 and interior ones the degree (true
// with fewer than two knots; false when the multiplicities cannot be read).
bool IsPiecewiseBezier(const KvgBSplineCurve& curve);

// One attempt at the library curve of a definition (poles as (x, y, 0) for dimension 2): 0 with the curve in
// out, 301 when the library refuses it.
KvStatus BuildLibraryCurve(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                           const KvgArrayOfDouble& knots, const KvgArrayOfUInt& mults, unsigned int degree,
                           unsigned int dimension, opencascade::handle<Geom_BSplineCurve>& out);
