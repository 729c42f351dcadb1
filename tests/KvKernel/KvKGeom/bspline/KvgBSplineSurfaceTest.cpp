/*
 * Checks how a B-spline surface is built, evaluated, copied and converted, mostly against an Open
 * CASCADE surface made from the same definition. A definition comes from a corpus table or is
 * written out in code; Create or Build turns it into the kernel surface, and MakeLibrarySurface
 * into the reference. Table evaluates the kernel surface into a square grid of derivatives, Oracle
 * gives the matching reference value, and ExpectNear compares the two. Expected failures are
 * passed to Create and Table as status codes. The tests share no state, and the random heights
 * come from a fixed seed.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/base/KvHandle.h"

#include "support/BSplineTestSupport.h"

#include <gtest/gtest.h>

#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <cmath>
#include <random>

namespace {

using SurfaceHandle = KvHandleT<KvgBSplineSurface>;

// Goes through the static factory and checks its status, so a refused definition is tested by
// passing the status it should give. By default it expects success and requests no periodicity.
// The returned handle takes over the pointer, which starts as null.
SurfaceHandle Create(const BSplineSurfaceDefinition& d, KvStatus expected = kKvOk, const bool* uPeriodic = nullptr,
                     const bool* vPeriodic = nullptr) {
    KvgBSplineSurface* out = nullptr;
    // The weights go in by address even when the definition has none, so an empty array marks a
    // non-rational surface.
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    EXPECT_EQ(KvgBSplineSurface::Create(ToKernelArray(d.poles), &weights, ToKernelArray(d.uKnots),
                                        ToKernelArray(d.vKnots), ToKernelArray(d.uMults), ToKernelArray(d.vMults),
                                        d.uDegree, d.vDegree, uPeriodic, vPeriodic, &out),
              expected);
    return SurfaceHandle(out);
}

// Built the reader's way: a default surface filled by Build with no periodic flags.
KvStatus Build(KvgBSplineSurface& surface, const BSplineSurfaceDefinition& d) {
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    return surface.Build(ToKernelArray(d.poles), &weights, ToKernelArray(d.uKnots), ToKernelArray(d.vKnots),
                         ToKernelArray(d.uMults), ToKernelArray(d.vMults), d.uDegree, d.vDegree, nullptr, nullptr);
}

KvgBox2d Domain(const KvgBSplineSurface& s) {
    KvgBox2d box;
    EXPECT_EQ(s.GetDomain(box), kKvOk);
    return box;
}

// Entry (n + 1) * i + j holds the derivative taken i times in u and j times in v. For n = 2 that
// puts Sv at 1, Svv at 2, Su at 3, Suv at 4 and Suu at 6. The vectors start as (7, 7, 7), so an
// entry the evaluation does not write can be recognised afterwards.
std::vector<KvgVector3d> Table(const KvgBSplineSurface& s, double u, double v, unsigned int n, bool extend,
                               bool uSide = false, bool vSide = false, KvStatus expected = kKvOk) {
    std::vector<KvgVector3d> out(size_t((n + 1) * (n + 1)), KvgVector3d{7, 7, 7});
    EXPECT_EQ(s.EvaluateDerivatives(KvgVector2d{u, v}, int(n), 5e-9, extend, out.data(), uSide, vSide), expected);
    return out;
}

void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tolerance, const std::string& what) {
    // The comparison includes equality, so a tolerance of 0 asks for an exact match.
    EXPECT_LE((a - b).Length(), tolerance)
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// The library's derivative (i, j) at (u, v).
KvgVector3d Oracle(const Handle(Geom_BSplineSurface) & s, double u, double v, int i, int j) {
    // DN accepts only a total order of at least 1, so the point itself has to come from Value.
    if (i == 0 && j == 0)
        return ToVector(s->Value(u, v));
    return ToVector(s->DN(u, v, i, j));
}

// A rational bicubic-by-quadratic patch with weights of both sides of 1.
BSplineSurfaceDefinition WavyPatch() {
    BSplineSurfaceDefinition d;
    d.uDegree = 2;
    d.vDegree = 3;
    d.uKnots = {0.0, 0.4, 1.0};
    // The multiplicities add up to 7, which at degree 2 gives 7 - 2 - 1 = 4 rows; v has 8 - 3 - 1
    // = 4 columns. The simple knot at 0.4 makes u two polynomial spans, so evaluation inside has
    // to choose a span.
    d.uMults = {3, 1, 3};
    d.vKnots = {0.0, 1.0};
    d.vMults = {4, 4};
    std::mt19937 random(3);
    std::uniform_real_distribution<double> h(-5.0, 5.0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            d.poles.push_back(KvgVector3d{10.0 * i, 10.0 * j, h(random)});
            // The weights cycle through 0.5, 0.75, 1 and 1.25 along the diagonals, so they vary in
            // both directions and the quotient rule matters in each derivative.
            d.weights.push_back(0.5 + 0.25 * ((i + j) % 4));
        }
    return d;
}

TEST(KvgBSplineSurfaceCorpus, SpherePatchesAreSegmentedAndOnTheSphere) {
    const std::vector<BSplineSurfaceDefinition> patches = LoadCorpusSurfaces("asy_sphere_nurbs.surfaces");
    ASSERT_EQ(patches.size(), 4u);
    const double radius = 55.69835407042749;
    for (const BSplineSurfaceDefinition& d : patches) {
        // Written out with multiplicities, these knots are 0, 0, 1/3, 1/2, 1, 1. For degree 2 the
        // usable range runs from entry 2 to entry 3, counted from 0, which is the domain [1/3,
        // 1/2] expected below.
        EXPECT_EQ(d.uKnots, (std::vector<double>{0.0, 1.0 / 3.0, 0.5, 1.0}));
        EXPECT_EQ(d.uMults, (std::vector<unsigned int>{2, 1, 1, 2}));
        KvgBSplineSurface surface;
        ASSERT_EQ(Build(surface, d), kKvOk);
        const KvgBox2d box = Domain(surface);
        EXPECT_EQ(box.uMin, 1.0 / 3.0);
        EXPECT_EQ(box.uMax, 0.5);
        EXPECT_EQ(box.vMin, 0.0);
        EXPECT_EQ(box.vMax, 1.0);
        KvgArrayOfDouble knots;
        ASSERT_EQ(surface.GetKnots(true, knots, nullptr), kKvOk);
        EXPECT_EQ(knots[0], 1.0 / 3.0); // segmented: clamped at its bounds
        // The 101 by 101 samples include the borders, so the collapsed lines at the poles are
        // covered too. The tolerance is relative to the radius.
        for (int i = 0; i <= 100; ++i)
            for (int j = 0; j <= 100; ++j) {
                const KvgVector3d p =
                    Table(surface, box.uMin + i * (box.uMax - box.uMin) / 100, j / 100.0, 0, false)[0];
                ASSERT_NEAR(p.Length(), radius, 1e-12 * radius) << i << " " << j;
            }
        // The lines v = 0 and v = 1 collapse to the poles: the normal from second derivatives, pointing as the
        // normals just inside do.
        for (double u : {box.uMin, 0.4, box.uMax}) {
            // At v = 0 and v = 1 a whole line of parameters maps to one point, so Su vanishes and
            // Su x Sv gives no direction. The expected normals point outwards, to -z at v = 0 and
            // +z at v = 1.
            for (double v : {0.0, 1.0}) {
                KvgVector3d normal;
                ASSERT_EQ(surface.EvaluateNormal(KvgVector2d{u, v}, 5e-9, false, normal), kKvOk);
                ExpectNear(normal, KvgVector3d{0, 0, v == 0.0 ? -1.0 : 1.0}, 1e-9, "pole normal");
                // A step of 0.001 inside, the cross product is usable again. It serves as an
                // independent check of the sign, which the second derivatives alone might leave
                // open.
                const double inside = v == 0.0 ? 1e-3 : 1.0 - 1e-3;
                const std::vector<KvgVector3d> d1 = Table(surface, u, inside, 1, false);
                KvgVector3d near = d1[2].Cross(d1[1]);
                ASSERT_TRUE(near.Normalize());
                EXPECT_GT(normal.Dot(near), 0.999);
            }
        }
    }
    // The 12 small spheres of asy_dots_pixels.prc have the same knots and domain.
    for (const BSplineSurfaceDefinition& d : LoadCorpusSurfaces("asy_dots_pixels.surfaces")) {
        KvgBSplineSurface surface;
        ASSERT_EQ(Build(surface, d), kKvOk);
        EXPECT_EQ(Domain(surface).uMin, 1.0 / 3.0);
        EXPECT_EQ(Domain(surface).uMax, 0.5);
    }
}

TEST(KvgBSplineSurfaceCorpus, CubeFacesAreClampedToTheirUsableDomain) {
    const std::vector<BSplineSurfaceDefinition> faces = LoadCorpusSurfaces("asy_cube_tessellated.surfaces");
    ASSERT_EQ(faces.size(), 6u);
    // The cube's lowest corner and its edge length. On the first axis a face lies at 115.262 or at
    // 115.262 + 60.445 = 175.707.
    const double lo[3] = {115.262007196, -1.876180424, -1.876180424};
    const double side = 60.4452742337;
    // sides[k][0] counts the faces on the low side of axis k and sides[k][1] those on the high
    // side.
    int sides[3][2] = {};
    for (const BSplineSurfaceDefinition& d : faces) {
        EXPECT_EQ(d.uKnots, (std::vector<double>{1.0, 3.0, 4.0}));
        // The full knot sequence is 1, 3, 4, 4. At degree 1 the usable range runs from entry 1 to
        // entry 2, so the part from 1 to 3 is cut away and [3, 4] remains.
        EXPECT_EQ(d.uMults, (std::vector<unsigned int>{1, 1, 2}));
        KvgBSplineSurface surface;
        ASSERT_EQ(Build(surface, d), kKvOk);
        const KvgBox2d box = Domain(surface);
        EXPECT_EQ(box.uMin, 3.0);
        EXPECT_EQ(box.uMax, 4.0);
        EXPECT_EQ(box.vMin, 3.0);
        EXPECT_EQ(box.vMax, 4.0);
        // One coordinate stays on a side of the cube; the other two cover the side's square.
        const KvgVector3d a = Table(surface, 3.0, 3.0, 0, false)[0], b = Table(surface, 4.0, 4.0, 0, false)[0];
        // These are opposite corners of the face. On an axis-aligned square they agree in the one
        // axis the face is perpendicular to and differ by the full edge in the other two.
        const double ca[3] = {a.x, a.y, a.z}, cb[3] = {b.x, b.y, b.z};
        int fixed = 0;
        for (int k = 0; k < 3; ++k) {
            if (std::fabs(ca[k] - cb[k]) < 1e-9) {
                ++fixed;
                const bool high = std::fabs(ca[k] - (lo[k] + side)) < 1e-6;
                EXPECT_TRUE(high || std::fabs(ca[k] - lo[k]) < 1e-6) << k;
                ++sides[k][high ? 1 : 0];
            } else {
                EXPECT_NEAR(std::fabs(ca[k] - cb[k]), side, 1e-6);
            }
        }
        // Exactly one fixed axis rules out a face shrunk to an edge, which would have two, and a
        // slanted one, which would have none.
        EXPECT_EQ(fixed, 1);
    }
    // One face on each side of each axis means the six faces form a closed cube, with none
    // doubled.
    for (auto& s : sides)
        EXPECT_TRUE(s[0] == 1 && s[1] == 1);
}

TEST(KvgBSplineSurfaceCorpus, RationalSurfaceMatchesTheLibraryInside) {
    const std::vector<BSplineSurfaceDefinition> surfaces = LoadCorpusSurfaces("asy_nurbs_surface.surfaces");
    ASSERT_EQ(surfaces.size(), 1u);
    const BSplineSurfaceDefinition& d = surfaces[0];
    EXPECT_EQ(d.weights, (std::vector<double>{1, 1, 1, 1, 1, 2, 2, 1, 1, 0.5, 2, 1, 1, 1, 1, 1}));
    KvgBSplineSurface surface;
    ASSERT_EQ(Build(surface, d), kKvOk);
    KvgArrayOfDouble weights;
    ASSERT_EQ(surface.GetWeights(weights), kKvOk);
    EXPECT_EQ(std::vector<double>(weights.begin(), weights.end()), d.weights); // kept unscaled
    Handle(Geom_BSplineSurface) oracle = MakeLibrarySurface(d);
    // The samples run from 0.05 to 0.95 and leave out the borders, where the side flags would
    // decide between the surface and its extension.
    for (int i = 1; i < 20; ++i)
        for (int j = 1; j < 20; ++j) {
            const double u = i / 20.0, v = j / 20.0;
            // Order 3 gives rows of four entries, hence the index 4 * a + b. The ten entries with
            // a + b up to 3 are compared.
            const std::vector<KvgVector3d> table = Table(surface, u, v, 3, false);
            for (int a = 0; a <= 3; ++a)
                for (int b = 0; a + b <= 3; ++b)
                    ExpectNear(table[size_t(4 * a + b)], Oracle(oracle, u, v, a, b), 1e-9,
                               std::to_string(a) + "," + std::to_string(b));
        }
}

TEST(KvgBSplineSurfaceCorpus, BezierPatchFilesBuild) {
    // One table is plain and the other gzip-compressed; both go through the same loader.
    for (const char* name : {"asy_patches_exact.surfaces", "asy_large_nurbs.surfaces.gz"}) {
        const std::vector<BSplineSurfaceDefinition> patches = LoadCorpusSurfaces(name);
        // The expected count is picked by name: 3600 patches for the large table, 64 for the
        // other.
        EXPECT_EQ(patches.size(), std::string(name).find("large") != std::string::npos ? 3600u : 64u);
        for (const BSplineSurfaceDefinition& d : patches) {
            KvgBSplineSurface surface;
            ASSERT_EQ(Build(surface, d), kKvOk);
            const KvgBox2d box = Domain(surface);
            // Bounds are compared exactly, because clamped patches must keep their knots 1 and 2
            // as they were read.
            ASSERT_TRUE(box.uMin == 1.0 && box.uMax == 2.0 && box.vMin == 1.0 && box.vMax == 2.0);
        }
    }
}

// Extension, side flags and orders, each against the library's derivatives at the clamped point.
TEST(KvgBSplineSurfaceEvaluation, ExtensionSidesAndOrders) {
    const BSplineSurfaceDefinition d = WavyPatch();
    SurfaceHandle s = Create(d);
    Handle(Geom_BSplineSurface) o = MakeLibrarySurface(d);
    const double tol = 1e-9;
    const double v = 0.3;
    // Shorthand for the reference derivative, i times in u and j times in v. Its points lie on or
    // inside the domain, so the expected values outside are assembled by hand from derivatives at
    // the border.
    const auto L = [&](double u, double vv, int i, int j) { return Oracle(o, u, vv, i, j); };

    // u = U2 + 0.5 with extend: S + 0.5 Su, d2/du2 = 0, d/dv = Sv + 0.5 Suv, d2/dv2 = Svv + 0.5 Suvv.
    std::vector<KvgVector3d> t = Table(*s, 1.5, v, 2, true);
    ExpectNear(t[0], L(1, v, 0, 0) + 0.5 * L(1, v, 1, 0), tol, "extended point");
    ExpectNear(t[3], L(1, v, 1, 0), tol, "extended Su");
    ExpectNear(t[1], L(1, v, 0, 1) + 0.5 * L(1, v, 1, 1), tol, "extended Sv");
    // Exactly zero, not merely small: the extension is a straight line in u, so its second u
    // derivative vanishes.
    EXPECT_EQ(t[6], (KvgVector3d{}));
    ExpectNear(t[4], L(1, v, 1, 1), tol, "extended Suv");
    ExpectNear(t[2], L(1, v, 0, 2) + 0.5 * L(1, v, 1, 2), tol, "extended Svv");
    // Without extend, taken from inside (uSide set): the clamped point's own derivatives. With uSide clear the
    // clamped end is the extension's limit.
    t = Table(*s, 1.5, v, 2, false, true, false);
    ExpectNear(t[0], L(1, v, 0, 0), tol, "clamped point");
    ExpectNear(t[6], L(1, v, 2, 0), tol, "clamped Suu");
    // Same call with only uSide cleared. At the high end a clear flag selects the extension's
    // side, whose Suu is zero.
    EXPECT_EQ(Table(*s, 1.5, v, 2, false, false, false)[6], (KvgVector3d{}));
    // u = U1 exactly: with uSide set the end is the extension's limit, with it clear the library's value.
    t = Table(*s, 0.0, v, 2, false, true, false);
    // At the low end the flag works the other way round: set means the side below U1, which
    // belongs to the extension.
    EXPECT_EQ(t[6], (KvgVector3d{}));
    ExpectNear(t[3], L(0, v, 1, 0), tol, "side Su");
    t = Table(*s, 0.0, v, 2, false, false, false);
    ExpectNear(t[6], L(0, v, 2, 0), tol, "other side Suu");
    // The outside corner (u < U1, v > V2) at order 0 carries the du dv Suv term.
    t = Table(*s, -0.25, 1.5, 0, true);
    // The steps from the corner are du = -0.25 and dv = 0.5, so the mixed term has the factor du *
    // dv = -0.125. Leaving it out would make the extension depend on which direction is extended
    // first.
    ExpectNear(t[0], L(0, 1, 0, 0) - 0.25 * L(0, 1, 1, 0) + 0.5 * L(0, 1, 0, 1) - 0.125 * L(0, 1, 1, 1), tol, "corner");
    // Inside at order 2 without flags: the library's values, entries beyond the order untouched.
    t = Table(*s, 0.55, v, 2, false);
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 2; ++j) {
            if (i + j <= 2)
                ExpectNear(t[size_t(3 * i + j)], L(0.55, v, i, j), tol, "inside");
            else
                EXPECT_EQ(t[size_t(3 * i + j)], (KvgVector3d{7, 7, 7}));
        }
    // Order 4 inside: all fifteen derivatives; outside with extend, or beyond 4: -1.
    t = Table(*s, 0.55, v, 4, false);
    // Order 4 uses a table of 25 entries, five per row, of which the fifteen with i + j up to 4
    // are compared. The tolerance is wider here than for the lower orders.
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; i + j <= 4; ++j)
            ExpectNear(t[size_t(5 * i + j)], L(0.55, v, i, j), 1e-7, "order 4");
    // Extending a derivative in v by du adds du times its u derivative, so order n outside needs
    // order n + 1 at the border. Order 4 would need a fifth, beyond the limit of 4.
    Table(*s, 1.5, v, 4, true, false, false, kKvSevere);
    Table(*s, 0.5, v, 5, false, false, false, kKvSevere);
    // Order 3 at a side: the fourth order the extension needs is still there.
    t = Table(*s, 1.0, v, 3, false, false, false);
    ExpectNear(t[2], L(1, v, 0, 2), tol, "order 3 side Svv");
    // With four entries per row, index 8 is Suu. It is zero because a clear uSide at the high end
    // takes the extension's side.
    EXPECT_EQ(t[8], (KvgVector3d{}));
}

TEST(KvgBSplineSurfaceEvaluation, CuspNormal) {
    // S(u, v) = (u + v, (u - 1/2)^2, (v - 1/2)^2): Su and Sv are parallel at (1/2, 1/2).
    BSplineSurfaceDefinition d;
    d.uDegree = d.vDegree = 2;
    d.uKnots = d.vKnots = {0.0, 1.0};
    d.uMults = d.vMults = {3, 3};
    // Bezier ordinates at degree 2: (0, 1/2, 1) reproduces the parameter itself, and (1/4, -1/4,
    // 1/4) gives (t - 1/2)^2. At t = 1/2 the second yields 1/16 - 1/8 + 1/16 = 0.
    const double ux[3] = {0.0, 0.5, 1.0}, sq[3] = {0.25, -0.25, 0.25};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            d.poles.push_back(KvgVector3d{ux[i] + ux[j], sq[i], sq[j]});
    SurfaceHandle s = Create(d);
    KvgVector3d normal;
    ASSERT_EQ(s->EvaluateNormal(KvgVector2d{0.5, 0.5}, 5e-9, false, normal), kKvOk);
    // With a = 2u - 1 and b = 2v - 1, Su x Sv is (ab, -b, -a). It vanishes at the centre, and its
    // direction nearby depends on the side of approach. The expected vector is the limit for u
    // rising and v falling.
    ExpectNear(normal, KvgVector3d{0, std::sqrt(0.5), -std::sqrt(0.5)}, 1e-12, "cusp normal");
    // Steps in the direction that matches the expected sign: a = 0.0002 and b = -0.0002 give a
    // normal close to (0, 1, -1) scaled to unit length. Stepping the other way would give the
    // opposite one.
    const std::vector<KvgVector3d> near = Table(*s, 0.5 + 1e-4, 0.5 - 1e-4, 1, false);
    KvgVector3d n = near[2].Cross(near[1]);
    ASSERT_TRUE(n.Normalize());
    EXPECT_GT(normal.Dot(n), 0.99);
}

// Makes a non-rational definition whose pole count follows from the knots: the sum of the
// multiplicities minus the degree minus 1. Eight simple knots at degree 3 give 8 - 4 = 4 rows.
// Pole (i, j) is (i, j, i * j mod 3), so a test can tell from a pole's coordinates which row it
// came from.
BSplineSurfaceDefinition Grid(unsigned int uDegree, std::vector<double> uKnots, std::vector<unsigned int> uMults,
                              unsigned int vDegree, std::vector<double> vKnots, std::vector<unsigned int> vMults) {
    BSplineSurfaceDefinition d;
    d.uDegree = uDegree;
    d.vDegree = vDegree;
    d.uKnots = std::move(uKnots);
    d.uMults = std::move(uMults);
    d.vKnots = std::move(vKnots);
    d.vMults = std::move(vMults);
    // Signed counters, because they start below zero before the multiplicities are added.
    int nu = -int(uDegree) - 1, nv = -int(vDegree) - 1;
    for (unsigned int m : d.uMults)
        nu += int(m);
    for (unsigned int m : d.vMults)
        nv += int(m);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j)
            d.poles.push_back(KvgVector3d{double(i), double(j), double(i * j % 3)});
    return d;
}

TEST(KvgBSplineSurfaceBuild, Rules) {
    // Weights (1, 2000): rescaled by 1/sqrt(2000), the same surface.
    BSplineSurfaceDefinition d = Grid(1, {0, 1}, {2, 2}, 1, {0, 1}, {2, 2});
    d.weights = {1.0, 2000.0, 1.0, 2000.0};
    SurfaceHandle scaled = Create(d);
    KvgArrayOfDouble weights;
    ASSERT_EQ(scaled->GetWeights(weights), kKvOk);
    // The extremes end up as reciprocals: 2000 / sqrt(2000) = 44.72 and 1 / sqrt(2000) = 0.02236.
    // A common factor cancels in the rational quotient, so the points must stay where the unscaled
    // reference has them.
    EXPECT_DOUBLE_EQ(weights[1], 44.721359549995796);
    EXPECT_DOUBLE_EQ(weights[0], 0.022360679774997897);
    Handle(Geom_BSplineSurface) oracle = MakeLibrarySurface(d);
    for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.0, 0.6, 1.0})
            ExpectNear(Table(*scaled, u, v, 0, false)[0], ToVector(oracle->Value(u, v)), 1e-12 * 4, "rescaled");

    // Six weights are needed, for three rows of two. A wrong count gives kKvSevere, while a right
    // count with a bad value gives kKvInvalidInput. Zero is refused with either sign. Next to
    // weights of 1, a largest weight of 1e6 still passes and 1.5e6 does not.
    struct Case {
        std::vector<double> weights;
        KvStatus status;
    };
    BSplineSurfaceDefinition three = Grid(2, {0, 1}, {3, 3}, 1, {0, 1}, {2, 2});
    const Case cases[] = {
        {{0.5, 0.5, 0.6, 0.6, 2.0, 2.0}, kKvOk},
        {{1, 1, 1, 1, 1, 1e6}, kKvOk},
        {{-0.0, 1, 1, 1, 1, 1}, kKvInvalidInput},
        {{0, 1, 1, 1, 1, 1}, kKvInvalidInput},
        {{1, 1, 1, 1, 1}, kKvSevere},
        {{1, 1, 1, 1, 1, 1.5e6}, kKvInvalidInput},
    };
    for (const Case& c : cases) {
        // The same definition is reused with just its weights replaced, so the status depends on
        // them alone.
        three.weights = c.weights;
        SurfaceHandle s = Create(three, c.status);
        // This picks the first case by its leading weight. It shows that weights from 0.5 to 2
        // come back as given, unlike the rescaled pair above.
        if (c.status == kKvOk && c.weights[0] == 0.5) {
            ASSERT_EQ(s->GetWeights(weights), kKvOk);
            EXPECT_EQ(std::vector<double>(weights.begin(), weights.end()), c.weights);
        }
    }

    // One Bezier patch; an unclamped u sequence clamped to [3, 4].
    SurfaceHandle patch = Create(Grid(3, {0, 1}, {4, 4}, 3, {0, 1}, {4, 4}));
    EXPECT_EQ(Domain(*patch).uMax, 1.0);
    EXPECT_EQ(Domain(*patch).vMax, 1.0);
    ASSERT_EQ(patch->GetWeights(weights), kKvOk);
    // A surface made without weights reports none, rather than an array of ones.
    EXPECT_TRUE(weights.IsEmpty());
    const BSplineSurfaceDefinition unclamped =
        Grid(3, {0, 1, 2, 3, 4, 5, 6, 7}, std::vector<unsigned int>(8, 1), 1, {0, 1}, {2, 2});
    SurfaceHandle clamped = Create(unclamped);
    // Eight simple knots from 0 to 7 at degree 3 leave one span with full support, from entry 3 to
    // entry 4.
    EXPECT_EQ(Domain(*clamped).uMin, 3.0);
    EXPECT_EQ(Domain(*clamped).uMax, 4.0);
    ExpectNear(Table(*clamped, 3.5, 0.5, 0, false)[0], ToVector(MakeLibrarySurface(unclamped)->Value(3.5, 0.5)), 1e-12,
               "segmented");

    // A crease the library refuses (interior u knot of multiplicity degree + 1): one row fewer; a last knot of
    // multiplicity degree + 2: the last row dropped.
    SurfaceHandle crease = Create(Grid(2, {0, 1, 2}, {3, 3, 3}, 1, {0, 1}, {2, 2}));
    ASSERT_TRUE(crease);
    // The multiplicities add up to 9, which gives 6 input rows. Lowering the interior one from 3
    // to 2 leaves room for 5.
    EXPECT_EQ(crease->GetPoleCount(true), 5u);
    KvgArrayOfVector3d poles;
    ASSERT_EQ(crease->GetPoles(poles), kKvOk);
    // Input rows 1 and 2 are replaced by their mean. In x that is (1 + 2) / 2 = 1.5, and in z at
    // column 1 it is also (1 + 2) / 2 = 1.5. Input row 3 then moves up to index 2. Each row holds
    // two poles, hence the factor 2 in the index.
    ExpectNear(poles[1 * 2], KvgVector3d{1.5, 0, 0}, 0, "merged row");
    ExpectNear(poles[1 * 2 + 1], KvgVector3d{1.5, 1, 1.5}, 0, "merged row");
    ExpectNear(poles[2 * 2], KvgVector3d{3, 0, 0}, 0, "row after");
    SurfaceHandle longEnd = Create(Grid(2, {0, 1}, {3, 4}, 1, {0, 1}, {2, 2}));
    ASSERT_TRUE(longEnd);
    EXPECT_EQ(longEnd->GetPoleCount(true), 3u);
    ASSERT_EQ(longEnd->GetPoles(poles), kKvOk);
    // The definition has 7 - 3 = 4 rows. With the row at x = 3 gone, the last pole is row 2,
    // column 1, with height 2 * 1 mod 3 = 2.
    EXPECT_EQ(poles[int(poles.GetCount()) - 1], (KvgVector3d{2, 1, 2}));

    // A u-periodic request: the library surface stays non-periodic, IsPeriodic (u) answers true for any
    // tolerance and the u mapping is periodic over the domain.
    const bool yes = true;
    SurfaceHandle periodic = Create(Grid(3, {0, 1}, {4, 4}, 1, {0, 1}, {2, 2}), kKvOk, &yes, nullptr);
    EXPECT_FALSE(periodic->GetLibrarySurface()->IsUPeriodic());
    for (double tolerance : {0.0, 1e-12, 1.0})
        EXPECT_TRUE(periodic->IsPeriodic(true, &tolerance));
    EXPECT_FALSE(periodic->IsPeriodic(false, nullptr));
    const KvgParam1d* uParam = periodic->GetParam2d().GetUParam(false);
    // The flag passed to Create shows up in the parameter mapping, whose period is the length of
    // the domain, 1 - 0.
    ASSERT_TRUE(uParam->IsKindOf(KvgPeriodicParam1d::kClassId));
    double period = 0;
    EXPECT_EQ(uParam->GetPeriod(period), kKvOk);
    EXPECT_EQ(period, 1.0);

    // A copy has no cache entry and its own library surface.
    periodic->SetProjectionCacheIndex(4);
    KvgSurface* copy = nullptr;
    ASSERT_EQ(periodic->Clone(&copy), kKvOk);
    ASSERT_TRUE(copy->IsKindOf(KvgBSplineSurface::kClassId));
    // The class check above makes this downcast valid. The handle then takes over the raw pointer
    // that Clone returned.
    SurfaceHandle copied(static_cast<KvgBSplineSurface*>(copy));
    // The original carries index 4 at this point, so a clone that took the index along would show
    // 4 here instead of -1.
    EXPECT_EQ(copied->GetProjectionCacheIndex(), -1);
    EXPECT_NE(copied->GetLibrarySurface(), periodic->GetLibrarySurface());
    EXPECT_EQ(copied->GetPeriodicityFlags(), periodic->GetPeriodicityFlags());

    // Counts that do not fit the knots, or multiplicities and knots of different counts: -1.
    BSplineSurfaceDefinition wrong = Grid(1, {0, 1}, {2, 2}, 1, {0, 1}, {2, 2});
    // Four poles are needed and three remain, with the knots still in order.
    wrong.poles.pop_back();
    Create(wrong, kKvSevere);
    wrong = Grid(1, {0, 1}, {2, 2}, 1, {0, 1}, {2, 2});
    // Three multiplicities now stand against two knots.
    wrong.uMults.push_back(1);
    Create(wrong, kKvSevere);
    wrong.uMults = {2, 2};
    // The multiplicities are restored first, so the degree alone is wrong: two end knots of
    // multiplicity 2 cannot carry degree 40.
    wrong.uDegree = 40;
    Create(wrong, kKvSevere);
    // Knots the library refuses even after the repair: 301, nothing made.
    wrong = Grid(1, {1, 0}, {2, 2}, 1, {0, 1}, {2, 2});
    // The counts fit here and the fault is the falling knot order, so the refusal has another
    // status than the count errors above.
    Create(wrong, kKvException);
}

} // namespace

namespace {

// A surface the library holds as u-periodic (a closed tube), wrapped as it is: its u mapping is periodic, a
// parameter one period on evaluates the same, and its non-periodic definition builds the same surface.
TEST(KvgBSplineSurfaceBuild, AdoptedLibraryPeriodicSurface) {
    // Six poles go round the tube and two along it. A periodic direction needs as many poles as
    // its multiplicities without the last one, here 7 - 1 = 6.
    const int nu = 6, nv = 2;
    TColgp_Array2OfPnt poles(1, nu, 1, nv);
    for (int i = 1; i <= nu; ++i)
        for (int j = 1; j <= nv; ++j) {
            // The poles stand 60 degrees apart and the first is not repeated at the end;
            // periodicity closes the ring.
            const double a = 2.0 * M_PI * (i - 1) / nu;
            poles(i, j) = gp_Pnt(10.0 * std::cos(a), 10.0 * std::sin(a), 5.0 * (j - 1));
        }
    TColStd_Array1OfReal uKnots(1, nu + 1), vKnots(1, 2);
    TColStd_Array1OfInteger uMults(1, nu + 1), vMults(1, 2);
    for (int i = 1; i <= nu + 1; ++i) {
        // Simple knots from 0 to 6 make the period 6.
        uKnots(i) = i - 1;
        uMults(i) = 1;
    }
    vKnots(1) = 0;
    vKnots(2) = 1;
    vMults(1) = vMults(2) = 2;
    Handle(Geom_BSplineSurface) library = new Geom_BSplineSurface(poles, uKnots, vKnots, uMults, vMults, 3, 1, true);
    // The kernel surface wraps a copy, so the library object stays a separate reference for the
    // comparisons below.
    SurfaceHandle tube(new KvgBSplineSurface(Handle(Geom_BSplineSurface)::DownCast(library->Copy())));
    EXPECT_EQ(Domain(*tube).uMin, 0.0);
    EXPECT_EQ(Domain(*tube).uMax, 6.0);
    EXPECT_TRUE(tube->GetParam2d().GetUParam(false)->IsKindOf(KvgPeriodicParam1d::kClassId));
    EXPECT_FALSE(tube->GetParam2d().GetVParam(false)->IsPeriodic());
    for (double u : {0.3, 2.5, 5.9}) {
        const KvgVector3d p = Table(*tube, u, 0.4, 0, false)[0];
        ExpectNear(p, ToVector(library->Value(u, 0.4)), 1e-12, "inside");
        // The parameter lies outside the domain and extend is on. In a periodic direction it must
        // wrap round, 8.5 to 2.5 for example, instead of running along the straight extension.
        ExpectNear(Table(*tube, u + 6.0, 0.4, 0, true)[0], p, 1e-12, "one period on");
    }

    KvgArrayOfVector3d defPoles;
    KvgArrayOfDouble weights, defUKnots, defVKnots;
    KvgArrayOfUInt defUMults, defVMults;
    unsigned int uDegree = 0, vDegree = 0;
    // Both flags start as the opposite of what is expected, so the checks below fail unless the
    // call writes them.
    bool uPeriodic = false, vPeriodic = true;
    ASSERT_EQ(tube->GetNonPeriodicDefinition(defPoles, weights, defUKnots, defVKnots, defUMults, defVMults, uDegree,
                                             vDegree, uPeriodic, vPeriodic),
              kKvOk);
    EXPECT_TRUE(uPeriodic);
    EXPECT_FALSE(vPeriodic);
    KvgBSplineSurface* out = nullptr;
    // The periodic flags are left null on purpose: the poles, knots and multiplicities alone have
    // to describe the tube.
    ASSERT_EQ(KvgBSplineSurface::Create(defPoles, &weights, defUKnots, defVKnots, defUMults, defVMults, uDegree,
                                        vDegree, nullptr, nullptr, &out),
              kKvOk);
    SurfaceHandle open(out);
    // The parameters stay within one period, because this form has no periodic mapping to wrap
    // them. The original library surface is the reference again, so the conversion must keep the
    // parameters as well as the shape.
    for (double u : {0.3, 2.5, 5.9})
        ExpectNear(Table(*open, u, 0.4, 0, false)[0], ToVector(library->Value(u, 0.4)), 1e-12, "non-periodic form");
}

} // namespace
