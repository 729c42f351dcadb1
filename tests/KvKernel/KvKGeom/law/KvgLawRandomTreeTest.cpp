#include "LawTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace lawtest;

namespace {

// Seeded random double trees over every double operator and the vector laws, with shared subtrees. Operands
// that meet a singular point are kept away from it by construction: logarithms and power bases are at least
// 0.5, divisors too, and tangents take arguments within 0.3 of 0.
class TreeMaker {
public:
    TreeMaker(unsigned seed, std::vector<H> variables) : m_rng(seed), m_variables(std::move(variables)) {}

    H Double(int depth) {
        if (!m_pool.empty() && Chance(0.12))
            return m_pool[Pick(m_pool.size())];
        if (depth <= 0 || Chance(0.2))
            return Chance(0.65) ? m_variables[Pick(m_variables.size())] : C(Uniform(-2, 2));
        H built;
        switch (Pick(13)) {
        case 0:
            built = Cos(Double(depth - 1));
            break;
        case 1:
            built = Sin(Double(depth - 1));
            break;
        case 2:
            built = Tan(Mul(C(0.3), Sin(Double(depth - 1))));
            break;
        case 3:
            built = Ln(Positive(depth - 1));
            break;
        case 4:
            built = Opp(Double(depth - 1));
            break;
        case 5:
            built = Add(Double(depth - 1), Double(depth - 1));
            break;
        case 6:
            built = Sub(Double(depth - 1), Double(depth - 1));
            break;
        case 7: {
            H a = Double(depth - 1);
            built = Mul(a, Chance(0.3) ? a : Double(depth - 1)); // same factor twice: merged into a power
            break;
        }
        case 8:
            built = Div(Double(depth - 1), Positive(depth - 1));
            break;
        case 9:
            built = Pow(Positive(depth - 1), Chance(0.5) ? C(double(Pick(5)) - 1.0) : Cos(Double(depth - 1)));
            break;
        case 10:
            built = Pow(m_variables[Pick(m_variables.size())], C(2));
            break;
        case 11:
            built = Mul(C(Uniform(-3, 3)), Div(Double(depth - 1), Positive(depth - 1)));
            break;
        default:
            built = Dot(Vector(depth - 1), Vector(depth - 1));
            break;
        }
        if (m_pool.size() < 64)
            m_pool.push_back(built);
        else
            m_pool[Pick(m_pool.size())] = built;
        return built;
    }

    H Vector(int depth) {
        if (depth <= 0 || Chance(0.2))
            return Chance(0.5) ? VecC(Uniform(-2, 2), Uniform(-2, 2), Uniform(-2, 2))
                               : Vec(Double(0), Double(0), Double(0));
        switch (Pick(6)) {
        case 0:
            return Vec(Double(depth - 1), Double(depth - 1), Double(depth - 1));
        case 1:
            return VAdd(Vector(depth - 1), Vector(depth - 1));
        case 2:
            return VSub(Vector(depth - 1), Vector(depth - 1));
        case 3:
            return Cross(Vector(depth - 1), Vector(depth - 1));
        case 4:
            return Chance(0.5) ? VMul(Vector(depth - 1), Double(depth - 1)) : VMulFactorFirst(depth);
        default:
            return VOpp(Vector(depth - 1));
        }
    }

    double Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(m_rng); }

private:
    // Built the way the parser does: operands handed over in a list, the factor first.
    H VMulFactorFirst(int depth) {
        KvgLawList operands;
        operands.Append(Double(depth - 1));
        operands.Append(Vector(depth - 1));
        H mult(new KvgLawVector3dDoubleMult());
        EXPECT_EQ(kKvOk, mult->SetOperands(operands));
        return mult;
    }
    H Positive(int depth) {
        H f = Double(depth);
        return Add(C(Uniform(0.5, 2)), Mul(f, f));
    }
    bool Chance(double p) { return Uniform(0, 1) < p; }
    std::size_t Pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(m_rng); }

    std::mt19937_64 m_rng;
    std::vector<H> m_variables;
    std::vector<H> m_pool;
};

double Evaluate(const H& law, const KvgLawList& bindings) {
    double value = NAN;
    EXPECT_EQ(kKvOk, law->EvaluateInto(bindings, &value));
    return value;
}

