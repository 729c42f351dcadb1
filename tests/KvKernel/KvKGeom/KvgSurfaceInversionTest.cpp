// Point inversion on surfaces against Open CASCADE's projection, its flags and safeguards, and the small solvers
// around it.
#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "support/BSplineTestSupport.h"
#include "support/TestCylinderSurface.h"
#include "support/TestTorusSurface.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace {

// The inversion with one option set.
KvgInversionOptions Wrapping() {
    KvgInversionOptions options;
    options.wrap = true;
    return options;
}
KvgInversionOptions HeldOnBounds() {
    KvgInversionOptions options;
    options.boundary = true;
    return options;
}
KvgInversionOptions Clipping() {
    KvgInversionOptions options;
    options.clip = true;
    return options;
}

constexpr double kTwoPi = 2.0 * M_PI;

gp_Pnt P(const KvgVector3d& v) {
    return gp_Pnt(v.x, v.y, v.z);
}

// The difference of two parameters, modulo the period when there is one.
double ParameterGap(double a, double b, double period) {
    double d = std::fabs(a - b);
    if (period > 0.0) {
        d = std::fmod(d, period);
        d = std::min(d, period - d);
    }
    return d;
}

KvgPeriodicParam1d Turn() {
    return KvgPeriodicParam1d(KvgInterval(0.0, kTwoPi), 0.0, kTwoPi);
}

KvHandleT<KvgBSplineSurface> MakeKernelSurface(const BSplineSurfaceDefinition& d) {
    KvgBSplineSurface* out = nullptr;
    const KvgArrayOfDouble weights = ToKernelArray(d.weights);
    EXPECT_EQ(KvgBSplineSurface::Create(ToKernelArray(d.poles), d.weights.empty() ? nullptr : &weights,
                                        ToKernelArray(d.uKnots), ToKernelArray(d.vKnots), ToKernelArray(d.uMults),
                                        ToKernelArray(d.vMults), d.uDegree, d.vDegree, nullptr, nullptr, &out),
              kKvOk);
    return KvHandleT<KvgBSplineSurface>(out);
}

// The node of an n x n grid over the domain whose surface point is nearest to the point.
KvgVector2d GridStart(const KvgSurface& surface, const KvgVector3d& point, int n) {
    KvgBox2d domain;
    EXPECT_EQ(surface.GetDomain(domain), kKvOk);
    KvgVector2d best = domain.GetMin();
    double bestDistance = HUGE_VAL;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const KvgVector2d uv = domain.Interpolate(double(i) / n, double(j) / n);
            KvgVector3d p;
            EXPECT_EQ(surface.Evaluate(uv, p), kKvOk);
            const double d = (p - point).Length();
            if (d < bestDistance) {
                bestDistance = d;
                best = uv;
            }
        }
    return best;
}

// One public evaluation as the solver asked for it.
struct EvaluationCall {
    KvgVector2d uv;
    int order;
    bool sideU;
};

// Records every public evaluation of derivatives before passing it on (not those of the closure tests).
template <class Base> class Recording : public Base {
public:
    using Base::Base;
    bool IsClosed(bool uDirection, const double* tolerance = nullptr) const override {
        m_muted = true;
        const bool closed = Base::IsClosed(uDirection, tolerance);
        m_muted = false;
        return closed;
    }
    KvStatus EvaluateDerivatives(const KvgVector2d& uv, int order, double tolerance, bool extrapolate,
                                 KvgVector3d* derivatives, bool sideU = true, bool sideV = true) const override {
        if (!m_muted)
            calls.push_back({uv, order, sideU});
        return Base::EvaluateDerivatives(uv, order, tolerance, extrapolate, derivatives, sideU, sideV);
    }
    int CountOfOrder(int order) const {
        int n = 0;
        for (const EvaluationCall& c : calls)
            n += c.order == order;
        return n;
    }
    mutable std::vector<EvaluationCall> calls;

private:
    mutable bool m_muted = false;
};

