#include "KvKernel/step30/serialization/QZTessGeometry.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kQuarterPi = 0.7853981633974483;

double ReduceAngle(double x) {
    while (x > kPi)
        x += -kTwoPi;
    while (x < -kPi)
        x += kTwoPi;
    return x;
}

// Divides by the length when it is at least the epsilon; answers whether it was.
inline bool NormaliseIfLong(PrcPt& v) {
    const double length = ApproxLength(v);
    if (length < kQZTessEpsilon)
        return false;
    v = v / length;
    return true;
}

} // namespace

double LengthOfSquareByNewton(float f) {
    float g = f;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    const std::uint32_t exponent = (bits >> 23) & 0xFFu;
    std::uint32_t halved = exponent;
    if (exponent > 127) {
        halved = (exponent + 127) / 2;
        bits = (bits & ~(0xFFu << 23)) | (halved << 23);
        std::memcpy(&g, &bits, sizeof g);
    }
    const double square = f;
    double guess = g;
    int i = 0;
    if (f != 0.0f && exponent != 0xFFu) {
        // The start differs from the square by a power of two alone, so the first quotient is that power exactly:
        // the first step needs no division.
        const std::uint64_t powerBits = std::uint64_t(1023 + exponent - halved) << 52;
        double power = 0.0;
        std::memcpy(&power, &powerBits, sizeof power);
        const double next = (power + guess) * 0.5;
        if (next == guess)
            return next;
        guess = next;
        i = 1;
    }
    // (s / g + g) * 0.5 taken as (s * 0.5) / g + g * 0.5: halving is exact for every value these steps meet (a
    // single-precision square and its quotients lie far inside the double-precision normal range), so each step
    // rounds to the same double, and g * 0.5 runs beside the division instead of after it.
    const double halfSquare = square * 0.5;
    // A guess that repeats is settled and stays: the first steps need not be looked at one by one. When the fourth
    // repeats the third, the first repeat (within these steps) gave the same value; when not, there was none.
    const double g1 = halfSquare / guess + guess * 0.5;
    const double g2 = halfSquare / g1 + g1 * 0.5;
    const double g3 = halfSquare / g2 + g2 * 0.5;
    const double g4 = halfSquare / g3 + g3 * 0.5;
    if (g4 == g3)
        return g4;
    guess = g4;
    i += 4;
    for (; i < 100; ++i) {
        const double next = halfSquare / guess + guess * 0.5;
        if (next == guess)
            return next;
        guess = next;
    }
    return -1.0;
}

double ApproxLengthOfSquare(float f) {
    if (f == 1.0f)
        return 1.0;
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    // The length depends on the single-precision square alone, and meshes repeat their lengths: the recent ones
    // are kept by square (a key of all ones stands for an empty entry, so that square is never kept).
    struct Entry {
        std::uint32_t key;
        double length;
    };
    static constexpr std::uint32_t kEntries = 1024;
    thread_local Entry recent[kEntries] = {};
    if (bits == 0xFFFFFFFFu)
        return LengthOfSquareByNewton(f);
    Entry& entry = recent[(bits * 2654435761u) >> 22];
    if (entry.key != ~bits) {
        entry.key = ~bits;
        entry.length = LengthOfSquareByNewton(f);
    }
    return entry.length;
}

double ApproxCos(double x) {
    if (x == 0.0)
        return 1.0;
    double t = std::fabs(ReduceAngle(x));
    const bool negate = t > kQZHalfPi;
    if (negate)
        t = kPi - t;
    double value;
    if (t > kQuarterPi) {
        value = ApproxSin(kQZHalfPi - t);
    } else {
        const double u = t * t;
        value = ((1.0 - u * 0.5) + (u * u) / 24.0) - ((u * u) * u) / 720.0;
    }
    return negate ? -value : value;
}

double ApproxSin(double x) {
    if (x == 0.0)
        return 0.0;
    const double reduced = ReduceAngle(x);
    const bool negate = reduced < 0.0;
    double t = std::fabs(reduced);
    if (t > kQZHalfPi)
        t = kPi - t;
    double value;
    if (t > kQuarterPi) {
        value = ApproxCos(kQZHalfPi - t);
    } else {
        const double u = t * t;
        const double w = u * t;
        value = ((t - w / 6.0) + (w * u) / 120.0) - ((w * u) * u) / 5040.0;
    }
    return negate ? -value : value;
}

bool FrameFromDirection(const PrcPt& u, PrcPt& v, PrcPt& n) {
    const double length = ApproxLength(u);
    if (length < kQZTessEpsilon)
        return false;
    const PrcPt unit = u / length;
    n = Cross(unit, PrcPt{0.0, 1.0, 0.0});
    double ln = ApproxLength(n);
    if (ln < kQZTessEpsilon) {
        n = Cross(unit, PrcPt{1.0, 0.0, 0.0});
        ln = ApproxLength(n);
        if (ln < kQZTessEpsilon)
            return false;
    }
    n = n / ln;
    v = Cross(n, unit);
    return NormaliseIfLong(v);
}

bool FallbackTriangleFrame(const PrcPt& x, PrcPt& y, PrcPt& z) {
    const double length = ApproxLength(x);
    if (length < kQZTessEpsilon)
        return false;
    const PrcPt unit = x / length;
    y = PrcPt{0.0, 1.0, 0.0};
    z = Cross(unit, y);
    if (z.x * z.x + z.y * z.y + z.z * z.z < 1e-12) {
        y = PrcPt{0.0, 0.0, 1.0};
        z = Cross(unit, y);
        if (z.x * z.x + z.y * z.y + z.z * z.z < 1e-12)
            return false;
    }
    NormaliseIfLong(z);
    return true;
}