// Central differences, extrapolated (error of order h^4).
double FiniteDifference(const H& law, KvgLawDoubleVariable& variable, const KvgLawList& bindings) {
    const double at = variable.GetValue(), h = 1e-3;
    auto central = [&](double step) {
        variable.SetValue(at + step);
        double up = Evaluate(law, bindings);
        variable.SetValue(at - step);
        double down = Evaluate(law, bindings);
        return (up - down) / (2 * step);
    };
    double wide = central(h), narrow = central(h / 2);
    variable.SetValue(at);
    return (4 * narrow - wide) / 3;
}

bool Near(double expected, double actual, double relative) {
    return std::fabs(expected - actual) <= relative * std::max(1.0, std::fabs(expected));
}

// Simplification of the law gives an equal value wherever the law is finite; answers whether it gave a result.
// It may also fail with -1: a subtree whose operand folds to a constant is folded by evaluating it with no
// bindings, which fails when it holds a variable (a derivative's 0 * f(x) inside a function, say); the result
// is then left alone.
bool ExpectSimplifiedEqual(const H& law, double value, const KvgLawList& bindings, const std::string& what,
                           int& refused) {
    H simplified;
    KvStatus status = law->Simplify(simplified);
    if (status == kKvgLawRefused) {
        EXPECT_FALSE(simplified) << what;
        ++refused;
        return false;
    }
    EXPECT_EQ(kKvOk, status) << what;
    if (!simplified)
        return false;
    EXPECT_EQ(kKvgLawDoubleValue, simplified->GetValueKind()) << what;
    double again = Evaluate(simplified, bindings);
    if (std::isfinite(value)) {
        EXPECT_TRUE(Near(value, again, 1e-12)) << what << ": " << value << " simplified to " << again;
    }
    return true;
}

TEST(KvgLawRandomTrees, DerivativesMatchFiniteDifferencesAndSimplifyKeepsValues) {
    int derivativesChecked = 0, simplified = 0, refused = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::vector<H> variables = {Var("x"), Var("y")};
        if (seed % 2)
            variables.push_back(Var("z"));
        TreeMaker maker(seed, variables);
        H law;
        while (!law || law->GetOperandCount() == 0)
            law = maker.Double(4);
        KvgLawList bindings;
        for (const H& v : variables) {
            static_cast<KvgLawDoubleVariable&>(*v).SetValue(maker.Uniform(-1, 1));
            bindings.Append(v);
        }
        const std::string what = "seed " + std::to_string(seed) + ": " + Text(law).first;
        double value = Evaluate(law, bindings);
        simplified += ExpectSimplifiedEqual(law, value, bindings, what, refused);

        for (const H& v : variables) {
            H derivative;
            ASSERT_EQ(kKvOk, law->Derive(v, derivative)) << what;
            double slope = Evaluate(derivative, bindings);
            simplified += ExpectSimplifiedEqual(derivative, slope, bindings, what + " d/d" + Text(v).first, refused);
            if (!std::isfinite(value) || !std::isfinite(slope))
                continue;
            double estimate = FiniteDifference(law, static_cast<KvgLawDoubleVariable&>(*v), bindings);
            EXPECT_TRUE(Near(slope, estimate, 1e-6))
                << what << " d/d" << Text(v).first << ": " << slope << " vs " << estimate;
            ++derivativesChecked;
        }

        // A clone shares the operands and gives the same value; the law's text holds no blanks.
        H copy(law->Clone());
        EXPECT_NE(law, copy);
        EXPECT_EQ(value, Evaluate(copy, bindings)) << what;
        EXPECT_EQ(std::string::npos, what.find(' ', what.find(": ") + 2)) << what;
        KvgLawList found;
        ASSERT_EQ(kKvOk, law->CollectVariables(found));
        for (KvgLawListNode* node = found.GetHead(); node; node = node->GetNext()) {
            EXPECT_TRUE(bindings.Contains(node->GetObject().Get()));
        }
        std::uint32_t column = 0;
        Printed([&] { return law->Print(nullptr) + law->Print(&column); });
    }
    EXPECT_GT(derivativesChecked, 400);
    EXPECT_GT(simplified, 300);
    EXPECT_GT(refused, 0) << "the fold of a subtree over unbound variables refuses";
}

} // namespace
