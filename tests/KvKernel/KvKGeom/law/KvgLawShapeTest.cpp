#include "LawTestSupport.h"

#include "KvKernel/KvKGeom/law/KvgLawProductNormalForm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace lawtest;

namespace {

struct Outcome {
    KvStatus status;
    H law;
};

Outcome Simplified(const H& law) {
    H result;
    KvStatus status = law->Simplify(result);
    return {status, result};
}

Outcome Normalized(H law) {
    KvStatus status = NormalizeProduct(law);
    return {status, law};
}

Outcome Derived(const H& law, const H& variable) {
    H result;
    KvStatus status = law->Derive(variable, result);
    return {status, result};
}

// Trees built by simplification, derivation and the product normal form, compared by class and by operand
// identity: x, y, t and P print their labels only when the tree holds those very objects.
TEST(KvgLawShapes, SimplifyDeriveAndNormalFormBuildTheseTrees) {
    H x = Var("x"), y = Var("y"), t = Var("t");
    H xToT = Pow(x, t);
    Shape shape;
    shape.Label(x, "x").Label(y, "y").Label(t, "t").Label(xToT, "P");
    H u = VecC(1, 2, 3), v = VMul(VecC(1, 0, 0), C(2));

    struct Case {
        const char* what;
        std::function<Outcome()> run;
        const char* shape;
        KvStatus status;
    } cases[] = {
        // The product normal form.
        {"x alone", [&] { return Normalized(x); }, "Mul(1,x)", 0},
        {"x*y", [&] { return Normalized(Mul(x, y)); }, "Mul(Mul(1,x),y)", 0},
        {"(2*x)*3 inside out", [&] { return Simplified(Mul(Mul(C(2), x), C(3))); }, "Mul(6,x)", 0},
        {"x*x", [&] { return Normalized(Mul(x, x)); }, "Mul(1,Pow(x,2))", 0},
        {"x*x simplified", [&] { return Simplified(Mul(x, x)); }, "Mul(1,Pow(x,2))", 0},
        {"x*x^2", [&] { return Normalized(Mul(x, Pow(x, C(2)))); }, "Mul(1,Pow(x,3))", 0},
        {"x/x", [&] { return Normalized(Div(x, x)); }, "1", 0},
        {"(2x)/(4x)", [&] { return Simplified(Div(Mul(C(2), x), Mul(C(4), x))); }, "0.5", 0},
        {"x/(y*y)", [&] { return Normalized(Div(x, Mul(y, y))); }, "Div(Mul(1,x),Pow(y,2))", 0},
        {"-2*x", [&] { return Normalized(Mul(C(-2), x)); }, "Opp(Mul(2,x))", 0},
        {"-0*x keeps -0", [&] { return Normalized(Mul(C(-0.0), x)); }, "Mul(-0,x)", 0},
        {"(-x)*y", [&] { return Normalized(Mul(Opp(x), y)); }, "Opp(Mul(Mul(1,x),y))", 0},
        {"(-x)*(-y)", [&] { return Normalized(Mul(Opp(x), Opp(y))); }, "Mul(Mul(1,x),y)", 0},
        {"x^t*x", [&] { return Normalized(Mul(xToT, x)); }, "Mul(Mul(1,P),x)", 0},
        {"x*x^-1", [&] { return Normalized(Mul(x, Pow(x, C(-1)))); }, "1", 0},
        {"(x*y)/y", [&] { return Normalized(Div(Mul(x, y), y)); }, "Mul(1,x)", 0},
        {"not a double law", [&] { return Normalized(VecC(1, 2, 3)); }, "VecC(1,2,3)", kKvgLawRefused},
        // Derivatives are built unsimplified; simplified, each product takes the normal form and the sum keeps
        // both terms.
        {"d(x*x)/dx", [&] { return Derived(Mul(x, x), x); }, "Add(Mul(1,x),Mul(x,1))", 0},
        {"d(x*x)/dx simplified", [&] { return Simplified(Derived(Mul(x, x), x).law); }, "Add(Mul(1,x),Mul(1,x))", 0},
        // Folding, neutral and absorbing elements.
        {"2+3", [&] { return Simplified(Add(C(2), C(3))); }, "5", 0},
        {"x+0", [&] { return Simplified(Add(x, C(0))); }, "x", 0},
        {"0+x", [&] { return Simplified(Add(C(0), x)); }, "x", 0},
        {"0-x", [&] { return Simplified(Sub(C(0), x)); }, "Opp(x)", 0},
        {"x-0", [&] { return Simplified(Sub(x, C(0))); }, "x", 0},
        {"x^1", [&] { return Simplified(Pow(x, C(1))); }, "x", 0},
        {"x^0", [&] { return Simplified(Pow(x, C(0))); }, "1", 0},
        {"0^0", [&] { return Simplified(Pow(C(0), C(0))); }, "1", 0},
        {"0/x", [&] { return Simplified(Div(C(0), x)); }, "0", 0},
        {"0/0", [&] { return Simplified(Div(C(0), C(0))); }, "0", 0},
        {"x-y", [&] { return Simplified(Sub(x, y)); }, "Sub(x,y)", 0},
        {"NaN+x matches no rule", [&] { return Simplified(Add(C(NAN), x)); }, "Add(nan,x)", 0},
        {"constant", [&] { return Simplified(C(2)); }, "empty", 0},
        {"variable", [&] { return Simplified(x); }, "x", 0},
        // Sign rules of the functions.
        {"cos(-x)", [&] { return Simplified(Cos(Opp(x))); }, "Cos(x)", 0},
        {"sin(-x)", [&] { return Simplified(Sin(Opp(x))); }, "Opp(Sin(x))", 0},
        {"tan(-x)", [&] { return Simplified(Tan(Opp(x))); }, "Tan(Opp(x))", 0},
        {"--x stays", [&] { return Simplified(Opp(Opp(x))); }, "Opp(Opp(x))", 0},
        // A constant operand form folds by evaluating the function itself with no bindings.
        {"cos(0*x)", [&] { return Simplified(Cos(Mul(C(0), x))); }, "empty", kKvgLawRefused},
        {"ln(1)", [&] { return Simplified(Ln(C(1))); }, "0", 0},
        {"tan(dot) unchanged", [&] { return Simplified(Tan(Dot(u, v))); }, "empty", 0},
        {"sin(dot) unchanged", [&] { return Simplified(Sin(Dot(u, v))); }, "empty", 0},
    };
    for (const Case& c : cases) {
        Outcome out = c.run();
        EXPECT_EQ(c.status, out.status) << c.what;
        EXPECT_EQ(c.shape, out.law ? shape.Of(out.law) : std::string("empty")) << c.what;
    }
}

// A failing operand leaves the caller's result as it was, for derivatives and simplifications alike.
TEST(KvgLawShapes, AFailureLeavesTheResultUntouched) {
    H x = Var("x");
    H keep = C(7);
    H result = keep;
    EXPECT_EQ(kKvgLawRefused, Cos(Mul(C(0), x))->Simplify(result));
    EXPECT_EQ(keep, result);
    EXPECT_EQ(kKvgLawRefused, Add(x, Lt(x, C(1)))->Derive(x, result)) << "a condition has no derivative";
    EXPECT_EQ(keep, result);
}

// A node built without operands and never given any is a broken tree: the kernel's assertion, not a crash.
TEST(KvgLawShapes, AMissingOperandRaisesTheKernelAssertion) {
    H empty(new KvgLawDoubleCos());
    KvgLawList none;
    double value = 0.0;
    H result;
    EXPECT_THROW((void)empty->EvaluateInto(none, &value), KvStrongAssertFailed);
    EXPECT_THROW((void)empty->Derive(Var("x"), result), KvStrongAssertFailed);
    EXPECT_THROW((void)empty->Simplify(result), KvStrongAssertFailed);
    EXPECT_EQ(kKvNullPointer, Text(empty).second);
}

} // namespace
