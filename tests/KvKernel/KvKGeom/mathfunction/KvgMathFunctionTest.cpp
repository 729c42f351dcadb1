/*
 * Checks one-variable functions and point maps of 3D space against values worked out by hand, and
 * the derivatives of the wrap also against finite differences. Small builders assemble each
 * function from its parts and hand over ownership, so a test can leave a part out by passing null.
 * The scalar cases run from one table, where each function is evaluated, cloned and evaluated
 * again. Outputs are often filled with a marker first, so that a failing call can be shown to
 * leave them alone. The 3D tests pass a point followed by its derivatives in one array and expect
 * the images in the same layout.
 */
#include "KvKernel/KvKGeom/mathfunction/KvgMathArctanCos1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathCombination1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathFraction1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathPolynom1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgMathTrigonometric1d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

const double kPi = std::acos(-1.0);

// Coefficients run from the constant term upwards: {1, 2, 3} stands for 1 + 2x + 3x². An empty
// list is allowed and evaluates to 0.
std::unique_ptr<KvgMathFunction1d> Polynom(std::initializer_list<double> coefficients) {
    auto p = std::make_unique<KvgMathPolynom1d>();
    for (double c : coefficients)
        p->GetCoefficients().Append(c);
    return p;
}

// Takes over both parts. Either may be null, which the table uses to build a fraction without a
// denominator.
std::unique_ptr<KvgMathFunction1d> Fraction(std::unique_ptr<KvgMathFunction1d> n,
                                            std::unique_ptr<KvgMathFunction1d> d) {
    auto f = std::make_unique<KvgMathFraction1d>();
    f->GetNumerator() = std::move(n);
    f->GetDenominator() = std::move(d);
    return f;
}

// Puts exactly one entry in the function list, even when f is null, so Combination(nullptr, ...)
// holds a null function and not an empty list. The first coefficient multiplies the function and a
// second one is a constant term.
std::unique_ptr<KvgMathFunction1d> Combination(std::unique_ptr<KvgMathFunction1d> f,
                                               std::initializer_list<double> coefficients) {
    auto c = std::make_unique<KvgMathCombination1d>();
    c->GetFunctions().push_back(std::move(f));
    for (double v : coefficients)
        c->GetCoefficients().Append(v);
    return c;
}

// The tolerance grows with the largest coordinate of the expected vector but never drops below its
// face value: with b = {1, 3, 3} and 1e-6 the allowed difference is 3e-6. A tolerance of 0 demands
// equal coordinates.
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tolerance, const std::string& what) {
    const double scale = std::max(1.0, std::max(std::fabs(b.x), std::max(std::fabs(b.y), std::fabs(b.z))));
    EXPECT_NEAR(a.x, b.x, tolerance * scale) << what;
    EXPECT_NEAR(a.y, b.y, tolerance * scale) << what;
    EXPECT_NEAR(a.z, b.z, tolerance * scale) << what;
}

// Passes only the start of each list, so the lengths go unchecked: m must hold nine numbers and t
// three. The first three numbers of m are the image of the x axis, the next three that of y, the
// last three that of z.
std::unique_ptr<KvgLinearTransfo3d> Linear(std::initializer_list<double> m, std::initializer_list<double> t) {
    return std::make_unique<KvgLinearTransfo3d>(std::data(m), std::data(t));
}

std::unique_ptr<KvgNonLinearTransfo3d> Wrap(std::unique_ptr<KvgLinearTransfo3d> inner,
                                            std::unique_ptr<KvgLinearTransfo3d> outer, double k) {
    auto w = std::make_unique<KvgNonLinearTransfo3d>();
    w->GetInner() = std::move(inner);
    w->GetOuter() = std::move(outer);
    w->SetWrapFactor(k);
    return w;
}

// An initializer_list variable keeps its backing array alive as long as itself, so these two stay
// valid while the tests run.
const std::initializer_list<double> kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const std::initializer_list<double> kNoShift = {0, 0, 0};

} // namespace

