// Damaged values in curves and surfaces: every walk they steer ends, and what no computation can take is refused.
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPolyLine.h"
#include "KvKernel/KvKGeom/KvgSurfOfRevolution.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include "support/BSplineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(DamagedPolyLine, WildRangesCollectOnlyTheVerticesInside) {
    struct Case {
        double min, max;
        KvStatus status;
        std::uint32_t count; // points collected on success
    };
    const Case cases[] = {
        {0.0, -1e300, kKvOk, 2},   // backwards: the two ends, no vertex
        {-1e300, 2.0, kKvOk, 4},   // a start far before the first vertex: P0, P1 and the ends
        {-1e18, 3.0, kKvOk, 5},    // a start 1e18 steps of 1 before the first vertex
        {0.5, 1e300, kKvOk, 5},    // an end far beyond the last vertex: P1 .. P3 and the ends
        {-1e300, 1e300, kKvOk, 6}, // both
        {kNaN, 2.0, kKvSevere, 0}, // an end that is no number
        {0.0, kInf, kKvSevere, 0}, // or infinite
        {-kInf, 1.0, kKvSevere, 0},
    };
    for (const Case& c : cases) {
        KvgPolyLine line;
        for (const KvgVector3d& p :
             {KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{1, 1, 0}, KvgVector3d{1, 1, 1}})
            line.points.Append(p);
        ASSERT_EQ(line.SetParam1d(KvgParam1d(KvgInterval(0.0, 3.0), 1.0, 0.0)), kKvOk);
        const KvgInterval interval(c.min, c.max);
        KvgArrayOfVector3d out;
        // A backwards interval counts as none: the range is taken, so that case goes through the range itself.
        if (c.max < c.min) {
            ASSERT_EQ(line.SetParam1d(KvgParam1d(interval, 1.0, 0.0)), kKvOk);
            EXPECT_EQ(line.CollectPoints(nullptr, &out), c.status) << c.min << " " << c.max;
        } else {
            EXPECT_EQ(line.CollectPoints(&interval, &out), c.status) << c.min << " " << c.max;
        }
        if (c.status == kKvOk) {
            EXPECT_EQ(out.GetCount(), c.count) << c.min << " " << c.max;
        }
    }
}

// A rational cubic with one interior knot: poles, weights, knots, multiplicities, degree.
BSplineCurveDefinition CubicArc() {
    return BSplineCurveDefinition{{{0, 0, 0}, {1, 2, 0}, {2, 3, 0}, {3, 2, 0}, {4, 0, 0}},
                                  {1.0, 0.8, 1.2, 0.8, 1.0},
                                  {0.0, 0.5, 1.0},
                                  {4, 1, 4},
                                  3};
}

BSplineSurfaceDefinition BiquadraticPatch() {
    BSplineSurfaceDefinition d;
    d.uDegree = d.vDegree = 2;
    d.uKnots = {0.0, 0.5, 1.0};
    d.uMults = {3, 1, 3};
    d.vKnots = {0.0, 1.0};
    d.vMults = {3, 3};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            d.poles.push_back(KvgVector3d{double(i), double(j), 0.1 * i * j});
            d.weights.push_back(1.0 + 0.1 * j);
        }
    return d;
}

// One value of a sound definition replaced; what the library must not see.
struct Damage {
    const char* what;
    int field; // 0 knot, 1 pole coordinate, 2 weight
    double value;
};

const Damage kRefused[] = {
    {"NaN knot", 0, kNaN},       {"infinite knot", 0, kInf}, {"NaN pole", 1, kNaN},        {"infinite pole", 1, -kInf},
    {"pole of 1e300", 1, 1e300}, {"NaN weight", 2, kNaN},    {"infinite weight", 2, kInf}, {"negative weight", 2, -0.5},
};

TEST(DamagedBSpline, CurveValuesNoComputationTakesAreRefused) {
    for (const Damage& damage : kRefused) {
        BSplineCurveDefinition d = CubicArc();
        if (damage.field == 0)
            d.knots.back() = damage.value;
        else if (damage.field == 1)
            d.poles[2].y = damage.value;
        else
            d.weights[3] = damage.value;
        KvgBSplineCurve curve;
        const KvgArrayOfDouble weights = ToKernelArray(d.weights);
        EXPECT_EQ(curve.Build(ToKernelArray(d.poles), &weights, ToKernelArray(d.knots), ToKernelArray(d.mults),
                              d.degree, 3, nullptr),
                  kKvInvalidInput)
            << damage.what;
    }
}

