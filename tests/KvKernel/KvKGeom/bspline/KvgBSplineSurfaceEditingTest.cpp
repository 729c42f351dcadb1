// The B-spline surface's operations and boxes, and the recognition of B-spline curves as lines and circles.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"
#include "KvKernel/base/KvBoundingBox.h"

#include "support/BSplineTestSupport.h"

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Standard_Failure.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

namespace {

// An empty weight list still goes in as a pointer to an empty array, which stands for a polynomial
// surface. The caller owns the result. A failed Create is recorded but does not stop the test.
std::unique_ptr<KvgBSplineSurface> Make(const BSplineSurfaceDefinition& d) {
    KvgBSplineSurface* made = nullptr;
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    EXPECT_EQ(KvgBSplineSurface::Create(ToKernelArray(d.poles), &weights, ToKernelArray(d.uKnots),
                                        ToKernelArray(d.vKnots), ToKernelArray(d.uMults), ToKernelArray(d.vMults),
                                        d.uDegree, d.vDegree, nullptr, nullptr, &made),
              kKvOk);
    return std::unique_ptr<KvgBSplineSurface>(made);
}

// Order 0 writes the point alone, so a single vector is enough as the output table.
KvgVector3d At(const KvgSurface& s, double u, double v) {
    KvgVector3d p;
    EXPECT_EQ(s.EvaluateDerivatives(KvgVector2d{u, v}, 0, 1e-12, false, &p, true, true), kKvOk);
    return p;
}

KvgBox2d DomainOf(const KvgSurface& s) {
    KvgBox2d d;
    EXPECT_EQ(s.GetDomain(d), kKvOk);
    return d;
}

// The largest absolute pole coordinate, but at least 1. Tolerances multiplied by it grow with
// large models and do not shrink below their plain value for small ones: poles up to 10 give 10,
// poles up to 0.2 give 1.
double Scale(const BSplineSurfaceDefinition& d) {
    double m = 1.0;
    for (const KvgVector3d& p : d.poles)
        m = std::max({m, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return m;
}

// 20 x 20 samples of the edited surface against the original at the mapped parameters.
void ExpectSameShape(const KvgSurface& original, const KvgSurface& edited,
                     const std::function<KvgVector2d(double, double)>& map, double scale, const char* what) {
    // The samples include both ends of the domain, since i / 19 runs from 0 to 1. The map leads
    // from parameters of the original to those of the edited surface. A failed ASSERT leaves this
    // helper but not the test that called it.
    const KvgBox2d d = DomainOf(original);
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            const double u = d.uMin + (d.uMax - d.uMin) * i / 19.0;
            const double v = d.vMin + (d.vMax - d.vMin) * j / 19.0;
            const KvgVector2d m = map(u, v);
            ASSERT_LE((At(original, u, v) - At(edited, m.x, m.y)).Length(), 1e-10 * scale)
                << what << " at (" << u << ", " << v << ")";
        }
    }
}

// The degree-1 patch of four poles, u-major.
BSplineSurfaceDefinition Bilinear(std::vector<KvgVector3d> poles) {
    // The degrees stay at the defaults of the definition, and the multiplicity 2 at each end is
    // degree + 1 for degree 1. The poles are expected in the order (0, 0), (0, 1), (1, 0), (1, 1).
    BSplineSurfaceDefinition d;
    d.uKnots = d.vKnots = {0, 1};
    d.uMults = d.vMults = {2, 2};
    d.poles = std::move(poles);
    return d;
}

// A single span in u and the given knots in v. The v multiplicities must include 4 at both ends.
// Just the heights are random; x and y follow the pole indices.
BSplineSurfaceDefinition Bicubic(std::mt19937& random, std::vector<double> vKnots, std::vector<unsigned int> vMults) {
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    BSplineSurfaceDefinition d;
    d.uDegree = d.vDegree = 3;
    d.uKnots = {0, 1};
    d.uMults = {4, 4};
    d.vKnots = std::move(vKnots);
    d.vMults = std::move(vMults);
    unsigned int nV = 0;
    for (unsigned int m : d.vMults)
        nV += m;
    // The pole count is the sum of the multiplicities less degree + 1. For {4, 2, 4} that is 10 -
    // 4 = 6, hence 4 x 6 = 24 poles.
    nV -= 4;
    for (unsigned int i = 0; i < 4; ++i)
        for (unsigned int j = 0; j < nV; ++j)
            d.poles.push_back(KvgVector3d{double(i), double(j), coordinate(random)});
    return d;
}

// A random net over knots with an interior knot in each direction, rational when asked.
BSplineSurfaceDefinition RandomSurface(std::mt19937& random, unsigned int uDegree, unsigned int vDegree,
                                       bool rational) {
    // Weights stay between 0.5 and 2, so the denominator of a rational surface cannot vanish. The
    // interior knots between 0.3 and 0.7 lie strictly inside both domains, [-1, 2] and [0, 1].
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0), weight(0.5, 2.0), knot(0.3, 0.7);
    BSplineSurfaceDefinition d;
    d.uDegree = uDegree;
    d.vDegree = vDegree;
    d.uKnots = {-1.0, knot(random), 2.0};
    d.uMults = {uDegree + 1, 1, uDegree + 1};
    d.vKnots = {0.0, knot(random), 1.0};
    d.vMults = {vDegree + 1, 2, vDegree + 1};
    // The simple u knot adds one pole to the uDegree + 1 of a single span, and the double v knot
    // adds two. Degrees 2 and 3 give 4 x 6 poles. Changing the multiplicities means changing these
    // counts too.
    const unsigned int nU = uDegree + 2, nV = vDegree + 3;
    for (unsigned int i = 0; i < nU; ++i) {
        for (unsigned int j = 0; j < nV; ++j) {
            d.poles.push_back(KvgVector3d{double(i) + 0.2 * coordinate(random), double(j) + 0.2 * coordinate(random),
                                          coordinate(random)});
            if (rational)
                d.weights.push_back(weight(random));
        }
    }
    return d;
}

// The projection caches exist for the length of one test. Surfaces that are local to a test body
// are destroyed when it returns, which is before TearDown removes the caches.
class SurfaceEditing : public ::testing::Test {
protected:
    void SetUp() override { CreateProjectionCaches(); }
    void TearDown() override { DestroyProjectionCaches(); }
};

