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
bool NormaliseIfLong(PrcPt& v) {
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
    if (exponent > 127) {
        bits = (bits & ~(0xFFu << 23)) | (((exponent + 127) / 2) << 23);
        std::memcpy(&g, &bits, sizeof g);
    }
    const double square = f;
    double guess = g;
    for (int i = 0; i < 100; ++i) {
        const double next = (square / guess + guess) * 0.5;
        if (next == guess)
            return next;
        guess = next;
    }
    return -1.0;
}

double ApproxLength(const PrcPt& v) {
    const double s = v.x * v.x + v.y * v.y + v.z * v.z;
    const float f = static_cast<float>(s);
    if (f == 1.0f)
        return 1.0; // the length of every unit vector, known without a look-up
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

// The angle between u and v of the given lengths.
bool AngleBetweenOfLengths(const PrcPt& u, double lu, const PrcPt& v, double lv, double& angle) {
    if (lu < kQZTessEpsilon || lv < kQZTessEpsilon)
        return false;
    const PrcPt a = u / lu;
    const PrcPt b = v / lv;
    double c = a.x * b.x + a.y * b.y + a.z * b.z;
    if (c > 0.999999999999)
        c = 1.0;
    else if (c < -0.999999999999)
        c = -1.0;
    angle = std::acos(c);
    return true;
}

} // namespace

bool AngleBetween(const PrcPt& u, const PrcPt& v, double& angle) {
    return AngleBetweenOfLengths(u, ApproxLength(u), v, ApproxLength(v), angle);
}

bool ComputeTriangleFrame(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation, PrcPt& x,
                          PrcPt& y, PrcPt& z) {
    PrcPt ea = p1 - p0;
    PrcPt eb = p2 - p0;
    PrcPt ec = p2 - p1;
    if (!NormaliseIfLong(ea) || !NormaliseIfLong(eb) || !NormaliseIfLong(ec))
        return false;
    double a0 = 0.0, a1 = 0.0, a2 = 0.0;
    // A vector and its negation have one length: each edge's is taken once.
    const double la = ApproxLength(ea);
    const double lb = ApproxLength(eb);
    const double lc = ApproxLength(ec);
    if (!AngleBetweenOfLengths(ea, la, eb, lb, a0) || !AngleBetweenOfLengths(ec, lc, -ea, la, a1) ||
        !AngleBetweenOfLengths(-eb, lb, -ec, lc, a2))
        return false;
    const double d0 = std::fabs(std::fabs(a0) - kQZHalfPi);
    const double d1 = std::fabs(std::fabs(a1) - kQZHalfPi);
    const double d2 = std::fabs(std::fabs(a2) - kQZHalfPi);
    if (d1 > d0 && d2 > d0) {
        x = ea;
        z = Cross(ea, eb);
    } else if (d2 > d1) {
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
    y = y / ly;
    return true;
}
