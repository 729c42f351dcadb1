// The curve at a distance from a base curve, in a direction that turns about the base's tangent.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSatIntCur.h"
#include "KvKernel/KvKGeom/law/KvgLawEvaluator.h"
#include "KvKernel/base/KvHandle.h"

// P(t) = C + f1 (cos f2 U1 + sin f2 U2) with C the base curve at t, U1 = unit(C' x V), U2 = unit(C' x (C' x V)),
// f1 the offset and f2 the angle: constants, or laws of t when the offset value is the marker -1.
class KvgSatOffIntCur : public KvgSatIntCur {
public:
    static constexpr std::uint32_t kClassId = 14321;
    static constexpr double kLawMarker = -1.0;

    KvgSatOffIntCur();
    KvgSatOffIntCur(const KvgGeometryHandle& baseCurve, const double* offset, const double* angle,
                    const KvHandleT<KvgLawEvaluator>& offsetLaw, const KvHandleT<KvgLawEvaluator>& angleLaw,
                    const KvgVector3d& direction);
    KvgSatOffIntCur(const KvgSatOffIntCur& other);
    ~KvgSatOffIntCur() override;

    // A new curve over the base with the offset, angle 0 and the direction into *out (count 0), then SetUp with
    // the tolerance (0 when none); SetUp's status (the curve stays with the caller). 200 when nothing was made,
    // 301 when making it threw.
    static KvStatus Create(const KvgGeometryHandle& baseCurve, const double* offset, const double direction[3],
                           KvgSatOffIntCur** out, const double* tolerance = nullptr);
    // The mapping over the base's range, the tolerance (0.001 of the base's box diagonal, widened by the offset,
    // when none is given), the unit direction and the sampled space curve; -1 for a null direction, 20 when the
    // tolerance is not a finite positive value.
    KvStatus SetUp(const double* tolerance);

    void SetBaseCurve(const KvgGeometryHandle& base) { m_baseCurve = base; }
    const KvgGeometryHandle& GetBaseCurve() const { return m_baseCurve; }
    void SetDirection(const KvgVector3d& v) { m_direction = v; }
    const KvgVector3d& GetDirection() const { return m_direction; }
    void SetOffset(double d) { m_offset = d; }
    double GetOffset() const { return m_offset; }
    double GetAngle() const { return m_angle; }

    // f1 and f2 with their derivatives up to the order (at most 3).
    KvStatus EvaluateOffset(double t, int order, double* values) const;
    KvStatus EvaluateAngle(double t, int order, double* values) const;

    std::uint32_t GetClassId() const override;           // 14321
    bool IsKindOf(std::uint32_t classId) const override; // 14321, 14319, 14300, 12061, 0
    KvStatus Clone(KvgCurve** out) const override;
    // Forwarded to the space curve when there is one, else to the base curve.
    KvStatus ProjectPoint(const KvgInterval* range, const KvgVector3d& point, double start, int hint, double tolerance,
                          bool noRangeCheck, bool& found, KvgCurveProjection& record, bool wrap) const override;
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;

private:
    const KvgCurve& Base() const;

    double m_offset = 0.0;
    double m_angle = 0.0;
    KvHandleT<KvgLawEvaluator> m_offsetLaw;
    KvHandleT<KvgLawEvaluator> m_angleLaw;
    KvgVector3d m_direction{0.0, 0.0, 1.0};
    KvgGeometryHandle m_baseCurve;
};
