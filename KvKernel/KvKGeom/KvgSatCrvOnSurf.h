// A curve on a surface: a (u, v) curve carried onto its support surface.
#pragma once

#include "KvKernel/KvKGeom/KvgSatIntCur.h"

struct KvgBox2d;

// The point at t is the support's point at the (u, v) the 2D curve gives at t. The 2D curve is shared until the
// curve must change it (restricting an unbounded line to the support's domain), when it is copied first.
class KvgSatCrvOnSurf : public KvgSatIntCur {
public:
    static constexpr std::uint32_t kClassId = 14322;

    // The base with the first eight arguments, then the 2D curve (the first or the second 2D curve, by the
    // on-first flag, when none is given).
    KvgSatCrvOnSurf(KvgSurface* firstSupport, KvgSurface* secondSupport, KvgCurve* spaceCurve, KvgCurve* first2d,
                    KvgCurve* second2d, KvgCurve* uvCurve, double tolerance, std::uint32_t kind,
                    const KvgArrayOfDouble* parameters, bool onFirst);
    // Empty, on the first support, for the geometry readers.
    KvgSatCrvOnSurf();
    KvgSatCrvOnSurf(const KvgSatCrvOnSurf& other);
    ~KvgSatCrvOnSurf() override;

    // The curve of the 2D curve on the surface, its space curve computed (the tolerance derived from the curve's
    // size when none is given), handed out with reference count 0. 200 when nothing was made, 301 for an
    // allocation failure, the computation's failure otherwise.
    static KvStatus Create(const KvgSurface* surface, const KvgCurve* uvCurve, KvgSatCrvOnSurf** out,
                           const double* tolerance = nullptr);

    std::uint32_t GetClassId() const override;           // 14322
    bool IsKindOf(std::uint32_t classId) const override; // 14322, 14319, 14300, 12061, 0
    // The PRC curve record of type 16; the base answer (false) until the geometry readers fill it.
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    // A new copy; 200 when nothing was made, 301 for an allocation failure.
    KvStatus Clone(KvgCurve** out) const override;
    // The support's model point at the 2D curve's (u, v).
    KvStatus EvaluateLocal(double s, double tolerance, bool noRangeCheck, KvgVector3d& local) const override;
    // Orders up to 3 by the chain rule through the 2D curve; the third derivative from the space curve (-1
    // without one, after the first three entries are written).
    KvStatus EvaluateLocalDerivatives(double s, int order, bool flag, double tolerance, bool noRangeCheck,
                                      KvgVector3d* out) const override;
    // Sets the support index from the on-first flag, then the base build.
    KvStatus BuildSpaceCurve() override;

    // Clips an unbounded 2D line to the support's domain, gives the curve a plain mapping over the 2D curve's
    // range (with makeParameterisation), sets the tolerance (derived from the size when 0) and computes the space
    // curve by adaptive sampling.
    KvStatus ComputeSpaceCurve(double tolerance, bool makeParameterisation);

    KvgCurve* Get2dCurve() const;
    // Shares the curve (one more reference).
    void Set2dCurve(KvgCurve* curve);
    bool IsOnFirst() const { return m_onFirst; }
    void SetOnFirst(bool onFirst) { m_onFirst = onFirst; }
    std::uint32_t GetSupportIndex() const { return m_supportIndex; }
    // The support the curve lies on (by the support index), or null.
    KvgSurface* GetSupport() const;

private:
    bool m_onFirst = true;
    KvgGeometryHandle m_uvCurve;
    std::uint32_t m_supportIndex = 0;
};

// Clips the line P + s D to the box (edges widened by 1e-9): each edge the line crosses gives an s that widens
// the interval. 0 when the interval is non-empty afterwards, -1 otherwise.
KvStatus ClipLine2dToBox(const KvgBox2d& box, const KvgVector2d& point, const KvgVector2d& direction,
                         KvgInterval& interval);