TEST(DamagedBSpline, SurfaceValuesNoComputationTakesAreRefused) {
    for (const Damage& damage : kRefused) {
        for (const bool inV : {false, true}) {
            BSplineSurfaceDefinition d = BiquadraticPatch();
            if (damage.field == 0)
                (inV ? d.vKnots : d.uKnots).back() = damage.value;
            else if (damage.field == 1)
                d.poles[inV ? 7 : 4].z = damage.value;
            else
                d.weights[inV ? 7 : 4] = damage.value;
            KvgBSplineSurface surface;
            const KvgArrayOfDouble weights = ToKernelArray(d.weights);
            EXPECT_EQ(surface.Build(ToKernelArray(d.poles), &weights, ToKernelArray(d.uKnots), ToKernelArray(d.vKnots),
                                    ToKernelArray(d.uMults), ToKernelArray(d.vMults), d.uDegree, d.vDegree, nullptr,
                                    nullptr),
                      kKvInvalidInput)
                << damage.what << (inV ? " in v" : " in u");
        }
    }
}

// Knots 0 (3), 0.5, 1 (2) and a last knot just past 1: the usable range ends at 1, and the knot beyond lies
// closer to it than the library can segment at (it would throw from its knot insertion and lose its buffers).
const double kNudgedLastKnots[] = {1.0 + 1e-15, 1.0 + 1e-10, 1.0 + 5e-10};

TEST(DamagedBSpline, NudgedLastKnotIsRefusedBeforeTheLibrarySegments) {
    for (const double last : kNudgedLastKnots) {
        const std::vector<double> knots = {0.0, 0.5, 1.0, last};
        const std::vector<unsigned int> mults = {3, 1, 2, 1};
        const std::vector<KvgVector3d> poles = {{0, 0, 0}, {1, 2, 0}, {2, 3, 0}, {3, 2, 0}};
        KvgBSplineCurve curve;
        const KvStatus status =
            curve.Build(ToKernelArray(poles), nullptr, ToKernelArray(knots), ToKernelArray(mults), 2, 3, nullptr);
        EXPECT_EQ(status, kKvInvalidInput) << last;

        BSplineSurfaceDefinition d;
        d.uDegree = d.vDegree = 2;
        d.uKnots = knots;
        d.uMults = mults;
        d.vKnots = {0.0, 1.0};
        d.vMults = {3, 3};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                d.poles.push_back(KvgVector3d{double(i), double(j), 0.1 * i * j});
        for (const bool inV : {false, true}) {
            BSplineSurfaceDefinition e = d;
            if (inV) {
                std::swap(e.uKnots, e.vKnots);
                std::swap(e.uMults, e.vMults);
                e.poles.clear();
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 4; ++j)
                        e.poles.push_back(KvgVector3d{double(i), double(j), 0.1 * i * j});
            }
            KvgBSplineSurface surface;
            const KvStatus built =
                surface.Build(ToKernelArray(e.poles), nullptr, ToKernelArray(e.uKnots), ToKernelArray(e.vKnots),
                              ToKernelArray(e.uMults), ToKernelArray(e.vMults), 2, 2, nullptr, nullptr);
            EXPECT_EQ(built, kKvInvalidInput) << last << (inV ? " in v" : " in u");
        }
    }
}

struct Revolution : KvgSurfOfRevolution {
    using KvgSurfOfRevolution::QuarterTurnsInside;
};

TEST(DamagedRevolution, QuarterTurnsOfAHugeRangeEnd) {
    double angles[8] = {};
    // Beyond 2^53 a step of one quarter no longer moves: the walk ends all the same.
    const int n = Revolution::QuarterTurnsInside(-1e300, 1.0, angles, 8);
    EXPECT_LE(n, 8);
    EXPECT_EQ(Revolution::QuarterTurnsInside(0.1, 3.5, angles, 8), 2);
    EXPECT_DOUBLE_EQ(angles[1], M_PI);
}

} // namespace
