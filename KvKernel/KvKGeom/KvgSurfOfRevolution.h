// The surface of revolution: a profile curve turned about an axis; base of the cylinder, cone, sphere and torus.
#pragma once

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvHandle.h"

#include <utility>

// Own u is the angle about the axis in radians, own v the profile's parameter: S(u, v) is the profile point C(v)
// turned by u about the axis (origin O, direction Z), counter-clockwise seen down Z. The profile is meant to lie
// in the meridian half-plane of X and Z; a profile that leaves that plane is inverted through a B-spline
// approximation of the whole surface, built on first need and kept. The analytic subclasses store no profile and
// make one on demand (GetProfile) from their iso line at u = 0.
class KvgSurfOfRevolution : public KvgSurface {
public:
    static constexpr std::uint32_t kClassId = 15032;

    // The default axis, no profile, tolerance 0, profile in the meridian plane; the reader fills it.
    KvgSurfOfRevolution();
    // The placement from origin, X and Y; the axis the local Z axis through the local origin.
    KvgSurfOfRevolution(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection);
    // Shares the profile, deep-copies the cached approximations.
    KvgSurfOfRevolution(const KvgSurfOfRevolution& other);
    ~KvgSurfOfRevolution() override;

    std::uint32_t GetClassId() const override;           // 15032
    bool IsKindOf(std::uint32_t classId) const override; // 15032, 15031, 12061 and 0

    // Appends the profile object (null too); 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    // The record is read by the geometry section's table; this slot keeps the base answer.
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    KvStatus Clone(KvgSurface** out) const override;
    bool UsesNumericProjection() const override; // answers true

    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                 KvgVector3d& normal) const override;
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    // Newton inversion from the seed (GetLocalParameterByInversion).
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    KvStatus IsLocalSingular(const KvgVector2d& own, double tolerance, bool& uDirection, bool& found) const override;
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus GetLocalStraightDirections(bool& uStraight, bool& vStraight) const override;
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override;
    KvStatus ConvertLocalToBSpline(const KvgBox2d& box, const KvgBSplineOptions& options, KvgBSplineSurface** out,
                                   double& deviation) const override;
    KvStatus MakeOffset(double distance, KvgSurface** out) const override;
    KvStatus ScaleSize(double factor) override;
    KvStatus OnRangeChanged(const KvgArrayOfBox2d& boxes) override;
    KvStatus CanExtendDomain(const KvgBox2d& box, bool& canExtend) const override;
    KvStatus ReplaceUnsupported(const KvgBSplineOptions& options, double& deviation) override;

    // The user (u, v) of a model point by its angle and height; -1 here (the cylinder and cone answer it).
    virtual KvStatus GetParametersOfPoint(const KvgVector3d& point, KvgVector2d& user) const;
    virtual bool IsProfileInMeridianPlane() const;

    // The profile; made once from the iso curve at u = 0 when none is stored; null when that fails.
    KvgCurve* GetProfile() const;
    // Sets the meridian-plane and both-halves flags from 11 samples of the profile; 200 without a profile.
    KvStatus AnalyzeProfile();

    // Fields as the reader sets them (AnalyzeProfile runs after).
    const KvgAxis2Placement& GetAxis() const { return m_axis; }
    void SetAxis(const KvgAxis2Placement& axis) { m_axis = axis; }
    // Takes one reference to the curve (null clears the profile); the caches are released.
    void SetProfile(KvgCurve* profile);
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    bool InvertsBothHalves() const { return m_invertBothHalves; }
    // The cached approximation that inversion of an off-meridian profile builds; null until then.
    const KvgBSplineSurface* GetCachedBSplineSurface() const { return m_cachedBSplineSurface.Get(); }

protected:
    // A new T from the arguments into *out (count 0): 0, 200 when nothing was made, 301 when making it threw.
    template <class T, class Out, class... Args> static KvStatus MakeNew(Out** out, Args&&... args) {
        *out = nullptr;
        try {
            *out = new T(std::forward<Args>(args)...);
        } catch (...) {
            return kKvException;
        }
        return *out ? kKvOk : kKvNullPointer;
    }
    // As MakeNew, then the user angles in degrees; a failing switch releases the object and is returned.
    template <class T, class... Args> static KvStatus MakeInDegrees(T** out, Args&&... args) {
        const KvStatus made = MakeNew<T>(out, std::forward<Args>(args)...);
        if (made != kKvOk)
            return made;
        const KvStatus status = (*out)->SetAngleUnitDegrees();
        if (status != kKvOk) {
            delete *out;
            *out = nullptr;
        }
        return status;
    }

    // The period start (the reference start wrapped into the period window) and the own period of the own u
    // (ownU) or v mapping; false, with 0 and 2 pi, when that mapping is not periodic.
    bool GetOwnPeriodWindow(bool ownU, double& periodStart, double& period) const;
    // The own parameter wrapped by that mapping from its period start or its reference start; unchanged when
    // the mapping is not periodic.
    double WrapOwnParameter(bool ownU, double t, bool fromPeriodStart) const;
    // Every multiple of pi/2 strictly between lo and hi, in increasing order.
    static int QuarterTurnsInside(double lo, double hi, double angles[], int capacity);
    // The circle of the radius in the frame, its parameter the angle in radians from the frame's X; count 0.
    static KvStatus MakeCircle(const KvgAxis2Placement& frame, double radius, KvgCurve** out);

    // Drops a profile made from the closed form and the caches: the analytic classes call it when their size
    // changes, so that the next GetProfile makes the profile of the new size.
    void ForgetDerivedProfile() const;

    // The approximation of the whole surface over u in [0, 2 pi] with the local tolerance.
    KvStatus BuildApproximation(double tolerance) const;
    void ReleaseCaches() const;

    KvgAxis2Placement m_axis;
    mutable KvgGeometryHandle m_profile;
    double m_tolerance = 0.0;
    mutable double m_profileBSplineDeviation = 0.0;
    // The profile flags are refreshed whenever the profile changes, also by the const CanExtendDomain.
    mutable bool m_profileInMeridianPlane = true;
    mutable KvHandleT<KvgBSplineSurface> m_cachedBSplineSurface;
    mutable KvHandleT<KvgBSplineCurve> m_cachedBSplineProfile;
    // Some sample of the profile reaches the positive-X half of the meridian plane.
    mutable bool m_invertBothHalves = false;

private:
    KvStatus AnalyzeProfileSamples() const;
    // The two meridian passes of GetLocalParameters and the inversion through the approximation.
    KvStatus GetMeridianParameters(const KvgVector3d& local, bool nearestOnly, double halfTolerance, double tolerance,
                                   bool noClamp, KvgArrayOfVector2d& candidates, const double* wantedDistance) const;
    KvStatus GetApproximatedParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local,
                                       double halfTolerance, double tolerance, bool noClamp,
                                       KvgArrayOfVector2d& candidates, const double* wantedDistance) const;
    // Appends the feet of the local point on the box's bounds near the seed: on the profile's end the seed lies at
    // or beyond, the nearest point of that end's circle; on a partial turn, the nearest point of the profile turned
    // to either end of the u range. Each only where the point lies beyond that bound.
    KvStatus AppendBoundFeet(const KvgBox2d& box, const KvgVector3d& local, const KvgVector2d& seed, double tolerance,
                             KvgArrayOfVector2d& candidates) const;
};

// The name the rest of the kernel may use for the same class.
using KvgSurfaceOfRevolution = KvgSurfOfRevolution;