TEST_F(SurfaceEditing, OperationsKeepTheShape) {
    // The fixed seed repeats the same draws in each run. The generator is also drawn from later,
    // inside the loop, so adding a surface or a draw changes the shapes that follow.
    std::mt19937 random(36);
    std::vector<BSplineSurfaceDefinition> surfaces = LoadCorpusSurfaces("asy_nurbs_surface.surfaces");
    surfaces.push_back(Bicubic(random, {0, 0.4, 1}, {4, 2, 4}));
    surfaces.push_back(RandomSurface(random, 2, 3, true));
    surfaces.push_back(RandomSurface(random, 3, 2, false));
    for (std::size_t k = 0; k < surfaces.size(); ++k) {
        SCOPED_TRACE("surface " + std::to_string(k));
        // The original is the reference for all the blocks below and is not edited. Each block
        // makes its own copy, so one operation cannot hide an error of another.
        const auto original = Make(surfaces[k]);
        const double scale = Scale(surfaces[k]);
        const KvgBox2d d = DomainOf(*original);
        const double wu = d.uMax - d.uMin, wv = d.vMax - d.vMin;
        const auto same = [](double u, double v) { return KvgVector2d{u, v}; };
        {
            const auto s = Make(surfaces[k]);
            const KvgVector3d factors{1, 1, 1};
            ASSERT_EQ(s->Transform(KvgTransform(), &factors), kKvOk);
            ExpectSameShape(*original, *s, same, scale, "Transform by the identity");
        }
        {
            // A scale per axis, then the placement; the poles against the library's transformation of them.
            const auto s = Make(surfaces[k]);
            // The arguments are the origin and the images of the x and y axes, so z stays z. The
            // point (1, 2, 1) is scaled to (2, 1, 3) and then placed at (1 - 1, -2 + 2, 3 + 3) =
            // (0, 0, 6).
            const KvgTransform frame(KvgVector3d{1, -2, 3}, KvgVector3d{0, 1, 0}, KvgVector3d{-1, 0, 0});
            const KvgVector3d factors{2, 0.5, 3};
            ASSERT_EQ(s->Transform(frame, &factors), kKvOk);
            gp_Trsf placement;
            placement.SetTransformation(gp_Ax3(gp_Pnt(1, -2, 3), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0)));
            // SetTransformation with one frame maps global coordinates into that frame. The
            // kernel's transform goes the other way, from the frame to global coordinates, so it
            // has to be inverted.
            placement.Invert();
            const Handle(Geom_BSplineSurface) oracle = MakeLibrarySurface(surfaces[k]);
            KvgArrayOfVector3d poles;
            ASSERT_EQ(s->GetPoles(poles), kKvOk);
            ASSERT_EQ(poles.GetCount(), std::uint32_t(oracle->NbUPoles() * oracle->NbVPoles()));
            for (int i = 1; i <= oracle->NbUPoles(); ++i) {
                for (int j = 1; j <= oracle->NbVPoles(); ++j) {
                    // The library counts poles from 1 in two indices, the kernel from 0 in one,
                    // with v running fastest. With five v poles, pole (2, 3) is at index 1 * 5 + 2
                    // = 7.
                    const gp_Pnt p = oracle->Pole(i, j);
                    const gp_Pnt moved = gp_Pnt(p.X() * 2, p.Y() * 0.5, p.Z() * 3).Transformed(placement);
                    // The moved pole is written back so that the oracle becomes the transformed
                    // surface, which the sampling below evaluates. The weights need no change,
                    // because an affine map of a rational surface acts on its poles alone.
                    oracle->SetPole(i, j, moved);
                    EXPECT_LE((poles[(i - 1) * oracle->NbVPoles() + j - 1] - ToVector(moved)).Length(),
                              1e-12 * 3 * scale);
                }
            }
            for (int i = 0; i < 20; ++i) {
                for (int j = 0; j < 20; ++j) {
                    const double u = d.uMin + wu * i / 19.0, v = d.vMin + wv * j / 19.0;
                    const KvgVector3d q = At(*original, u, v);
                    // This is the scale and placement written out by hand, as a check that does
                    // not depend on the library's transformation. The factor 3 in the tolerances
                    // is the largest scale factor.
                    const KvgVector3d expected{1 - q.y * 0.5, -2 + q.x * 2, 3 + q.z * 3};
                    ASSERT_LE((At(*s, u, v) - expected).Length(), 1e-10 * 3 * scale) << "Transform";
                    ASSERT_LE((At(*s, u, v) - ToVector(oracle->Value(u, v))).Length(), 1e-10 * 3 * scale)
                        << "Transform against gp_Trsf";
                }
            }
        }
        {
            const auto s = Make(surfaces[k]);
            ASSERT_EQ(s->ReverseDirection(true), kKvOk);
            ExpectSameShape(
                *original, *s,
                [&](double u, double v) {
                    // Reversing keeps the domain and mirrors the parameter in it: on [-1, 2], u =
                    // 0 moves to -1 + 2 - 0 = 1.
                    return KvgVector2d{d.uMin + d.uMax - u, v};
                },
                scale, "ReverseDirection");
            ASSERT_EQ(s->SwapUV(), kKvOk);
            ExpectSameShape(
                *original, *s,
                [&](double u, double v) {
                    // The swap acts on the surface that was already reversed, so the map combines
                    // both steps. The mirrored u becomes the second parameter.
                    return KvgVector2d{v, d.uMin + d.uMax - u};
                },
                scale, "SwapUV");
        }
        {
            const auto s = Make(surfaces[k]);
            // The new box is 4 wide in u and 5 in v, the factors used in the map. The middle of
            // the old domain goes to (12, 0.5).
            ASSERT_EQ(s->Reparameterize(KvgBox2d(10, -2, 14, 3)), kKvOk);
            ExpectSameShape(
                *original, *s,
                [&](double u, double v) {
                    return KvgVector2d{10 + (u - d.uMin) * 4 / wu, -2 + (v - d.vMin) * 5 / wv};
                },
                scale, "Reparameterize");
        }
        {
            const auto s = Make(surfaces[k]);
            ASSERT_EQ(s->IncreaseDegree(true, s->GetDegree(true) + 1), kKvOk);
            const double at = d.vMin + 0.3 * wv;
            ASSERT_EQ(s->InsertKnot(false, &at, 1), kKvOk);
            // Inserting a knot zero times is refused. The shape comparison after it also shows
            // that the refused call left the surface as it was.
            EXPECT_EQ(s->InsertKnot(false, &at, 0), kKvInvalidInput);
            ExpectSameShape(*original, *s, same, scale, "IncreaseDegree and InsertKnot");
        }
        for (const bool segment : {false, true}) {
            // RestrictDomain, and Segment on a box that ends off the knots: the part keeps its shape.
            const auto s = Make(surfaces[k]);
            // The two boxes differ, and neither is tied to the interior knots, so both operations
            // have to cut inside a span.
            const KvgBox2d part =
                segment ? KvgBox2d(d.uMin + 0.3 * wu, d.vMin + 0.05 * wv, d.uMin + 0.65 * wu, d.vMin + 0.55 * wv)
                        : KvgBox2d(d.uMin + 0.1 * wu, d.vMin + 0.2 * wv, d.uMin + 0.8 * wu, d.vMin + 0.9 * wv);
            ASSERT_EQ(segment ? s->Segment(part) : s->RestrictDomain(part), kKvOk);
            const KvgBox2d got = DomainOf(*s);
            EXPECT_DOUBLE_EQ(got.uMin, part.uMin);
            EXPECT_DOUBLE_EQ(got.vMax, part.vMax);
            // The edited surface takes the place of the original here, because the samples are
            // spread over the first argument's domain. The other order would evaluate the cut part
            // outside its own range.
            ExpectSameShape(*s, *original, same, scale, segment ? "Segment" : "RestrictDomain");
            // The box has u from 1 to 1, so it has no width and is refused.
            EXPECT_EQ(s->Segment(KvgBox2d(1, 1, 1, 2)), kKvSevere);
        }
        for (const bool u : {true, false}) {
            // Against a partner of another degree and knots over a wider range: both spread over the union of
            // the two ranges in that direction and end with one knot vector there.
            const auto s = Make(surfaces[k]);
            BSplineSurfaceDefinition other = RandomSurface(random, 3, 3, false);
            // The multiplicities from RandomSurface stay; the knot values alone are replaced,
            // giving the domain [-3, 0.5] x [-1, 3].
            other.uKnots = {-3.0, 0.1, 0.5};
            other.vKnots = {-1.0, 0.25, 3.0};
            const auto partner = Make(other);
            // MakeCompatible changes the partner as well, so a second copy is needed as its
            // reference.
            const auto partnerOriginal = Make(other);
            const KvgBox2d dp = DomainOf(*partner);
            ASSERT_EQ(s->MakeCompatible(u, *partner), kKvOk);
            EXPECT_EQ(s->GetDegree(u), partner->GetDegree(u));
            KvgArrayOfDouble k1, k2;
            KvgArrayOfUInt m1, m2;
            ASSERT_EQ(s->GetKnots(u, k1, &m1), kKvOk);
            ASSERT_EQ(partner->GetKnots(u, k2, &m2), kKvOk);
            ASSERT_EQ(k1.GetCount(), k2.GetCount());
            for (std::uint32_t i = 0; i < k1.GetCount(); ++i) {
                // The knots may differ by rounding, as the two vectors are compared after separate
                // rescaling, but the multiplicities must be equal.
                EXPECT_NEAR(k1[int(i)], k2[int(i)], 1e-9);
                EXPECT_EQ(m1[int(i)], m2[int(i)]);
            }
            // d and dp were read before MakeCompatible, so they are the old domains. For u ranges
            // [-1, 2] and [-3, 0.5] the union is [-3, 2].
            const double lo = u ? std::min(d.uMin, dp.uMin) : std::min(d.vMin, dp.vMin);
            const double hi = u ? std::max(d.uMax, dp.uMax) : std::max(d.vMax, dp.vMax);
            // This gives the map from an old domain to the union in the chosen direction, with the
            // other parameter unchanged. With the union [-3, 2], u = 0.5 on [-1, 2] goes to -3 +
            // 1.5 * 5 / 3 = -0.5. The returned lambda outlives the call, so it holds its own copy
            // of from.
            const auto spread = [&](const KvgBox2d& from) {
                return [&, from](double a, double b) {
                    return u ? KvgVector2d{lo + (a - from.uMin) * (hi - lo) / (from.uMax - from.uMin), b}
                             : KvgVector2d{a, lo + (b - from.vMin) * (hi - lo) / (from.vMax - from.vMin)};
                };
            };
            ExpectSameShape(*original, *s, spread(d), scale, "MakeCompatible, this");
            ExpectSameShape(*partnerOriginal, *partner, spread(dp), std::max(scale, Scale(other)),
                            "MakeCompatible, other");
        }
        for (const bool u : {true, false}) {
            KvgCurve* iso = nullptr;
            // With u true the curve has a fixed u and runs along v, so t below covers the range of
            // the other direction. Its parameter must equal the surface's own, since both are
            // evaluated at the same t.
            const double at = u ? d.uMin + 0.35 * wu : d.vMin + 0.35 * wv;
            ASSERT_EQ(original->GetIsoCurve(at, 1e-9, u, &iso), kKvOk);
            const std::unique_ptr<KvgCurve> curve(iso);
            for (int i = 0; i < 20; ++i) {
                const double t = u ? d.vMin + wv * i / 19.0 : d.uMin + wu * i / 19.0;
                KvgVector3d p;
                ASSERT_EQ(curve->Evaluate(t, 1e-12, false, p), kKvOk);
                ASSERT_LE((p - (u ? At(*original, at, t) : At(*original, t, at))).Length(), 1e-10 * scale) << "iso";
            }
        }
    }
}