// A surface given by the formula of its local derivatives (order i in u, j in v), with plain mappings over the box.
class FormulaSurface : public KvgSurface {
public:
    using Formula = std::function<KvgVector3d(double u, double v, int i, int j)>;
    FormulaSurface(Formula formula, const KvgBox2d& box) : m_formula(std::move(formula)) {
        EXPECT_EQ(GetParam2d().SetParams(KvgParam1d(box.GetURange(), 1.0, 0.0), KvgParam1d(box.GetVRange(), 1.0, 0.0)),
                  kKvOk);
    }
    KvStatus Clone(KvgSurface** out) const override {
        *out = new FormulaSurface(*this);
        return kKvOk;
    }
    KvStatus EvaluateLocal(const KvgVector2d& own, double, bool, KvgVector3d& point) const override {
        point = m_formula(own.x, own.y, 0, 0);
        return kKvOk;
    }
    KvStatus EvaluateLocalDerivatives(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation&, double,
                                      KvgVector3d* derivatives) const override {
        for (int i = 0; i <= orderU; ++i)
            for (int j = 0; j <= orderV; ++j)
                derivatives[i * (orderV + 1) + j] = m_formula(own.x, own.y, i, j);
        return kKvOk;
    }

private:
    Formula m_formula;
};

// The plane (u - 0.5 v, v, 0): its tangents are not orthogonal, so a Newton step can point out of a bound along
// which the residual is already null.
KvgVector3d Sheared(double u, double v, int i, int j) {
    if (i == 0 && j == 0)
        return KvgVector3d{u - 0.5 * v, v, 0.0};
    if (i == 1 && j == 0)
        return KvgVector3d{1.0, 0.0, 0.0};
    if (i == 0 && j == 1)
        return KvgVector3d{-0.5, 1.0, 0.0};
    return KvgVector3d();
}

// The fold (sin u, v, 0): its normal (0, 0, cos u) turns over at u = pi / 2.
KvgVector3d Fold(double u, double v, int i, int j) {
    if (j == 0)
        return KvgVector3d{std::sin(u + i * M_PI / 2.0), i == 0 ? v : 0.0, 0.0};
    if (i == 0 && j == 1)
        return KvgVector3d{0.0, 1.0, 0.0};
    return KvgVector3d();
}

// The sheet (u + v, u^2, 0): its tangents are parallel along u = 0, where its normal is taken as (0, 0, 1).
KvgVector3d ParallelAtZero(double u, double v, int i, int j) {
    if (i == 0 && j == 0)
        return KvgVector3d{u + v, u * u, 0.0};
    if (i == 1 && j == 0)
        return KvgVector3d{1.0, 2.0 * u, 0.0};
    if (i == 0 && j == 1)
        return KvgVector3d{1.0, 0.0, 0.0};
    if (i == 2 && j == 0)
        return KvgVector3d{0.0, 2.0, 0.0};
    return KvgVector3d();
}

class ParallelEdgeSurface : public FormulaSurface {
public:
    ParallelEdgeSurface() : FormulaSurface(ParallelAtZero, KvgBox2d(0.0, 0.0, 1.0, 1.0)) {}
    KvStatus EvaluateLocalNormal(const KvgVector2d&, const KvgLocalEvaluation&, double,
                                 KvgVector3d& normal) const override {
        normal = KvgVector3d{0.0, 0.0, 1.0};
        return kKvOk;
    }
};

// A B-spline of degree 2 x 1 over [0, 2] x [0, 1] whose interior knot u = 1 has the given multiplicity; the
// surface is flat up to u = 1 and rises after it.
BSplineSurfaceDefinition KinkedSheet(unsigned int degree, unsigned int innerMultiplicity) {
    BSplineSurfaceDefinition d;
    d.uDegree = degree;
    d.vDegree = 1;
    d.uKnots = {0.0, 1.0, 2.0};
    d.uMults = {degree + 1, innerMultiplicity, degree + 1};
    d.vKnots = {0.0, 1.0};
    d.vMults = {2, 2};
    const unsigned int count = 2 * (degree + 1) + innerMultiplicity - degree - 1;
    for (unsigned int i = 0; i < count; ++i) {
        const double x = 2.0 * i / (count - 1);
        const double z = x > 1.0 ? 2.0 * (x - 1.0) : 0.0;
        for (const double y : {0.0, 1.0})
            d.poles.push_back(KvgVector3d{x, y, z});
    }
    return d;
}

KvStatus Build(KvgBSplineSurface& surface, const BSplineSurfaceDefinition& d) {
    return surface.Build(ToKernelArray(d.poles), nullptr, ToKernelArray(d.uKnots), ToKernelArray(d.vKnots),
                         ToKernelArray(d.uMults), ToKernelArray(d.vMults), d.uDegree, d.vDegree, nullptr, nullptr);
}

