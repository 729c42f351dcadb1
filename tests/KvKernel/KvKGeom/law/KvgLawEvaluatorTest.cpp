// A law evaluated with its partial derivatives up to the third order, the derivative laws built once.
#include "KvKernel/KvKGeom/law/KvgLawEvaluator.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleMult.h"
#include "KvKernel/KvKGeom/law/KvgLawDoubleVariable.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const KvgLawValueKind kNone[] = {kKvgLawNoOperand};

// A law that stands for another and counts how often it is derived.
class CountingLaw : public KvgLawDouble {
public:
    explicit CountingLaw(const KvgLawHandle& inner) : m_inner(inner) {}
    std::uint32_t GetOperandCount() const override { return 0; }
    const KvgLawValueKind* GetOperandKinds() const override { return kNone; }
    KvgLaw* Clone() const override { return new CountingLaw(m_inner); }
    int Print(std::uint32_t*) const override { return 0; }
    KvStatus Derive(const KvgLawHandle& variable, KvgLawHandle& result) const override {
        ++derived;
        return m_inner->Derive(variable, result);
    }
    KvStatus Evaluate(const KvgLawList& bindings, double& result) const override {
        return static_cast<const KvgLawDouble&>(*m_inner).Evaluate(bindings, result);
    }
    mutable int derived = 0;

private:
    KvgLawHandle m_inner;
};

KvgLawHandle Mult(const KvgLawHandle& a, const KvgLawHandle& b) {
    return KvgLawHandle(new KvgLawDoubleMult(a, b));
}

TEST(LawEvaluator, OneAndTwoVariablesUpToTheThirdOrder) {
    KvgLawHandle x(new KvgLawDoubleVariable());
    KvgLawHandle y(new KvgLawDoubleVariable());

    // x^3 at 2: 8, 12, 12, 6; an order of 4 writes the same and fails.
    KvHandleT<KvgLawEvaluator> cube(new KvgLawEvaluator(Mult(Mult(x, x), x), 1));
    cube->AddVariable(x);
    const double two = 2.0;
    std::vector<double> out(8, -1.0);
    ASSERT_EQ(EvaluateLawAndDerivatives(*cube, &two, 1, 2, out.data()), kKvOk);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 4), (std::vector<double>{8, 12, 12, -1}));
    std::fill(out.begin(), out.end(), -1.0);
    EXPECT_EQ(EvaluateLawAndDerivatives(*cube, &two, 1, 4, out.data()), kKvSevere);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 5), (std::vector<double>{8, 12, 12, 6, -1}));

    // x^2 y at (2, 3): the value, D_x, D_y, then D_xx, D_xy, D_yx, D_yy.
    auto* counting = new CountingLaw(Mult(Mult(x, x), y));
    KvHandleT<KvgLawEvaluator> law(new KvgLawEvaluator(KvgLawHandle(counting), 1));
    law->AddVariable(x);
    law->AddVariable(y);
    const double at[2] = {2.0, 3.0};
    out.assign(8, -1.0);
    ASSERT_EQ(EvaluateLawAndDerivatives(*law, at, 2, 2, out.data()), kKvOk);
    EXPECT_EQ(out, (std::vector<double>{12, 12, 4, 6, 4, 4, 0, -1}));
    // Other values reuse the derivative laws: they are derived once.
    const double again[2] = {1.0, -1.0};
    ASSERT_EQ(EvaluateLawAndDerivatives(*law, again, 2, 2, out.data()), kKvOk);
    EXPECT_EQ(out[1], -2.0);
    EXPECT_EQ(out[3], -2.0);
    EXPECT_EQ(counting->derived, 2);

    // A variable count that disagrees with the list.
    law->SetVariableCount(3);
    EXPECT_EQ(EvaluateLawAndDerivatives(*law, at, 2, 1, out.data()), kKvSevere);

    // A law without variables writes zeros for the values it was given.
    KvHandleT<KvgLawEvaluator> constant(new KvgLawEvaluator(KvgLawHandle(new KvgLawDoubleConstant(5.0)), 1));
    out.assign(8, -1.0);
    ASSERT_EQ(EvaluateLawAndDerivatives(*constant, at, 2, 2, out.data()), kKvOk);
    EXPECT_EQ(out, (std::vector<double>{5, 0, 0, 0, 0, 0, 0, -1}));
}

} // namespace