TEST_F(SurfaceEditing, JoinTwoCorpusPatchesAlongTheirSharedEdge) {
    const std::vector<BSplineSurfaceDefinition> patches = LoadCorpusSurfaces("asy_patches_exact.surfaces");
    ASSERT_GE(patches.size(), 2u);
    // Find a pair whose u-max row of the first is the u-min row of the second.
    for (std::size_t a = 0; a < patches.size(); ++a) {
        for (std::size_t b = 0; b < patches.size(); ++b) {
            const auto first = Make(patches[a]);
            const auto second = Make(patches[b]);
            // Rational patches are passed over because Join refuses them, and a patch is not
            // paired with itself.
            if (a == b || first->IsRational() || second->IsRational())
                continue;
            const KvgBox2d da = DomainOf(*first), db = DomainOf(*second);
            bool shared = true;
            // Five points along each edge are compared at equal fractions of the two v ranges. An
            // edge that runs the opposite way or at another speed does not count as shared.
            for (int j = 0; j <= 4 && shared; ++j)
                shared = (At(*first, da.uMax, da.vMin + (da.vMax - da.vMin) * j / 4) -
                          At(*second, db.uMin, db.vMin + (db.vMax - db.vMin) * j / 4))
                             .Length() < 1e-9 * Scale(patches[a]);
            if (!shared)
                continue;
            KvgBSplineSurface* made = nullptr;
            ASSERT_EQ(first->Join(*second, true, &made), kKvOk);
            const std::unique_ptr<KvgBSplineSurface> joined(made);
            const double scale = std::max(Scale(patches[a]), Scale(patches[b]));
            // The distance from a point to a surface by projection, whatever the parameters. If no
            // projection is found it returns 1e300, which loses against the other surface in
            // std::min and fails a single check.
            const auto near = [&](const Geom_BSplineSurface* on, const KvgVector3d& p) {
                GeomAPI_ProjectPointOnSurf projector(gp_Pnt(p.x, p.y, p.z),
                                                     Handle(Geom_BSplineSurface)(const_cast<Geom_BSplineSurface*>(on)));
                return projector.NbPoints() > 0 ? projector.LowerDistance() : 1e300;
            };
            const KvgBox2d dj = DomainOf(*joined);
            for (int i = 0; i < 10; ++i) {
                for (int j = 0; j < 10; ++j) {
                    const KvgVector3d p =
                        At(*joined, dj.uMin + (dj.uMax - dj.uMin) * i / 9, dj.vMin + (dj.vMax - dj.vMin) * j / 9);
                    // A point of the joined surface may lie on either input, so the nearer one
                    // counts.
                    EXPECT_LE(std::min(near(first->GetLibrarySurface(), p), near(second->GetLibrarySurface(), p)),
                              1e-9 * scale);
                    const KvgVector3d q =
                        At(*first, da.uMin + (da.uMax - da.uMin) * i / 9, da.vMin + (da.vMax - da.vMin) * j / 9);
                    // This is the opposite direction: points of the first input must lie on the
                    // joined surface, which fails if the join lost part of it.
                    EXPECT_LE(near(joined->GetLibrarySurface(), q), 1e-9 * scale);
                }
            }
            ExpectSameShape(
                *Make(patches[a]), *first,
                [](double u, double v) {
                    return KvgVector2d{u, v};
                },
                scale, "the first input unchanged");
            // One joined pair is enough. Without this return the loops would end in the FAIL
            // below, which reports a corpus without a matching pair.
            return;
        }
    }
    FAIL() << "no pair of patches shares an edge";
}

