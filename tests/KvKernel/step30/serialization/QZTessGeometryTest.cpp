// Lengths, angles, triangle frames and quantised normals of the compressed tessellation decoder.
#include "KvKernel/step30/serialization/QZTessGeometry.h"
#include "KvKernel/step30/serialization/QZTessNormals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace {

void ExpectNear(const PrcPt& a, const PrcPt& b, double tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

TEST(QZTessGeometry, ApproxLength) {
    EXPECT_EQ(ApproxLength({3.0, 4.0, 0.0}), 5.0);
    EXPECT_EQ(ApproxLength({0.0, 0.0, 0.0}), -1.0);
    // The square is rounded to single precision first, so the length is that of the rounded square.
    const PrcPt v{1e10, 3.0, -7.5};
    const double rounded = static_cast<float>(v.x * v.x + v.y * v.y + v.z * v.z);
    EXPECT_NEAR(ApproxLength(v), std::sqrt(rounded), 1e-6 * std::sqrt(rounded));
    EXPECT_NEAR(ApproxLength({1e-3, 0.0, 0.0}), 1e-3, 1e-10) << "an exponent below the bias starts from the square";
}

// Lengths asked before are answered from the recent ones: the answer must not depend on what was asked before, for
// squares far more than are kept and for squares one unit apart in single precision.
TEST(QZTessGeometry, ApproxLengthDoesNotDependOnEarlierLengths) {
    std::vector<PrcPt> vectors;
    for (int i = 0; i < 5000; ++i)
        vectors.push_back({0.37 * i, 1.0 + std::nextafter(1.0f, 2.0f) * (i % 7), -0.001 * i});
    for (float f = 1.0f; vectors.size() < 6000; f = std::nextafter(f, 2.0f))
        vectors.push_back({std::sqrt(double(f)), 0.0, 0.0});
    std::vector<double> forward;
    for (const PrcPt& v : vectors)
        forward.push_back(ApproxLength(v));
    for (std::size_t i = vectors.size(); i-- > 0;)
        ASSERT_EQ(ApproxLength(vectors[i]), forward[i]) << i;
    for (std::size_t i = 0; i < vectors.size(); i += 2) {
        ASSERT_EQ(ApproxLength({0.0, 0.0, 0.0}), -1.0);
        ASSERT_EQ(ApproxLength(vectors[i]), forward[i]) << i;
    }
}

// One length's Newton steps, from the square with its exponent halved above the bias.
double NewtonAlone(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    float g = f;
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    if (exponent > 127) {
        bits = (bits & ~(0xFFu << 23)) | (((exponent + 127) / 2) << 23);
        std::memcpy(&g, &bits, sizeof g);
    }
    double guess = g;
    for (int i = 0; i < 100; ++i) {
        const double next = (double(f) / guess + guess) * 0.5;
        if (next == guess)
            return next;
        guess = next;
    }
    return -1.0;
}

// Kept lengths and the unit length known apart must be the steps of one length alone, bit for bit: unit vectors
// and squares that round to 1, zero, huge, tiny and non-finite squares, and seeded random vectors of every scale,
// each asked twice.
TEST(QZTessGeometry, KeptLengthsAreTheStepsOfOneLengthAlone) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<PrcPt> vectors{{1, 0, 0},   {0, -1, 0},           {1 + 1e-9, 0, 0}, {0.6, 0.8, 0},
                               {0, 0, 0},   {1e-30, 0, 0},        {1e-45, 0, 0},    {3e19, 4e19, 0},
                               {inf, 0, 0}, {std::nan(""), 0, 0}, {1e-3, 0, 0},     {0, 0, 1e18}};
    std::mt19937 random(2817);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::uniform_int_distribution<int> scale(-40, 40);
    while (vectors.size() < 30000) {
        const double s = std::ldexp(1.0, scale(random));
        vectors.push_back({s * unit(random), s * unit(random), s * unit(random)});
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < vectors.size(); ++i) {
            const PrcPt& v = vectors[i];
            const float square = static_cast<float>(v.x * v.x + v.y * v.y + v.z * v.z);
            const double alone = NewtonAlone(square);
            ASSERT_EQ(LengthOfSquareByNewton(square), alone) << i;
            ASSERT_EQ(ApproxLength(v), alone) << i << " pass " << pass;
        }
    }
}

