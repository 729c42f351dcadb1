/*
 * Exercises condition and three-component vector laws on small trees built with the LawTestSupport
 * helpers. Tables pair a tree with the status and the byte or shape expected from Evaluate or
 * Simplify, and the later tests cover the operand order of MULT, evaluation into a buffer and
 * derivation. Outputs are preset to recognisable values before a call, so a refusal that still
 * writes something is caught.
 */
#include "LawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

using namespace lawtest;

namespace {

// Conditions: exact IEEE comparisons, both operands of && and || always evaluated, -1 for an unbound variable
// with the result byte left alone.
TEST(KvgLawBoolVector, ConditionsEvaluateExactlyAndWithoutShortCircuit) {
    H x = Var("x", 1.0);
    Bindings bound{x}, unbound{};
    // The logarithm of -1 evaluates to NaN without a failure status, which gives the rows an
    // operand for which only != holds.
    H nan = Ln(C(-1));
    struct Case {
        const char* what;
        H law;
        // Held by reference, so both Bindings objects have to outlive the table.
        const KvgLawList& bindings;
        KvStatus status;
        // For refused rows this is 7, the preset of the output byte, and not a truth value.
        std::uint8_t value;
    } cases[] = {
        {"x<2, x=1", Lt(x, C(2)), bound.list, 0, 1},
        {"x<2, x unbound", Lt(x, C(2)), unbound.list, kKvgLawRefused, 7},
        {"0.1+0.2==0.3", Eq(Add(C(0.1), C(0.2)), C(0.3)), unbound.list, 0, 0},
        {"NaN==1", Eq(nan, C(1)), unbound.list, 0, 0},
        {"NaN!=1", Ne(nan, C(1)), unbound.list, 0, 1},
        {"NaN<1", Lt(nan, C(1)), unbound.list, 0, 0},
        {"NaN>1", Gt(nan, C(1)), unbound.list, 0, 0},
        {"NaN<=1", Le(nan, C(1)), unbound.list, 0, 0},
        {"NaN>=NaN", Ge(nan, nan), unbound.list, 0, 0},
        {"1<=1", Le(C(1), C(1)), unbound.list, 0, 1},
        {"1>=2", Ge(C(1), C(2)), unbound.list, 0, 0},
        {"TRUE||(x>0), x unbound", Or(True(), Gt(x, C(0))), unbound.list, kKvgLawRefused, 7},
        {"(x>0)&&FALSE, x unbound", And(Gt(x, C(0)), False()), unbound.list, kKvgLawRefused, 7},
        {"TRUE&&FALSE", And(True(), False()), unbound.list, 0, 0},
        {"FALSE||TRUE", Or(False(), True()), unbound.list, 0, 1},
    };
    // The sum row shows that no tolerance is applied: 0.1+0.2 gives 0.30000000000000004 in
    // doubles, so == with 0.3 yields 0.
    for (const Case& c : cases) {
        // 7 is neither 0 nor 1, and it is set again for each row, so an untouched byte can be told
        // from a written result.
        std::uint8_t value = 7;
        // The cast is unchecked: a row may only hold a law derived from KvgLawBool.
        EXPECT_EQ(c.status, static_cast<const KvgLawBool&>(*c.law).Evaluate(c.bindings, value)) << c.what;
        EXPECT_EQ(c.value, value) << c.what;
    }
    // A condition offers neither a double value nor a derivative. Both calls are refused although
    // x is bound, and the buffer keeps its 5.
    double buffer = 5.0;
    H result = C(3);
    EXPECT_EQ(kKvgLawRefused, Lt(x, C(2))->EvaluateInto(bound.list, &buffer));
    EXPECT_EQ(5.0, buffer);
    EXPECT_EQ(kKvgLawRefused, Lt(x, C(2))->Derive(x, result));
}

// Status and handle travel together because Simplify can succeed and still deliver no law.
struct Outcome {
    KvStatus status;
    H law;
};

// The handle starts empty on purpose. Simplify may return kKvOk without touching it, so a reused
// handle would show an earlier result instead of "empty".
Outcome Simplified(const H& law) {
    H result;
    KvStatus status = law->Simplify(result);
    return {status, result};
}

// Simplification of conditions and vectors: comparisons rebuild only when both operands gave a result; vector
// constants fold by evaluating the node; zero operands of ADD, SUBST and CROSS (-0.0 counts, NaN does not).
TEST(KvgLawBoolVector, SimplifiedConditionsAndVectorsHaveTheseShapes) {
    H x = Var("x"), y = Var("y"), t = Var("t");
    // The two vectors compare equal, since -0.0 == 0.0, but they are separate nodes with separate
    // labels. The CROSS rows can therefore tell which operand was handed back: Z or Z-.
    H zero = VecC(0, 0, 0), negativeZero = VecC(0, 0, -0.0);
    H b = VMul(VecC(1, 0, 0), C(2)); // already simplest: its simplification is empty
    H lt = Lt(x, y);
    Shape shape;
    shape.Label(x, "x").Label(y, "y").Label(t, "t").Label(zero, "Z").Label(negativeZero, "Z-").Label(b, "B");
    // Labels go with the node and not with its structure. Were Simplify to return lt itself, the
    // row would print this label; the expected "Lt(x,y)" proves that a new node was built.
    shape.Label(lt, "the same x<y");
    struct Case {
        const char* what;
        // Each row is a callable, so its tree is built and simplified only when the loop reaches
        // it. The lambdas capture the locals above by reference.
        std::function<Outcome()> run;
        const char* shape;
    } cases[] = {
        {"x<2", [&] { return Simplified(Lt(x, C(2))); }, "empty"},
        {"x<y", [&] { return Simplified(lt); }, "Lt(x,y)"},
        {"1<2 is not folded", [&] { return Simplified(Lt(C(1), C(2))); }, "empty"},
        {"(x<y)&&TRUE", [&] { return Simplified(And(lt, True())); }, "empty"},
        {"(x<y)||(x>=y)", [&] { return Simplified(Or(lt, Ge(x, y))); }, "Or(Lt(x,y),Ge(x,y))"},
        {"TRUE", [&] { return Simplified(True()); }, "empty"},
        {"VEC(1,2,3)", [&] { return Simplified(Vec(C(1), C(2), C(3))); }, "VecC(1,2,3)"},
        {"VEC(t,0,0) is no constant", [&] { return Simplified(Vec(t, C(0), C(0))); }, "Vec(t,0,0)"},
        {"VEC(2*3,0,0)", [&] { return Simplified(Vec(Mul(C(2), C(3)), C(0), C(0))); }, "VecC(6,0,0)"},
        {"ADD(0,B)", [&] { return Simplified(VAdd(zero, b)); }, "B"},
        {"ADD(B,(0,0,-0))", [&] { return Simplified(VAdd(b, negativeZero)); }, "B"},
        {"ADD((NaN,0,0),B)", [&] { return Simplified(VAdd(VecC(NAN, 0, 0), b)); }, "empty"},
        {"ADD(B,B)", [&] { return Simplified(VAdd(b, b)); }, "empty"},
        {"ADD((1,2,3),(4,5,6))", [&] { return Simplified(VAdd(VecC(1, 2, 3), VecC(4, 5, 6))); }, "VecC(5,7,9)"},
        {"SUBST(0,B)", [&] { return Simplified(VSub(zero, b)); }, "VOpp(B)"},
        {"SUBST(0,(1,2,3))", [&] { return Simplified(VSub(zero, VecC(1, 2, 3))); }, "VOpp(VecC(1,2,3))"},
        {"SUBST(B,(0,0,-0))", [&] { return Simplified(VSub(b, negativeZero)); }, "B"},
        {"CROSS(0,B)", [&] { return Simplified(Cross(zero, b)); }, "Z"},
        {"CROSS(B,(0,0,-0))", [&] { return Simplified(Cross(b, negativeZero)); }, "Z-"},
        {"CROSS(VEC(t,0,0),B)", [&] { return Simplified(Cross(Vec(t, C(0), C(0)), b)); }, "Cross(Vec(t,0,0),B)"},
        {"DOT((1,2,3),(4,5,6))", [&] { return Simplified(Dot(VecC(1, 2, 3), VecC(4, 5, 6))); }, "32"},
        {"DOT(0,B) has no zero rule", [&] { return Simplified(Dot(zero, b)); }, "empty"},
        {"opposite of (1,2,3)", [&] { return Simplified(VOpp(VecC(1, 2, 3))); }, "VecC(-1,-2,-3)"},
        {"opposite of B", [&] { return Simplified(VOpp(b)); }, "empty"},
        {"opposite of VEC(1,2,3)", [&] { return Simplified(VOpp(Vec(C(1), C(2), C(3)))); }, "VecC(-1,-2,-3)"},
        {"MULT(VEC(1,2,3),t)", [&] { return Simplified(VMul(Vec(C(1), C(2), C(3)), t)); }, "VMul(VecC(1,2,3),t)"},
    };
    for (const Case& c : cases) {
        Outcome out = c.run();
        EXPECT_EQ(kKvOk, out.status) << c.what;
        // An empty handle has no shape to print, so it is turned into the word the table uses for
        // it.
        EXPECT_EQ(c.shape, out.law ? shape.Of(out.law) : std::string("empty")) << c.what;
    }
    // The double constant of a dot product is a double law.
    EXPECT_EQ(KvgLawDoubleConstant::kClassId, Simplified(Dot(VecC(1, 2, 3), VecC(4, 5, 6))).law->GetClassId());
    // A scaled vector that has nothing to simplify leaves whatever the caller's handle holds.
    H untouched = C(1);
    EXPECT_EQ(kKvOk, b->Simplify(untouched));
    EXPECT_EQ(1.0, static_cast<KvgLawDoubleConstant&>(*untouched).GetValue());
}

// MULT stores (vector, factor) whichever order its operands come in; two vectors or too few are refused.
TEST(KvgLawBoolVector, ScaledVectorTakesItsOperandsInEitherOrder) {
    H v = VecC(1, 2, 3), s = C(2);
    // The passes append (v, s) and then (s, v). In both, GetVector must return the very handle v
    // and GetFactor the very handle s.
    for (bool factorFirst : {false, true}) {
        KvgLawList operands;
        operands.Append(factorFirst ? s : v);
        operands.Append(factorFirst ? v : s);
        KvgLawVector3dDoubleMult mult;
        ASSERT_EQ(kKvOk, mult.SetOperands(operands));
        EXPECT_EQ(v, mult.GetVector());
        EXPECT_EQ(s, mult.GetFactor());
        // mult lives on the stack, where no counting handle may own it, so the text is taken from
        // a heap clone.
        H held(mult.Clone());
        EXPECT_EQ("MULT(VEC(1,2,3),2)", Text(held).first);
    }
    KvgLawList twoVectors, one;
    twoVectors.Append(v);
    twoVectors.Append(v);
    one.Append(v);
    // Starts with valid operands, so that the text after the two refusals can show they are still
    // in place.
    H mult(new KvgLawVector3dDoubleMult(v, s));
    EXPECT_EQ(kKvgLawRefused, mult->SetOperands(twoVectors));
    EXPECT_EQ(kKvgLawRefused, mult->SetOperands(one));
    EXPECT_EQ("MULT(VEC(1,2,3),2)", Text(mult).first) << "a refusal leaves the operands";
}

// Vector values: the opposite flips each sign (0 becomes -0); the derivative of a constant is (0,0,0); the
// derivative of CROSS(a, b) is a' x b + a x b'; evaluation into a buffer writes only on success.
TEST(KvgLawBoolVector, VectorValuesAndDerivatives) {
    Bindings none{};
    double out[3] = {9, 9, 9};
    // Flipping the sign of 0.0 gives -0.0, while a subtraction 0 - 0 would give +0.0. The signbit
    // check is needed because 0.0 == -0.0 holds.
    ASSERT_EQ(kKvOk, VOpp(VecC(0, 0, 0))->EvaluateInto(none.list, out));
    for (double c : out) {
        EXPECT_EQ(0.0, c);
        EXPECT_TRUE(std::signbit(c));
    }

    H t = Var("t", 0.7);
    Bindings bound{t};
    H derivative;
    ASSERT_EQ(kKvOk, VecC(4, 5, 6)->Derive(t, derivative));
    ASSERT_EQ(kKvOk, derivative->EvaluateInto(none.list, out));
    EXPECT_EQ(0.0, out[0] + out[1] + out[2]);

    // With a = (t, t*t, 1) and b = (1, t, sin t), each component of a' x b + a x b' can be worked
    // out by hand.
    H a = Vec(t, Mul(t, t), C(1)), b = Vec(C(1), t, Sin(t));
    ASSERT_EQ(kKvOk, Cross(a, b)->Derive(t, derivative));
    // The product rule leaves a sum node at the top, unsimplified.
    EXPECT_EQ(KvgLawVector3dAdd::kClassId, derivative->GetClassId());
    ASSERT_EQ(kKvOk, derivative->EvaluateInto(bound.list, out));
    double tv = 0.7;
    // The expected value comes from plain vector arithmetic at t = 0.7. For z, a' x b gives 0.7 -
    // 1.4 = -0.7 and a x b' gives 0.7, so the sum is about 0; a lost term or swapped factors would
    // show.
    KvgVector3d av{tv, tv * tv, 1}, ad{1, 2 * tv, 0}, bv{1, tv, std::sin(tv)}, bd{0, 1, std::cos(tv)};
    KvgVector3d want = ad.Cross(bv) + av.Cross(bd);
    EXPECT_NEAR(want.x, out[0], 1e-15);
    EXPECT_NEAR(want.y, out[1], 1e-15);
    EXPECT_NEAR(want.z, out[2], 1e-15);

    // t has no binding here, so evaluation is refused and none of the three doubles may change.
    double kept[3] = {9, 9, 9};
    EXPECT_EQ(kKvgLawRefused, Cross(a, b)->EvaluateInto(none.list, kept));
    for (double c : kept)
        EXPECT_EQ(9.0, c);
}

} // namespace