// Two bicubics along u, the second with an interior v knot: the first takes that knot before the patches of the
// second follow its own in u.
TEST_F(SurfaceEditing, JoinOfTwoBicubicsWithDifferentVKnots) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> height(-1.0, 1.0);
    BSplineSurfaceDefinition a;
    a.uDegree = a.vDegree = 3;
    a.uKnots = a.vKnots = {0, 1};
    a.uMults = a.vMults = {4, 4};
    const double g[4] = {0.0, 1.0, -1.0, 0.0}; // equal at both ends, so that a copy moved by 3 in x meets a
    double h[4];
    for (double& x : h)
        x = height(random);
    // The height is a sum of a u part and a v part. The rows i = 0 and i = 3 are therefore both
    // h[j], and the moved copy starts where the first patch ends.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            a.poles.push_back(KvgVector3d{double(i), double(j), g[i] + h[j]});
    BSplineSurfaceDefinition b = a;
    for (KvgVector3d& p : b.poles)
        p.x += 3.0;
    const auto first = Make(a);
    const auto second = Make(b);
    const double half = 0.5;
    // Knot insertion keeps the shape but gives the second patch five v poles against the first's
    // four, so Join has to make the v knots equal before the nets can be put together.
    ASSERT_EQ(second->InsertKnot(false, &half, 1), kKvOk);
    KvgBSplineSurface* made = nullptr;
    ASSERT_EQ(first->Join(*second, true, &made), kKvOk);
    const std::unique_ptr<KvgBSplineSurface> joined(made);
    // Both take the v knot 0.5, so the joined surface has two pieces in v; the second's patch follows in u.
    KvgArrayOfDouble vKnots;
    ASSERT_EQ(joined->GetKnots(false, vKnots, nullptr), kKvOk);
    // The distinct v knots are 0, 0.5 and 1.
    EXPECT_EQ(vKnots.GetCount(), 3u);
    // Four and four u rows with the common one kept once make 4 + 4 - 1 = 7.
    EXPECT_EQ(joined->GetPoleCount(true), 7u);
    KvgArrayOfVector3d poles;
    ASSERT_EQ(joined->GetPoles(poles), kKvOk);
    EXPECT_LE((poles[0] - a.poles[0]).Length(), 1e-12);
    // Corner poles lie on the surface and do not move under knot insertion, so they can be
    // compared with the nets from before the insertion. Index 15 is the last pole of a 4 x 4 net.
    EXPECT_LE((poles[int(poles.GetCount()) - 1] - b.poles[15]).Length(), 1e-12);
    const KvgBox2d dj = DomainOf(*joined);
    for (int i = 0; i <= 12; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const KvgVector3d p =
                At(*joined, dj.uMin + (dj.uMax - dj.uMin) * i / 12, dj.vMin + (dj.vMax - dj.vMin) * j / 6);
            // x must grow evenly from 0 to 6 over the 12 steps, so both patches get an equal share
            // of the u domain. The seam, x = 3, is at i = 6.
            EXPECT_NEAR(p.x, 0.5 * i, 1e-10);
            // Both nets are uniform in x and y, so each part's (u, v) is its (x / 3, y / 3).
            const KvgVector3d q =
                p.x <= 3.0 ? At(*first, p.x / 3.0, p.y / 3.0) : At(*second, p.x / 3.0 - 1.0, p.y / 3.0);
            EXPECT_LE((p - q).Length(), 1e-10) << i << ", " << j;
        }
    }
    // The first patch still has its four v poles. With the knot 0.5 inserted it would have five,
    // so Join does that work on a copy.
    EXPECT_EQ(first->GetPoleCount(false), 4u);
}

