// The surface through a 3D math function: exact conversion under a linear map, the derivative orders it answers,
// the seed grid of a general function and the unwrap of the cylindrical wrap.
#include "KvKernel/KvKGeom/KvgTransfoSurface.h"
#include "KvKernel/KvKGeom/KvgBSplineOptions.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/mathfunction/KvgLinearTransfo3d.h"
#include "KvKernel/KvKGeom/mathfunction/KvgNonLinearTransfo3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Columns follow one another: entries 0 to 2 are the image of x, 3 to 5 of y, 6 to 8 of z. With
// the shift the map is x' = 1 - y, y' = 2x - 2, z' = 3z + 0.5, so (1, 0, 0) goes to (1, 0, 0.5).
// Read by rows instead, the same numbers would give a different map, so a transposed matrix shows
// up as wrong poles.
constexpr double kMatrix[9] = {0.0, 2.0, 0.0, -1.0, 0.0, 0.0, 0.0, 0.0, 3.0};
constexpr double kShift[3] = {1.0, -2.0, 0.5};

// Written out by hand, so that the expected values do not pass through KvgLinearTransfo3d itself.
KvgVector3d Map(const KvgVector3d& p) {
    return KvgVector3d{kMatrix[0] * p.x + kMatrix[3] * p.y + kMatrix[6] * p.z + kShift[0],
                       kMatrix[1] * p.x + kMatrix[4] * p.y + kMatrix[7] * p.z + kShift[1],
                       kMatrix[2] * p.x + kMatrix[5] * p.y + kMatrix[8] * p.z + kShift[2]};
}

// A rational biquadratic over [0, 1] x [0, 2] with an interior v knot.
KvHandleT<KvgSurface> RationalPatch() {
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) {
            // The v index j runs fastest: four poles along v for each of the three u rows. Heights
            // cycle through 0, 0.3 and 0.6, which keeps the patch from being flat.
            poles.Append(KvgVector3d{double(i), double(j), 0.3 * ((i + j) % 3)});
            // The weight is 1.25 only where i and j are both odd, at (1, 1) and (1, 3), and 1
            // elsewhere. Unequal weights make the patch truly rational.
            weights.Append(1.0 + 0.25 * ((i * j) % 2));
        }
    KvgArrayOfDouble uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    for (double k : {0.0, 1.0})
        uKnots.Append(k);
    for (double k : {0.0, 1.0, 2.0})
        vKnots.Append(k);
    for (unsigned m : {3u, 3u})
        uMults.Append(m);
    // Multiplicities must add up to pole count + degree + 1: 3 + 3 = 6 for 3 poles in u, and 3 + 1
    // + 3 = 7 for 4 poles in v, both of degree 2.
    for (unsigned m : {3u, 1u, 3u})
        vMults.Append(m);
    KvgBSplineSurface* made = nullptr;
    // EXPECT and not ASSERT, because the ASSERT macros of gtest return without a value and do not
    // compile in a function that returns one.
    EXPECT_EQ(KvgBSplineSurface::Create(poles, &weights, uKnots, vKnots, uMults, vMults, 2, 2, nullptr, nullptr, &made),
              0u);
    return KvHandleT<KvgSurface>(made);
}

// The surface takes over function through reset, while base stays shared with the caller. The
// parameter ranges are read from the base here, once, so a test sets the base's domain before
// calling this.
std::unique_ptr<KvgTransfoSurface> Mapped(const KvHandleT<KvgSurface>& base, KvgMathFunction3d* function) {
    auto s = std::make_unique<KvgTransfoSurface>();
    s->baseSurface.object = base;
    s->function.reset(function);
    KvgBox2d domain;
    EXPECT_EQ(base->GetDomain(domain), 0u);
    EXPECT_EQ(
        s->GetParam2d().SetParams(KvgParam1d(domain.GetURange(), 1.0, 0.0), KvgParam1d(domain.GetVRange(), 1.0, 0.0)),
        0u);
    return s;
}

