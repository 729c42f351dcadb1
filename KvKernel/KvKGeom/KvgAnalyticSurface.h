// A surface's local form (own parameters, local frame) presented as a surface of its own.
#pragma once

#include "KvKernel/KvKGeom/KvgGeometryHandle.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

// No placement and no mappings: the public operations answer the source's local primitives, so that fitting that works
// on public operations approximates the source's local form. Changes of frame or parameters are refused.
class KvgAnalyticSurface : public KvgSurface {
public:
    // The domain is the source's local domain (empty without a source).
    explicit KvgAnalyticSurface(const KvgGeometryHandle& source);
    KvgAnalyticSurface(const KvgAnalyticSurface& other);
    ~KvgAnalyticSurface() override;

    // A wrapper of the source into the handle (its previous surface released); 200 when nothing was made, 301
    // when making it threw.
    static KvStatus Create(const KvgGeometryHandle& source, KvHandleT<KvgSurface>& out);

    const KvgGeometryHandle& GetSource() const { return m_source; }

    KvStatus Transform(const KvgTransform& transform, const KvgVector3d* scale) override; // answers -1
    KvStatus Clone(KvgSurface** out) const override;
    KvStatus Evaluate(const KvgVector2d& uv, KvgVector3d& point) const override;
    KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                 KvgVector3d* derivatives, bool sideU = true, bool sideV = true) const override;
    KvStatus EvaluateNormal(const KvgVector2d& uv, double tolerance, bool extrapolate,
                            KvgVector3d& normal) const override;
    KvStatus GetIsoCurve(double value, double tolerance, bool uDirection, KvgCurve** curve) const override;
    KvStatus GetDomain(KvgBox2d& domain) const override;
    KvStatus RestrictDomain(const KvgBox2d& box) override;
    KvStatus ReverseDirection(bool uDirection) override;   // answers -1
    KvStatus Reparameterize(const KvgBox2d& box) override; // answers -1
    KvStatus GetOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const override;
    KvStatus SwapUV() override; // answers -1
    KvStatus GetSingularity(const KvgVector2d& uv, double tolerance, bool& uDirection, bool& found) const override;

private:
    const KvgSurface* Source() const;

    KvgGeometryHandle m_source;
    KvgBox2d m_domain;
};