struct OracleCase {
    std::string name;
    const KvgSurface* surface;
    Handle(Geom_Surface) oracle;
    double periodU;
    double periodV;
    double offset; // largest distance of the random points from the surface
};

// Random points near the surface, inverted from the nearest node of a coarse grid: found, (u, v) to 1e-9 of the
// domain extent and the distance as Open CASCADE's.
void RunOracleTable(const OracleCase& c, unsigned seed, int count) {
    KvgBox2d domain;
    ASSERT_EQ(c.surface->GetDomain(domain), kKvOk);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> lift(-c.offset, c.offset);
    const double extent = std::max(domain.uMax - domain.uMin, domain.vMax - domain.vMin);
    for (int k = 0; k < count; ++k) {
        const KvgVector2d target = domain.Interpolate(0.05 + 0.9 * unit(random), 0.05 + 0.9 * unit(random));
        KvgVector3d on;
        KvgVector3d normal;
        ASSERT_EQ(c.surface->Evaluate(target, on), kKvOk);
        ASSERT_EQ(c.surface->EvaluateNormal(target, 1e-12, false, normal), kKvOk);
        const KvgVector3d point = on + lift(random) * normal;
        const KvgVector2d start = GridStart(*c.surface, point, 12);
        bool found = false;
        KvgVector2d uv;
        KvgVector3d foot;
        ASSERT_EQ(InvertPointOnSurface(*c.surface, point, start, 1e-11, found, uv, foot), kKvOk) << c.name << k;
        ASSERT_TRUE(found) << c.name << " point " << k;
        GeomAPI_ProjectPointOnSurf oracle(P(point), c.oracle, domain.uMin, domain.uMax, domain.vMin, domain.vMax);
        ASSERT_GT(oracle.NbPoints(), 0) << c.name << k;
        double ou = 0.0;
        double ov = 0.0;
        oracle.LowerDistanceParameters(ou, ov);
        EXPECT_LT(ParameterGap(uv.x, ou, c.periodU), 1e-9 * extent) << c.name << " point " << k;
        EXPECT_LT(ParameterGap(uv.y, ov, c.periodV), 1e-9 * extent) << c.name << " point " << k;
        EXPECT_NEAR((foot - point).Length(), oracle.LowerDistance(), 1e-9 * (1.0 + oracle.LowerDistance()))
            << c.name << " point " << k;
    }
}

TEST(SurfaceInversionOracle, AnalyticSurfacesAgreeWithOpenCascade) {
    const KvgPlane plane(KvgVector3d{1.0, -2.0, 0.5}, KvgVector3d{0.6, 0.8, 0.0}, KvgVector3d{0.0, 0.0, 1.0});
    KvgPlane bounded(plane);
    ASSERT_EQ(bounded.SetDomain(KvgBox2d(-10.0, -5.0, 10.0, 5.0)), kKvOk);
    const gp_Ax3 planeFrame(gp_Pnt(1.0, -2.0, 0.5), gp_Dir(0.6, 0.8, 0.0).Crossed(gp_Dir(0, 0, 1)),
                            gp_Dir(0.6, 0.8, 0));

    TestCylinderSurface cylinder(2.0);
    ASSERT_EQ(cylinder.GetParam2d().SetParams(Turn(), KvgParam1d({-3.0, 3.0}, 1.0, 0.0)), kKvOk);
    TestTorusSurface torus(5.0, 1.0);
    ASSERT_EQ(torus.GetParam2d().SetParams(Turn(), Turn()), kKvOk);

    // The kernel's own cylinder and torus under a placement.
    const gp_Ax3 frame(gp_Pnt(1.0, 2.0, -1.0), gp_Dir(0.0, 0.6, 0.8), gp_Dir(1.0, 0.0, 0.0));
    KvgCylinder placedCylinder(KvgAxis2Placement(KvgVector3d{1, 2, -1}, KvgVector3d{0, 0.6, 0.8}, KvgVector3d{1, 0, 0}),
                               2.0);
    ASSERT_EQ(placedCylinder.SetDomain(KvgBox2d(0.0, -3.0, kTwoPi, 3.0)), kKvOk);
    const KvgTorus placedTorus(KvgVector3d{1, 2, -1}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 0.8, -0.6}, 5.0, 1.0);

    const OracleCase cases[] = {
        {"plane", &bounded, new Geom_Plane(planeFrame), 0.0, 0.0, 3.0},
        {"cylinder", &cylinder, new Geom_CylindricalSurface(gp_Ax3(), 2.0), kTwoPi, 0.0, 0.5},
        {"torus", &torus, new Geom_ToroidalSurface(gp_Ax3(), 5.0, 1.0), kTwoPi, kTwoPi, 0.3},
        {"placed cylinder", &placedCylinder, new Geom_CylindricalSurface(frame, 2.0), kTwoPi, 0.0, 0.5},
        {"placed torus", &placedTorus, new Geom_ToroidalSurface(frame, 5.0, 1.0), kTwoPi, kTwoPi, 0.3},
    };
    unsigned seed = 11;
    for (const OracleCase& c : cases)
        RunOracleTable(c, seed++, 400);
}

