// The rolling-ball blend: a ball rolling along a spine between two supports or side curves.
#pragma once

#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgClassId.h"
#include "KvKernel/base/KvgVector2d.h"

#include <cstdint>

class KvgCurve;
class KvgIntersectionCurve;

// u is the spine parameter; v runs across the circular section from the contact of side 0 (v = 0) to that of
// side 1 (v = 1). Per side, exactly one of the support surface and the side curve is in use. Fields are open to
// the geometry readers that fill them.
class KvgBlendXt : public KvgSurface {
    KVG_CLASS_ID(KvgSurface, 15039)

public:
    // Marks of the sample table: a row not yet computed, a row whose search failed; and the empty section cache.
    static constexpr double kSampleUnknown = 24690.0;
    static constexpr double kSampleFailed = 37035.0;
    static constexpr double kNoSection = 12355.0;

    // The empty object the readers fill.
    KvgBlendXt();
    // Shares every handle of the source and copies its values; the section cache starts empty.
    KvgBlendXt(const KvgBlendXt& other);
    ~KvgBlendXt() override;

    // Appends the present supports, the spine and the present side curves; 0.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    // 200 when no object was made, 301 when copying threw.
    KvStatus Clone(KvgSurface** out) const override;
    // IsClosed's answer.
    bool IsPeriodic(bool uDirection, const double* tolerance = nullptr) const override;
    // Never in v; in u when the domain covers the spine's whole range and the spine is closed.
    bool IsClosed(bool uDirection, const double* tolerance = nullptr) const override;
    // The contact points at v = 0 and 1 (at their radius from the spine), the section elsewhere.
    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // The circular section and its partials to order (2, 2); the spine and its u-derivatives when asked.
    KvStatus EvaluateLocalPartials(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                   double tolerance, KvgVector3d* derivatives, KvgVector3d* spineOut) const override;
    // EvaluateLocalPartials without the spine output.
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                      double tolerance, KvgVector3d* derivatives) const override;
    // The unit normal of the circular section, pointing from the surface towards the spine for θ >= 0.
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                 KvgVector3d& normal) const override;
    // Every own (u, v) of the local point through the spine: each spine foot gives u, its section the angle v.
    // The own box is not used; a wanted distance of exactly 0 asks the spine for feet at |radius[0]|.
    KvStatus GetLocalParameters(const KvgBox2d& box, bool nearestOnly, const KvgVector3d& local, double halfTolerance,
                                double tolerance, bool noClamp, KvgArrayOfVector2d& candidates,
                                const double* wantedDistance = nullptr,
                                const double* toleranceOverride = nullptr) const override;
    // The own (u, v) through the spine foot nearest to the seed's u (with the seam pair of a closed blend); found
    // false when the spine gives no foot.
    KvStatus GetLocalParameter(const KvgVector3d& local, const KvgVector2d& seed, const KvgBox2d& box,
                               double halfTolerance, double tolerance, bool noClamp, bool& found, KvgVector2d& out,
                               bool noRefine) const override;
    // The spine's box widened by the larger |radius| of the two sides; the domain piece is not used.
    KvStatus GetLocalOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    // The arc of the section at constant u, on [0, 1]; 22 for the other direction.
    KvStatus GetLocalIsoCurve(bool uDirection, double value, double tolerance, KvgCurve** curve) const override; // 42
    // Converts a spine the options do not accept, then the supports' own geometry.
    KvStatus ReplaceUnsupported(const KvgBSplineOptions& options, double& deviation) override;

    // Stores supports (either may be null), spine and signed radii; corrects cylinder radii, sets the mapping, pairs
    // the sides with an intersection-curve spine's surfaces, prepares the sample table, builds the offset supports
    // and draws the serial when there is none.
    virtual KvStatus SetDefinition(KvgSurface* support0, KvgSurface* support1, KvgCurve* spineCurve,
                                   const double* radius0, const double* radius1, bool checkRadiiFlag,
                                   bool replaceBlendSupports);
    // The curve touched by the side (0 or 1) that has no support surface; draws the serial number when there is
    // none. -1 when the side has a curve already (kept), 20 for another side.
    virtual KvStatus SetBoundaryCurve(int side, const KvgGeometryHandle& curve);
    // Appends (t, v) for each spine projection whose section can be built (with nearestOnly false also the
    // opposite point's pair; with seam on a closed blend also the pair at the other end of the u domain). -1 only
    // when the seam test cannot find the point's direction.
    virtual KvStatus CollectParameterCandidates(const KvgArrayOfCurveProjection& projections, bool nearestOnly,
                                                const KvgVector3d& local, double halfTolerance, double tolerance,
                                                bool noClamp, KvgArrayOfVector2d& candidates, bool seam) const;
    // A new boundary curve (count 0, the caller's) for a support side; the side curve itself (not counted) for a
    // curve side. A blend no handle holds is pinned at count 2 first, so neither handle ever frees it.
    virtual KvgCurve* GetBoundaryCurve(int side) const;
    // Where the ball centred at the spine point of u touches the side; the contact (u, v) on the support when asked.
    // -1 when no contact was found.
    virtual KvStatus ContactPoint(int side, double u, double tolerance, bool extrapolate, KvgVector3d& point,
                                  const KvgVector3d* spinePoint, const KvgVector3d* spineTangent,
                                  double* workingTolerance, KvgVector2d* uvOut) const;
    // Both contacts, the spine point and tangent at u, from the one-entry cache when u is the cached one and the
    // tolerance strictly looser than the cached working tolerance.
    virtual KvStatus EvaluateSection(double u, double tolerance, bool extrapolate, KvgVector3d& contact0,
                                     KvgVector3d& contact1, KvgVector3d& spinePoint, KvgVector3d& spineTangent,
                                     double& workingTolerance) const;
    // The contact point and its u-derivatives up to order 2 (out[0 .. order]); spine holds C, C', C''.
    virtual KvStatus ContactDerivatives(int side, double u, unsigned order, double tolerance, bool extrapolate,
                                        const KvgVector3d* spineDerivatives, double* workingTolerance,
                                        KvgVector3d* out) const;
    // True unless the spine is an intersection curve, then its trailing flag.
    virtual bool GetSpineFlag() const;
    // The fraction v of the opening angle at which the point lies in the section at u (spine holds C and C'),
    // clamped to [0, 1] with clamp, turned to 1 - v for a reversed v unless keepDirection; the opening angle in
    // degrees. Refills the section cache.
    virtual KvStatus ComputeAngularParameter(double tolerance, const KvgVector3d& point, double u,
                                             const KvgVector3d spineAt[2], bool clamp, double& v,
                                             double& openingDegrees, double& workingTolerance,
                                             bool keepDirection) const;
    virtual const KvgSurface* GetSupportSurface(int side) const;
    virtual const KvgCurve* GetSpine() const;
    virtual double GetRadius(int side) const;
    // The (u, v) of the direction through the spine point opposite the point at (u, v).
    virtual KvStatus GetOppositeParameters(const KvgVector2d& uv, double tolerance, KvgVector2d& out) const;
    // The working tolerance R tolerance / (|radius[0]| + R) / 2 (R the spine's curvature radius) and, with
    // withDerivatives, the spine point and tangent; -1 when |radius[0]| + R is 0.
    virtual KvStatus EvaluateSpine(const double& u, const double& tolerance, const bool& extrapolate,
                                   KvgVector3d& spinePoint, KvgVector3d& spineTangent, double& workingTolerance,
                                   bool withDerivatives) const;
    // True when a support surface is missing.
    virtual bool HasCurveSide() const;

    // Corrects a signed radius to the distance of a cylindrical support to the spine (cylinder surface or spine
    // midpoint) when they differ by more than 5 %; 200 for a null support, 0 otherwise.
    static KvStatus AdjustRadiusToCylinder(double& radius, const KvgSurface* support, const KvgCurve& spine);
    // The angle of w in the section frame: atan2(w.e2, w.e1), 0 when both are 0.
    static double SectionAngle(const KvgVector3d& w, const KvgVector3d& e1, const KvgVector3d& e2);
    // The next number of the process-wide blend counter (the first is 1).
    static std::uint32_t DrawSerial();

    KvgGeometryHandle supportSurface[2];
    KvgGeometryHandle spine;
    KvgGeometryHandle sideCurve[2];
    // Signed radius of each side as given to the definition, and after the cylinder correction.
    double radius[2] = {0.0, 0.0};
    double effectiveRadius[2] = {0.0, 0.0};
    KvHandleT<KvgSurface> offsetSupport[2];
    // Start values of the contact search: spine parameters and the (u, v) found per side.
    KvgArrayOfDouble sampleParameter;
    mutable KvgArrayOfVector2d sampleUV[2];
    bool closedAlongSpine = false;
    // The cached cross-section; a sectionU of 12355.0 marks it empty.
    mutable double sectionU = kNoSection;
    mutable double sectionTolerance = 0.0;
    mutable KvgVector3d sectionCentre{0.0, 0.0, 0.0};
    mutable KvgVector3d sectionTangent{0.0, 0.0, 0.0};
    mutable KvgVector3d sectionContact[2] = {{0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}};
    bool checkRadii = true;
    std::int32_t spineSurfaceOfSide[2] = {-1, -1};
    bool mapChartUV[2] = {false, false};
    bool negateChartV[2] = {false, false};
    // Drawn from the process-wide blend counter; 0 until the blend is defined or gets a side curve.
    std::uint32_t serial = 0;
    KvHandleT<KvgSurface> exactSurface;
    // The record's fourth and fifth surfaces and its three flags (each stored inverted).
    KvgGeometryHandle fileSurface[2];
    bool fileFlag[3] = {false, false, false};

