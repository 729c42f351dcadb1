/*
 * Exercises what law trees promise at their interface: evaluation against a list of bound
 * variables, derivation, variable collection, written text, debug prints, operand exchange, class
 * ids and results stored over their own law. Small trees are built with the shared helpers, one
 * operation is run, and its status is compared along with the value, text or list it produced.
 * Expectations mostly sit in tables whose rows carry the tree and the outcome, so a new case is
 * usually one new row. Tests share no laws with each other. Within a test the same variable
 * objects must be reused, because a second variable with the same name counts as a different one.
 */
#include "LawTestSupport.h"

#include "tests/support/DecimalCommaLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace lawtest;

namespace {

// Joins the variable names in list order, so one string comparison checks both content and order.
// The cast is unchecked: the list may hold only double variables, and each needs a name.
std::string Names(const KvgLawList& list) {
    std::string names;
    for (KvgLawListNode* node = list.GetHead(); node; node = node->GetNext())
        names += static_cast<KvgLawDoubleVariable*>(node->GetObject().Get())->GetName();
    return names;
}

// Binding is by identity: a variable evaluates only when that very object is in the list, and derives to 1 only
// with respect to itself; a failure leaves the caller's buffer as it was.
TEST(KvgLawProtocols, VariablesAreBoundAndDerivedByIdentity) {
    // x and otherX have the same name but different values. If lookup went by name, the row that
    // binds the other x would succeed with 4 instead of being refused.
    H x = Var("x", 2.5), otherX = Var("x", 4.0), y = Var("y");
    Bindings empty{}, withOther{otherX}, withX{x};
    struct Case {
        const char* what;
        H law;
        // This is a reference, not a copy, so the binding lists declared above must outlive the
        // table.
        const KvgLawList& bindings;
        KvStatus status;
        double value;
    } cases[] = {
        {"x, no bindings", x, empty.list, kKvgLawRefused, -9},
        {"x, another x bound", x, withOther.list, kKvgLawRefused, -9},
        {"x bound", x, withX.list, 0, 2.5},
        {"constant, no bindings", C(3), empty.list, 0, 3},
        {"x+1, x unbound", Add(x, C(1)), empty.list, kKvgLawRefused, -9},
        {"ln(0)", Ln(C(0)), empty.list, 0, -HUGE_VAL},
        {"1/0", Div(C(1), C(0)), empty.list, 0, HUGE_VAL},
    };
    for (const Case& c : cases) {
        // Reset for each row to -9, a value that no successful row yields. A refused row that
        // expects -9 therefore shows that nothing was stored, not even a partial result from x+1
        // after its x was refused.
        double value = -9;
        EXPECT_EQ(c.status, c.law->EvaluateInto(c.bindings, &value)) << c.what;
        // Exact comparison also works for the infinities of ln(0) and 1/0, which are ordinary
        // results with status 0, not failures.
        EXPECT_EQ(c.value, value) << c.what;
    }
    // Derivation needs no bindings. With respect to x, the variable x gives 1, while otherX gives
    // 0 despite the equal name.
    struct Derivative {
        H law;
        H variable;
        double value;
    } derivatives[] = {{x, x, 1.0}, {x, otherX, 0.0}, {x, y, 0.0}, {C(5), x, 0.0}};
    for (const Derivative& d : derivatives) {
        H result;
        ASSERT_EQ(kKvOk, d.law->Derive(d.variable, result));
        // This must stop the test on a mismatch, because the next line casts to a constant law
        // without checking.
        ASSERT_EQ(KvgLawDoubleConstant::kClassId, result->GetClassId());
        EXPECT_EQ(d.value, static_cast<KvgLawDoubleConstant&>(*result).GetValue());
    }
    // ln(-1) also succeeds but yields NaN. It can't be a table row, since NaN compares unequal
    // even to itself and the equality check would fail.
    double nan = 0.0;
    ASSERT_EQ(kKvOk, Ln(C(-1))->EvaluateInto(empty.list, &nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST(KvgLawProtocols, CollectVariablesListsEachObjectOnceInWalkOrder) {
    // x2 repeats the name of x on purpose. Names alone can't tell the two apart in a result, so
    // the pointer checks below do.
    H x = Var("x"), y = Var("y"), x2 = Var("x");
    KvgLawList once, twice, none;
    ASSERT_EQ(kKvOk, Add(Mul(x, y), x)->CollectVariables(once));
    // The walk meets x, y and then x again; the second meeting adds nothing, leaving "xy". With x2
    // in the last place the list grows to three entries.
    EXPECT_EQ("xy", Names(once));
    EXPECT_EQ(x.Get(), once.GetAt(0));
    ASSERT_EQ(kKvOk, Add(Mul(x, y), x2)->CollectVariables(twice));
    EXPECT_EQ("xyx", Names(twice));
    EXPECT_EQ(x2.Get(), twice.GetAt(2));
    // The walk runs through conditions, vectors and functions alike. It meets y, then x, and the y
    // inside the sine is already listed, so the order is "yx".
    ASSERT_EQ(kKvOk, Lt(Dot(Vec(y, C(1), x), VecC(1, 2, 3)), Sin(y))->CollectVariables(none));
    EXPECT_EQ("yx", Names(none));
}

// Texts have no blanks; numbers are "%.15g"; a failure ends the writing with what was written left in place.
TEST(KvgLawProtocols, WrittenTextsOfEveryFamily) {
    H x = Var("x"), y = Var("y"), nameless(new KvgLawDoubleVariable());
    // A nameless variable fails with a null pointer status, and what follows depends on its
    // parent. The infix operators stop there, leaving "(x+" or "(", and pass the failure up. VEC
    // leaves that place empty, writes on to its closing bracket and reports success.
    struct Case {
        H law;
        const char* text;
        KvStatus status;
    } cases[] = {
        {C(0.1), "0.1", 0},
        {C(2.0), "2", 0},
        {C(1.0 / 3.0), "0.333333333333333", 0},
        {C(-1e20), "-1e+20", 0},
        {nameless, "", kKvNullPointer},
        {Le(x, C(2)), "(x<=2)", 0},
        {Pow(x, y), "POW(x,y)", 0},
        {VAdd(Vec(x, y, C(1)), VecC(0.5, 0, -2)), "ADD(VEC(x,y,1),VEC(0.5,0,-2))", 0},
        {True(), "TRUE", 0},
        {False(), "FALSE", 0},
        {Sub(Add(x, y), Div(Mul(x, y), Opp(x))), "((x+y)-((x*y)/-(x)))", 0},
        {Tan(Ln(Cos(Sin(x)))), "TAN(LN(COS(SIN(x))))", 0},
        {Or(And(Eq(x, y), Ne(x, C(1))), Ge(x, Gt(x, y))), "(((x==y)&&(x!=1))||(x>=(x>y)))", 0},
        {Lt(x, y), "(x<y)", 0},
        {Dot(Cross(VecC(1, 2, 3), VecC(4, 5, 6)), VSub(VecC(1, 0, 0), VecC(0, 1, 0))),
         "DOT(CROSS(VEC(1,2,3),VEC(4,5,6)),SUBST(VEC(1,0,0),VEC(0,1,0)))", 0},
        {VMul(VecC(1, 2, 3), x), "MULT(VEC(1,2,3),x)", 0},
        {VOpp(VecC(1, 2, 3)), "SUBST(VEC(0,0,0),VEC(1,2,3))", 0},
        {Add(x, nameless), "(x+", kKvNullPointer},
        {Lt(nameless, x), "(", kKvNullPointer},
        {Cross(VecC(1, 2, 3), Vec(nameless, x, x)), "CROSS(VEC(1,2,3),VEC(,x,x))", 0},
        {Vec(x, nameless, C(2)), "VEC(x,,2)", 0},
    };
    for (const Case& c : cases) {
        auto [text, status] = Text(c.law);
        EXPECT_EQ(c.text, text) << c.text;
        EXPECT_EQ(c.status, status) << c.text;
    }
    // A name is 8-bit UTF-8 text; the helper's text is wide.
    KvgLawStringHelper helper;
    // The five bytes become three wide characters: each pair C3 A9 decodes to U+00E9, with a plain
    // t between them. Widening byte by byte would give five.
    ASSERT_EQ(kKvOk, Var("\xC3\xA9t\xC3\xA9")->WriteText(helper));
    EXPECT_EQ(0, helper.GetText().Compare(u"\u00e9t\u00e9"));
}

// Flat prints: one line; tree prints: binary operators put the second operand under the first.
TEST(KvgLawProtocols, DebugPrintsTheseExactTexts) {
    H x = Var("x"), y = Var("y"), z = Var("z");
    // The answer covers the last piece printed, not the whole line: "<TRUE>" gives 6, and x^-3
    // gives 3 because "^-3" counts as one piece. The end column belongs to the last line of a tree
    // print: in x+y*z, z is indented by 4 and ends at 5.
    struct Case {
        const char* what;
        H law;
        bool tree;
        const char* printed;
        int answer;       // the character count of the last text
        std::uint32_t to; // the column after a tree print from column 0
    } cases[] = {
        {"1/3", C(1.0 / 3.0), false, "0.333333", 8, 0},
        {"x+y*z flat", Add(x, Mul(y, z)), false, "(x+(y*z))", 1, 0},
        {"x+y*z tree", Add(x, Mul(y, z)), true, "+ x\n  * y\n    z", 1, 5},
        {"(x-y)/z tree", Div(Sub(x, y), z), true, "/ - x\n    y\n  z", 1, 3},
        {"x^2 flat", Pow(x, C(2)), false, "x^2", 2, 0},
        {"x^-3 flat", Pow(x, C(-3)), false, "x^-3", 3, 0},
        {"x^2.5 flat", Pow(x, C(2.5)), false, "Pow(x,2.5)", 1, 0},
        {"x^y flat", Pow(x, y), false, "Pow(x,y)", 1, 0},
        {"x^2 tree", Pow(x, C(2)), true, "Pow x\n    2", 1, 5},
        {"functions flat", Cos(Sin(Tan(Ln(Opp(x))))), false, "cos(sin(tan(log(-(x)))))", 1, 0},
        {"functions tree", Cos(Opp(Add(x, y))), true, "cos-+ x\n      y", 1, 7},
        {"(x<2)&&TRUE flat", And(Lt(x, C(2)), True()), false, "x < 2 && <TRUE>", 6, 0},
        {"(x<2)&&TRUE tree", And(Lt(x, C(2)), True()), true, "x < 2 && <TRUE>", 6, 15},
        {"comparisons", Or(Le(x, y), Ne(Ge(x, y), Eq(x, Gt(y, z)))), false, "x <= y || x >= y != x == y > z", 1, 0},
        {"FALSE", False(), false, "<FALSE>", 7, 0},
        {"vector constant flat", VecC(1, 2.5, -3), false, "Vector3d(1,2.5,-3)", 1, 0},
        {"vector constant tree", VecC(1, 2.5, -3), true, "Vector3d(1,\n         2.5,\n         -3)", 1, 12},
        {"VEC tree", Vec(x, Mul(y, z), C(0)), true, "Vector3d(x,\n         * y\n           z,\n         0)", 1, 11},
        {"ADD flat", VAdd(VecC(1, 2, 3), Vec(x, y, z)), false, "(Vector3d(1,2,3)+Vector3d(x,y,z))", 1, 0},
        {"SUBST tree", VSub(VecC(1, 2, 3), VOpp(VecC(0, 0, 1))), true,
         "- Vector3d(1,\n           2,\n           3)\n  -Vector3d(0,\n            0,\n            1)", 1, 14},
        {"CROSS DOT MULT flat", Dot(Cross(VecC(1, 0, 0), VMul(VecC(0, 1, 0), x)), VOpp(VecC(0, 0, 1))), false,
         "((Vector3d(1,0,0)*(Vector3d(0,1,0)*x)).-(Vector3d(0,0,1)))", 1, 0},
        {"DOT tree", Dot(VecC(1, 0, 0), VecC(0, 1, 0)), true,
         ". Vector3d(1,\n           0,\n           0)\n  Vector3d(0,\n           1,\n           0)", 1, 13},
    };
    for (const Case& c : cases) {
        // Flat prints receive a null pointer instead of this column, which is why their rows
        // expect it to stay 0.
        std::uint32_t column = 0;
        auto [printed, answer] = Printed([&] { return c.law->Print(c.tree ? &column : nullptr); });
        EXPECT_EQ(c.printed, printed) << c.what;
        EXPECT_EQ(c.answer, answer) << c.what;
        EXPECT_EQ(c.to, column) << c.what;
    }
    // A nameless variable prints its address, the same in both modes.
    H nameless(new KvgLawDoubleVariable());
    char address[40];
    std::snprintf(address, sizeof address, "<%016llX>",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(nameless.Get())));
    // Starting at 3 instead of 0 shows that the print advances the column by the length of its
    // text and does not overwrite it.
    std::uint32_t column = 3;
    EXPECT_EQ(address, Printed([&] { return nameless->Print(nullptr); }).first);
    EXPECT_EQ(address, Printed([&] { return nameless->Print(&column); }).first);
    EXPECT_EQ(3u + std::string(address).size(), column);
}

// The process's LC_NUMERIC does not reach law texts or prints.
TEST(KvgLawProtocols, NumbersAreTheSameUnderADecimalCommaLocale) {
    ScopedDecimalCommaLocale german;
    // The test means something only where a decimal comma locale can be set, so it is skipped
    // elsewhere.
    if (!german.Active())
        GTEST_SKIP() << german.Reason();
    char native[32];
    // Proves that the C library really writes a comma now. Without this check the expectations
    // below could pass under a locale that had no effect.
    std::snprintf(native, sizeof native, "%.15g", 1.0 / 3.0);
    ASSERT_STREQ("0,333333333333333", native);
    H x = Var("x");
    EXPECT_EQ("0.333333333333333", Text(C(1.0 / 3.0)).first);
    EXPECT_EQ("ADD(VEC(0.1,2.5,-0.5),MULT(VEC(1,2,3),(x*1.25)))",
              Text(VAdd(VecC(0.1, 2.5, -0.5), VMul(VecC(1, 2, 3), Mul(x, C(1.25))))).first);
    EXPECT_EQ("0.333333", Printed([&] { return C(1.0 / 3.0)->Print(nullptr); }).first);
    EXPECT_EQ("Pow(x,2.5)", Printed([&] { return Pow(x, C(2.5))->Print(nullptr); }).first);
    EXPECT_EQ("Vector3d(0.5,1.5,-2.5)", Printed([&] { return VecC(0.5, 1.5, -2.5)->Print(nullptr); }).first);
}

// Operands: SetOperands takes the head of the list when it has enough laws of the right kinds, and otherwise
// refuses and keeps what it had; a null entry is a broken list; clones share the operands they copy.
TEST(KvgLawProtocols, OperandsAreTakenCheckedAndShared) {
    H x = Var("x"), y = Var("y"), v = VecC(1, 2, 3);
    // Each list is a temporary that dies at the end of the statement using it, so a law has to
    // take over the operands themselves and not refer to the list.
    auto list = [](std::initializer_list<H> laws) {
        auto* l = new KvgLawList();
        for (const H& law : laws)
            l->Append(law);
        return std::unique_ptr<KvgLawList>(l);
    };
    H add(new KvgLawDoubleAdd(x, y));
    // The three refusals cover a list that is too short, a wrong kind in second place and a wrong
    // kind in first place. The text check after them shows that no refusal replaced just one
    // operand.
    EXPECT_EQ(kKvgLawRefused, add->SetOperands(*list({x})));
    EXPECT_EQ(kKvgLawRefused, add->SetOperands(*list({x, v})));
    EXPECT_EQ(kKvgLawRefused, add->SetOperands(*list({True(), x})));
    EXPECT_EQ("(x+y)", Text(add).first);
    // Two operands are needed, so y and x are taken. The vector behind them is ignored, although
    // its kind would be refused in either place.
    EXPECT_EQ(kKvOk, add->SetOperands(*list({y, x, v})));
    EXPECT_EQ("(y+x)", Text(add).first);

    // Two entries are enough for an addition, so the throw comes from the null entry and not from
    // a short list.
    KvgLawList withNull;
    withNull.Append(x);
    withNull.Append(H());
    EXPECT_THROW((void)add->SetOperands(withNull), KvStrongAssertFailed);

    H cross(new KvgLawVector3dCross());
    EXPECT_EQ(kKvgLawRefused, cross->SetOperands(*list({v, x})));
    EXPECT_EQ(kKvOk, cross->SetOperands(*list({v, v})));
    H vec(new KvgLawVector3dCoords());
    EXPECT_EQ(kKvgLawRefused, vec->SetOperands(*list({x, y})));
    EXPECT_EQ(kKvOk, vec->SetOperands(*list({x, y, C(1)})));
    H less(new KvgLawBoolDoubleLT());
    EXPECT_EQ(kKvgLawRefused, less->SetOperands(*list({x, Lt(x, y)})));
    H both(new KvgLawBoolAnd());
    EXPECT_EQ(kKvgLawRefused, both->SetOperands(*list({x, y})));
    EXPECT_EQ(kKvOk, both->SetOperands(*list({less = Lt(x, y), True()})));

    // Laws without operands refuse both directions. The list already holds x, so a count of 1
    // afterwards shows that a refused query neither clears nor extends it.
    KvgLawList untouched;
    untouched.Append(x);
    EXPECT_EQ(kKvgLawRefused, C(1)->SetOperands(*list({x})));
    EXPECT_EQ(kKvgLawRefused, C(1)->GetOperands(untouched));
    EXPECT_EQ(kKvgLawRefused, VecC(1, 2, 3)->GetOperands(untouched));
    EXPECT_EQ(1u, untouched.GetCount());

    // Taken just before cloning, so the difference is the clone's doing alone. The addition now
    // reads (y+x), which is why the clone lists y first.
    std::uint32_t before = x->GetReferenceCount();
    H copy(add->Clone());
    EXPECT_NE(add, copy);
    EXPECT_EQ(before + 1, x->GetReferenceCount()) << "the clone shares x";
    KvgLawList operands;
    ASSERT_EQ(kKvOk, copy->GetOperands(operands));
    EXPECT_EQ(y.Get(), operands.GetAt(0));
    EXPECT_EQ(x.Get(), operands.GetAt(1));
    H xCopy(x->Clone());
    EXPECT_NE(x, xCopy);
    EXPECT_STREQ("x", static_cast<KvgLawDoubleVariable&>(*xCopy).GetName());
    // Compares the two pointers, not the characters, which were just found equal. Each variable
    // must have its own name storage, or one would depend on the other's lifetime.
    EXPECT_NE(static_cast<KvgLawDoubleVariable&>(*x).GetName(), static_cast<KvgLawDoubleVariable&>(*xCopy).GetName());
}

// Class ids, kinds and operand tables of the families.
TEST(KvgLawProtocols, ClassIdsValueKindsAndOperandTables) {
    H x = Var("x"), v = VecC(1, 2, 3);
    struct Case {
        H law;
        std::uint32_t id;
        std::vector<std::uint32_t> ancestors;
        KvgLawValueKind kind;
        std::vector<KvgLawValueKind> operands;
    } cases[] = {
        {Cos(x), 19017, {19016, 19013, 19000}, kKvgLawDoubleValue, {kKvgLawDoubleValue}},
        {Pow(x, x), 19027, {19022, 19013, 19000}, kKvgLawDoubleValue, {kKvgLawDoubleValue, kKvgLawDoubleValue}},
        {C(1), 19014, {19013, 19000}, kKvgLawDoubleValue, {kKvgLawNoOperand}},
        {x, 19015, {19013, 19000}, kKvgLawDoubleValue, {kKvgLawNoOperand}},
        {True(), 19002, {19001, 19000}, kKvgLawBoolValue, {kKvgLawNoOperand}},
        {Ge(x, x), 19012, {19006, 19001, 19000}, kKvgLawBoolValue, {kKvgLawDoubleValue, kKvgLawDoubleValue}},
        {Or(True(), True()), 19005, {19003, 19001, 19000}, kKvgLawBoolValue, {kKvgLawBoolValue, kKvgLawBoolValue}},
        {v, 19030, {19029, 19000}, kKvgLawVectorValue, {kKvgLawNoOperand}},
        {Vec(x, x, x),
         19031,
         {19029, 19000},
         kKvgLawVectorValue,
         {kKvgLawDoubleValue, kKvgLawDoubleValue, kKvgLawDoubleValue}},
        {Cross(v, v), 19037, {19034, 19029, 19000}, kKvgLawVectorValue, {kKvgLawVectorValue, kKvgLawVectorValue}},
        {Dot(v, v), 19038, {19013, 19000}, kKvgLawDoubleValue, {kKvgLawVectorValue, kKvgLawVectorValue}},
        {VOpp(v), 19040, {19039, 19029, 19000}, kKvgLawVectorValue, {kKvgLawVectorValue}},
        {VMul(v, x), 19042, {19029, 19000}, kKvgLawVectorValue, {kKvgLawVectorValue, kKvgLawDoubleValue}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.id, c.law->GetClassId());
        EXPECT_TRUE(c.law->IsKindOf(c.id)) << c.id;
        for (std::uint32_t a : c.ancestors)
            EXPECT_TRUE(c.law->IsKindOf(a)) << c.id << " is a " << a;
        // The first three ids are the ancestors shared by the condition, double and vector rows,
        // so each law must match one and deny the other two. The last two ids occur in no row and
        // must be denied throughout.
        for (std::uint32_t other : {19001u, 19013u, 19029u, 19045u, 0u}) {
            bool ancestor =
                other == c.id || std::find(c.ancestors.begin(), c.ancestors.end(), other) != c.ancestors.end();
            EXPECT_EQ(ancestor, c.law->IsKindOf(other)) << c.id << " and " << other;
        }
        EXPECT_EQ(c.kind, c.law->GetValueKind()) << c.id;
        EXPECT_EQ(0u, c.law->GetPRCType());
        EXPECT_EQ(0u, c.law->ReservedQuery());
        // A row without operands still lists one entry, the no-operand marker, and expects a count
        // of 0.
        std::uint32_t count = c.operands[0] == kKvgLawNoOperand ? 0 : static_cast<std::uint32_t>(c.operands.size());
        ASSERT_EQ(count, c.law->GetOperandCount()) << c.id;
        // Runs over the row's list and not the operand count, so a law without operands must still
        // offer a readable kind table that starts with the marker.
        for (std::size_t i = 0; i < c.operands.size(); ++i)
            EXPECT_EQ(c.operands[i], c.law->GetOperandKinds()[i]) << c.id;
    }
}

// The result handle may be the one that holds the law itself: the law dies only after its result is stored.
TEST(KvgLawProtocols, AResultMayReplaceTheLawItHeld) {
    H x = Var("x", 0.5);
    Bindings bound{x};
    std::vector<H> laws = {Mul(x, x),
                           Cos(Opp(x)),
                           Sin(Opp(x)),
                           Div(Mul(C(2), x), x),
                           Pow(x, C(1)),
                           Sub(C(0), x),
                           Lt(x, Var("y")),
                           VOpp(VecC(1, 2, 3)),
                           Dot(VecC(1, 2, 3), Vec(x, x, x)),
                           VMul(Vec(x, C(1), C(2)), x)};
    for (H& law : laws) {
        // Once the vector's handle is released, own alone keeps the root law alive. Storing a
        // result into own then drops the last reference while the law's method is still running.
        H own = law;
        law.Release();
        ASSERT_EQ(kKvOk, own->Simplify(own));
        // Holds whether simplification stored a new law or found nothing to change and left own as
        // it was.
        ASSERT_TRUE(own);
        // Conditions and vector laws stop here. That also keeps the unbound y of the comparison
        // row away from the evaluation, which has only x to work with.
        if (own->GetValueKind() == kKvgLawDoubleValue) {
            ASSERT_EQ(kKvOk, own->Derive(x, own));
            double value = 0.0;
            EXPECT_EQ(kKvOk, own->EvaluateInto(bound.list, &value));
        }
    }
}

} // namespace