TEST(SurfaceInversionOracle, RationalSpherePatchesOfTheCorpus) {
    // asy_sphere_nurbs.prc: four rational patches (degree 2 x 3, 3 x 4 poles) of the sphere of this radius about
    // the origin; the foot of P is radius * unit(P) on the patch that holds its direction.
    const double radius = 55.69835407042749;
    const std::vector<BSplineSurfaceDefinition> definitions = LoadCorpusSurfaces("asy_sphere_nurbs.surfaces");
    ASSERT_EQ(definitions.size(), 4u);
    std::vector<KvHandleT<KvgBSplineSurface>> patches;
    for (const BSplineSurfaceDefinition& d : definitions) {
        ASSERT_EQ(d.uDegree, 2u);
        ASSERT_EQ(d.vDegree, 3u);
        ASSERT_EQ(d.poles.size(), 12u);
        patches.push_back(MakeKernelSurface(d));
        ASSERT_TRUE(patches.back());
    }
    std::mt19937 random(5);
    std::normal_distribution<double> gauss;
    std::uniform_real_distribution<double> scale(0.7, 1.3);
    int checked = 0;
    while (checked < 300) {
        KvgVector3d direction{gauss(random), gauss(random), gauss(random)};
        direction.Normalize();
        if (std::fabs(direction.z) > 0.95)
            continue;
        const KvgVector3d point = scale(random) * radius * direction;
        double best = HUGE_VAL;
        KvgVector3d bestFoot;
        for (const auto& patch : patches) {
            bool found = false;
            KvgVector2d uv;
            KvgVector3d foot;
            const KvStatus status =
                InvertPointOnSurface(*patch, point, GridStart(*patch, point, 6), 1e-11 * radius, found, uv, foot);
            if (status == kKvOk && found && (foot - point).Length() < best) {
                best = (foot - point).Length();
                bestFoot = foot;
            }
        }
        const KvgVector3d expected = radius * direction;
        ASSERT_LT((bestFoot - expected).Length(), 1e-9 * radius) << "direction " << checked;
        ++checked;
    }
}

TEST(SurfaceInversionOracle, BicubicPatchesOfTheCorpus) {
    // asy_patches_exact.prc: 64 bicubic patches, each against the library surface of the same poles and knots.
    const std::vector<BSplineSurfaceDefinition> definitions = LoadCorpusSurfaces("asy_patches_exact.surfaces");
    ASSERT_EQ(definitions.size(), 64u);
    unsigned seed = 100;
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        const BSplineSurfaceDefinition& d = definitions[i];
        ASSERT_EQ(d.uDegree, 3u);
        ASSERT_EQ(d.vDegree, 3u);
        const KvHandleT<KvgBSplineSurface> patch = MakeKernelSurface(d);
        ASSERT_TRUE(patch);
        KvgBox2d domain;
        EXPECT_EQ(patch->GetDomain(domain), kKvOk);
        KvBoundingBox box;
        for (std::size_t k = 0; k < d.poles.size(); ++k)
            box.AddPoint(d.poles[k], k > 0);
        const OracleCase c{"patch " + std::to_string(i),       patch.Get(), MakeLibrarySurface(d), 0.0, 0.0,
                           0.01 * (box.max - box.min).Length()};
        RunOracleTable(c, seed++, 25);
    }
}

TEST(SurfaceInversionFlags, SeamWrapsOnTheKernelCylinder) {
    KvgCylinder cylinder(KvgAxis2Placement(), 1.0);
    ASSERT_EQ(cylinder.SetDomain(KvgBox2d(0.0, 0.0, kTwoPi, 1.0)), kKvOk);
    bool found = false;
    KvgVector2d uv;
    KvgVector3d foot;
    ASSERT_EQ(InvertPointOnSurface(cylinder, KvgVector3d{std::cos(0.1), std::sin(0.1), 0.5}, KvgVector2d{6.2, 0.5},
                                   1e-10, found, uv, foot, Wrapping()),
              kKvOk);
    EXPECT_TRUE(found);
    EXPECT_NEAR(uv.x, 0.1, 1e-9);
}