// The first Newton step is taken without a division and the others on halves of the square and the guess: the
// lengths must still be the plain steps' bit for bit, on every 2039th single-precision pattern (signs, subnormals,
// zero, infinities and NaNs among them), every float of [0.5, 8) by a smaller stride, and the edges of the
// exponent's halving.
TEST(QZTessGeometry, NewtonLengthsAreThePlainStepsOnMillionsOfSquares) {
    const auto check = [](std::uint32_t bits) {
        float f = 0.0f;
        std::memcpy(&f, &bits, sizeof f);
        const double plain = NewtonAlone(f);
        const double length = LengthOfSquareByNewton(f);
        return std::memcmp(&plain, &length, sizeof plain) == 0;
    };
    std::uint64_t checked = 0;
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 2039, ++checked)
        ASSERT_TRUE(check(static_cast<std::uint32_t>(bits))) << std::hex << bits;
    for (std::uint32_t bits = 0x3F000000u; bits < 0x41000000u; bits += 13, ++checked)
        ASSERT_TRUE(check(bits)) << std::hex << bits;
    for (std::uint32_t exponent : {0u, 1u, 126u, 127u, 128u, 129u, 253u, 254u, 255u}) {
        for (std::uint32_t mantissa : {0u, 1u, 0x400000u, 0x7FFFFEu, 0x7FFFFFu}) {
            for (std::uint32_t sign : {0u, 0x80000000u})
                ASSERT_TRUE(check(sign | exponent << 23 | mantissa)) << exponent << " " << mantissa;
        }
    }
    EXPECT_GT(checked, 4000000u);
}

// Triangles for the frame's comparisons: isosceles, right and equilateral ones moved by a little more or less than
// the cosines can tell, near-isosceles ones whose two corner angles tie within what acos can round, and seeded
// random ones.
std::vector<std::array<PrcPt, 3>> FrameTriangles() {
    std::vector<std::array<PrcPt, 3>> triangles;
    for (double shift : {0.0, 1e-16, 1e-15, 1e-14, 3e-14, 1e-13, 3e-13, 1e-12, 1e-9, 1e-6}) {
        triangles.push_back({PrcPt{0, 0, 0}, PrcPt{1, 0, 0}, PrcPt{0.5 + shift, 0.8, 0}});
        triangles.push_back({PrcPt{0, 0, 0}, PrcPt{1, 0, 0}, PrcPt{shift, 1, 0}});
        triangles.push_back({PrcPt{0, 0, 0}, PrcPt{1, 0, 0}, PrcPt{0.5, 0.5 * std::sqrt(3.0) + shift, 0}});
        triangles.push_back({PrcPt{3, 1, 2}, PrcPt{4, 1, 2}, PrcPt{4 + shift, 2, 2}});
    }
    std::mt19937 random(1459);
    // Isosceles triangles of every apex height with the apex moved by a few units of rounding: two corner angles
    // tie within what acos can round.
    std::uniform_real_distribution<double> height(0.05, 5.0), nudge(-4e-16, 4e-16);
    for (int i = 0; i < 10000; ++i) {
        const PrcPt a{0, 0, 0}, b{1, 0, 0}, apex{0.5 + nudge(random), height(random), 0};
        // The tie at each pair of corners.
        triangles.push_back({a, b, apex});
        triangles.push_back({b, apex, a});
        triangles.push_back({apex, a, b});
    }
    // Apexes moved farther, so that the corner cosines differ by about the margin where the sizes decide.
    for (const double scale : {3e-15, 1e-14, 3e-14}) {
        std::uniform_real_distribution<double> farther(-scale, scale);
        for (int i = 0; i < 2000; ++i)
            triangles.push_back({PrcPt{0, 0, 0}, PrcPt{1, 0, 0}, PrcPt{0.5 + farther(random), height(random), 0}});
    }
    // Right isosceles triangles of a unit grid far from the origin, their corners off by rounding alone.
    std::uniform_int_distribution<int> cell(-2000, 2000);
    for (int i = 0; i < 3000; ++i) {
        const double x = cell(random) + 0.1 * (i % 7), y = cell(random) / 3.0;
        triangles.push_back({PrcPt{x, y, 7.0}, PrcPt{x + 1.0, y, 7.0}, PrcPt{x + 1.0, y + 1.0, 7.0}});
        triangles.push_back({PrcPt{x, y, 7.0}, PrcPt{x + 1.0, y + 1.0, 7.0}, PrcPt{x, y + 1.0, 7.0}});
    }
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    while (triangles.size() < 50000) {
        std::array<PrcPt, 3> t;
        for (PrcPt& p : t)
            p = {coordinate(random), coordinate(random), coordinate(random)};
        triangles.push_back(t);
    }
    return triangles;
}

