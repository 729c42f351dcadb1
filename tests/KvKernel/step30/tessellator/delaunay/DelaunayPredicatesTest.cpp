#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"
#include "ExactOracle.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

int Sign(double v) {
    return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0);
}

DelaunayPoint P(const ExactPoint& e) {
    return {e.x, e.y};
}

// Near-degenerate points: small integer grids times 2^-k, translated far from the origin so that the fast filters
// cannot decide, some coordinates then moved by a few ulps.
class NearDegenerateGenerator {
public:
    explicit NearDegenerateGenerator(std::uint64_t seed) : m_random(seed) {}

    void NewFrame() {
        m_step = std::ldexp(1.0, -static_cast<int>(m_random() % 21));
        const double base = std::ldexp(1.0, 16);
        m_originX = base + static_cast<double>(m_random() % 65536);
        m_originY = base + static_cast<double>(m_random() % 65536);
        if (m_random() % 2)
            m_originX = -m_originX;
    }

    ExactPoint Next() {
        ExactPoint p{m_originX + m_step * static_cast<double>(static_cast<int>(m_random() % 9) - 4),
                     m_originY + m_step * static_cast<double>(static_cast<int>(m_random() % 9) - 4)};
        if (m_random() % 3 == 0)
            p.x = MoveUlps(p.x);
        if (m_random() % 3 == 0)
            p.y = MoveUlps(p.y);
        return p;
    }

    // A point of the circle of radius 5 through the twelve integer points (3,4), (5,0), ... at the frame's scale.
    ExactPoint OnCircle() {
        static const int kCircle[12][2] = {{5, 0},  {4, 3},   {3, 4},   {0, 5},  {-3, 4}, {-4, 3},
                                           {-5, 0}, {-4, -3}, {-3, -4}, {0, -5}, {3, -4}, {4, -3}};
        const int* c = kCircle[m_random() % 12];
        return {m_originX + m_step * c[0], m_originY + m_step * c[1]};
    }

    std::mt19937_64& Random() { return m_random; }

private:
    double MoveUlps(double v) {
        const int ulps = static_cast<int>(m_random() % 7) - 3;
        for (int i = 0; i < std::abs(ulps); ++i)
            v = std::nextafter(v, ulps > 0 ? INFINITY : -INFINITY);
        return v;
    }

    std::mt19937_64 m_random;
    double m_step = 1.0;
    double m_originX = 0.0;
    double m_originY = 0.0;
};

class DelaunayPredicatesTest : public ::testing::Test {
protected:
    ScopedTriangulatorFace m_face;
};

TEST_F(DelaunayPredicatesTest, MachineConstantsComeFromTheHalvingLoop) {
    const TriangulatorState& s = GetTriangulatorState();
    EXPECT_EQ(s.epsilon, std::ldexp(1.0, -53));
    EXPECT_EQ(s.splitter, std::ldexp(1.0, 27) + 1.0);
    const double e = s.epsilon;
    EXPECT_EQ(s.orientBoundA, (3.0 + 16.0 * e) * e);
    EXPECT_EQ(s.inCircleBoundB, (4.0 + 48.0 * e) * e);
    EXPECT_EQ(s.inCircleBoundC, (6.0 + 72.0 * e) * e * e);
}

double DetSum(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
    return std::fabs((a.x - c.x) * (b.y - c.y)) + std::fabs((a.y - c.y) * (b.x - c.x));
}

double Permanent(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c, const ExactPoint& d) {
    const double adx = a.x - d.x, bdx = b.x - d.x, cdx = c.x - d.x;
    const double ady = a.y - d.y, bdy = b.y - d.y, cdy = c.y - d.y;
    return (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) * (adx * adx + ady * ady) +
           (std::fabs(cdx * ady) + std::fabs(adx * cdy)) * (bdx * bdx + bdy * bdy) +
           (std::fabs(adx * bdy) + std::fabs(bdx * ady)) * (cdx * cdx + cdy * cdy);
}