TEST(SurfaceInversionFlags, SeamWrapsOncePeriodInsteadOfWalkingBack) {
    Recording<TestCylinderSurface> cylinder(1.0);
    ASSERT_EQ(cylinder.GetParam2d().SetParams(Turn(), KvgParam1d({0.0, 1.0}, 1.0, 0.0)), kKvOk);
    const KvgVector3d target{std::cos(0.1), std::sin(0.1), 0.5};
    bool found = false;
    KvgVector2d uv;
    KvgVector3d foot;
    ASSERT_EQ(InvertPointOnSurface(cylinder, target, KvgVector2d{6.2, 0.5}, 1e-10, found, uv, foot, Wrapping()), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_NEAR(uv.x, 0.1, 1e-9);
    // Every evaluation lies near the seam: after 6.2 the next ones are just past 0.
    for (const EvaluationCall& c : cylinder.calls)
        EXPECT_TRUE(c.uv.x >= 6.2 || c.uv.x <= 0.2) << c.uv.x;
    // Without wrapping the walk is held at the seam and finds nothing there.
    ASSERT_EQ(InvertPointOnSurface(cylinder, target, KvgVector2d{6.2, 0.5}, 1e-10, found, uv, foot), kKvOk);
    EXPECT_FALSE(found);
}

TEST(SurfaceInversionFlags, ClipBoundaryAndFlipRules) {
    const KvgBox2d unitBox(0.0, 0.0, 1.0, 1.0);
    {
        // Clip: the first step stops on u max, the walk then goes on beyond the box to the foot.
        Recording<KvgPlane> plane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
        ASSERT_EQ(plane.SetDomain(unitBox), kKvOk);
        bool found = false;
        KvgVector2d uv;
        KvgVector3d foot;
        ASSERT_EQ(InvertPointOnSurface(plane, KvgVector3d{1.5, 0.5, 0.2}, KvgVector2d{0.25, 0.5}, 1e-10, found, uv,
                                       foot, Clipping()),
                  kKvOk);
        EXPECT_TRUE(found);
        EXPECT_NEAR(uv.x, 1.5, 1e-12);
        ASSERT_GE(plane.calls.size(), 2u);
        EXPECT_EQ(plane.calls[1].uv.x, 1.0);
    }
    {
        // No clip: held on u max, steps pointing out each time; no foot there, so neither method finds one,
        // and the second method stops after two steps of the same length.
        Recording<KvgPlane> plane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
        ASSERT_EQ(plane.SetDomain(unitBox), kKvOk);
        bool found = true;
        KvgVector2d uv;
        KvgVector3d foot;
        ASSERT_EQ(
            InvertPointOnSurface(plane, KvgVector3d{1.5, 0.3, 0.2}, KvgVector2d{1.0, 0.5}, 1e-10, found, uv, foot),
            kKvOk);
        EXPECT_FALSE(found);
        EXPECT_EQ(uv.x, 1.0);
        for (const EvaluationCall& c : plane.calls)
            EXPECT_EQ(c.uv.x, 1.0);
        EXPECT_EQ(plane.CountOfOrder(2), kSurfaceNewtonIterations);
        EXPECT_EQ(plane.CountOfOrder(1), 2);
    }
    {
        // Boundary flag: in the corner (u max, v max) of the sheared plane the residual along Su is null while
        // the steps keep pointing out; accepted after more than two held iterations, and only with the flag.
        FormulaSurface sheared(Sheared, unitBox);
        const KvgVector3d point = Sheared(1.0, 1.0, 0, 0) + KvgVector3d{0.0, 0.3, 0.2};
        bool found = false;
        KvgVector2d uv;
        KvgVector3d foot;
        ASSERT_EQ(InvertPointOnSurface(sheared, point, KvgVector2d{1.0, 1.0}, 1e-10, found, uv, foot, HeldOnBounds()),
                  kKvOk);
        EXPECT_TRUE(found);
        EXPECT_EQ(uv.x, 1.0);
        EXPECT_EQ(uv.y, 1.0);
        ASSERT_EQ(InvertPointOnSurface(sheared, point, KvgVector2d{1.0, 1.0}, 1e-10, found, uv, foot), kKvOk);
        EXPECT_FALSE(found);
    }
    {
        // The first Newton step (without second derivatives) jumps over the fold; the normal turned over.
        FormulaSurface fold(Fold, KvgBox2d(0.0, 0.0, 3.0, 1.0));
        bool found = true;
        KvgVector2d uv;
        KvgVector3d foot;
        EXPECT_EQ(InvertPointOnSurface(fold, KvgVector3d{1.5, 0.5, 0.2}, KvgVector2d{1.0, 0.5}, 1e-10, found, uv, foot),
                  kKvSevere);
        EXPECT_FALSE(found);
    }
}

TEST(SurfaceInversionFlags, ParallelTangentsStopTheTangentPlaneMethod) {
    // From a start left of the domain Newton is held on u = 0 short of the foot (which lies at u = -0.3); the
    // tangent-plane walk then starts on the clamped start, where the tangents are parallel.
    const ParallelEdgeSurface sheet;
    const KvgVector3d point = ParallelAtZero(-0.3, 0.5, 0, 0) + KvgVector3d{0.0, 0.0, 0.2};
    bool found = true;
    KvgVector2d uv;
    KvgVector3d foot;
    EXPECT_EQ(InvertPointOnSurface(sheet, point, KvgVector2d{-0.5, 0.5}, 1e-10, found, uv, foot), kKvNoSolution);
    EXPECT_FALSE(found);
}

TEST(SurfaceInversionFlags, KnotLinesOfBSplineSurfaces) {
    {
        // C0 line at u = 1: the step from the flat part ends 1e-12 past it, evaluated from the far side.
        Recording<KvgBSplineSurface> sheet;
        ASSERT_EQ(Build(sheet, KinkedSheet(2, 2)), kKvOk);
        sheet.calls.clear();
        bool found = false;
        KvgVector2d uv;
        KvgVector3d foot;
        ASSERT_EQ(
            InvertPointOnSurface(sheet, KvgVector3d{1.6, 0.5, 1.5}, KvgVector2d{0.2, 0.5}, 1e-10, found, uv, foot),
            kKvOk);
        EXPECT_TRUE(found);
        ASSERT_GE(sheet.calls.size(), 2u);
        EXPECT_NEAR(sheet.calls[1].uv.x, 1.0 + 1e-12, 1e-15);
        EXPECT_GT(sheet.calls[1].uv.x, 1.0);
        EXPECT_TRUE(sheet.calls[1].sideU);
        EXPECT_GT(sheet.calls[2].uv.x, 1.0);
        EXPECT_TRUE(sheet.calls[2].sideU);
    }
    {
        // C1 line (cubic, inner multiplicity 2): once crossed, Newton asks for first derivatives only.
        Recording<KvgBSplineSurface> sheet;
        ASSERT_EQ(Build(sheet, KinkedSheet(3, 2)), kKvOk);
        sheet.calls.clear();
        bool found = false;
        KvgVector2d uv;
        KvgVector3d foot;
        ASSERT_EQ(
            InvertPointOnSurface(sheet, KvgVector3d{1.6, 0.5, 1.5}, KvgVector2d{0.2, 0.5}, 1e-10, found, uv, foot),
            kKvOk);
        EXPECT_TRUE(found);
        std::size_t crossing = 0;
        while (crossing < sheet.calls.size() && sheet.calls[crossing].uv.x < 1.0)
            ++crossing;
        ASSERT_LT(crossing, sheet.calls.size());
        for (std::size_t i = 0; i < crossing; ++i)
            EXPECT_EQ(sheet.calls[i].order, 2);
        for (std::size_t i = crossing; i < sheet.calls.size(); ++i)
            EXPECT_EQ(sheet.calls[i].order, 1);
    }
}

TEST(SurfaceInversionFlags, TangentPlaneMethodStopsOnSlowProgressExceptClippedBSplines) {
    // With tolerance 0 nothing converges: Newton runs its 30 iterations, then the tangent-plane walk, whose steps
    // shrink to nothing; it stops early on the plane, and goes on to its limit on a clipped B-spline.
    Recording<KvgPlane> plane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
    ASSERT_EQ(plane.SetDomain(KvgBox2d(0.0, 0.0, 1.0, 1.0)), kKvOk);
    Recording<KvgBSplineSurface> sheet;
    ASSERT_EQ(Build(sheet, KinkedSheet(2, 1)), kKvOk);
    sheet.calls.clear();
    bool found = true;
    KvgVector2d uv;
    KvgVector3d foot;
    ASSERT_EQ(InvertPointOnSurface(plane, KvgVector3d{0.4, 0.5, 0.2}, KvgVector2d{0.5, 0.5}, 0.0, found, uv, foot,
                                   Clipping()),
              kKvOk);
    EXPECT_FALSE(found);
    EXPECT_LT(plane.CountOfOrder(1), kSurfaceTangentPlaneIterations);
    ASSERT_EQ(InvertPointOnSurface(sheet, KvgVector3d{0.4, 0.5, 0.2}, KvgVector2d{0.5, 0.5}, 0.0, found, uv, foot,
                                   Clipping()),
              kKvOk);
    EXPECT_FALSE(found);
    EXPECT_EQ(sheet.CountOfOrder(1), kSurfaceTangentPlaneIterations);
}

// A surface whose own projection places no point.
class UnplaceableSurface : public TestCylinderSurface {
public:
    using TestCylinderSurface::TestCylinderSurface;
    KvStatus ProjectPointAll(const KvgVector3d&, bool, const double*, double, bool,
                             KvgArrayOfSurfaceProjection& projections, const double*) const override {
        projections.Reset();
        return kKvOk;
    }
};

TEST(SurfaceSolvers, NearestProjectionsAndTheirFailures) {
    UnplaceableSurface nowhere(1.0);
    ASSERT_EQ(nowhere.GetParam2d().SetParams(Turn(), KvgParam1d({0.0, 1.0}, 1.0, 0.0)), kKvOk);
    KvgVector2d uv{0.25, 0.25};
    bool found = true;
    EXPECT_EQ(ProjectPointOnSurfaceIterative(nowhere, KvgVector3d{2, 0, 0}, nullptr, uv, found), kKvSevere);
    EXPECT_FALSE(found);
    KvgVector2d second{0.0, 0.0};
    EXPECT_EQ(ProjectPointOnSurfaceNewton(nowhere, KvgVector3d{2, 0, 0}, uv, nullptr, false, nullptr, &second),
              kKvSevere);
    EXPECT_EQ(second.x, -12345.0);
    EXPECT_EQ(second.y, -12345.0);

    const KvgPlane plane(KvgVector3d{0, 0, 1}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
    double distance = 0.0;
    ASSERT_EQ(ProjectPointOnSurfaceNewton(plane, KvgVector3d{2, 3, 4}, uv, &distance), kKvOk);
    EXPECT_NEAR(uv.x, 2.0, 1e-12);
    EXPECT_NEAR(uv.y, 3.0, 1e-12);
    EXPECT_NEAR(distance, 3.0, 1e-12);
    ASSERT_EQ(ProjectPointOnSurfaceIterative(plane, KvgVector3d{-1, 0.5, 0}, nullptr, uv, found), kKvOk);
    EXPECT_TRUE(found);
    EXPECT_NEAR(uv.x, -1.0, 1e-12);
    EXPECT_NEAR(uv.y, 0.5, 1e-12);
    // Not a surface at all.
    EXPECT_EQ(ProjectPointOnSurfaceNewton(KvgLine(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, 3), KvgVector3d{}, uv),
              kKvSevere);
}

TEST(SurfaceSolvers, InterpolationTakesTheShortWayAcrossTheSeam) {
    TestCylinderSurface cylinder(1.0);
    ASSERT_EQ(cylinder.GetParam2d().SetParams(Turn(), KvgParam1d({0.0, 1.0}, 1.0, 0.0)), kKvOk);
    const KvgBox2d domain(0.0, 0.0, kTwoPi, 1.0);
    KvgVector2d out{-1.0, -1.0};
    InterpolateSurfaceParameters(domain, KvgVector2d{0.1, 0.2}, KvgVector2d{6.2, 0.6}, 0.5, out, &cylinder);
    EXPECT_NEAR(out.x, (6.3 - kTwoPi) / 2.0, 1e-15);
    EXPECT_NEAR(out.x, 0.008407346410207, 1e-15);
    EXPECT_NEAR(out.y, 0.4, 1e-15);
    // The open direction interpolates plainly; without a surface nothing is written.
    InterpolateSurfaceParameters(domain, KvgVector2d{1.0, 0.0}, KvgVector2d{2.0, 1.0}, 0.25, out, &cylinder);
    EXPECT_NEAR(out.x, 1.25, 1e-15);
    EXPECT_NEAR(out.y, 0.25, 1e-15);
    out = KvgVector2d{7.0, 7.0};
    InterpolateSurfaceParameters(domain, KvgVector2d{1.0, 0.0}, KvgVector2d{2.0, 1.0}, 0.25, out, nullptr);
    EXPECT_EQ(out.x, 7.0);
}

TEST(SurfaceSolvers, KnotSpans) {
    KvgArrayOfDouble knots;
    for (const double k : {0.0, 1.0, 2.0, 3.0, 5.0})
        knots.Append(k);
    struct Row {
        double t;
        int side;
        int span;
    };
    const Row rows[] = {
        {0.0, 0, 0}, {0.0, 1, 0}, {1.0, 0, 0}, {1.0, 1, 1},  {2.5, 0, 2}, {2.5, 1, 2},
        {5.0, 0, 3}, {5.0, 1, 4}, {4.0, 1, 3}, {-1.0, 0, 0}, {9.0, 1, 3},
    };
    for (const Row& r : rows) {
        int index = -1;
        ASSERT_EQ(FindKnotSpan(r.t, knots, r.side, index), kKvOk);
        EXPECT_EQ(index, r.span) << r.t << " side " << r.side;
    }
    int index = 0;
    EXPECT_EQ(FindKnotSpan(1.0, knots, 2, index), kKvSevere);
}

TEST(SurfaceSolvers, StepClippingEnteringAndLeavingTheBox) {
    const KvgBox2d box(0.0, 0.0, 1.0, 2.0);
    struct Row {
        KvgVector2d uv;
        double du, dv;
        double expectDu, expectDv;
        bool clipped, negative;
    };
    const Row rows[] = {
        {{0.5, 1.0}, 0.2, 0.3, 0.2, 0.3, false, false},  // inside
        {{0.5, 1.0}, 0.8, 0.0, 0.5, 0.0, true, false},   // leaving through u max
        {{0.5, 1.0}, -0.8, 0.0, -0.5, 0.0, true, true},  // leaving through u min
        {{-1.0, 1.0}, 3.0, 0.0, 1.0, 0.0, true, false},  // entering through u min: ends there
        {{2.0, 1.0}, -3.0, 0.0, -1.0, 0.0, true, true},  // entering through u max
        {{1.0, 1.0}, 0.5, 0.0, 0.5, 0.0, false, false},  // from the bound outwards: not a crossing
        {{0.5, 1.5}, -0.9, 1.0, -0.5, 0.5, true, false}, // both: v decides the negative flag
        {{0.5, 0.5}, 0.9, -0.7, 0.5, -0.5, true, true},  // both, v negative
    };
    for (const Row& r : rows) {
        double du = r.du;
        double dv = r.dv;
        bool clipped = !r.clipped;
        bool negative = !r.negative;
        ASSERT_EQ(box.ClipStep(r.uv, du, dv, clipped, negative), kKvOk);
        EXPECT_DOUBLE_EQ(du, r.expectDu) << r.uv.x << " " << r.du;
        EXPECT_DOUBLE_EQ(dv, r.expectDv) << r.uv.y << " " << r.dv;
        EXPECT_EQ(clipped, r.clipped) << r.uv.x << " " << r.du;
        if (r.clipped) {
            EXPECT_EQ(negative, r.negative) << r.uv.x << " " << r.du;
        }
    }
}

TEST(SurfaceSolvers, ProjectionSortKeepsEqualDistancesInOrder) {
    KvgArrayOfSurfaceProjection list;
    const double distances[] = {3.0, 1.0, 2.0, 1.0, 0.5, 2.0};
    for (int i = 0; i < 6; ++i) {
        KvgSurfaceProjection p;
        p.distance = distances[i];
        p.u = i;
        list.Append(p);
    }
    SortSurfaceProjections(list);
    const double expectedMarks[] = {4, 1, 3, 2, 5, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(list[i].u, expectedMarks[i]) << i;
    KvgVector2d out;
    const KvgVector2d fallback{0.0, 1.0};
    EXPECT_TRUE(NormalizeVector2d(KvgVector2d{3.0, 4.0}, out, &fallback, 1e-24));
    EXPECT_DOUBLE_EQ(out.x, 0.6);
    EXPECT_FALSE(NormalizeVector2d(KvgVector2d{1e-13, 0.0}, out, &fallback, 1e-24));
    EXPECT_EQ(out.y, 1.0);
}

} // namespace