TEST(KvgMathFunction1d, TableOfFunctions) {
    struct Row {
        const char* what;
        std::function<std::unique_ptr<KvgMathFunction1d>()> make;
        double x;
        KvStatus status;
        double y;
    };
    const Row rows[] = {
        {"polynomial",
         [] {
             // 1 + 2·2 + 3·4 = 17 at x = 2.
             return Polynom({1, 2, 3});
         },
         2, kKvOk, 17},
        {"no coefficients", [] { return Polynom({}); }, 2, kKvOk, 0},
        {"cosine at 0", [] { return std::make_unique<KvgMathTrigonometric1d>(2, 0, 1, 1); }, 0, kKvOk, 3},
        {"cosine at pi", [] { return std::make_unique<KvgMathTrigonometric1d>(2, 0, 1, 1); }, kPi, kKvOk, -1},
        {"zero denominator",
         [] {
             // The denominator is x itself, so it vanishes at 0, and the call has to fail instead
             // of returning an infinity.
             return Fraction(Polynom({1}), Polynom({0, 1}));
         },
         0, 0xFFFFFFFFu, 0},
        {"no denominator", [] { return Fraction(Polynom({1}), nullptr); }, 0, kKvNullPointer, 0},
        {"fraction",
         [] {
             return Fraction(Polynom({1}), Polynom({0, 1}));
         },
         4, kKvOk, 0.25},
        {"combination",
         [] {
             // 2·5 + 3 = 13: one function with two coefficients, the second being the constant.
             return Combination(Polynom({0, 1}), {2, 3});
         },
         5, kKvOk, 13},
        // As read from a file: one coefficient per function, no constant term.
        {"combination as read",
         [] {
             return Combination(Polynom({0, 1}), {2});
         },
         5, kKvOk, 10},
        {"combination without coefficients",
         [] {
             // One function needs one or two coefficients; none at all is an error and not a sum
             // of zero.
             return Combination(Polynom({0, 1}), {});
         },
         5, 0xFFFFFFFFu, 0},
        {"combination of too many",
         [] {
             // Three is one more than the function and a constant can use.
             return Combination(Polynom({0, 1}), {1, 2, 3});
         },
         5, 0xFFFFFFFFu, 0},
        {"combination of none",
         [] {
             // The number of coefficients is acceptable here, so the failure comes from the null
             // function.
             return Combination(nullptr, {2, 3});
         },
         5, 0xFFFFFFFFu, 0},
        {"arc tangent", [] { return std::make_unique<KvgMathArctanCos1d>(1, 1, 1, 0, 99); }, 0, kKvOk, kPi / 4},
    };
    for (const Row& row : rows) {
        std::unique_ptr<KvgMathFunction1d> f = row.make();
        // A marker that no row expects as a result. The check below wants it back unchanged when
        // the status is a failure.
        double y = -12345.0;
        EXPECT_EQ(f->Evaluate(row.x, y), row.status) << row.what;
        // At 17 neighbouring doubles lie about 3.6e-15 apart, so 1e-15 means an exact result for
        // that row and leaves rounding room only for the small values.
        EXPECT_NEAR(y, row.status == kKvOk ? row.y : -12345.0, 1e-15) << row.what;
        // A clone evaluates alike.
        KvgMathFunction1d* copy = nullptr;
        ASSERT_EQ(f->Clone(copy), kKvOk) << row.what;
        // Clone hands back a raw pointer that the caller has to delete.
        std::unique_ptr<KvgMathFunction1d> owned(copy);
        double z = -12345.0;
        EXPECT_EQ(copy->Evaluate(row.x, z), row.status) << row.what;
        // Exact equality, since the copy should do the same arithmetic. On a failing row both
        // sides still hold the marker.
        EXPECT_EQ(z, y) << row.what;
        EXPECT_EQ(copy->GetClassId(), f->GetClassId());
    }
}