protected:
    // A copy of the object through the class's copy constructor: 301 when it threw, 200 when none was made.
    template <class Blend> static KvStatus CloneAs(const Blend& self, KvgSurface** out) {
        *out = nullptr;
        try {
            *out = new Blend(self);
        } catch (...) {
            return kKvException;
        }
        return *out ? kKvOk : kKvNullPointer;
    }
    // The point of the side's edge: C + |radius[side]| towards the contact point (C when they coincide).
    KvStatus EdgePoint(int side, double u, double tolerance, bool extrapolate, KvgVector3d& point) const;
    // Both contact points of the section at u (spineAt holds C and C'), stored in the section cache. A side is
    // searched beyond the range when extrapolating, or, with curveSidesExtrapolate, when it rests on a curve.
    KvStatus MeasureSection(double tolerance, double u, const KvgVector3d spineAt[2], bool extrapolate,
                            bool curveSidesExtrapolate, KvgVector3d contact[2], double& workingTolerance) const;
    // The working tolerance at u and C, C', C'' of the spine (order above 0 asks for them; at least C' is
    // evaluated, the rest is zero); spineOut, when given, receives C and its derivatives up to the order.
    KvStatus SpineDerivatives(double u, int order, double tolerance, bool extrapolate, KvgVector3d spineAt[3],
                              double& workingTolerance, KvgVector3d* spineOut) const;
    // The first and second u-derivatives of the in-plane direction w = (a x b) x a, from those of a and b.
    static void InPlaneDerivatives(const KvgVector3d& a, const KvgVector3d& b, const KvgVector3d& da,
                                   const KvgVector3d& db, const KvgVector3d& dda, const KvgVector3d& ddb,
                                   KvgVector3d& dw, KvgVector3d& ddw);
    // Fills the section cache.
    void StoreSection(double u, const KvgVector3d& spinePoint, const KvgVector3d& spineTangent,
                      const KvgVector3d& contact0, const KvgVector3d& contact1, double workingTolerance) const;