// A function that no class of the kernel is: a bend of the height by the first coordinate.
class BendFunction : public KvgMathFunction3d {
public:
    KvStatus Clone(KvgMathFunction3d*& out) const override {
        out = new BendFunction(*this);
        return kKvOk;
    }
    KvStatus Evaluate(const KvgVector3d& p, KvgVector3d& out) const override {
        out = KvgVector3d{p.x, p.y, p.z + 0.2 * std::sin(p.x)};
        return kKvOk;
    }
    // The arrays are square grids of n + 1 by n + 1 entries: entry a * row + b is the derivative
    // of order a in one parameter and b in the other. Entry 0 is the point, entries 1 and row are
    // the two first derivatives.
    KvStatus EvaluatePartials(int n, const KvgVector3d* in, KvgVector3d* out) const override {
        // Exact for the plane bases used here (first derivatives constant, higher ones zero).
        const int row = n + 1;
        // The bend adds to z alone, so x and y of the entries carry over as they are and the terms
        // below are added to the copied z.
        for (int k = 0; k < row * row; ++k)
            out[k] = in[k];
        const double x = in[0].x;
        out[0].z += 0.2 * std::sin(x);
        if (n >= 1) {
            // Chain rule on 0.2 sin(x): the slope 0.2 cos(x) times the derivative of x in that
            // parameter.
            out[1].z += 0.2 * std::cos(x) * in[1].x;
            out[row].z += 0.2 * std::cos(x) * in[row].x;
        }
        if (n >= 2) {
            // The full second derivative also has a term 0.2 cos(x) times the second derivative of
            // x, which is zero on a plane. The mixed entry takes one first derivative from each
            // parameter.
            out[2].z -= 0.2 * std::sin(x) * in[1].x * in[1].x;
            out[row + 1].z -= 0.2 * std::sin(x) * in[1].x * in[row].x;
            out[2 * row].z -= 0.2 * std::sin(x) * in[row].x * in[row].x;
        }
        return kKvOk;
    }
};

TEST(TransfoSurface, ALinearFunctionMapsTheBSplineBasePoleByPole) {
    const KvHandleT<KvgSurface> base = RationalPatch();
    const auto s = Mapped(base, new KvgLinearTransfo3d(kMatrix, kShift));
    KvgBSplineSurface* made = nullptr;
    // A marker value: the exact conversion of a linear map has no deviation to report and leaves
    // the argument untouched, as checked after the call.
    double deviation = -7.0;
    KvgBSplineOptions options;
    options.tolerance = 1e-6;
    ASSERT_EQ(s->ConvertLocalToBSpline(KvgBox2d(0.0, 0.0, 1.0, 2.0), options, &made, deviation), 0u);
    ASSERT_NE(made, nullptr);
    // The converted surface belongs to the caller, so it is held here before a later ASSERT can
    // leave the test.
    const std::unique_ptr<KvgBSplineSurface> owned(made);
    EXPECT_EQ(deviation, -7.0);
    const auto& patch = static_cast<const KvgBSplineSurface&>(*base);
    KvgArrayOfVector3d p0, p1;
    KvgArrayOfDouble w0, w1, u0, u1, v0, v1;
    KvgArrayOfUInt mu0, mu1, mv0, mv1;
    unsigned du0 = 0, dv0 = 0, du1 = 0, dv1 = 0;
    ASSERT_EQ(patch.GetDefinition(p0, w0, u0, v0, mu0, mv0, du0, dv0), 0u);
    ASSERT_EQ(made->GetDefinition(p1, w1, u1, v1, mu1, mv1, du1, dv1), 0u);
    ASSERT_EQ(p0.GetCount(), p1.GetCount());
    for (std::uint32_t i = 0; i < p0.GetCount(); ++i)
        EXPECT_LT((Map(p0[int(i)]) - p1[int(i)]).Length(), 1e-14);
    ASSERT_EQ(w0.GetCount(), w1.GetCount());
    // Ratios to the first weight are compared, since multiplying all weights by one factor leaves
    // a rational surface unchanged.
    for (std::uint32_t i = 0; i < w0.GetCount(); ++i)
        EXPECT_NEAR(w0[int(i)] / w0[0], w1[int(i)] / w1[0], 1e-15);
    EXPECT_EQ(du0, du1);
    EXPECT_EQ(dv0, dv1);
    ASSERT_EQ(u0.GetCount(), u1.GetCount());
    for (std::uint32_t i = 0; i < u0.GetCount(); ++i) {
        // Knots are compared exactly: a map of space moves the poles and has no effect on the
        // parametrisation.
        EXPECT_EQ(u0[int(i)], u1[int(i)]);
        EXPECT_EQ(mu0[int(i)], mu1[int(i)]);
    }
    ASSERT_EQ(v0.GetCount(), v1.GetCount());
    for (std::uint32_t i = 0; i < v0.GetCount(); ++i) {
        EXPECT_EQ(v0[int(i)], v1[int(i)]);
        EXPECT_EQ(mv0[int(i)], mv1[int(i)]);
    }
}