// Points at mixed magnitudes whose differences round: c near the line ab, d near the circle through a, b, c.
struct RoundedCase {
    ExactPoint a, b, nearLine, c, d;
};
RoundedCase MakeRoundedCase(std::mt19937_64& random) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    auto at = [&](int exponent) {
        return ExactPoint{std::ldexp(u(random), exponent), std::ldexp(u(random), exponent)};
    };
    const ExactPoint a = at(static_cast<int>(random() % 30)), b = at(-static_cast<int>(random() % 30));
    const double t = u(random) * 3.0;
    // The circumcentre of a, b and a third point off the line, then a point of that circle, all rounded.
    const ExactPoint c = at(static_cast<int>(random() % 30) - 15);
    RoundedCase r{a, b, {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}, c, {0.0, 0.0}};
    const double bx = b.x - a.x, by = b.y - a.y, cx = c.x - a.x, cy = c.y - a.y;
    const double den = 2.0 * (bx * cy - by * cx);
    const double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / den;
    const double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / den;
    const double angle = u(random) * 3.14159265358979;
    const double radius = std::sqrt(ux * ux + uy * uy);
    r.d = {a.x + ux + radius * std::cos(angle), a.y + uy + radius * std::sin(angle)};
    return r;
}

// Every route gives the exact sign: the predicates, and each exact stage called on its own.
TEST_F(DelaunayPredicatesTest, SignsMatchExactArithmeticOnNearDegenerateInput) {
    NearDegenerateGenerator gen(20261228);
    int orientZeros = 0, circleZeros = 0, cases = 0;
    for (int frame = 0; frame < 400; ++frame) {
        gen.NewFrame();
        for (int i = 0; i < 40; ++i, ++cases) {
            const ExactPoint a = gen.Next(), b = gen.Next(), c = gen.Next();
            const auto exact = Orient128Sign(a, b, c);
            ASSERT_TRUE(exact.has_value()) << "generator left the 128-bit range";
            const double fast = Orient2d(P(a), P(b), P(c));
            ASSERT_EQ(Sign(fast), *exact) << "frame " << frame << " case " << i;
            if (*exact == 0) {
                ASSERT_EQ(fast, 0.0) << "collinear";
                ++orientZeros;
            }
            ASSERT_EQ(Sign(Orient2dAdaptive(P(a), P(b), P(c), DetSum(a, b, c))), *exact);

            // A fourth point, a quarter of the time on the circle of three cocircular ones.
            const bool cocircular = gen.Random()() % 4 == 0;
            ExactPoint pa = a, pb = b, pc = c, d = gen.Next();
            if (cocircular) {
                pa = gen.OnCircle();
                pb = gen.OnCircle();
                pc = gen.OnCircle();
                d = gen.OnCircle();
            }
            const int circle = ExactInCircleSign(pa, pb, pc, d);
            const double value = InCircle(P(pa), P(pb), P(pc), P(d));
            ASSERT_EQ(Sign(value), circle) << "frame " << frame << " case " << i;
            if (cocircular) {
                ASSERT_EQ(value, 0.0);
            }
            if (circle == 0)
                ++circleZeros;
            ASSERT_EQ(Sign(InCircleExact(P(pa), P(pb), P(pc), P(d))), circle);
            ASSERT_EQ(Sign(InCircleAdaptive(P(pa), P(pb), P(pc), P(d), Permanent(pa, pb, pc, d))), circle);
        }
    }
    EXPECT_EQ(cases, 16000);
    EXPECT_GT(orientZeros, 200) << "the table must hold many exactly collinear triples";
    EXPECT_GT(circleZeros, 2000) << "and many exactly cocircular quadruples";
}

// Near-degenerate points whose differences are not exact take the tail stages.
TEST_F(DelaunayPredicatesTest, SignsMatchExactArithmeticWhenDifferencesRound) {
    std::mt19937_64 random(5);
    for (int i = 0; i < 6000; ++i) {
        const RoundedCase r = MakeRoundedCase(random);
        const int orient = ExactOrientSign(r.a, r.b, r.nearLine);
        ASSERT_EQ(Sign(Orient2d(P(r.a), P(r.b), P(r.nearLine))), orient) << i;
        ASSERT_EQ(Sign(Orient2dAdaptive(P(r.a), P(r.b), P(r.nearLine), DetSum(r.a, r.b, r.nearLine))), orient) << i;
        const int circle = ExactInCircleSign(r.a, r.b, r.c, r.d);
        ASSERT_EQ(Sign(InCircle(P(r.a), P(r.b), P(r.c), P(r.d))), circle) << i;
        ASSERT_EQ(Sign(InCircleAdaptive(P(r.a), P(r.b), P(r.c), P(r.d), Permanent(r.a, r.b, r.c, r.d))), circle) << i;
        ASSERT_EQ(Sign(InCircleExact(P(r.a), P(r.b), P(r.c), P(r.d))), circle) << i;
    }
}

