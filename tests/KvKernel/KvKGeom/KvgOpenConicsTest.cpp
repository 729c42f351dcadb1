// Hyperbolas and parabolas against Open CASCADE's conics and point projection.
#include "KvKernel/KvKGeom/KvgHyperbola.h"
#include "KvKernel/KvKGeom/KvgParabola.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/base/KvHandle.h"

#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Hyperbola.hxx>
#include <Geom_Parabola.hxx>
#include <gp_Ax2.hxx>

#include <cmath>
#include <random>
#include <string>

namespace {

// The two overloads bring library vectors and points to one type, so that ExpectNear and the chain
// rule below work on KvgVector3d alone.
KvgVector3d V(const gp_Vec& v) {
    return KvgVector3d{v.X(), v.Y(), v.Z()};
}
KvgVector3d V(const gp_Pnt& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// Compares coordinate by coordinate, so the distance between a and b may exceed tol by a factor of
// up to sqrt(3).
void ExpectNear(const KvgVector3d& a, const KvgVector3d& b, double tol, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// With a = 1 and b = 0 the user parameter and the conic's own parameter are the same number, so
// the tests can mix Evaluate and EvaluateLocal. A failed ASSERT_EQ returns only from this helper:
// the test is marked as failed, but its caller goes on.
template <class Conic> void SetRange(Conic& c, double t0, double t1) {
    ASSERT_EQ(c.SetParam1d(KvgParam1d(KvgInterval(t0, t1), 1.0, 0.0)), kKvOk);
}

class OpenConics : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so CreateProjectionCaches is called repeatedly within
    // one process.
    void SetUp() override { CreateProjectionCaches(); }
};

// The own parameter of the library conic at the curve's parameter, and its first three derivatives, so that the
// library's D3 gives the curve's derivatives by the chain rule.
struct Chain {
    double u, u1, u2, u3;
};

void ExpectChainedDerivatives(const KvgCurve& curve, const Handle(Geom_Curve) & oracle, double t, const Chain& c,
                              const std::string& what) {
    KvgVector3d out[4];
    ASSERT_EQ(curve.EvaluateLocalDerivatives(t, 3, true, 0.0, true, out), kKvOk) << what;
    gp_Pnt p;
    gp_Vec d1, d2, d3;
    oracle->D3(c.u, p, d1, d2, d3);
    const KvgVector3d D1 = V(d1), D2 = V(d2), D3 = V(d3);
    ExpectNear(out[0], V(p), 1e-10, what + " C");
    ExpectNear(out[1], c.u1 * D1, 1e-9, what + " C'");
    ExpectNear(out[2], (c.u1 * c.u1) * D2 + c.u2 * D1, 1e-8, what + " C''");
    ExpectNear(out[3], (c.u1 * c.u1 * c.u1) * D3 + (3.0 * c.u1 * c.u2) * D2 + c.u3 * D1, 1e-7, what + " C'''");
}

TEST_F(OpenConics, HyperbolaKindsFollowTheLibraryHyperbola) {
    const double a = 3.0, b = 2.0;
    const Handle(Geom_Hyperbola) oracle = new Geom_Hyperbola(gp_Ax2(), a, b);
    for (std::uint32_t kind : {0u, 1u}) {
        KvgHyperbola h;
        h.a = a;
        h.b = b;
        h.kind = kind;
        for (double t : {-1.7, -0.2, 0.0, 0.6, 2.3}) {
            // For kind 1 the two parameters agree, so u' is 1 and the higher terms vanish; kind 0
            // replaces the whole chain below.
            Chain c{t, 1.0, 0.0, 0.0};
            if (kind == 0) {
                // y = t: the library parameter is asinh(t / b).
                const double q = t * t + b * b;
                // Successive derivatives of asinh(t / b), with q = t^2 + b^2. At t = 0 and b = 2,
                // q is 4 and the chain is {0, 0.5, 0, -0.125}; the library's y' there is b cosh(0)
                // = 2, and 0.5 * 2 gives the y' = 1 that y = t demands.
                c = {std::asinh(t / b), 1.0 / std::sqrt(q), -t / std::pow(q, 1.5),
                     (2.0 * t * t - b * b) / std::pow(q, 2.5)};
            }
            ExpectChainedDerivatives(h, oracle, t, c, "kind " + std::to_string(kind) + " t " + std::to_string(t));
        }
        // Both kinds refuse a fourth derivative. The array still has room for the point and the
        // four derivatives asked for.
        KvgVector3d out[5];
        EXPECT_EQ(h.EvaluateLocalDerivatives(0.5, 4, true, 0.0, true, out), kKvSevere);
    }
}

TEST_F(OpenConics, ParabolaKindsTraceTheLibraryParabola) {
    const double f = 1.5;
    const Handle(Geom_Parabola) oracle = new Geom_Parabola(gp_Ax2(), f);
    KvgParabola p;
    p.focal = f;
    // The library writes the parabola as (u^2 / (4 f), u) and kind 1 as (f t^2, 2 f t), hence u =
    // 2 f t. At t = 2, u is 6 and x is 36 / 6 = 6, the same as 1.5 * 4.
    for (double t : {-1.2, 0.0, 0.4, 2.0})
        ExpectChainedDerivatives(p, oracle, t, Chain{2.0 * f * t, 2.0 * f, 0.0, 0.0}, "kind 1 t " + std::to_string(t));

    // Kind 0: on the same parabola, its derivatives those of its own points (central differences).
    p.kind = 0;
    for (double t : {-3.0, -0.5, 0.0, 0.7, 4.0}) {
        KvgVector3d out[4];
        ASSERT_EQ(p.EvaluateLocalDerivatives(t, 3, true, 0.0, true, out), kKvOk);
        // The equation y^2 = 4 f x holds whatever the parameter is, so this check needs no closed
        // form for kind 0.
        EXPECT_NEAR(out[0].x, out[0].y * out[0].y / (4.0 * f), 1e-12) << t;
        // The step balances two errors: truncation shrinks with h^2, about 1e-6 here, while
        // rounding in the third difference grows with 1 / h^3, about 1e9. A much smaller step
        // would drown C''' in rounding noise.
        const double h = 1e-3;
        KvgVector3d m2, m1, p1, p2;
        EXPECT_EQ(p.EvaluateLocal(t - 2 * h, 0.0, true, m2), kKvOk);
        EXPECT_EQ(p.EvaluateLocal(t - h, 0.0, true, m1), kKvOk);
        EXPECT_EQ(p.EvaluateLocal(t + h, 0.0, true, p1), kKvOk);
        EXPECT_EQ(p.EvaluateLocal(t + 2 * h, 0.0, true, p2), kKvOk);
        ExpectNear(out[1], (0.5 / h) * (p1 - m1), 1e-6, "C' " + std::to_string(t));
        ExpectNear(out[2], (1.0 / (h * h)) * (p1 - 2.0 * out[0] + m1), 1e-5, "C'' " + std::to_string(t));
        // A central third difference needs the outer points at 2 h as well; the first two
        // differences use only the inner pair.
        ExpectNear(out[3], (0.5 / (h * h * h)) * (p2 - 2.0 * p1 + 2.0 * m1 - m2), 1e-4, "C''' " + std::to_string(t));
    }
    KvgVector3d out[5];
    ASSERT_EQ(p.EvaluateLocalDerivatives(0.0, 2, true, 0.0, true, out), kKvOk);
    ExpectNear(out[1], KvgVector3d{0.0, 1.0, 0.0}, 1e-15, "vertex C'");
    ExpectNear(out[2], KvgVector3d{1.0 / (2.0 * f), 0.0, 0.0}, 1e-15, "vertex C''");
    // The limit on the order belongs to the kind, not the class: the same object accepts order 4
    // once kind is 1.
    EXPECT_EQ(p.EvaluateLocalDerivatives(0.0, 4, true, 0.0, true, out), kKvSevere);
    p.kind = 1;
    EXPECT_EQ(p.EvaluateLocalDerivatives(0.0, 4, true, 0.0, true, out), kKvOk);
}

TEST_F(OpenConics, InversionMatchesTheLibraryProjection) {
    // A fixed seed repeats the same points from run to run, so a failing point index can be looked
    // up again.
    std::mt19937 random(59);
    std::uniform_real_distribution<double> coordinate(-6.0, 6.0);
    const double t0 = -1.5, t1 = 1.8;
    // Pairs a curve with its library twin; u0 and u1 are the library parameters of the ends t0 and
    // t1, so both cover the same arc.
    struct Row {
        std::string name;
        KvHandleT<KvgCurve> curve;
        Handle(Geom_Curve) oracle;
        double u0, u1;
    };
    std::vector<Row> rows;
    for (std::uint32_t kind : {0u, 1u}) {
        auto* h = new KvgHyperbola;
        h->a = 2.0;
        h->b = 1.0;
        h->kind = kind;
        // Kind 0 runs y over the range: the library parameter asinh(y / b).
        SetRange(*h, t0, t1);
        // Here b is 1, so for kind 0 the ends -1.5 and 1.8 become about -1.195 and 1.350 in the
        // library's parameter.
        rows.push_back({"hyperbola " + std::to_string(kind), KvHandleT<KvgCurve>(h),
                        new Geom_Hyperbola(gp_Ax2(), 2.0, 1.0), kind ? t0 : std::asinh(t0),
                        kind ? t1 : std::asinh(t1)});
        auto* p = new KvgParabola;
        p->focal = 0.75;
        p->kind = kind;
        SetRange(*p, t0, t1);
        // The library's parabola parameter is y itself, so the y of the evaluated ends bounds the
        // arc for either kind. For kind 1 that is 1.5 * t: -2.25 to 2.7.
        KvgVector3d s, e;
        EXPECT_EQ(p->EvaluateLocal(t0, 0.0, true, s), kKvOk);
        EXPECT_EQ(p->EvaluateLocal(t1, 0.0, true, e), kKvOk);
        rows.push_back(
            {"parabola " + std::to_string(kind), KvHandleT<KvgCurve>(p), new Geom_Parabola(gp_Ax2(), 0.75), s.y, e.y});
    }
    for (const Row& row : rows) {
        for (int i = 0; i < 40; ++i) {
            // The z part lifts the point off the conic's plane, so the distance must include the
            // height while the foot stays the same.
            const KvgVector3d X{coordinate(random), coordinate(random), 0.5 * coordinate(random)};
            GeomAPI_ProjectPointOnCurve oracle(gp_Pnt(X.x, X.y, X.z), row.oracle, row.u0, row.u1);
            KvgArrayOfCurveProjection list;
            ASSERT_EQ(row.curve->ProjectPointAll(nullptr, X, true, nullptr, 1e-9, false, list), kKvOk) << row.name;
            ASSERT_FALSE(list.IsEmpty()) << row.name << " point " << i;
            // The oracle gives the interior feet; the ends of the arc may be nearer.
            KvgVector3d s, e;
            EXPECT_EQ(row.curve->Evaluate(t0, 0.0, false, s), kKvOk);
            EXPECT_EQ(row.curve->Evaluate(t1, 0.0, false, e), kKvOk);
            double best = std::min((X - s).Length(), (X - e).Length());
            if (oracle.NbPoints() > 0)
                best = std::min(best, oracle.LowerDistance());
            // Only the first entry is compared, so the list must start with the nearest foot, ends
            // of the arc included.
            EXPECT_NEAR(list[0].distance, best, 1e-7) << row.name << " point " << i;
            KvgVector3d q;
            ASSERT_EQ(row.curve->Evaluate(list[0].parameter, 0.0, false, q), kKvOk);
            EXPECT_NEAR((q - X).Length(), list[0].distance, 1e-9) << row.name;
        }
    }
}

TEST_F(OpenConics, BoxesConversionAndTheUncachedKindZeroInversion) {
    KvgHyperbola h;
    h.a = 2.0;
    h.b = 1.0;
    SetRange(h, -1.0, 2.0);
    KvBoundingBox box;
    ASSERT_EQ(h.GetBoundingBox(nullptr, box), kKvOk);
    // The range holds t = 0, the vertex with x = a = 2, which lies left of both ends; a box made
    // from the ends alone would start too far right.
    EXPECT_EQ(box.min.x, 2.0);
    const KvgInterval right(0.5, 2.0);
    ASSERT_EQ(h.GetBoundingBox(&right, box), kKvOk);
    EXPECT_GT(box.min.x, 2.0);

    KvgParabola p;
    SetRange(p, -1.0, 1.0);
    KvgBSplineOptions polynomial;
    polynomial.failInsteadOfApproximating = 1;
    // Starts as a non-null pointer, so the null checks after the refused conversions show that a
    // refusal clears the output.
    KvgCurve* out = &p;
    double deviation = 0.0;
    EXPECT_EQ(p.ConvertLocalToBSpline(KvgInterval(-1.0, 1.0), polynomial, deviation, &out), kKvUndefinedFct);
    EXPECT_EQ(out, nullptr);
    out = &h;
    EXPECT_EQ(h.ConvertLocalToBSpline(KvgInterval(-1.0, 2.0), polynomial, deviation, &out), kKvUndefinedFct);
    EXPECT_EQ(out, nullptr);
    // The exact arc: its points lie on the parabola.
    ASSERT_EQ(p.ConvertToBSpline(nullptr, KvgBSplineOptions{}, nullptr, &out, &deviation), kKvOk);
    KvHandleT<KvgCurve> arc(out);
    for (double t : {-1.0, -0.3, 0.2, 1.0}) {
        KvgVector3d q;
        ASSERT_EQ(arc->Evaluate(t, 0.0, false, q), kKvOk);
        // The focal length is left at its default, and 4 f = 4 here means f = 1. Only membership
        // is tested, not that the arc keeps the parabola's speed.
        EXPECT_NEAR(q.x, q.y * q.y / 4.0, 1e-12) << t;
    }

    h.kind = 0;
    KvgVector3d onCurve;
    // In kind 0 y is the parameter, so the point is (2 sqrt(1 + 0.75^2), 0.75) = (2.5, 0.75) and
    // its inversion can give back exactly 0.75.
    EXPECT_EQ(h.EvaluateLocal(0.75, 0.0, true, onCurve), kKvOk);
    KvgArrayOfDouble own;
    ASSERT_EQ(h.GetLocalParameter(false, onCurve, 1e-9, false, own, nullptr, nullptr), kKvOk);
    ASSERT_EQ(own.GetCount(), 1u);
    EXPECT_EQ(own[0], 0.75);
    // Neither this inversion nor the box and conversion calls before it may build the arc.
    EXPECT_EQ(h.cacheBuilt, 0);
    EXPECT_FALSE(h.cachedArc);
}

TEST_F(OpenConics, ScalingDropsTheCachedArc) {
    KvgParabola p;
    SetRange(p, -2.0, 2.0);
    KvgArrayOfCurveProjection list;
    ASSERT_EQ(p.ProjectPointAll(nullptr, KvgVector3d{1.0, 2.0, 0.0}, true, nullptr, 1e-9, false, list), kKvOk);
    // Without an arc built by the first projection, the scaling below would have nothing to drop
    // and the test would prove nothing.
    ASSERT_TRUE(p.cachedArc);
    ASSERT_EQ(p.ScaleSize(2.0), kKvOk);
    // The point (2, 4) lies on the doubled parabola at t = 1; an old arc would put its foot elsewhere.
    ASSERT_EQ(p.ProjectPointAll(nullptr, KvgVector3d{2.0, 4.0, 0.0}, true, nullptr, 1e-9, false, list), kKvOk);
    ASSERT_FALSE(list.IsEmpty());
    EXPECT_NEAR(list[0].parameter, 1.0, 1e-9);
    EXPECT_NEAR(list[0].distance, 0.0, 1e-9);
}

} // namespace