TEST_F(SurfaceEditing, JoinRefusesRationalAndOtherSurfaces) {
    BSplineSurfaceDefinition d = Bilinear({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}});
    const auto plain = Make(d);
    // The weights must differ from one another, since equal weights would describe a polynomial
    // surface.
    d.weights = {1, 2, 1, 1};
    const auto rational = Make(d);
    KvgBSplineSurface* made = nullptr;
    EXPECT_EQ(plain->Join(*rational, true, &made), kKvInvalidInput);
    EXPECT_EQ(rational->Join(*plain, true, &made), kKvInvalidInput);
    // A surface that is not a B-spline has no poles or knots to join and is refused with the same
    // status as a rational one.
    struct OtherSurface : KvgSurface {
    } other;
    EXPECT_EQ(plain->Join(other, true, &made), kKvInvalidInput);
    EXPECT_EQ(made, nullptr);
}

// A library surface whose copies, iso-lines and bounds raise, as a failing library would.
class RaisingSurface : public Geom_BSplineSurface {
public:
    using Geom_BSplineSurface::Geom_BSplineSurface;
    Handle(Geom_Geometry) Copy() const override { throw Standard_Failure("copy"); }
    Handle(Geom_Curve) UIso(const Standard_Real) const override { throw Standard_Failure("iso"); }
    void Bounds(Standard_Real& u1, Standard_Real& u2, Standard_Real& v1, Standard_Real& v2) const override {
        // Bounds can be switched while the object is in use, unlike Copy and UIso, which raise on
        // any call. With the flag off it answers as the base class does.
        if (raiseBounds)
            throw Standard_Failure("bounds");
        Geom_BSplineSurface::Bounds(u1, u2, v1, v2);
    }
    bool raiseBounds = false;
};

TEST_F(SurfaceEditing, LibraryExceptionsGiveStatus301) {
    BSplineSurfaceDefinition d = Bilinear({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}});
    const Handle(Geom_BSplineSurface) plain = MakeLibrarySurface(d);
    // The raising surface takes the arrays of a normal one, with degree 1 in both directions. Its
    // flag is still off when the kernel surface is built around it.
    Handle(Geom_BSplineSurface) raising = new RaisingSurface(plain->Poles(), plain->UKnots(), plain->VKnots(),
                                                             plain->UMultiplicities(), plain->VMultiplicities(), 1, 1);
    KvgBSplineSurface surface(raising);
    KvBoundingBox box;
    // The cast is valid because the handle was created with a RaisingSurface. The kernel surface
    // is expected to use this same object, so the flag takes effect in the next call.
    static_cast<RaisingSurface*>(raising.get())->raiseBounds = true;
    EXPECT_EQ(surface.GetBoundingBox(KvgBox2d(0, 0, 1, 1), box), kKvException);
    static_cast<RaisingSurface*>(raising.get())->raiseBounds = false;
    const KvgVector3d factors{2, 2, 2};
    // Bounds works again, which leaves Copy and UIso as the overridden calls that raise. The
    // exception must come back as a status instead of leaving the kernel.
    EXPECT_EQ(surface.Transform(KvgTransform(), &factors), kKvException);
    EXPECT_EQ(surface.SwapUV(), kKvException);
    KvgCurve* iso = nullptr;
    EXPECT_EQ(surface.GetIsoCurve(0.5, 1e-9, true, &iso), kKvException);
    // The corner (1, 1) still has height 1. Had the failed Transform applied its factors, it would
    // be 2.
    EXPECT_EQ(At(surface, 1, 1).z, 1.0);
}

TEST_F(SurfaceEditing, BoxesOfTheBilinearPatch) {
    BSplineSurfaceDefinition d = Bilinear({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}});
    const auto s = Make(d);
    // The patch is (u, v, u v). The second box reaches beyond the domain and must give the same
    // result, so it is clipped first; the patch extended to (2, 2) would reach z = 4.
    for (const KvgBox2d& uv : {KvgBox2d(0, 0, 1, 1), KvgBox2d(-1, -1, 2, 2)}) {
        KvBoundingBox box;
        ASSERT_EQ(s->GetBoundingBox(uv, box), kKvOk);
        // The library widens by the 1e-12 tolerance; rounding adds to it.
        EXPECT_NEAR(box.min.x, 0, 2e-12);
        EXPECT_NEAR(box.max.z, 1, 2e-12);
        EXPECT_NEAR(box.max.y, 1, 2e-12);
    }
    double bound = 0;
    // Sides are numbered 1 to 4, and any use of 5 is an error.
    EXPECT_EQ(s->BoundaryDerivativeBound(5, bound), kKvSevere);
    // A twisted net whose u edges cancel (A - B = D - C): the unit axes stay.
    d.poles = {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}};
    KvgOrientedBox oriented;
    // The two u edges are (1, 0, 0) and (-1, 0, 0), whose sum is zero and gives no direction to
    // turn the box by.
    ASSERT_EQ(Make(d)->GetOrientedBox(KvgBox2d(0, 0, 1, 1), oriented), kKvOk);
    EXPECT_EQ(oriented.axes[0].x, 1.0);
    EXPECT_EQ(oriented.axes[2].z, 1.0);
    EXPECT_NEAR(oriented.intervals[1].max, 1.0, 1e-12);
    // A flat net: the box follows its edges, with no thickness.
    d.poles = {{0, 0, 0}, {-2, 2, 0}, {3, 3, 0}, {1, 5, 0}};
    // The u edges are (3, 3, 0) and the v edges (-2, 2, 0), at right angles, so the net is a
    // rectangle turned by 45 degrees.
    const auto flat = Make(d);
    ASSERT_EQ(flat->GetOrientedBox(KvgBox2d(0, 0, 1, 1), oriented), kKvOk);
    // The absolute value accepts an axis in either sense along the edge. Dividing by sqrt(18), the
    // length of (3, 3, 0), leaves 1 when the two are parallel.
    EXPECT_NEAR(std::fabs(oriented.axes[0].Dot(KvgVector3d{3, 3, 0})) / std::sqrt(18.0), 1.0, 1e-12);
    EXPECT_NEAR(oriented.intervals[2].max - oriented.intervals[2].min, 0.0, 1e-12);
}

