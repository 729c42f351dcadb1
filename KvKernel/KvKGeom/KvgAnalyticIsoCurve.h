// The iso-parametric curve of a surface, in the surface's own parameters and local frame.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"

class KvgSurface;

// One own parameter of the surface is fixed, the other runs as the curve parameter (the surface's own v when
// along-v, its own u otherwise). No placement and no mapping of its own: it evaluates the surface's local
// primitives. Projections go through an adaptive approximation made on first use and kept.
class KvgAnalyticIsoCurve : public KvgCurve {
public:
    static constexpr std::uint32_t kClassId = 14311;

    // Takes a reference on the surface and its shared flag.
    KvgAnalyticIsoCurve(const KvgGeometryHandle& surface, bool alongV, double fixedValue, double tolerance);
    // Shares the surface; the copy starts without an approximation.
    KvgAnalyticIsoCurve(const KvgAnalyticIsoCurve& other);
    ~KvgAnalyticIsoCurve() override;

    std::uint32_t GetClassId() const override;           // 14311
    bool IsKindOf(std::uint32_t classId) const override; // 14311, 14300, 12061, 0
    // Appends the surface.
    KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const override;
    // 200 when nothing was made, 301 for an allocation failure.
    KvStatus Clone(KvgCurve** out) const override;
    // The surface's local point at the (u, v) of t; 200 without a surface, -1 for a tolerance not above 0.
    KvStatus Evaluate(const double& t, const double& tolerance, bool noRangeCheck, KvgVector3d& point) const override;
    // The point and the pure derivatives along the running direction up to order 3; -1 beyond, 200 without a
    // surface, -1 for a tolerance not above 0.
    KvStatus EvaluateDerivatives(const double& t, const int& order, const double& tolerance, bool noRangeCheck,
                                 KvgVector3d* out, bool flag, int side) const override;
    // Adaptive sampling over the interval (the range when null) to the options' tolerance.
    KvStatus ConvertToBSpline(const KvgInterval* interval, const KvgBSplineOptions& options, void** extra,
                              KvgCurve** out, double* deviation) const override;
    // The running direction's own range over the union of the surface's split domain; [1, -1] when it does not
    // split.
    KvStatus GetRange(KvgInterval& range) const override;
    // On the cached approximation (made on the first call).
    KvStatus ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint, double tolerance,
                          bool noRangeCheck, bool& found, KvgCurveProjection& record, bool wrap) const override;
    KvStatus ProjectPointAll(const KvgInterval* range, const KvgVector3d& point, bool clamp,
                             const double* knownDistance, double tolerance, bool noRangeCheck,
                             KvgArrayOfCurveProjection& list, const double* secondTolerance = nullptr) const override;

    bool IsAlongV() const { return m_alongV; }
    double GetFixedValue() const { return m_fixedValue; }
    double GetTolerance() const { return m_tolerance; }
    // The approximation the projections use, or null before the first.
    const KvgCurve* GetApproximation() const { return m_approximation.Get(); }

private:
    // The approximation, made when missing; the sampler's failure.
    KvStatus EnsureApproximation() const;
    KvgVector2d OwnParameters(double t) const;
    const KvgSurface* Surface() const;

    KvgGeometryHandle m_surface;
    double m_fixedValue;
    bool m_alongV;
    double m_tolerance;
    mutable KvHandleT<KvgCurve> m_approximation;
};