// The frame compares the sizes of the corner cosines where they are far apart and takes the angles where they are
// close: both ways must give the same frame bit for bit, on either side of the closeness and at exact ties.
TEST(QZTessGeometry, FrameByCosinesIsTheFrameByAngles) {
    const std::vector<std::array<PrcPt, 3>> triangles = FrameTriangles();
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const std::array<PrcPt, 3>& t = triangles[i];
        for (std::uint32_t orientation : {0u, 1u}) {
            PrcPt x, y, z, ax, ay, az;
            const bool fast = ComputeTriangleFrame(t[0], t[1], t[2], orientation, x, y, z);
            ASSERT_EQ(fast, ComputeTriangleFrameByAngles(t[0], t[1], t[2], orientation, ax, ay, az)) << i;
            for (const auto& [got, want] : {std::pair{x, ax}, std::pair{y, ay}, std::pair{z, az}}) {
                ASSERT_EQ(got.x, want.x) << i;
                ASSERT_EQ(got.y, want.y) << i;
                ASSERT_EQ(got.z, want.z) << i;
            }
        }
    }
}

// The frame in its plain steps: each corner cosine divides its own two unit edges by their lengths, and every
// corner angle is taken by acos.
bool PlainStepsFrame(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation, PrcPt& x, PrcPt& y,
                     PrcPt& z) {
    const auto normalise = [](PrcPt& v) {
        const double length = ApproxLength(v);
        if (length < kQZTessEpsilon)
            return false;
        v = v / length;
        return true;
    };
    const auto cosine = [](const PrcPt& u, const PrcPt& v, double& c) {
        const double lu = ApproxLength(u), lv = ApproxLength(v);
        if (lu < kQZTessEpsilon || lv < kQZTessEpsilon)
            return false;
        const PrcPt a = u / lu, b = v / lv;
        c = a.x * b.x + a.y * b.y + a.z * b.z;
        c = c > 0.999999999999 ? 1.0 : c < -0.999999999999 ? -1.0 : c;
        return true;
    };
    PrcPt ea = p1 - p0, eb = p2 - p0, ec = p2 - p1;
    double c[3];
    if (!normalise(ea) || !normalise(eb) || !normalise(ec) || !cosine(ea, eb, c[0]) || !cosine(ec, -ea, c[1]) ||
        !cosine(-eb, -ec, c[2]))
        return false;
    double d[3];
    for (int i = 0; i < 3; ++i)
        d[i] = std::fabs(std::fabs(std::acos(c[i])) - kQZHalfPi);
    const int edge = d[1] > d[0] && d[2] > d[0] ? 0 : d[2] > d[1] ? 2 : 1;
    x = edge == 0 ? ea : edge == 2 ? ec : -eb;
    z = edge == 0 ? Cross(ea, eb) : edge == 2 ? Cross(ea, ec) : Cross(eb, ec);
    if (!normalise(z) && !FallbackTriangleFrame(x, y, z))
        return false;
    if (orientation == 1)
        z = -z;
    y = Cross(z, x);
    return normalise(y) || FallbackTriangleFrame(x, y, z);
}