TEST(KvgMathFunction3d, LinearTransformAndItsInverse) {
    // Turns x into y and y into -x, then shifts by (1, 2, 3). The x axis goes to (0, 1, 0) + (1,
    // 2, 3) = (1, 3, 3).
    auto f = Linear({0, 1, 0, -1, 0, 0, 0, 0, 1}, {1, 2, 3});
    KvgVector3d out, back;
    ASSERT_EQ(f->Evaluate({1, 0, 0}, out), kKvOk);
    ExpectNear(out, {1, 3, 3}, 0, "x axis");
    ASSERT_EQ(f->Evaluate({0, 1, 0}, out), kKvOk);
    ExpectNear(out, {0, 2, 3}, 0, "y axis");
    // Here out holds the image of the y axis, (0, 2, 3), so the inverse has to lead back to (0, 1,
    // 0).
    ASSERT_EQ(f->InverseTransformPoint(out, back), kKvOk);
    ExpectNear(back, {0, 1, 0}, 1e-15, "back");
    // Entry 0 is the point, entry 1 its first derivative and entry 2 its second. Only the point
    // takes the shift; derivatives go through the matrix alone.
    const KvgVector3d in[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    KvgVector3d d[3];
    ASSERT_EQ(f->EvaluateDerivatives(2, in, d), kKvOk);
    ExpectNear(d[0], {1, 3, 3}, 0, "point");
    ExpectNear(d[1], {-1, 0, 0}, 0, "first derivative, no translation");
    ExpectNear(d[2], {0, 0, 1}, 0, "second derivative, no translation");

    // A matrix of rank 2 has no inverse.
    auto flat = Linear({1, 0, 0, 0, 1, 0, 1, 1, 0}, {1, 2, 3});
    back = {7, 7, 7};
    // The third image, (1, 1, 0), is the sum of the first two, which makes the determinant zero.
    // The sevens set above must survive the refusal.
    EXPECT_EQ(flat->InverseTransformPoint({1, 1, 1}, back), kKvNoSolution);
    ExpectNear(back, {7, 7, 7}, 0, "untouched");
}

TEST(KvgMathFunction3d, WrapBetweenTwoTransforms) {
    // Identity transforms on both sides leave the bare wrap: with factor 1, (x, y, z) goes to (x
    // cos y, x sin y, z).
    auto w = Wrap(Linear(kIdentity, kNoShift), Linear(kIdentity, kNoShift), 1.0);
    KvgVector3d out;
    ASSERT_EQ(w->Evaluate({2, kPi / 2, 5}, out), kKvOk);
    // cos(pi/2) is not quite zero in doubles, hence a tolerance for a coordinate expected to be 0.
    ExpectNear(out, {0, 2, 5}, 1e-15, "point");
    const KvgVector3d in[4] = {{2, kPi / 2, 5}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}};
    KvgVector3d d[4];
    ASSERT_EQ(w->EvaluateDerivatives(3, in, d), kKvOk);
    // The derivative along y is (-x sin y, x cos y, 0), which is (-2, 0, 0) at x = 2, y = pi/2.
    ExpectNear(d[1], {-2, 0, 0}, 1e-15, "along y");
    // The third order comes out as exactly zero although the input's third derivative is (1, 1,
    // 1).
    ExpectNear(d[3], {0, 0, 0}, 0, "third derivative");

    auto noOuter = Wrap(Linear(kIdentity, kNoShift), nullptr, 1.0);
    EXPECT_EQ(noOuter->Evaluate({1, 1, 1}, out), kKvNullPointer);
    EXPECT_EQ(noOuter->EvaluateDerivatives(1, in, d), kKvNullPointer);
    EXPECT_EQ(noOuter->EvaluatePartials(1, in, d), kKvNullPointer);

    // The scratch array bounds the order and the grid.
    KvgVector3d big[21] = {};
    // Order n uses n + 1 vectors: 19 needs 20 and is accepted, 20 needs 21 and is refused. Input
    // and output are the same array, so the call also has to work in place.
    EXPECT_EQ(w->EvaluateDerivatives(19, big, big + 0), kKvOk);
    EXPECT_EQ(w->EvaluateDerivatives(20, big, big), kKvInvalidInput);
    KvgVector3d grid[25] = {};
    // Order 4 takes a grid of 5 x 5 = 25 vectors, more than the 20 that fit; order 3 with its 16
    // is used further down.
    EXPECT_EQ(w->EvaluatePartials(4, grid, grid), kKvInvalidInput);

    // A clone holds transforms of its own.
    KvgMathFunction3d* copy = nullptr;
    ASSERT_EQ(w->Clone(copy), kKvOk);
    std::unique_ptr<KvgMathFunction3d> owned(copy);
    // If the copy depended on this transform, its evaluation below could not succeed.
    w->GetOuter().reset();
    ASSERT_EQ(copy->Evaluate({2, kPi / 2, 5}, out), kKvOk);
    ExpectNear(out, {0, 2, 5}, 1e-15, "clone");
}