private:
    // The cached section at u and its frame (with orient, the axis turned along the tangent).
    KvStatus SectionFrameAt(double u, double tolerance, bool orient, KvgVector3d& spinePoint, KvgVector3d& e1,
                            KvgVector3d& e2, double& theta) const;
    // Pairs the sides with the surfaces of the intersection-curve spine whose offsets they are.
    KvStatus MatchSides(const KvgIntersectionCurve& chart);
    // The chart (u, v) of a side on its support: the opposite parameters of a linear-v blend, v negated.
    void MapChartParameters(int side, const KvgSurface* named, double workingTolerance, KvgVector2d& uv) const;
    // The (u, v) on the support of the foot at the wanted distance from C (the nearest to the hint), or on the
    // offset support without the radius check; found tells whether one was accepted.
    KvStatus FindContactParameters(const KvgSurface* offset, const KvgSurface& support, const KvgVector3d& C,
                                   double tolerance, KvgVector2d& uv, bool& found, double wanted, bool acceptAtLimits,
                                   double u, const KvgVector2d* hint) const;
    // The contact of the side's ball (its own radius) on a support that is itself a blend, touching that blend's
    // tube from outside or inside.
    KvStatus TubeContact(int side, const KvgBlendXt& tube, const KvgVector3d& C, const KvgVector2d& start,
                         double workingTolerance, KvgVector3d& point, KvgVector2d* uvOut, bool& accepted) const;
    // The contact derivatives on a chart segment ending at a hard limit, where the chart (u, v) moves linearly.
    KvStatus ChartEndDerivatives(int side, const KvgIntersectionCurve& chart, int i, double u, int n, double tolerance,
                                 bool extrapolate, double workingTolerance, KvgVector3d* out) const;
    // The side's chart (u, v) at u on a chart segment ending at a hard limit, moving linearly from chart point i
    // to i + 1 (across the seam of a closed support the short way), and its rate per unit of u.
    KvStatus LimitSegmentParameters(int side, const KvgIntersectionCurve& chart, int i, double u,
                                    double workingTolerance, KvgVector2d& uv, KvgVector2d& rate) const;
    // The contact derivatives of a side resting on a curve.
    KvStatus CurveContactDerivatives(int side, double u, int n, double tolerance, bool extrapolate,
                                     const KvgVector3d* spineDerivatives, KvgVector3d* out) const;
};
