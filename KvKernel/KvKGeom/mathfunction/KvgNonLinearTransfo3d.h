// The non-linear math function of 3D space: a cylindrical wrap between two linear transforms.
#pragma once

#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"

#include <cstdint>
#include <memory>

// The image of p is outer(g(inner(p))) with g(x, y, z) = (x cos(k y), x sin(k y), z). Both transforms are owned
// outright; a missing one fails every evaluation with 200. Derivatives go through g by the chain rule up to the
// second; higher ones of g are zero. Orders above 19 and grids above 3 are refused with 20.
class KvgNonLinearTransfo3d : public KvgMathFunction3d {
    KVG_CLASS_ID(KvgMathFunction3d, 14552)

public:
    static constexpr int kMaxOrder = 19;
    static constexpr int kMaxGrid = 3;

    KvgNonLinearTransfo3d() = default;
    KvgNonLinearTransfo3d(const KvgNonLinearTransfo3d& other);

    std::unique_ptr<KvgLinearTransfo3d>& GetInner() { return m_inner; }
    std::unique_ptr<KvgLinearTransfo3d>& GetOuter() { return m_outer; }
    void SetWrapFactor(double k) { m_wrap = k; }
    const KvgLinearTransfo3d* GetInnerTransform() const { return m_inner.get(); }
    const KvgLinearTransfo3d* GetOuterTransform() const { return m_outer.get(); }
    double GetWrapFactor() const { return m_wrap; }

    KvStatus Clone(KvgMathFunction3d*& out) const override;
    KvStatus Evaluate(const KvgVector3d& p, KvgVector3d& out) const override;
    KvStatus EvaluatePartials(int n, const KvgVector3d* in, KvgVector3d* out) const override;
    KvStatus EvaluateDerivatives(int order, const KvgVector3d* in, KvgVector3d* out) const override;
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;

private:
    KvgVector3d Wrap(const KvgVector3d& q) const;
    // The first derivative a of the inner image at q, through g.
    KvgVector3d WrapFirst(const KvgVector3d& q, const KvgVector3d& a) const;
    // The second derivative through g from the first derivatives a, b and the second derivative e.
    KvgVector3d WrapSecond(const KvgVector3d& q, const KvgVector3d& a, const KvgVector3d& b,
                           const KvgVector3d& e) const;

    std::unique_ptr<KvgLinearTransfo3d> m_inner;
    std::unique_ptr<KvgLinearTransfo3d> m_outer;
    double m_unused = 0.0;
    std::int16_t m_unusedIntegers[3] = {};
    double m_wrap = 0.0;
};