// The chain rule against central differences of the point map, on a curve and a surface through the wrap.
TEST(KvgMathFunction3d, WrapDerivativesAgreeWithFiniteDifferences) {
    auto w = Wrap(Linear({0.9, 0.1, 0.2, -0.3, 1.1, 0.0, 0.1, 0.2, 0.8}, {0.5, -0.2, 1.0}),
                  Linear({1.0, 0.2, 0.0, 0.0, 0.7, 0.3, 0.4, 0.0, 1.2}, {3.0, 2.0, 1.0}), 0.7);
    auto image = [&](const KvgVector3d& p) {
        KvgVector3d out;
        EXPECT_EQ(w->Evaluate(p, out), kKvOk);
        return out;
    };
    const double s0 = 0.4;
    auto curve = [](double s) { return KvgVector3d{s, s * s, 0.3 * s}; };
    // The curve (s, s², 0.3s) with its exact derivatives (1, 2s, 0.3) and (0, 2, 0) at s0.
    const KvgVector3d in[3] = {curve(s0), {1, 2 * s0, 0.3}, {0, 2, 0}};
    KvgVector3d d[3];
    ASSERT_EQ(w->EvaluateDerivatives(2, in, d), kKvOk);
    // A compromise: the formula's own error shrinks with h², about 1e-8, while rounding in the
    // second difference grows with 1/h², to about 1e-8 as well. Both stay well under the 1e-6
    // allowed.
    const double h = 1e-4;
    const KvgVector3d plus = image(curve(s0 + h)), minus = image(curve(s0 - h)), at = image(curve(s0));
    ExpectNear(d[0], at, 1e-15, "point");
    ExpectNear(d[1], (plus - minus) * (1 / (2 * h)), 1e-6, "curve first");
    ExpectNear(d[2], (plus - at * 2.0 + minus) * (1 / (h * h)), 1e-6, "curve second");

    const double u0 = 0.3, v0 = -0.6;
    auto surface = [](double u, double v) { return KvgVector3d{u + 0.2 * v, u * v, u * u - v}; };
    auto at2 = [&](double u, double v) { return image(surface(u, v)); };
    // The grid is stored by rows of n + 1: the entry i + j·row is the derivative taken i times in
    // u and j times in v. With n = 3, the mixed uv entry is number 5.
    const int n = 3, row = n + 1;
    KvgVector3d grid[16] = {}, out[16];
    grid[0] = surface(u0, v0);
    // Partials of (u + 0.2v, uv, u² - v), worked out by hand. The second v derivative is zero and
    // stays as initialised.
    grid[1] = {1, v0, 2 * u0};
    grid[row] = {0.2, u0, -1};
    grid[2] = {0, 0, 2};
    grid[row + 1] = {0, 1, 0};
    ASSERT_EQ(w->EvaluatePartials(n, grid, out), kKvOk);
    const double k = 1e-4;
    ExpectNear(out[1], (at2(u0 + k, v0) - at2(u0 - k, v0)) * (1 / (2 * k)), 1e-6, "u");
    ExpectNear(out[row], (at2(u0, v0 + k) - at2(u0, v0 - k)) * (1 / (2 * k)), 1e-6, "v");
    ExpectNear(out[2], (at2(u0 + k, v0) - at2(u0, v0) * 2.0 + at2(u0 - k, v0)) * (1 / (k * k)), 1e-6, "uu");
    ExpectNear(out[2 * row], (at2(u0, v0 + k) - at2(u0, v0) * 2.0 + at2(u0, v0 - k)) * (1 / (k * k)), 1e-6, "vv");
    // The mixed derivative from the four corners of a square of side 2k around the point.
    ExpectNear(out[row + 1],
               (at2(u0 + k, v0 + k) - at2(u0 + k, v0 - k) - at2(u0 - k, v0 + k) + at2(u0 - k, v0 - k)) *
                   (1 / (4 * k * k)),
               1e-6, "uv");
    // Entries 3, 9, 12 and 15: uuu, uvv, vvv and the last of the grid. As on the curve, these
    // higher orders are expected to be exactly zero.
    for (int i : {3, 2 * row + 1, 3 * row, 3 * row + 3})
        ExpectNear(out[i], {0, 0, 0}, 0, "order 3 entry " + std::to_string(i));
}
