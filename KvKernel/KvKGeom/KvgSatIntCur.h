// The base of curves defined on support surfaces, with the 3D space curve that stands in for them.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/base/KvgVector2d.h"

class KvgSurface;

// Working values of an evaluation on the two supports: (u, v) pairs and point and derivative tables. Zeroed on
// construction and copied with the curve; the offset curve on a surface fills them.
struct KvgSatEvaluationRecord {
    KvgVector3d uv[4];
    KvgVector3d points[3];
    KvgVector3d derivatives1[16];
    KvgVector3d derivatives2[16];
    KvgVector3d partials1[9];
    KvgVector3d partials2[9];
};

// A curve on one or two supports, each with its curve in the support's (u, v) space. The space curve is a 3D curve
// (a B-spline) within the tolerance of the exact curve: inversion, oriented boxes and the B-spline form go through
// it, the exact definition is only evaluated point by point. The parameters, ascending own values, are where the
// space curve interpolates the curve. Kind 2 marks a periodic curve.
class KvgSatIntCur : public KvgCurve {
public:
    static constexpr std::uint32_t kClassId = 14319;
    static constexpr std::uint32_t kPeriodicKind = 2;

    // The five objects are shared (one more reference each, any may be null). The mapping runs over the space
    // curve's range when there is one, else over the first and last parameters, else there is none; kind 2 makes
    // it periodic over that interval.
    KvgSatIntCur(KvgSurface* firstSupport, KvgSurface* secondSupport, KvgCurve* spaceCurve, KvgCurve* first2d,
                 KvgCurve* second2d, double tolerance, std::uint32_t kind, const KvgArrayOfDouble* parameters);
    KvgSatIntCur(const KvgSatIntCur& other);
    ~KvgSatIntCur() override;

    std::uint32_t GetClassId() const override;           // 14319
    bool IsKindOf(std::uint32_t classId) const override; // 14319, 14300, 12061, 0
    // The shared part of the PRC records of curves on surfaces; the base answer (false) until the geometry
    // readers fill it.
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    // Clone keeps the base answer -1.

    // The own parameters of the curve points nearest to the local point: candidates on the space curve, each
    // refined on the exact curve; a candidate that does not refine is dropped.
    KvStatus GetLocalParameter(bool clamp, const KvgVector3d& local, double tolerance, bool noRangeCheck,
                               KvgArrayOfDouble& own, const double* knownDistance,
                               const double* secondTolerance) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override = 0;
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override = 0;
    // The space curve's oriented box; -1 without a space curve.
    KvStatus GetLocalOrientedBox(const KvgInterval& own, KvgOrientedBox& box) const override;
    // A clone of the space curve restricted to the interval; -1 without a space curve, 22 when half the tolerance
    // exceeds the options' tolerance.
    KvStatus ConvertLocalToBSpline(const KvgInterval& own, const KvgBSplineOptions& options, double& deviation,
                                   KvgCurve** out) const override;
    // The cubic Hermite space curve through the parameters (chord-length tangents); 0 and nothing done when a
    // space curve exists or there are fewer than two parameters.
    virtual KvStatus BuildSpaceCurve();

    KvgCurve* GetSpaceCurve() const;
    KvgSurface* GetFirstSurface() const;
    KvgSurface* GetSecondSurface() const;
    KvgCurve* GetFirst2dCurve() const;
    KvgCurve* GetSecond2dCurve() const;
    double GetTolerance() const { return m_tolerance; }
    std::uint32_t GetKind() const { return m_kind; }
    const KvgArrayOfDouble& GetParameters() const { return m_parameters; }
    const KvgSatEvaluationRecord& GetEvaluationRecord() const { return m_record; }
    KvgSatEvaluationRecord& GetEvaluationRecord() { return m_record; }

    // Field setters for the readers; each object is shared (one more reference).
    void SetFirstSurface(KvgSurface* surface);
    void SetSecondSurface(KvgSurface* surface);
    void SetFirst2dCurve(KvgCurve* curve);
    void SetSecond2dCurve(KvgCurve* curve);
    // Replaces the space curve (the previous one released).
    void SetSpaceCurve(KvgCurve* curve);
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }
    void SetKind(std::uint32_t kind) { m_kind = kind; }
    KvgArrayOfDouble& GetParameters() { return m_parameters; }

protected:
    // Everything empty, tolerance 0, kind 0.
    KvgSatIntCur();

    KvgSatEvaluationRecord m_record{};
    KvgGeometryHandle m_firstSupport;
    KvgGeometryHandle m_secondSupport;
    KvgGeometryHandle m_first2d;
    KvgGeometryHandle m_second2d;
    KvgGeometryHandle m_spaceCurve;
    double m_tolerance = 0.0;
    std::uint32_t m_kind = 0;
    KvgArrayOfDouble m_parameters;
};
