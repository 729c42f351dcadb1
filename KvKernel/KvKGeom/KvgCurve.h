// The base of every curve: user-parameter, model-space operations built on a few local primitives per class.
#pragma once

#include "KvKernel/KvKGeom/KvgArrayOfInterval.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgGeometry.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>
#include <type_traits>

class KvgDeserialization;
class KvgParam1d;
class KvgTransform;

// A curve lives in a local frame and in its own parameter. The user parameter t goes through the mapping
// (own = a t + b) to the own parameter, the local result goes through the placement to model space, and
// derivatives follow the chain rule. Each class supplies the local primitives (GetLocalParameter to
// ConvertLocalToBSpline); one it lacks answers 22 and the public operation passes that on unless it names a fallback.
//
// The base class is usable as it stands (every local primitive answers 22); the placement and the mapping are
// owned. Objects are counted: a curve handed out by a maker or a conversion has reference count 0 and the caller
// adopts it.
class KvgCurve : public KvgGeometry {
public:
    static constexpr std::uint32_t kClassId = 14300;

    // No placement, no mapping, dimension 3.
    KvgCurve();
    // No placement, no mapping, the given dimension (3 in space, 2 in a parameter plane).
    explicit KvgCurve(std::uint32_t dimension);
    // A placement from (origin, X, Y) with unit scale, unless that is exactly the default frame (then none).
    KvgCurve(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
             std::uint32_t dimension);
    // Copies the geometry base and the dimension, and clones the mapping and the placement.
    KvgCurve(const KvgCurve& other);
    KvgCurve& operator=(const KvgCurve&) = delete;
    // Deletes the mapping, then the placement.
    ~KvgCurve() override;

