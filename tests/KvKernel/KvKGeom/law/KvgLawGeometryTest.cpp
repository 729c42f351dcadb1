/*
 * Checks vector laws that rest on geometry: curves and their derivatives, transforms, and the
 * conditional IF and IFELSE. Most laws are parsed from text under a string helper whose table
 * supplies the numbered curves, then derived, simplified, evaluated or written back. Curve laws
 * are compared with the B-spline's own evaluation, the others with values worked out by hand.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/law/KvgLawTransformConstant.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dCurve.h"
#include "KvKernel/KvKGeom/law/KvgLawVector3dTransfFunction.h"
#include "support/BSplineTestSupport.h"
#include "tests/KvKernel/KvKGeom/law/LawParseSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace lawtest;

namespace {

// The rational quarter arc of asy_curves_exact.prc, from its fixture table.
KvHandleT<KvgBSplineCurve> QuarterArc() {
    // EXPECT is used since a googletest ASSERT cannot return from a function with a result. With
    // too few curves, at(3) throws instead of reading past the end.
    const std::vector<BSplineCurveDefinition> curves = LoadCorpusCurves("asy_curves_exact.curves");
    EXPECT_EQ(curves.size(), 4u);
    const BSplineCurveDefinition& d = curves.at(3);
    // The weights need a named array because their address is passed, and passing them is what
    // makes the curve rational.
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    KvgBSplineCurve* out = nullptr;
    EXPECT_EQ(CreateBSplineCurve(ToKernelArray(d.poles), &weights, ToKernelArray(d.knots), ToKernelArray(d.mults),
                                 d.degree, 3, nullptr, &out),
              kKvOk);
    // If creation failed, out is still null and the handle is empty; the caller asserts on it
    // before use.
    return KvHandleT<KvgBSplineCurve>(out);
}

std::vector<double> Vector(const KvgVector3d& v) {
    return {v.x, v.y, v.z};
}

// The tolerance is absolute for expected values up to 1 and relative above. With 1e-12, an
// expected 103.72 allows about 1.04e-10, while an expected 0 allows 1e-12.
void ExpectNearVector(const std::vector<double>& a, const std::vector<double>& b, double tolerance,
                      const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], tolerance * std::max(1.0, std::fabs(b[i]))) << what << " [" << i << "]";
}

// The value of a parsed law at t.
std::vector<double> At(Parsed& parsed, double t, KvStatus expected = kKvOk) {
    // A refused evaluation is reported here; the size check in ExpectNearVector then stops a
    // comparison with a value that was never filled.
    std::vector<double> value;
    EXPECT_EQ(ValueOf(parsed.law, parsed.variables, {{"t", t}}, value), expected);
    return value;
}

} // namespace

TEST(KvgLawVector3dCurve, QuarterArcThroughTheLawText) {
    KvHandleT<KvgBSplineCurve> arc = QuarterArc();
    ASSERT_TRUE(arc);
    // The arc is the first entry of the table, and entries count from one, so the texts name it as
    // curve 1.
    KvgLawStringHelper helper;
    AddCurve(helper, arc.Get());

    Parsed point, tangent;
    ParseText("CURVE(1,t)", &helper, point);
    ParseText("DCURVE(1,1,t)", &helper, tangent);
    ASSERT_EQ(point.status, kKvOk);
    ASSERT_EQ(tangent.status, kKvOk);
    ExpectNearVector(At(point, 0.5), {103.72201793922228, 44.40079594031913, 20.31603003174034}, 1e-12, "point");
    ExpectNearVector(At(tangent, 0.0), {0.0, 72.62064961358271, 0.0}, 1e-12, "tangent");

    KvgVector3d expected[4];
    // Order 3 fills four entries, the point and three derivatives. Order 0 is compared too, so
    // DCURVE(1,0,t) has to equal the point.
    ASSERT_EQ(arc->EvaluateDerivatives(0.3, 3, 1e-12, true, expected, true, 0), kKvOk);
    for (int k = 0; k <= 3; ++k) {
        Parsed derivative;
        ParseText("DCURVE(1," + std::to_string(k) + ",t)", &helper, derivative);
        ASSERT_EQ(derivative.status, kKvOk);
        ExpectNearVector(At(derivative, 0.3), Vector(expected[k]), 1e-12, "order " + std::to_string(k));
    }

    // d/dt raises the order; by another variable the law is constant; order 4 is refused when evaluated.
    const H t(AsLaw(point.variables.GetAt(0)));
    H d1, other;
    ASSERT_EQ(point.law->Derive(t, d1), kKvOk);
    ASSERT_EQ(point.law->Derive(Var("s"), other), kKvOk);
    EXPECT_EQ(Text(d1).first, "DCURVE(1,1,t)");
    std::vector<double> value;
    // No binding for t is passed: the derivative by a foreign variable has become a constant and
    // needs none.
    ASSERT_EQ(ValueOf(other, point.variables, {}, value), kKvOk);
    EXPECT_EQ(value, (std::vector<double>{0, 0, 0}));
    Parsed third;
    ParseText("DCURVE(1,3,t)", &helper, third);
    H d4;
    ASSERT_EQ(third.law->Derive(H(AsLaw(third.variables.GetAt(0))), d4), kKvOk);
    EXPECT_EQ(ValueOf(d4, third.variables, {{"t", 0.5}}, value), kKvgLawRefused);

    // Written twice, the arc enters the written table once; the debug print names the orders in UTF-8.
    KvgLawStringHelper writer;
    Parsed second;
    ParseText("DCURVE(1,2,t)", &helper, second);
    ASSERT_EQ(point.law->WriteText(writer), kKvOk);
    writer.AppendText(" ");
    ASSERT_EQ(second.law->WriteText(writer), kKvOk);
    EXPECT_EQ(HelperText(writer), "CURVE(1,t) DCURVE(1,2,t)");
    // Both laws refer to the same curve object, so the second one reuses number 1 in the written
    // text.
    EXPECT_EQ(writer.GetCurves().GetCount(), 1u);
    KvgArrayOfPointer collected;
    // The same array goes through both calls, so the count of 1 shows that collecting skips a
    // curve already present.
    point.law->CollectCurves(collected);
    second.law->CollectCurves(collected);
    EXPECT_EQ(collected.GetCount(), 1u);
    const std::string printed = Printed([&] { return point.law->Print(nullptr); }).first;
    // The literal is split after \xA9 because a hex escape takes in every hex digit that follows,
    // and the next letter, e, is one.
    EXPECT_EQ(printed, "3dCurve(t,d\xC3\xA9riv\xC3\xA9"
                       "e d'ordre 0,type " +
                           std::to_string(arc->GetClassId()) + " (Unkwnown))");
    // The comparison above takes the class number from the curve itself; this one fixes the
    // number. The tail "type 14033 (Unkwnown))" is 22 characters long.
    EXPECT_EQ(printed.substr(printed.size() - 22), "type 14033 (Unkwnown))");
}

namespace {
// A row's value is compared only when its status is kKvOk, so failing rows leave it empty.
struct TransformRow {
    double t;
    KvStatus status;
    std::vector<double> value;
    bool derive = false; // the value is that of d/dt
};

// Nine matrix numbers, the shift 10,20,30, the scale 2 and three flags. TRANS scales before it
// shifts: (1,1,1) becomes 2*1+10, 2*1+20, 2*1+30 = (12,22,32). ROTATE applies neither and leaves
// (1,1,1).
const char* const kT = "TRANSFORM(1,0,0, 0,1,0, 0,0,1, 10,20,30, 2, FALSE,FALSE,FALSE)";
} // namespace

TEST(KvgLawVector3dTransfFunction, TransformAndConditionalLaws) {
    // The language has no blanks: the rows write the transform without them.
    auto squeeze = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    const std::string t = squeeze(kT);
    // In the quarter-turn row the first matrix triple (0,1,0) is the image of the x axis, so d/dt
    // of (t,0,0) is (0,1,0) scaled by 2, and the shift drops out. At t = 0 the condition t>0 is
    // false and IFELSE takes its second branch; an IF without one reports kKvNullPointer instead
    // of a value.
    const std::vector<std::pair<std::string, TransformRow>> table = {
        {"TRANS(" + t + ",VEC(1,1,1))", {0, kKvOk, {12, 22, 32}}},
        {"ROTATE(" + t + ",VEC(1,1,1))", {0, kKvOk, {1, 1, 1}}},
        {"ROTATE(TRANSFORM(1,0,0,0,1,0,0,0,1,0,0,0,1,FALSE,TRUE,FALSE),VEC(1,2,3))", {0, kKvOk, {1, 2, -3}}},
        {"ROTATE(TRANSFORM(1,0,0,0,1,0,0,0,1,0,0,0,1,TRUE,FALSE,TRUE),VEC(1,2,3))", {0, kKvOk, {1, 2, 3}}},
        {"TRANS(TRANSFORM(0,1,0,-1,0,0,0,0,1,10,20,30,2,FALSE,FALSE,FALSE),VEC(t,0,0))", {1, kKvOk, {0, 2, 0}, true}},
        {"IFELSE(t>0,VEC(1,0,0),VEC(-1,0,0))", {2, kKvOk, {1, 0, 0}}},
        {"IFELSE(t>0,VEC(1,0,0),VEC(-1,0,0))", {-2, kKvOk, {-1, 0, 0}}},
        {"IFELSE(t>0,VEC(1,0,0),VEC(-1,0,0))", {0, kKvOk, {-1, 0, 0}}},
        {"IF(t>0,VEC(1,0,0))", {2, kKvOk, {1, 0, 0}}},
        {"IF(t>0,VEC(1,0,0))", {-2, kKvNullPointer, {}}},
        {"IFELSE(t>0,VEC(t*t,0,0),VEC(-t,0,0))", {3, kKvOk, {6, 0, 0}, true}},
        {"IFELSE(t>0,VEC(t*t,0,0),VEC(-t,0,0))", {-3, kKvOk, {-1, 0, 0}, true}},
    };
    KvgLawStringHelper helper;
    for (const auto& [text, row] : table) {
        Parsed parsed;
        ParseText(text, &helper, parsed);
        ASSERT_EQ(parsed.status, kKvOk) << text << ": " << parsed.printed;
        H law = parsed.law;
        // Derives by the first parsed variable, so a row may set derive only if its text contains
        // t.
        if (row.derive) {
            ASSERT_EQ(parsed.law->Derive(H(AsLaw(parsed.variables.GetAt(0))), law), kKvOk) << text;
        }
        std::vector<double> value;
        EXPECT_EQ(ValueOf(law, parsed.variables, {{"t", row.t}}, value), row.status) << text;
        if (row.status == kKvOk)
            ExpectNearVector(value, row.value, 1e-15, text);
    }
}

TEST(KvgLawVector3dIfElse, DerivativeAndSimplifiedFormKeepTheCondition) {
    KvgLawStringHelper helper;
    Parsed parsed;
    ParseText("IF(t>0,VEC(t,0,1+1))", &helper, parsed);
    ASSERT_EQ(parsed.status, kKvOk);
    const auto& law = static_cast<const KvgLawVector3dIfElse&>(*parsed.law);
    H derivative, simplified;
    ASSERT_EQ(law.Derive(H(AsLaw(parsed.variables.GetAt(0))), derivative), kKvOk);
    ASSERT_EQ(law.Simplify(simplified), kKvOk);
    const auto& d = static_cast<const KvgLawVector3dIfElse&>(*derivative);
    // The derivative shares the condition node with the original law instead of holding a copy.
    EXPECT_EQ(d.GetCondition(), law.GetCondition());
    // A missing else branch stays missing in the derivative and is not filled with a zero vector.
    EXPECT_FALSE(d.GetBranch(1));
    ASSERT_TRUE(simplified);
    // Only the constant 1+1 inside the branch folds, to 2; the condition and the absent branch
    // stay as they were.
    EXPECT_EQ(Text(simplified).first, "IF((t>0),VEC(t,0,2))");
    // The walks see inside the branches.
    KvgLawList variables;
    ASSERT_EQ(parsed.law->CollectVariables(variables), kKvOk);
    // t occurs in the condition and again in the branch, but is listed once.
    EXPECT_EQ(variables.GetCount(), 1u);
}

TEST(KvgLawTransform, ConstantTransformFromNumbersAndItsDerivative) {
    KvgLawStringHelper helper;
    Parsed parsed;
    ParseText("TRANSFORM(1,0,0,0,1,0,0,0,1,10,20,30,2,FALSE,TRUE,TRUE)", &helper, parsed);
    ASSERT_EQ(parsed.status, kKvOk);
    H simplified, derivative;
    ASSERT_EQ(parsed.law->Simplify(simplified), kKvOk);
    ASSERT_TRUE(simplified);
    // Simplifying turns the seventeen separate operands into one constant node, which still writes
    // the same text.
    EXPECT_EQ(simplified->GetClassId(), KvgLawTransformConstant::kClassId);
    EXPECT_EQ(Text(simplified).first, "TRANSFORM(1,0,0,0,1,0,0,0,1,10,20,30,2,FALSE,TRUE,TRUE)");
    ASSERT_EQ(simplified->Derive(Var("t"), derivative), kKvOk);
    // Every number becomes 0, the scale included, and the second flag drops to FALSE while the
    // last one stays TRUE.
    EXPECT_EQ(Text(derivative).first, "TRANSFORM(0,0,0,0,0,0,0,0,0,0,0,0,0,FALSE,FALSE,TRUE)");
}