TEST(TransfoSurface, OnlyEqualOrdersUpToThreeAreAnswered) {
    const auto s = Mapped(RationalPatch(), new KvgLinearTransfo3d(kMatrix, kShift));
    // Room for (4 + 1) * (4 + 1) entries, enough for the largest order asked for, even though that
    // call is refused.
    KvgVector3d d[25];
    EXPECT_EQ(s->EvaluateLocalDerivatives({0.5, 0.5}, 1, 2, KvgLocalEvaluation(), 0.0, d), kKvInvalidInput);
    EXPECT_EQ(s->EvaluateLocalDerivatives({0.5, 0.5}, 4, 4, KvgLocalEvaluation(), 0.0, d), kKvInvalidInput);
    ASSERT_EQ(s->EvaluateLocalDerivatives({0.5, 0.5}, 1, 1, KvgLocalEvaluation(), 0.0, d), 0u);
    KvgVector3d b[4];
    const auto& base = static_cast<const KvgSurface&>(*s->baseSurface.object);
    ASSERT_EQ(base.EvaluateDerivatives({0.5, 0.5}, 1, 0.0, false, b), 0u);
    // Derivatives go through the matrix alone, the u derivative to the u entry.
    EXPECT_LT((d[2] - (Map(b[2]) - Map(KvgVector3d{}))).Length(), 1e-12);
    // Subtracting the image of the origin cancels the shift, which moves points but not
    // derivatives.
    EXPECT_LT((d[1] - (Map(b[1]) - Map(KvgVector3d{}))).Length(), 1e-12);
}

TEST(TransfoSurface, AGeneralFunctionProjectsFromTheSeedGridInOrder) {
    KvgPlane* plane = new KvgPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // This has to come before Mapped, which copies the domain into the surface's parameters.
    ASSERT_EQ(plane->SetDomain(KvgBox2d(-2.0, -1.0, 2.0, 1.0)), 0u);
    const auto s = Mapped(KvHandleT<KvgSurface>(plane), new BendFunction);
    KvgArrayOfSurfaceProjection feet;
    const KvgVector3d p{0.7, 0.3, 0.6};
    ASSERT_EQ(s->ProjectPointAll(p, false, nullptr, 1e-9, false, feet), 0u);
    ASSERT_FALSE(feet.IsEmpty());
    EXPECT_LE(feet.GetCount(), 25u);
    // Feet come sorted by increasing distance, ties allowed, so feet[0] is the nearest one.
    for (std::uint32_t i = 1; i < feet.GetCount(); ++i)
        EXPECT_LE(feet[int(i - 1)].distance, feet[int(i)].distance);
    // The nearest foot is a foot: the offset is along the normal there.
    KvgVector3d d[4];
    // The nearest foot lies near u = 0.77, v = 0.3, well inside the domain. There the offset must
    // be at right angles to both first derivatives; at a domain edge this would not have to hold.
    ASSERT_EQ(s->EvaluateDerivatives({feet[0].u, feet[0].v}, 1, 1e-9, false, d), 0u);
    EXPECT_LT(std::fabs((p - d[0]).Dot(d[1])), 1e-7);
    EXPECT_LT(std::fabs((p - d[0]).Dot(d[2])), 1e-7);
}