TEST_F(SurfaceEditing, BoxesContainSamplesOfCorpusSurfaces) {
    std::mt19937 random(5);
    for (const char* name : {"asy_nurbs_surface.surfaces", "asy_sphere_nurbs.surfaces"}) {
        for (const BSplineSurfaceDefinition& d : LoadCorpusSurfaces(name)) {
            const auto s = Make(d);
            const KvgBox2d whole = DomainOf(*s);
            const double slack = 1e-9 * Scale(d);
            // The whole domain is tested first, then a part with u from 20 to 60 percent and the
            // lower half of v, so that boxes over a part of the surface are covered too.
            for (const KvgBox2d& uv : {whole, KvgBox2d(whole.uMin + 0.2 * (whole.uMax - whole.uMin), whole.vMin,
                                                       whole.uMin + 0.6 * (whole.uMax - whole.uMin),
                                                       whole.vMin + 0.5 * (whole.vMax - whole.vMin))}) {
                KvBoundingBox box;
                KvgOrientedBox oriented;
                ASSERT_EQ(s->GetBoundingBox(uv, box), kKvOk);
                ASSERT_EQ(s->GetOrientedBox(uv, oriented), kKvOk);
                std::uniform_real_distribution<double> fu(uv.uMin, uv.uMax), fv(uv.vMin, uv.vMax);
                for (int i = 0; i < 10000; ++i) {
                    const KvgVector3d p = At(*s, fu(random), fv(random));
                    ASSERT_TRUE(p.x >= box.min.x - slack && p.x <= box.max.x + slack && p.y >= box.min.y - slack &&
                                p.y <= box.max.y + slack && p.z >= box.min.z - slack && p.z <= box.max.z + slack)
                        << name;
                    for (int a = 0; a < 3; ++a) {
                        // The intervals are measured along the axes from the global origin, not
                        // from a box centre, so the plain dot product is the coordinate to
                        // compare.
                        const double t = p.Dot(oriented.axes[a]);
                        ASSERT_TRUE(t >= oriented.intervals[a].min - slack && t <= oriented.intervals[a].max + slack)
                            << name << " axis " << a;
                    }
                }
            }
        }
    }
}

// Builds a clamped polynomial curve whose interior knots are simple. The number of poles must be
// degree + number of knots - 1: three knots and degree 1 need three poles, two knots and degree 2
// need three as well.
std::unique_ptr<KvgBSplineCurve> Curve(std::vector<KvgVector3d> poles, std::vector<double> knots, unsigned int degree,
                                       unsigned int dimension = 3) {
    BSplineCurveDefinition d;
    d.degree = degree;
    d.poles = std::move(poles);
    d.knots = std::move(knots);
    d.mults.assign(d.knots.size(), 1);
    // This has to follow the assign, which sets all multiplicities to 1. For knots {0, 1, 3} and
    // degree 1 the result is 2, 1, 2.
    d.mults.front() = d.mults.back() = degree + 1;
    auto c = std::make_unique<KvgBSplineCurve>();
    const KvgArrayOfDouble none;
    EXPECT_EQ(c->Build(ToKernelArray(d.poles), &none, ToKernelArray(d.knots), ToKernelArray(d.mults), degree, dimension,
                       nullptr),
              kKvOk);
    return c;
}

