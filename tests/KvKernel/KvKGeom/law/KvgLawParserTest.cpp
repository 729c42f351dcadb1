/*
 * Runs law texts through the parser and checks the status, printed message, variable names, tree
 * shape and value. Accepted laws that have a value are also written out, parsed again and
 * evaluated, both as parsed and simplified. Further tests cover shared nodes, cut names, size and
 * depth limits, and number reading under another locale. A text is parsed with a current helper in
 * place, whose table resolves the curve numbers.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/law/KvgLawTransformVariable.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dCurve.h"
#include "support/BSplineTestSupport.h"
#include "support/DecimalCommaLocale.h"
#include "tests/KvKernel/KvKGeom/law/LawParseSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lawtest;

namespace {

// A straight B-spline segment from the origin to the end over [0, 1].
KvHandleT<KvgBSplineCurve> Segment(const KvgVector3d& end) {
    // With degree 1 and both knots doubled there are 4 knots, which matches 2 poles + degree + 1,
    // and the curve runs from pole to pole. It is linear in t: towards (1,0,0) it is at (0.5,0,0)
    // for t = 0.5. The null weights make it non-rational.
    BSplineCurveDefinition d;
    d.poles = {KvgVector3d{0.0, 0.0, 0.0}, end};
    d.knots = {0.0, 1.0};
    d.mults = {2, 2};
    d.degree = 1;
    KvgBSplineCurve* out = nullptr;
    EXPECT_EQ(CreateBSplineCurve(ToKernelArray(d.poles), nullptr, ToKernelArray(d.knots), ToKernelArray(d.mults),
                                 d.degree, 3, nullptr, &out),
              kKvOk);
    return KvHandleT<KvgBSplineCurve>(out);
}

// A helper whose curve table holds (0,0,0)-(1,0,0) and (0,0,0)-(0,2,0).
struct TwoCurveHelper {
    // The segments get numbers 1 and 2 in this order, and the table rows depend on it. The
    // temporary handles are gone after each call, so the table's own references keep the curves
    // alive.
    KvgLawStringHelper helper;
    TwoCurveHelper() {
        AddCurve(helper, Segment({1.0, 0.0, 0.0}).Get());
        AddCurve(helper, Segment({0.0, 2.0, 0.0}).Get());
    }
};

// Returns a bool instead of asserting, so that the caller can add the law text to the message.
// Differing sizes count as not near; the tolerance is relative above 1 and absolute below.
bool Near(const std::vector<double>& a, const std::vector<double>& b, double relative) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > relative * std::max(1.0, std::fabs(b[i])))
            return false;
    return true;
}

// The later fields matter only for rows that parse. An empty value skips evaluation and the round
// trip, and a null shape skips the tree check.
struct Row {
    const char* text;
    KvStatus status;
    const char* printed;
    const char* variables;            // the variable list by name, when parsed
    std::map<std::string, double> at; // the bindings by name
    std::vector<double> value;        // the value there (empty: not evaluated)
    const char* shape = nullptr;      // the tree's shape, when checked
    bool helper = true;               // false: parsed without a current helper
};

const std::string kLongName(150, 'n');

// The rows fix the grammar, including its oddities. Operators of equal rank group to the left:
// 10-3-2 gives 5. Function names without parentheses are variables, so SIN alone is one. Where two
// operands stand side by side, as in 2x or a,b, the last one is kept. The doubled comma in
// POW(a,,b) is passed over, and the curve index 1.9 is cut to 1. Without a helper a lone name or
// number still parses, but x+1 fails.
const Row kRows[] = {
    {"2*t+1", 0, "", "t", {{"t", 3}}, {7}, "Add(Mul(2,?t),1)"},
    {"x-y-z", 0, "", "x,y,z", {{"x", 10}, {"y", 3}, {"z", 2}}, {5}, "Sub(Sub(?x,?y),?z)"},
    {"a-b*c", 0, "", "a,b,c", {{"a", 10}, {"b", 3}, {"c", 2}}, {4}, "Sub(?a,Mul(?b,?c))"},
    {"a<b&&c<d||e==f",
     0,
     "",
     "a,b,c,d,e,f",
     {{"a", 2}, {"b", 1}, {"e", 5}, {"f", 5}},
     {1},
     "Or(And(Lt(?a,?b),Lt(?c,?d)),Eq(?e,?f))"},
    {"-x*y", 0, "", "x,y", {{"x", 2}, {"y", 3}}, {-6}, "Mul(Opp(?x),?y)"},
    {"a*-b", 0, "", "a,b", {{"a", 2}, {"b", 3}}, {-6}, "Mul(?a,Opp(?b))"},
    {"x*-(y)", 0, "", "x,y", {{"x", 2}, {"y", 3}}, {-6}, "Mul(?x,Opp(?y))"},
    {"t*t+t", 0, "", "t", {{"t", 3}}, {12}, "Add(Mul(?t,?t),?t)"},
    {"2*x+2*y", 0, "", "x,y", {{"x", 1}, {"y", 2}}, {6}, "Add(Mul(2,?x),Mul(2,?y))"},
    {"t+t", 0, "", "t", {{"t", 4}}, {8}, "Add(?t,?t)"},
    {"1.5e-3", 0, "", "", {}, {0.0015}, "0.0015"},
    {"SIN", 0, "", "SIN", {{"SIN", 2}}, {2}, "?SIN"},
    {"TRUE", 0, "", "", {}, {1}, "TRUE"},
    {"a + b", kKvgLawRefused, "Operateur inconnu\n", "", {}, {}},
    {"2x", 0, "", "x", {{"x", 5}}, {5}, "?x"},
    {"a,b", 0, "", "b", {{"b", 5}}, {5}, "?b"},
    {"SIN(x,y)", kKvgLawRefused, "", "", {}, {}},
    {"SIN()", kKvgLawRefused, "", "", {}, {}},
    {"FOO(x)", kKvgLawRefused, "ERROR Unknown Function : FOO\n", "", {}, {}},
    {"TRUE(x)", kKvgLawRefused, "ERROR Unknown Function : TRUE\n", "", {}, {}},
    {"POW(a,,b)", 0, "", "a,b", {{"a", 2}, {"b", 3}}, {8}, "Pow(?a,?b)"},
    {"", kKvgLawRefused, "Syntaxe Error", "", {}, {}},
    {"()", kKvgLawRefused, "Syntaxe Error", "", {}, {}},
    {"(a,b)*c", kKvgLawRefused, "Syntaxe Error", "", {}, {}},
    {"SIN(VEC(1,2,3))", kKvgLawRefused, "SIN function : bad type for argument 1\n", "", {}, {}},
    {"x&&y", kKvgLawRefused, "&& function : bad type for argument 1\n", "", {}, {}},
    {"VEC(1,2,3)*2", 0, "", "", {}, {2, 4, 6}, "VMul(Vec(1,2,3),2)"},
    {"2*VEC(1,2,3)", 0, "", "", {}, {2, 4, 6}, "VMul(Vec(1,2,3),2)"},
    {"VEC(1,2,3)*VEC(1,0,0)", kKvgLawRefused, "* function : Can not create law\n", "", {}, {}},
    {"VEC(1,2,3)/2", kKvgLawRefused, "/ function : Error in law creation\n", "", {}, {}},
    {"-VEC(1,2,3)", kKvgLawRefused, "- function : Error in law creation\n", "", {}, {}},
    {"x+1", kKvNullPointer, "+ function : Error in law creation\n", "", {}, {}, nullptr, false},
    {"x", 0, "", "x", {{"x", 3}}, {3}, "?x", false},
    {"2", 0, "", "", {}, {2}, "2", false},
    {"CURVE(1,t)", 0, "", "t", {{"t", 0.5}}, {0.5, 0, 0}},
    {"CURVE(1.9,t)", 0, "", "t", {{"t", 0.5}}, {0.5, 0, 0}},
    {"CURVE(0,t)", kKvNullPointer, "CURVE function : Error in law creation\n", "", {}, {}},
    {"CURVE(3,t)", kKvNullPointer, "CURVE function : Error in law creation\n", "", {}, {}},
    {"CURVE(1,2*t)", kKvgLawRefused, "CURVE function : Error in law creation\n", "", {}, {}},
    {"CURVE(-1,t)", kKvgLawRefused, "CURVE function : Error in law creation\n", "", {}, {}},
    {"DCURVE(2,1,t)", 0, "", "t", {{"t", 0.25}}, {0, 2, 0}},
    {"IF(x<1,VEC(1,0,0))", 0, "", "x", {{"x", 0}}, {1, 0, 0}},
    {"IF(x,VEC(1,0,0))", kKvgLawRefused, "IF function : Error in law creation\n", "", {}, {}},
    {"TRANSFORM(1,0,0,0,1,0,0,0,1,0,0,0,1,FALSE,FALSE,TRUE)", 0, "", "", {}, {}},
    {"TRANSFORM(1,0,0,0,1,0,0,0,1,0,0,0,1,FALSE,FALSE,1<2)",
     kKvgLawRefused,
     "TRANSFORM function : Error in law creation\n",
     "",
     {},
     {}},
    {"(a+b)*c", 0, "", "a,b,c", {{"a", 1}, {"b", 2}, {"c", 3}}, {9}, "Mul(Add(?a,?b),?c)"},
    {"SIN(COS(x))", 0, "", "x", {{"x", 0}}, {std::sin(1.0)}, "Sin(Cos(?x))"},
    // Operators without their operands.
    {"+x", kKvgLawRefused, "Syntaxe Error", "", {}, {}},
    {"x+", kKvgLawRefused, "Syntaxe Error", "", {}, {}},
    {"x+*y", kKvgLawRefused, "Syntaxe Error", "", {}, {}},
    {"--x", kKvgLawRefused, "Syntaxe Error", "", {}, {}},
    {"x*-", kKvgLawRefused, "Syntaxe Error", "", {}, {}},
    {"_a+1", 0, "", "_a", {{"_a", 1}}, {2}},
};

// Writes the law into a fresh helper, parses that text under it and compares the values.
void ExpectRoundTrip(const H& law, const Row& row) {
    // The writer numbers curves afresh, so the text fits only its own table. A law on curve 2
    // alone is written with number 1, and reading that under the original helper would pick the
    // wrong curve.
    KvgLawStringHelper writer;
    ASSERT_EQ(law->WriteText(writer), kKvOk) << row.text;
    const std::string text = HelperText(writer);
    Parsed again;
    ParseText(text, &writer, again);
    ASSERT_EQ(again.status, kKvOk) << row.text << " written as " << text << ": " << again.printed;
    std::vector<double> value;
    // The second parse creates new variable nodes; the row's bindings go by name and therefore
    // still fit.
    ASSERT_EQ(ValueOf(again.law, again.variables, row.at, value), kKvOk) << text;
    EXPECT_TRUE(Near(value, row.value, 1e-12)) << row.text << " written as " << text;
}

} // namespace

TEST(KvgLawParser, TableOfTexts) {
    TwoCurveHelper curves;
    for (const Row& row : kRows) {
        Parsed parsed;
        // A null pointer stands for parsing with no current helper.
        ParseText(row.text, row.helper ? &curves.helper : nullptr, parsed);
        EXPECT_EQ(parsed.status, row.status) << row.text;
        EXPECT_EQ(parsed.printed, row.printed) << row.text;
        // Tested on both statuses: after an unexpected failure there is no law to look into, and
        // the row has already been reported.
        if (row.status != kKvOk || parsed.status != kKvOk)
            continue;
        EXPECT_EQ(parsed.names, row.variables) << row.text;
        if (row.shape) {
            // No labels are set here, so variables print by name with a question mark, as in ?t.
            EXPECT_EQ(Shape().Of(parsed.law), row.shape) << row.text;
        }
        if (row.value.empty())
            continue;
        std::vector<double> value;
        ASSERT_EQ(ValueOf(parsed.law, parsed.variables, row.at, value), kKvOk) << row.text;
        EXPECT_TRUE(Near(value, row.value, 1e-12)) << row.text;
        ExpectRoundTrip(parsed.law, row);
        // Empty after success means there was nothing to simplify, and the second round trip is
        // left out.
        H simplified;
        ASSERT_EQ(parsed.law->Simplify(simplified), kKvOk) << row.text;
        if (simplified)
            ExpectRoundTrip(simplified, row);
    }
}

TEST(KvgLawParser, PooledNamesAndNumbersShareOneLaw) {
    TwoCurveHelper curves;
    Parsed parsed;
    ParseText("2*x+2*y", &curves.helper, parsed);
    ASSERT_EQ(parsed.status, kKvOk);
    // The root is the sum, its operands are the two products, and the first operand of each
    // product is the number 2.
    KvgLawList sums, left, right;
    ASSERT_EQ(parsed.law->GetOperands(sums), kKvOk);
    ASSERT_EQ(AsLaw(sums.GetAt(0))->GetOperands(left), kKvOk);
    ASSERT_EQ(AsLaw(sums.GetAt(1))->GetOperands(right), kKvOk);
    // Compares handles and not values: both occurrences of 2 are the same node.
    EXPECT_EQ(left.GetAt(0), right.GetAt(0));

    // TRUE is one law for every text the parser reads.
    ASSERT_EQ(SetCurrentLawHelper(&curves.helper), kKvOk);
    // Only one helper can be current. A second call is refused, even with the same helper, until
    // ClearCurrentLawHelper is called.
    EXPECT_EQ(SetCurrentLawHelper(&curves.helper), kKvgLawRefused);
    KvgLawParser parser(CreateLawForFunction);
    // The keywords are defined once, before the first Parse, and serve both texts.
    ASSERT_EQ(parser.DefineKeywords(), kKvOk);
    H first, second;
    KvgLawList variables;
    EXPECT_EQ(parser.Parse("TRUE", first, variables), kKvOk);
    EXPECT_EQ(parser.Parse("IF(TRUE,VEC(1,2,3))", second, variables), kKvOk);
    // The current helper is state shared by all parses, so it is cleared before the test ends;
    // otherwise the next attempt to set one would be refused.
    ClearCurrentLawHelper();
    EXPECT_EQ(static_cast<KvgLawVector3dIfElse&>(*second).GetCondition(), first);
}

TEST(KvgLawParser, LongNamesAreCutAfterNinetyNineCharacters) {
    TwoCurveHelper curves;
    Parsed parsed;
    ParseText(kLongName, &curves.helper, parsed);
    ASSERT_EQ(parsed.status, kKvOk);
    // The 150 letters split into a name of 99 and a second one of 51. As with a,b in the table,
    // the last operand is the one that remains: 150 - 99 = 51.
    EXPECT_EQ(parsed.names, std::string(51, 'n'));
}

// Texts from a file may be of any size: every stage is bounded, so they fail without exhausting the stack.
TEST(KvgLawParser, HostileTextsFailCleanly) {
    TwoCurveHelper curves;
    // The four texts strain different stages: deep nesting, a long chain of operators, a single
    // name of 10 MiB, and a sum of 10 MiB. Each must end in the plain syntax error.
    std::string nested = std::string(100000, '(') + "x" + std::string(100000, ')');
    std::string chain = "x";
    for (int i = 0; i < 100000; ++i)
        chain += "+x";
    std::string huge(10 * 1024 * 1024, 'a');
    std::string hugeSum;
    // The loop adds two characters at a time up to 10 MiB and one digit follows, so this
    // reservation avoids copying the text while it grows.
    hugeSum.reserve(10 * 1024 * 1024 + 2);
    while (hugeSum.size() < 10u * 1024 * 1024)
        hugeSum += "1+";
    hugeSum += "1";
    for (const std::string* text : {&nested, &chain, &huge, &hugeSum}) {
        Parsed parsed;
        ParseText(*text, &curves.helper, parsed);
        EXPECT_EQ(parsed.status, kKvgLawRefused);
        EXPECT_EQ(parsed.printed, "Syntaxe Error");
    }
    // Within the limits a deep text parses.
    Parsed deep;
    // Together with the 257 case below this marks the exact limit: 256 nested parentheses are
    // accepted, one more is refused.
    ParseText(std::string(256, '(') + "x" + std::string(256, ')'), &curves.helper, deep);
    EXPECT_EQ(deep.status, kKvOk);
    Parsed deeper;
    ParseText(std::string(257, '(') + "x" + std::string(257, ')'), &curves.helper, deeper);
    EXPECT_EQ(deeper.status, kKvgLawRefused);

    // Curve indices and orders beyond 32 bits.
    for (const char* text : {"CURVE(1e400,t)", "CURVE(4294967297,t)", "DCURVE(1e400,1,t)"}) {
        // 4294967297 is 2^32 + 1 and would turn into the valid index 1 if it were cut to 32 bits.
        // 1e400 exceeds the range of a double. Both have to end like an index that is not in the
        // table, with kKvNullPointer.
        Parsed parsed;
        ParseText(text, &curves.helper, parsed);
        EXPECT_EQ(parsed.status, kKvNullPointer) << text;
    }
    // An order out of range is reported differently from an index: creation refuses it and prints
    // a message.
    for (const char* text : {"DCURVE(1,1e10,t)", "DCURVE(1,1e400,t)"}) {
        Parsed parsed;
        ParseText(text, &curves.helper, parsed);
        EXPECT_EQ(parsed.status, kKvgLawRefused) << text;
        EXPECT_EQ(parsed.printed, "DCURVE function : Error in law creation\n") << text;
    }
}

TEST(KvgLawParser, NumbersIgnoreTheProcessLocale) {
    // While this object lives the decimal sign is a comma, and a locale-aware number reader would
    // stop at the point and take 1.5e-3 for 1.
    ScopedDecimalCommaLocale comma;
    // The machine may not have such a locale; the test is then skipped with the reason and does
    // not fail.
    if (!comma.Active())
        GTEST_SKIP() << comma.Reason();
    TwoCurveHelper curves;
    Parsed parsed;
    ParseText("1.5e-3*x", &curves.helper, parsed);
    ASSERT_EQ(parsed.status, kKvOk);
    std::vector<double> value;
    ASSERT_EQ(ValueOf(parsed.law, parsed.variables, {{"x", 2}}, value), kKvOk);
    // An exact comparison is fine here: doubling only changes the exponent, so 2 * 0.0015 is the
    // very double nearest to 0.003.
    EXPECT_EQ(value, std::vector<double>{0.003});
    // Writing has to ignore the locale as well: the number comes out with a point.
    EXPECT_EQ(Text(parsed.law).first, "(0.0015*x)");
}