// Both frames, by cosines and by angles, are the plain steps' bit for bit: an edge divided once for its three
// uses and angles taken only for the corners whose cosines are too close to tell give the same frame.
TEST(QZTessGeometry, FramesAreThePlainSteps) {
    const std::vector<std::array<PrcPt, 3>> triangles = FrameTriangles();
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const std::array<PrcPt, 3>& t = triangles[i];
        for (std::uint32_t orientation : {0u, 1u}) {
            PrcPt x, y, z, px, py, pz, ax, ay, az;
            const bool plain = PlainStepsFrame(t[0], t[1], t[2], orientation, px, py, pz);
            ASSERT_EQ(ComputeTriangleFrame(t[0], t[1], t[2], orientation, x, y, z), plain) << i;
            ASSERT_EQ(ComputeTriangleFrameByAngles(t[0], t[1], t[2], orientation, ax, ay, az), plain) << i;
            if (!plain)
                continue;
            for (const auto& [got, angles, want] : {std::tuple{x, ax, px}, {y, ay, py}, {z, az, pz}}) {
                ASSERT_EQ(std::memcmp(&got, &want, sizeof want), 0) << i;
                ASSERT_EQ(std::memcmp(&angles, &want, sizeof want), 0) << i;
            }
        }
    }
}

TEST(QZTessGeometry, ApproxCosAndSin) {
    EXPECT_EQ(ApproxCos(0.0), 1.0);
    EXPECT_EQ(ApproxSin(0.0), 0.0);
    EXPECT_EQ(ApproxCos(kQZHalfPi), 0.0);
    EXPECT_EQ(ApproxSin(kQZHalfPi), 1.0);
    for (double x = -10.0; x <= 10.0; x += 0.01) {
        // Short series: within the error of their first omitted terms.
        ASSERT_NEAR(ApproxCos(x), std::cos(x), 4e-6) << x;
        ASSERT_NEAR(ApproxSin(x), std::sin(x), 4e-6) << x;
        ASSERT_EQ(ApproxCos(-x), ApproxCos(x)) << x;
        ASSERT_EQ(ApproxSin(-x), -ApproxSin(x)) << x;
    }
}