// Uniform points: the sign agrees with the exact one (nearly all calls end in the fast filter).
TEST_F(DelaunayPredicatesTest, SignsMatchExactArithmeticOnUniformInput) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < 4000; ++i) {
        const ExactPoint a{u(random), u(random)}, b{u(random), u(random)}, c{u(random), u(random)},
            d{u(random), u(random)};
        ASSERT_EQ(Sign(Orient2d(P(a), P(b), P(c))), ExactOrientSign(a, b, c));
        ASSERT_EQ(Sign(InCircle(P(a), P(b), P(c), P(d))), ExactInCircleSign(a, b, c, d));
    }
}

// Collinear and cocircular sets whose coordinates span many orders of magnitude give exactly 0.
TEST_F(DelaunayPredicatesTest, DegenerateSetsOfMixedMagnitudeGiveExactZero) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    for (int i = 0; i < 2000; ++i) {
        // Points of the line y = 2^j x (exact products) at magnitudes from 2^-40 to 2^40.
        const int j = static_cast<int>(random() % 9) - 4;
        auto onLine = [&](int exponent) {
            const double x = std::ldexp(mantissa(random), exponent);
            return DelaunayPoint{x, std::ldexp(x, j)};
        };
        const DelaunayPoint a = onLine(-40), b = onLine(0), c = onLine(40);
        ASSERT_EQ(Orient2d(a, b, c), 0.0) << i;
        ASSERT_EQ(Orient2d(c, a, b), 0.0) << i;

        // The circle of radius 5 * 2^-k about a centre near 2^30: exact on every scale that the centre allows.
        const int k = static_cast<int>(random() % 20);
        const double cx = std::ldexp(1.0, 30) + static_cast<double>(random() % 1000);
        const double cy = -std::ldexp(1.0, 29) - static_cast<double>(random() % 1000);
        const double r = std::ldexp(1.0, -k);
        const DelaunayPoint p{cx + 5 * r, cy}, q{cx + 3 * r, cy + 4 * r}, s{cx - 4 * r, cy + 3 * r}, t{cx, cy - 5 * r};
        ASSERT_EQ(InCircle(p, q, s, t), 0.0) << i;
        ASSERT_EQ(InCircle(t, p, q, s), 0.0) << i;
        // One ulp inside or outside is seen as such.
        const DelaunayPoint tIn{cx, std::nextafter(t.y, INFINITY)}, tOut{cx, std::nextafter(t.y, -INFINITY)};
        ASSERT_GT(InCircle(p, q, s, tIn), 0.0) << i;
        ASSERT_LT(InCircle(p, q, s, tOut), 0.0) << i;
    }
}

// The expansion routines against an exact sum of their inputs.
TEST_F(DelaunayPredicatesTest, ExpansionsKeepTheirExactValue) {
    // 2^60 + 1 + 2^-60 as an expansion; adding -2^60 leaves 1 + 2^-60, and compressing keeps it in two parts.
    const double e[3] = {std::ldexp(1.0, -60), 1.0, std::ldexp(1.0, 60)};
    const double f[1] = {-std::ldexp(1.0, 60)};
    double h[4];
    const int n = FastExpansionSumZeroElim(3, e, 1, f, h);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(h[0], std::ldexp(1.0, -60));
    EXPECT_EQ(h[1], 1.0);

    // A sum that cancels completely is the single component 0.
    const double g[1] = {-1.0}, one[1] = {1.0};
    EXPECT_EQ(FastExpansionSumZeroElim(1, one, 1, g, h), 1);
    EXPECT_EQ(h[0], 0.0);

    // (2^27 + 1)^2 = 2^54 + 2^28 + 1 needs two components; compressed in place it keeps both.
    const double s[1] = {std::ldexp(1.0, 27) + 1.0};
    double sq[2];
    ASSERT_EQ(ScaleExpansionZeroElim(1, s, s[0], sq), 2);
    EXPECT_EQ(sq[0], 1.0);
    EXPECT_EQ(sq[1], std::ldexp(1.0, 54) + std::ldexp(1.0, 28));
    EXPECT_EQ(CompressExpansion(2, sq, sq), 2);
    EXPECT_EQ(sq[1] + sq[0], std::ldexp(1.0, 54) + std::ldexp(1.0, 28));
}

} // namespace