namespace {

// A cosine clamped to 1 in size near it.
inline double ClampCosine(double c) {
    if (c > 0.999999999999)
        return 1.0;
    if (c < -0.999999999999)
        return -1.0;
    return c;
}

// The angle between u and v of the given lengths; false when either length is below the epsilon.
bool AngleBetweenOfLengths(const PrcPt& u, double lu, const PrcPt& v, double lv, double& angle) {
    if (lu < kQZTessEpsilon || lv < kQZTessEpsilon)
        return false;
    angle = std::acos(ClampCosine(Dot(u / lu, v / lv)));
    return true;
}

// Cosines whose sizes differ by more than this order their corners' distances from a right angle as the angles
// do: the distance |acos(c) - pi/2| is asin|c|, which grows at least as fast as |c|, and the rounding of two
// distances (acos within an ulp of at most 4.5e-16, the subtraction within half an ulp) stays below 1.2e-15, a
// tenth of the margin. Nearly right-angled isosceles triangles of a regular mesh differ by less than 1e-13.
constexpr double kDecisiveCosines = 1e-14;

// Which edge the frame takes, by the corner angles' distances from a right angle: 0 when those of corners 1 and 2
// are both farther than corner 0's, else 2 when corner 2's is farther than corner 1's, else 1 (ties and NaN as the
// angles give them). Two corners are compared by their cosines' sizes when these are far enough apart, else by
// their angles, taken only for the corners so compared (all of them when byAngles).
int FrameEdge(const double c[3], bool byAngles) {
    const double s[3] = {std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])};
    const bool close01 = byAngles || !(std::fabs(s[0] - s[1]) > kDecisiveCosines);
    const bool close02 = byAngles || !(std::fabs(s[0] - s[2]) > kDecisiveCosines);
    const bool close12 = byAngles || !(std::fabs(s[1] - s[2]) > kDecisiveCosines);
    // Equal cosines give equal angles: neither corner is farther, and the pair needs no angle.
    const bool tie01 = c[0] == c[1], tie02 = c[0] == c[2], tie12 = c[1] == c[2];
    double d[3] = {0.0, 0.0, 0.0};
    const bool angle[3] = {(close01 && !tie01) || (close02 && !tie02), (close01 && !tie01) || (close12 && !tie12),
                           (close02 && !tie02) || (close12 && !tie12)};
    for (int i = 0; i < 3; ++i) {
        if (angle[i])
            d[i] = std::fabs(std::fabs(std::acos(c[i])) - kQZHalfPi);
    }
    const auto farther = [&](int i, int j, bool close, bool tie) {
        return !tie && (close ? d[i] > d[j] : s[i] > s[j]);
    };
    return farther(1, 0, close01, tie01) && farther(2, 0, close02, tie02) ? 0 : farther(2, 1, close12, tie12) ? 2 : 1;
}

bool TriangleFrame(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation, bool byAngles,
                   PrcPt& x, PrcPt& y, PrcPt& z);

} // namespace

bool AngleBetween(const PrcPt& u, const PrcPt& v, double& angle) {
    return AngleBetweenOfLengths(u, ApproxLength(u), v, ApproxLength(v), angle);
}

bool ComputeTriangleFrame(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation, PrcPt& x,
                          PrcPt& y, PrcPt& z) {
    return TriangleFrame(p0, p1, p2, orientation, false, x, y, z);
}

bool ComputeTriangleFrameByAngles(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation,
                                  PrcPt& x, PrcPt& y, PrcPt& z) {
    return TriangleFrame(p0, p1, p2, orientation, true, x, y, z);
}

namespace {

bool TriangleFrame(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation, bool byAngles,
                   PrcPt& x, PrcPt& y, PrcPt& z) {
    PrcPt ea = p1 - p0;
    PrcPt eb = p2 - p0;
    PrcPt ec = p2 - p1;
    if (!NormaliseIfLong(ea) || !NormaliseIfLong(eb) || !NormaliseIfLong(ec))
        return false;
    // A vector and its negation have one length, and their quotients by it differ in sign alone: each edge is
    // measured and divided once.
    const double la = ApproxLength(ea);
    const double lb = ApproxLength(eb);
    const double lc = ApproxLength(ec);
    if (la < kQZTessEpsilon || lb < kQZTessEpsilon || lc < kQZTessEpsilon)
        return false;
    const PrcPt a = OverLength(ea, la);
    const PrcPt b = OverLength(eb, lb);
    const PrcPt e = OverLength(ec, lc);
    const double c[3] = {ClampCosine(Dot(a, b)), ClampCosine(Dot(e, -a)), ClampCosine(Dot(-b, -e))};
    const int edge = FrameEdge(c, byAngles);
    if (edge == 0) {
        x = ea;
        z = Cross(ea, eb);
    } else if (edge == 2) {
        x = ec;
        z = Cross(ea, ec);
    } else {
        x = -eb;
        z = Cross(eb, ec);
    }
    const double lz = ApproxLength(z);
    if (lz < kQZTessEpsilon) {
        if (!FallbackTriangleFrame(x, y, z))
            return false;
    } else {
        z = z / lz;
    }
    if (orientation == 1)
        z = -z;
    y = Cross(z, x);
    const double ly = ApproxLength(y);
    if (ly < kQZTessEpsilon)
        return FallbackTriangleFrame(x, y, z);
    y = OverLength(y, ly);
    return true;
}

} // namespace