TEST_F(SurfaceEditing, RecognitionOfLinesAndCircles) {
    KvgCurve* out = nullptr;
    // The poles 0, 1 and 3 on the x axis fall at the knots 0, 1 and 3, so the speed is 1 in both
    // spans and the polyline is one evenly run line.
    const auto line = Curve({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {0, 1, 3}, 1);
    ASSERT_EQ(line->ConvertToLineOrCircle(KvgInterval(0, 3), true, nullptr, &out), kKvOk);
    ASSERT_NE(out, nullptr);
    std::unique_ptr<KvgCurve> made(out);
    EXPECT_TRUE(made->IsKindOf(KvgLine::kClassId));
    KvgInterval r;
    EXPECT_EQ(made->GetRange(r), kKvOk);
    EXPECT_NEAR(r.max - r.min, 3.0, 1e-12);

    // The same straight shape, but with speed 1/2 over [0, 2] and 2 over [2, 3]. A line would
    // change the parameterization, so the call succeeds and returns no curve. Callers must test
    // the pointer as well as the status.
    const auto uneven = Curve({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {0, 2, 3}, 1);
    ASSERT_EQ(uneven->ConvertToLineOrCircle(KvgInterval(0, 3), true, nullptr, &out), kKvOk);
    EXPECT_EQ(out, nullptr);

    const auto flat = Curve({{0, 0, 0}, {2, 1, 0}}, {0, 1}, 1, 2);
    ASSERT_EQ(flat->ConvertToLineOrCircle(KvgInterval(0, 1), false, nullptr, &out), kKvOk);
    ASSERT_NE(out, nullptr);
    made.reset(out);
    // A planar curve of dimension 2 must give a line of dimension 2.
    EXPECT_EQ(made->GetDimension(), 2u);

    KvgBSplineCurve* arc = nullptr;
    ASSERT_EQ(KvgBSplineCurve::CreateArc(KvgAxis2Placement(), 1.0, 0, M_PI / 2, 3, &arc), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> quarter(arc);
    ASSERT_EQ(quarter->ConvertToLineOrCircle(KvgInterval(0, 1), true, nullptr, &out), kKvOk);
    ASSERT_NE(out, nullptr);
    made.reset(out);
    ASSERT_TRUE(made->IsKindOf(KvgCircle::kClassId));
    EXPECT_EQ(made->GetRange(r), kKvOk);
    // CreateArc takes its angles in radians, while the circle's range is in degrees, so pi / 2
    // comes back as 90.
    EXPECT_NEAR(r.max - r.min, 90.0, 1e-9);

    ASSERT_EQ(KvgBSplineCurve::CreateArc(KvgAxis2Placement(), 2.0, 0, 2 * M_PI, 3, &arc), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> full(arc);
    ASSERT_EQ(full->ConvertToLineOrCircle(KvgInterval(0, 1), false, nullptr, &out), kKvOk);
    ASSERT_NE(out, nullptr);
    made.reset(out);
    EXPECT_EQ(made->GetRange(r), kKvOk);
    // The start and end points of the full circle coincide. The range must still be a whole turn
    // and not 0.
    EXPECT_NEAR(r.max - r.min, 360.0, 1e-9);

    // Along the unit circle from 0 to 90 degrees and back to 45: every sample on one circle, but it turns back.
    KvgBSplineCurve* back = nullptr;
    ASSERT_EQ(KvgBSplineCurve::CreateArc(KvgAxis2Placement(), 1.0, 0, M_PI / 2, 3, &arc), kKvOk);
    // The second arc is made from 45 to 90 degrees and reversed below, so that it starts at 90,
    // where the first one ends, as AppendCurve needs.
    ASSERT_EQ(KvgBSplineCurve::CreateArc(KvgAxis2Placement(), 1.0, M_PI / 4, M_PI / 2, 3, &back), kKvOk);
    const std::unique_ptr<KvgBSplineCurve> forth(arc), returning(back);
    ASSERT_EQ(returning->Reverse(), kKvOk);
    ASSERT_EQ(forth->AppendCurve(*returning, nullptr), kKvOk);
    // The range is read back from the curve after the append instead of being assumed to be [0,
    // 1].
    const KvgInterval whole = [&] {
        KvgInterval w;
        EXPECT_EQ(forth->GetRange(w), kKvOk);
        return w;
    }();
    ASSERT_EQ(forth->ConvertToLineOrCircle(whole, false, nullptr, &out), kKvOk);
    EXPECT_EQ(out, nullptr);

    const auto point = Curve({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1}, 2);
    ASSERT_EQ(point->ConvertToLineOrCircle(KvgInterval(0, 1), false, nullptr, &out), kKvOk);
    // All the poles coincide, so there is no radius or direction to find. Both no result and a
    // result other than a circle are accepted.
    EXPECT_TRUE(out == nullptr || !out->IsKindOf(KvgCircle::kClassId));
    // No unique_ptr took this last result over, so it is deleted here; deleting a null pointer
    // does nothing.
    delete out;
}

TEST_F(SurfaceEditing, RecognitionOfTheCorpusQuarterArc) {
    const std::vector<BSplineCurveDefinition> curves = LoadCorpusCurves("asy_curves_exact.curves");
    for (std::size_t k = 0; k < curves.size(); ++k) {
        auto c = std::make_unique<KvgBSplineCurve>();
        const KvgArrayOfDouble weights = ToKernelArray(curves[k].weights);
        ASSERT_EQ(c->Build(ToKernelArray(curves[k].poles), &weights, ToKernelArray(curves[k].knots),
                           ToKernelArray(curves[k].mults), curves[k].degree, 3, nullptr),
                  kKvOk);
        KvgCurve* out = nullptr;
        ASSERT_EQ(c->ConvertToLineOrCircle(KvgInterval(0, 1), true, nullptr, &out), kKvOk);
        const std::unique_ptr<KvgCurve> made(out);
        // The order of the curves in the corpus matters: the first three are cubics that must not
        // be recognized, and those after them must be circles. The unique_ptr is made before this
        // check, so a curve returned by mistake is still freed.
        if (k < 3) {
            EXPECT_EQ(out, nullptr) << "cubic " << k;
            continue;
        }
        ASSERT_NE(out, nullptr);
        ASSERT_TRUE(made->IsKindOf(KvgCircle::kClassId));
        const KvgCircle& circle = static_cast<const KvgCircle&>(*made);
        // The tolerance is relative to the radius, as the coordinates of this arc are in the tens.
        EXPECT_NEAR(circle.GetRadius(), 51.35055379593655, 1e-9 * 51.35055379593655);
        KvgAxis2Placement frame;
        double radius = 0;
        double scales[3];
        EXPECT_EQ(circle.GetDefinition(&frame, &radius, scales), kKvOk);
        EXPECT_LE((frame.GetOrigin() - KvgVector3d{67.41169313243094, 8.090471133527778, 20.31603003174034}).Length(),
                  1e-9 * 70);
        KvgInterval r;
        EXPECT_EQ(made->GetRange(r), kKvOk);
        EXPECT_NEAR(r.max, 90.0, 1e-7);
    }
}

} // namespace

namespace {

// In both directions the multiplicities 3 + 1 + 3 less 3 give four poles. The interior knot is at
// 0.3 in u, off the middle, and at 1 in v, in the middle of [0, 2]; the domain tests count on both
// values.
BSplineSurfaceDefinition Biquadratic() {
    BSplineSurfaceDefinition d;
    d.uDegree = d.vDegree = 2;
    d.uKnots = {0, 0.3, 1};
    d.uMults = {3, 1, 3};
    d.vKnots = {0, 1, 2};
    d.vMults = {3, 1, 3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            d.poles.push_back(KvgVector3d{double(i), double(j), 0.1 * i * j - 0.2 * j});
    return d;
}

TEST_F(SurfaceEditing, DomainChangesAndTheirCaches) {
    const BSplineSurfaceDefinition d = Biquadratic();
    {
        // A box equal to the domain up to rounding: caches stay.
        const auto s = Make(d);
        (void)s->IsPeriodic(true, nullptr);
        KvgProjectPointOnBSurface* tree = nullptr;
        // Asking for the tree fills a cache entry. The index must be 0 or more before the edits,
        // or the comparisons after them would prove nothing.
        ASSERT_EQ(s->GetProjectionTree(tree), kKvOk);
        const std::int32_t entry = s->GetProjectionCacheIndex();
        ASSERT_GE(entry, 0);
        const std::uint16_t flags = s->GetPeriodicityFlags();
        // The box misses the domain by 1e-13 at two sides. This counts as no change, so the tree
        // and the periodicity answers remain valid.
        ASSERT_EQ(s->RestrictDomain(KvgBox2d(1e-13, 0, 1, 2 - 1e-13)), kKvOk);
        EXPECT_EQ(s->GetProjectionCacheIndex(), entry);
        EXPECT_EQ(s->GetPeriodicityFlags(), flags);
        ASSERT_EQ(s->Segment(KvgBox2d(0, 0, 1, 2)), kKvOk);
        EXPECT_EQ(s->GetProjectionCacheIndex(), entry);
        // The start lies 5e-11 past the interior knot and is pulled onto it, so the new domain
        // starts at exactly 0.3 and no sliver of a span remains. This is a real change of domain,
        // and the projection entry is dropped: the index becomes -1.
        ASSERT_EQ(s->RestrictDomain(KvgBox2d(0.3 + 5e-11, 0, 1, 2)), kKvOk);
        EXPECT_EQ(DomainOf(*s).uMin, 0.3);
        EXPECT_EQ(s->GetProjectionCacheIndex(), -1);
        // The reset answers are asked again by the domain's set-up: known, not periodic.
        EXPECT_EQ(s->GetPeriodicityFlags(), 0x5u);
        EXPECT_EQ(s->RestrictDomain(KvgBox2d(0.5, 0, 0.5, 2)), kKvSevere);
    }
    {
        const auto s = Make(d);
        ASSERT_EQ(s->Reparameterize(KvgBox2d(0, 10, 1, 14)), kKvOk);
        KvgArrayOfDouble knots;
        ASSERT_EQ(s->GetKnots(false, knots, nullptr), kKvOk);
        ASSERT_EQ(knots.GetCount(), 3u);
        EXPECT_EQ(knots[0], 10.0);
        // The v domain [0, 2] becomes [10, 14], twice as long, so the knot 1 goes to 10 + 1 * 2 =
        // 12. The comparison is exact.
        EXPECT_EQ(knots[1], 12.0);
        EXPECT_EQ(knots[2], 14.0);
    }
    {
        // The u answers (bits 0 and 1) become the v answers (bits 2 and 3).
        const auto s = Make(d);
        (void)s->IsPeriodic(true, nullptr);
        const std::uint16_t u = s->GetPeriodicityFlags() & 0x3;
        // The u answer must be known before the swap. If both bits were 0, the comparison below
        // could hold without anything being moved.
        ASSERT_EQ(u & 0x1, 0x1);
        ASSERT_EQ(s->SwapUV(), kKvOk);
        // A shift by two takes the pair of u bits to the place of the v bits, so 0x1 becomes 0x4.
        EXPECT_EQ(s->GetPeriodicityFlags() & 0xC, u << 2);
    }
}

TEST_F(SurfaceEditing, DegeneracyAtACollapsedEdge) {
    // The u = 0 edge of a bilinear patch is one point.
    BSplineSurfaceDefinition d = Bilinear({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    const auto s = Make(d);
    const double tolerance = 1e-9;
    bool inU = false;
    // At u = 0 the v derivative is zero while the u derivative is not, so the point is degenerate
    // and inU must be false.
    EXPECT_TRUE(s->IsDegenerateAt(KvgVector2d{0, 0.5}, &inU, &tolerance) && !inU);
    EXPECT_FALSE(s->IsDegenerateAt(KvgVector2d{0.5, 0.5}, &inU, &tolerance));
    // The v = 0 edge collapsed instead: the u parameter line there is one point, Su = 0.
    d.poles = {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, {1, 1, 0}};
    EXPECT_TRUE(Make(d)->IsDegenerateAt(KvgVector2d{0.5, 0}, &inU, &tolerance) && inU);
}

TEST_F(SurfaceEditing, ExtrusionOfACurve) {
    BSplineCurveDefinition c;
    c.degree = 2;
    c.poles = {{0, 0, 0}, {1, 2, 0}, {2, 0, 1}};
    c.knots = {0, 1};
    c.mults = {3, 3};
    auto curve = std::make_unique<KvgBSplineCurve>();
    const KvgArrayOfDouble none;
    ASSERT_EQ(
        curve->Build(ToKernelArray(c.poles), &none, ToKernelArray(c.knots), ToKernelArray(c.mults), 2, 3, nullptr),
        kKvOk);
    // The direction has length 2, while the checks below expect an offset of exactly 5 at v = 5.
    // The direction is therefore normalized, and v measures distance.
    const double direction[3] = {0, 0, 2};
    const double range[2] = {0, 5};
    KvgBSplineSurface* made = nullptr;
    ASSERT_EQ(CreateExtrusionBSplineSurface(*curve, direction, range, &made), kKvOk);
    const std::unique_ptr<KvgBSplineSurface> s(made);
    EXPECT_EQ(DomainOf(*s).uMin, 0.0);
    EXPECT_EQ(DomainOf(*s).uMax, 1.0);
    for (int i = 0; i <= 10; ++i) {
        KvgVector3d p;
        ASSERT_EQ(curve->Evaluate(i / 10.0, 1e-12, false, p), kKvOk);
        EXPECT_LE((At(*s, i / 10.0, 0) - p).Length(), 1e-12);
        // The far edge is the curve moved by the end of the range along z. If the length 2
        // counted, it would be moved by 10.
        EXPECT_LE((At(*s, i / 10.0, 5) - (p + KvgVector3d{0, 0, 5})).Length(), 1e-12);
    }
    const double null[3] = {0, 0, 0};
    // A zero vector has no direction to normalize, which is reported as the status for a library
    // exception.
    EXPECT_EQ(CreateExtrusionBSplineSurface(*curve, null, range, &made), kKvException);
}

TEST_F(SurfaceEditing, RationalBoundaryBoundHoldsTheSampledDerivatives) {
    BSplineSurfaceDefinition d = Biquadratic();
    d.weights.clear();
    for (int i = 0; i < 16; ++i)
        d.weights.push_back(0.5 + 0.25 * (i % 5));
    const auto s = Make(d);
    const KvgBox2d dom = DomainOf(*s);
    for (int side = 1; side <= 4; ++side) {
        double bound = 0;
        ASSERT_EQ(s->BoundaryDerivativeBound(side, bound), kKvOk);
        double largest = 0;
        for (int i = 0; i <= 50; ++i) {
            const double t = i / 50.0;
            // Sides 1 and 2 are the lower and upper u ends and run along v; sides 3 and 4 are the
            // lower and upper v ends and run along u.
            const KvgVector2d uv =
                side <= 2 ? KvgVector2d{side == 1 ? dom.uMin : dom.uMax, dom.vMin + t * (dom.vMax - dom.vMin)}
                          : KvgVector2d{dom.uMin + t * (dom.uMax - dom.uMin), side == 3 ? dom.vMin : dom.vMax};
            KvgVector3d table[4];
            ASSERT_EQ(s->EvaluateDerivatives(uv, 1, 1e-12, false, table, true, true), kKvOk);
            // The largest length of the first derivative over 51 samples. It can fall short of the
            // true maximum but not exceed it beyond rounding, so a valid bound has to hold it.
            largest = std::max(largest, (side <= 2 ? table[2] : table[1]).Length());
        }
        EXPECT_LE(largest, bound * (1 + 1e-12)) << "side " << side;
        // Tight: a bound from the weighted poles is met along the side where one row dominates.
        EXPECT_GE(largest, 0.3 * bound) << "side " << side;
    }
}

} // namespace
