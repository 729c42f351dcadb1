// The ellipse (a cos t, b sin t, 0) in its local frame, the own parameter an angle in radians.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"

class KvgAxis2Placement;
class KvgBSplineCurve;

// The exact rational quadratic arc of (a cos t, b sin t, 0) from the start angle over the span, its parameter
// running over the range, handed out with count 0. 20 for an empty span or range.
KvStatus MakeRationalConicArc(double start, double span, double a, double b, const KvgInterval& range,
                              KvgBSplineCurve** out);

// a runs along the local X axis and b along Y; a negative radius is kept as it is. A constructed ellipse maps
// its user parameter through a radians angle mapping over the interval it was made with; one read from a file
// keeps the mapping the reader gives it. The class supplies the local primitives only: the public operations are
// those of the curve base.
class KvgEllipse : public KvgCurve {
public:
    static constexpr std::uint32_t kClassId = 14303;
    // The largest own span an ellipse can be evaluated over: 2 pi and a little.
    static constexpr double kMaxSpan = 6.28318530718587;

    // Radii 0, no placement, no mapping (the reader fills them).
    KvgEllipse();
    // The frame (none for the exact default frame), the radii, and a radians angle mapping over the interval.
    KvgEllipse(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
               const KvgInterval& interval, const double* a, const double* b, std::uint32_t dimension);
    KvgEllipse(const KvgEllipse& other);
    ~KvgEllipse() override;

    // The full ellipse in the frame, user parameter in radians over [0, 2 pi], count 0; 200 when nothing was
    // made, 301 when making it threw.
    static KvStatus CreateInRadians(const KvgAxis2Placement& frame, const double* a, const double* b, KvgEllipse** out);
    // The frame (the identity frame without a placement) unless it is that very object, the placement's scale
    // factors and both radii; 0.
    KvStatus GetDefinition(KvgAxis2Placement* frame, double* a, double* b, double scales[3]) const;

    double GetA() const { return m_a; }
    double GetB() const { return m_b; }
    void SetRadii(double a, double b) {
        m_a = a;
        m_b = b;
    }

    std::uint32_t GetClassId() const override;           // 14303
    bool IsKindOf(std::uint32_t classId) const override; // 14303, 14300, 12061, 0
    KvStatus Clone(KvgCurve** out) const override;
    // The own parameters of the feet of the local point; clamp asks for one answer.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Orders 0 to 3; 20 above.
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    // The ends and the quadrant points inside the interval; z [0, 0].
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    // The unit arc rotated to the start angle and scaled by (a, b, 1).
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;
    KvStatus ScaleSize(double factor) override;
    // -1 for a span above kMaxSpan, else 0.
    KvStatus CheckRange(const KvgInterval& own) override;

protected:
    // The arc over the own interval with the span: the exact rational arc, or the polynomial approximation (of
    // that radius, with its error) when the options ask for one.
    KvStatus ConvertArc(const KvgInterval& own, double span, double polynomialRadius, const KvgBSplineOptions& options,
                        double& error, KvgBSplineCurve** out) const;
    // The own parameter wrapped into the mapping's period from its period start (unchanged without one).
    double WrapOwn(double s) const;
    // The polynomial passes of the inversion: quartic seeds from the foot condition, or with a known distance the
    // cubic that also holds it, with the swapped passes; each seed refined by Newton.
    template <class Refine>
    KvStatus InvertByRoots(const KvgVector3d& p, double tol2, bool noRangeCheck, const double* knownDistance,
                           const Refine& refine, KvgArrayOfDouble& own, bool& solverFailed) const;

    double m_a = 0.0;
    double m_b = 0.0;
};