TEST(QZTessGeometry, TriangleFrameCornerChoice) {
    struct Case {
        const char* name;
        PrcPt p0, p1, p2;
        PrcPt x;
    };
    const double h = std::sqrt(3.0) / 2;
    const Case cases[] = {
        {"right angle at P0: X along P1 - P0", {0, 0, 0}, {1, 0, 0}, {0, 2, 0}, {1, 0, 0}},
        {"right angle at P1: X along P2 - P1", {0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}},
        {"right angle at P2: X along P0 - P2", {0, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, -1, 0}},
        {"equilateral: the last corner, X along P0 - P2", {0, 0, 0}, {1, 0, 0}, {0.5, h, 0}, {-0.5, -h, 0}},
    };
    for (const Case& c : cases) {
        PrcPt x, y, z;
        ASSERT_TRUE(ComputeTriangleFrame(c.p0, c.p1, c.p2, 0, x, y, z)) << c.name;
        ExpectNear(x, c.x, 1e-12, c.name);
        ExpectNear(z, {0, 0, 1}, 1e-12, c.name);
        ExpectNear(y, Cross(z, x), 1e-12, c.name);
        PrcPt x1, y1, z1;
        ASSERT_TRUE(ComputeTriangleFrame(c.p0, c.p1, c.p2, 1, x1, y1, z1)) << c.name;
        ExpectNear(z1, -z, 1e-12, c.name);
        ExpectNear(y1, -y, 1e-12, c.name);
    }
    PrcPt x, y, z;
    EXPECT_FALSE(ComputeTriangleFrame({0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0, x, y, z)) << "an edge of length 0";
    EXPECT_TRUE(ComputeTriangleFrame({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, 0, x, y, z)) << "collinear: the fallback frame";
    ExpectNear(z, Cross(x, {0, 1, 0}), 1e-12, "fallback");
}

TEST(QZTessGeometry, QuantisedAnglesInTheTriangleFrame) {
    SetNormalAngleBits(12);
    const std::uint16_t max = static_cast<std::uint16_t>(GetNormalAngleMax());
    EXPECT_EQ(max, 4095);
    const PrcPt p0{0, 0, 0}, p1{1, 0, 0}, p2{0, 2, 0}; // frame X (1,0,0), Y (0,1,0), Z (0,0,1)
    struct Case {
        const char* name;
        std::uint32_t orientation, signs;
        std::uint16_t a, b;
        PrcPt normal;
    };
    const double c45 = std::sqrt(0.5);
    const Case cases[] = {
        {"(0, 0) gives X", 0, 0, 0, 0, {1, 0, 0}},
        {"(max, 0) gives Y", 0, 0, max, 0, {0, 1, 0}},
        {"b = max gives Z", 0, 0, 1234, max, {0, 0, 1}},
        {"sign bit 0 with (0, 0) gives -X", 0, 1, 0, 0, {-1, 0, 0}},
        {"sign bit 1 with (max, 0) gives -Y", 0, 2, max, 0, {0, -1, 0}},
        {"orientation 1 turns Z", 1, 0, 0, max, {0, 0, -1}},
        {"half a right angle between X and Y", 0, 0, 2048, 0, {c45, c45, 0}},
    };
    for (const Case& c : cases) {
        QZTessNormal record;
        ASSERT_EQ(DecodeQuantisedNormal(p0, p1, p2, c.orientation, c.signs, c.a, c.b, record), 0) << c.name;
        ExpectNear(record.normal, c.normal, 5e-4, c.name);
        EXPECT_NEAR(ApproxLength(record.normal), 1.0, 1e-12) << c.name;
    }
    QZTessNormal record;
    EXPECT_EQ(DecodeQuantisedNormal(p0, p0, p2, 0, 0, 0, 0, record), -1) << "a degenerate triangle";
}

// The cosines and sines of recent angle values are kept: a normal must be the plain steps' bit for bit whatever
// came before, for every value of several bit counts asked in turn (the same value stands for another angle under
// another bit count) and for values that share a kept entry.
TEST(QZTessGeometry, QuantisedNormalsDoNotDependOnEarlierAngles) {
    const PrcPt p0{0.3, -1.2, 0.7}, p1{2.1, 0.4, -0.2}, p2{-0.5, 1.9, 1.3};
    PrcPt x, y, z;
    ASSERT_TRUE(ComputeTriangleFrame(p0, p1, p2, 0, x, y, z));
    const auto plain = [&](std::uint16_t a, std::uint16_t b) {
        const double max = GetNormalAngleMax();
        const double angleA = a * kQZHalfPi / max, angleB = b * kQZHalfPi / max;
        const double cx = ApproxCos(angleA) * ApproxCos(angleB), cy = ApproxSin(angleA) * ApproxCos(angleB);
        const double cz = ApproxSin(angleB);
        PrcPt v{(x.x * cx + y.x * cy) + z.x * cz, (x.y * cx + y.y * cy) + z.y * cz, (x.z * cx + y.z * cy) + z.z * cz};
        const double length = ApproxLength(v);
        return length >= kQZTessEpsilon ? v / length : v;
    };
    std::mt19937 random(5501);
    for (int round = 0; round < 3; ++round) {
        for (std::uint32_t bits : {15u, 1u, 8u, 12u, 15u}) {
            SetNormalAngleBits(bits);
            const std::uint32_t max = GetNormalAngleMax();
            std::uniform_int_distribution<std::uint32_t> value(0, max);
            for (std::uint32_t i = 0; i < 3000; ++i) {
                // Values 256 apart share an entry: take them in pairs.
                const std::uint32_t a = i % 2 ? (i / 2 * 256 + round) % (max + 1) : value(random);
                const std::uint16_t qa = static_cast<std::uint16_t>(a), qb = static_cast<std::uint16_t>(value(random));
                QZTessNormal record;
                ASSERT_EQ(DecodeQuantisedNormal(p0, p1, p2, 0, 0, qa, qb, record), 0);
                const PrcPt want = plain(qa, qb);
                ASSERT_EQ(std::memcmp(&record.normal, &want, sizeof want), 0) << bits << " " << qa << " " << qb;
            }
        }
    }
    SetNormalAngleBits(12);
}

} // namespace