    // The operations of every curve. GetPRCType, IsGeometry, HasExtendInfo and CollectReferencedGeometry keep the
    // answers of the bases.
    std::uint32_t GetClassId() const override;           // 14300
    bool IsKindOf(std::uint32_t classId) const override; // 14300, 12061, 0
    // Composes the placement (or the identity) with the transform after the optional scale triple.
    KvStatus Transform(const KvgTransform& transform, const KvgVector3d* scale) override;
    // Reads the head of the PRC curve record (ReadCurveHead); the class records read the rest through the table of
    // KvgCurveRecordReaders.
    [[nodiscard]] virtual bool Read(KvgDeserialization& reader);
    // A new copy of the same class into *out (reference count 0); -1 here, each class makes its own.
    virtual KvStatus Clone(KvgCurve** out) const;
    // The model point at user parameter t (clamped into the range unless noRangeCheck).
    virtual KvStatus Evaluate(const double& t, const double& tolerance, bool noRangeCheck, KvgVector3d& point) const;
    // out[0] = the point, out[k] = the k-th derivative with respect to t, k = 1 .. order, in model space. The
    // side is not read here (classes with knots may use it).
    virtual KvStatus EvaluateDerivatives(const double& t, const int& order, const double& tolerance, bool noRangeCheck,
                                         KvgVector3d* out, bool flag, int side) const;
    // |D1|^2 / |D2|, 10000 where the curve is nearly straight.
    virtual KvStatus ComputeCurvatureRadius(double t, bool noRangeCheck, double& radius) const;
    // The B-spline form over the interval (the range when null) within the options' tolerance, handed out with
    // reference count 0; the deviation reached when asked. *extra is not written by the base.
    virtual KvStatus ConvertToBSpline(const KvgInterval* interval, const KvgBSplineOptions& options, void** extra,
                                      KvgCurve** out, double* deviation) const;
    // The curve collapses to a point (start, middle and end together, first derivatives null).
    virtual bool IsDegenerate() const;
    // A yes/no query of curves: true for every class except the B-spline curve.
    virtual bool IsNotBSpline() const;
    // The user range: the mapping's interval.
    virtual KvStatus GetRange(KvgInterval& range) const;
    // The axis-aligned model box over the interval (the range when null).
    virtual KvStatus GetBoundingBox(const KvgInterval* interval, KvBoundingBox& box) const;
    // The oriented model box over the interval (the range when null).
    virtual KvStatus GetOrientedBox(const KvgInterval* interval, KvgOrientedBox& box) const;
    // Whether 11 evenly spread points lie within the tolerance of the plane.
    virtual KvStatus IsInPlane(const KvgVector3d& planePoint, const KvgVector3d& planeNormal, double tolerance,
                               bool& inPlane) const;
    // The points at both ends of the mapping's interval; t0 and t1 receive the ends when asked. 200 without a
    // mapping.
    virtual KvStatus GetEndPoints(KvgVector3d& start, KvgVector3d& end, double* t0 = nullptr,
                                  double* t1 = nullptr) const;
    virtual KvStatus SetDimension3d();
    // Periodic mapping over a whole period, or a smoothly closed curve (never an intersection curve).
    virtual bool IsPeriodic(const double* tolerance) const;
    // The ends meet within the tolerance (1e-12 when none) and the middle lies elsewhere.
    virtual bool IsClosed(const double* tolerance = nullptr) const;
    // One projection by Newton inversion from the start parameter. The hint is not read here.
    virtual KvStatus ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint,
                                  double tolerance, bool noRangeCheck, bool& found, KvgCurveProjection& record,
                                  bool wrap) const;
    // Every projection the local inversion finds, nearest first. The known distance is handed to the local
    // inversion unread; the second tolerance defaults to the tolerance.
    virtual KvStatus ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool clamp,
                                     const double* knownDistance, double tolerance, bool noRangeCheck,
                                     KvgArrayOfCurveProjection& list, const double* secondTolerance = nullptr) const;
    // ProjectPointAll, each solution refined by ProjectPoint, none farther than the limit.
    virtual KvStatus ProjectPointAllRefined(const KvgInterval* range, const KvgVector3d& point, double precision,
                                            double limit, const double* knownDistance, bool noRangeCheck,
                                            KvgArrayOfCurveProjection& list) const;
    // As ProjectPointAllRefined, a refinement replacing only the distance and the parameter.
    virtual KvStatus ProjectPointAllWithinDistance(const KvgInterval* range, const KvgVector3d& point, double precision,
                                                   double limit, const double* knownDistance, bool noRangeCheck,
                                                   KvgArrayOfCurveProjection& list) const;

    // Local primitives: own parameters, local frame.
    // The own parameters of the curve points nearest to the local point, appended to the list.
    virtual KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                                       KvgArrayOfDouble& own, const double* knownDistance,
                                       const double* secondTolerance) const;
    virtual KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const;
    // out[0 .. order]: the local point and its derivatives with respect to the own parameter.
    virtual KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                              KvgVector3d* out) const;
    virtual KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const;
    // The local B-spline form over the own interval (reference count 0), raising the deviation reached.
    virtual KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                           KvgCurve** out) const;
    // Scales the local definition by the factor; 0 and nothing here.
    virtual KvStatus ScaleSize(double factor);
    virtual bool IsParameterArcLength() const;
    // Whether the class can be evaluated over the own interval; 22 here.
    virtual KvStatus CheckRange(const KvgInterval& own);
    // Tells the class its range changed; 22 here.
    virtual KvStatus OnRangeChanged(const KvgInterval& range);

    // Range, unit and frame changes.
    virtual KvStatus SetAngleUnit(double halfTurn, double* factor);
    virtual KvStatus SetAngleUnitDegrees(double* factor);
    virtual KvStatus SetAngleUnitRadians(double* factor);
    // A clone whose placement has scale (1, 1, 1) (Z -1 for a mirror) with the X scale folded into its size.
    virtual KvStatus CloneWithUnitScale(KvgCurve** out, bool& scaled, double& factor) const;
    virtual bool ScalesParameterWithSize() const;
    virtual KvStatus SetDimension2d();
    // A replacement for a class the caller does not support; none and 0 here.
    virtual KvStatus ReplaceUnsupported(std::uint32_t value, KvgCurve** out) const;
    virtual bool IsReversed() const;
    virtual KvStatus Reverse();
    virtual KvStatus RestrictRange(const KvgInterval& interval);
    virtual KvStatus ExtendRange(const KvgInterval& interval, const std::uint16_t* extendInfo);
    virtual KvStatus Reparameterize(const KvgInterval& interval);
    // The sum of 20 chords between parameters.min and parameters.max (which may be in either order).
    virtual KvStatus ApproximateLength(const KvgInterval& parameters, double tolerance, double& length) const;
    // Moves the origin of the parameter towards the point; factor 1 and offset 0 when asked, 0 here.
    virtual KvStatus MoveOriginTo(const KvgVector3d& point, double* factor, double* offset);

    // The placement, or the shared identity when the curve has none.
    const KvgTransform& GetTransform() const;
    bool HasTransform() const { return m_transform != nullptr; }
    // Replaces the placement by a clone of the given one; a failed clone is returned and nothing changes.
    KvStatus SetTransform(const KvgTransform& transform);
    // The mapping, or null.
    const KvgParam1d* GetParam1d() const { return m_param; }
    KvgParam1d* GetParam1d() { return m_param; }
    // Replaces the mapping by a clone of the given one; a failed clone is returned and nothing changes.
    KvStatus SetParam1d(const KvgParam1d& mapping);
    // The mapping's SetInterval; 200 without a mapping.
    KvStatus SetParamInterval(const KvgInterval& interval);
    double MapParameter(double t) const;
    double UnmapParameter(double s) const;
    KvStatus MapInterval(const KvgInterval& user, KvgArrayOfInterval& own, bool keepWhole) const;
    std::uint32_t GetDimension() const { return m_dimension; }
    // Closed, with equal end points and end tangents less than a degree apart.
    bool IsSmoothlyClosed(const double* tolerance) const;

    // Own solutions of the local inversion as (own, user) pairs sorted by user parameter; a solution on the
    // seam of a periodic mapping is reported at both ends of the period.
    KvStatus MapLocalSolutions(const KvgArrayOfDouble& own, KvgArrayOfVector2d& pairs, double tolerance) const;
    // The generic B-spline approximation of the curve by adaptive sampling of its public evaluation.
    KvStatus SampleAdaptively(const KvgInterval* interval, double tolerance, KvgCurve** out) const;

    // The placement that stands in for a missing one: the default frame with scale (1, 1, 1), never freed.
    static const KvgTransform& IdentityTransform();

protected:
    // t, or the mapping's clamp of it when the range check is on and t lies outside the range (or the range is
    // empty).
    double RangeCheckedParameter(double t, bool noRangeCheck) const;

    // A B-spline made by a creator or the sampler, as a curve; null (and the B-spline deleted) while the B-spline
    // class does not rest on the curve base.
    template <class BSpline> static KvgCurve* AsCurveOrDelete(BSpline* made) {
        if constexpr (std::is_base_of_v<KvgCurve, BSpline>) {
            return made;
        } else {
            delete made;
            return nullptr;
        }
    }

    KvgTransform* m_transform = nullptr;
    KvgParam1d* m_param = nullptr;
    std::uint32_t m_dimension = 3;
};

// Runs a curve maker for a factory: 0 with the curve in *out, 200 when it made none, 301 (and nothing) when it threw.
template <class T, class Make> KvStatus MakeCurveObject(T** out, Make make) {
    *out = nullptr;
    try {
        *out = make();
    } catch (...) {
        delete *out;
        *out = nullptr;
        return kKvException;
    }
    return *out ? kKvOk : kKvNullPointer;
}

// The three coordinates are exactly equal (so -0.0 equals 0.0).
bool IsSamePoint(const KvgVector3d& p, const KvgVector3d& q);