TEST(TransfoSurface, TheWrapUnwrapsPointsOnTheirOwnSide) {
    // The plane (2, u, v) wrapped about Z: the cylinder of radius 2, u its angle.
    KvgPlane* plane = new KvgPlane({2, 0, 0}, {0, 1, 0}, {0, 0, 1});
    // The u range is 6 long, just under a full turn of about 6.28, so an angle on the cylinder
    // matches at most one u.
    ASSERT_EQ(plane->SetDomain(KvgBox2d(-3.0, -1.0, 3.0, 1.0)), 0u);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double none[3] = {0, 0, 0};
    auto* wrap = new KvgNonLinearTransfo3d;
    // Identity maps on both sides leave the wrap as the only thing that acts.
    wrap->GetInner() = std::make_unique<KvgLinearTransfo3d>(identity, none);
    wrap->GetOuter() = std::make_unique<KvgLinearTransfo3d>(identity, none);
    wrap->SetWrapFactor(1.0);
    const auto s = Mapped(KvHandleT<KvgSurface>(plane), wrap);
    // The last angle gives the point (-1.60, -1.20). An arctangent of y / x alone would return
    // about 0.64 there, so the unwrap has to look at the signs of both coordinates to get -2.5.
    for (double angle : {1.0, -1.0, -2.5}) {
        SCOPED_TRACE(angle);
        const KvgVector3d p{2.0 * std::cos(angle), 2.0 * std::sin(angle), 0.5};
        KvgArrayOfSurfaceProjection feet;
        ASSERT_EQ(s->ProjectPointAll(p, true, nullptr, 1e-9, false, feet), 0u);
        ASSERT_FALSE(feet.IsEmpty());
        EXPECT_LT(feet[0].distance, 1e-9);
        EXPECT_NEAR(feet[0].u, angle, 1e-9);
    }
    // A wrap factor of zero has no unwrap.
    wrap->SetWrapFactor(0.0);
    KvgArrayOfSurfaceProjection feet;
    EXPECT_EQ(s->ProjectPointAll({1, 1, 0}, true, nullptr, 1e-9, false, feet), kKvSevere);
}

TEST(TransfoSurface, ExtendingTheDomainExtendsAPrivateCopyOfASharedBase) {
    KvgPlane* plane = new KvgPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(plane->SetDomain(KvgBox2d(0.0, 0.0, 1.0, 1.0)), 0u);
    // This handle keeps the plane referenced from outside s, which makes the base shared and keeps
    // the raw pointer valid after s has moved to another base.
    const KvHandleT<KvgSurface> shared(plane);
    const auto s = Mapped(shared, new KvgLinearTransfo3d(kMatrix, kShift));
    bool extended = false;
    // The box lies inside the present domain, so nothing is extended and the base object stays the
    // same one.
    ASSERT_EQ(s->CanExtendDomain(KvgBox2d(0.0, 0.0, 0.5, 0.5), extended), 0u);
    EXPECT_FALSE(extended);
    EXPECT_EQ(s->baseSurface.object.Get(), plane);
    // The call does more than answer: u from -1 to 2 goes beyond [0, 1], so s swaps its base for
    // an extended copy.
    ASSERT_EQ(s->CanExtendDomain(KvgBox2d(-1.0, 0.0, 2.0, 1.0), extended), 0u);
    EXPECT_TRUE(extended);
    EXPECT_NE(s->baseSurface.object.Get(), plane);
    KvgBox2d domain;
    // The plane seen by other holders must keep its old range.
    ASSERT_EQ(plane->GetDomain(domain), 0u);
    EXPECT_EQ(domain.uMin, 0.0);
    EXPECT_EQ(domain.uMax, 1.0);
}

} // namespace
