/*
 * Evaluates orientation and in-circle determinants without rounding and returns just their signs.
 * The GMP functions turn finite doubles into exact rationals and build the determinant from
 * Difference and Cross. Orient128Sign finds the orientation sign by a separate route, scaling the
 * coordinates to integers, and gives no answer when they do not fit.
 */
#include "ExactOracle.h"

#include <gmp.h>

#include <cmath>
#include <cstdint>

namespace {

// A rational that frees itself.
class Rational {
public:
    Rational() { mpq_init(m_value); }
    explicit Rational(double d) {
        mpq_init(m_value);
        mpq_set_d(m_value, d);
    }
    ~Rational() { mpq_clear(m_value); }
    Rational(const Rational&) = delete;
    Rational& operator=(const Rational&) = delete;
    mpq_ptr get() { return m_value; }

private:
    mpq_t m_value;
};

// a - b into out.
void Difference(Rational& out, double a, double b) {
    Rational ra(a), rb(b);
    mpq_sub(out.get(), ra.get(), rb.get());
}

// p*q - r*s into out.
void Cross(Rational& out, Rational& p, Rational& q, Rational& r, Rational& s) {
    // out must be neither r nor s, because the first product overwrites it before they are read.
    Rational t;
    mpq_mul(out.get(), p.get(), q.get());
    mpq_mul(t.get(), r.get(), s.get());
    mpq_sub(out.get(), out.get(), t.get());
}

// The integer v * 2^scale when it is one and below 2^60 in magnitude.
std::optional<std::int64_t> Scaled(double v, int scale) {
    const double s = std::ldexp(v, scale);
    if (std::fabs(s) >= std::ldexp(1.0, 60) || s != std::floor(s))
        return std::nullopt;
    return static_cast<std::int64_t>(s);
}

} // namespace

int ExactOrientSign(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
    Rational acx, bcx, acy, bcy, det;
    Difference(acx, a.x, c.x);
    Difference(bcx, b.x, c.x);
    Difference(acy, a.y, c.y);
    Difference(bcy, b.y, c.y);
    Cross(det, acx, bcy, acy, bcx);
    return mpq_sgn(det.get());
}

std::optional<int> Orient128Sign(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c) {
    // The smallest binary scale at which all six coordinates are integers.
    int scale = -1100;
    // frexp writes v as m * 2^exponent, and doubling m until it is whole counts its fraction bits:
    // 0.75 needs scale 2 and 6 needs -1, both becoming 3. The largest scale wins.
    for (double v : {a.x, a.y, b.x, b.y, c.x, c.y}) {
        if (v == 0.0)
            continue;
        int exponent;
        double m = std::frexp(v, &exponent);
        int bits = 0;
        while (m != std::floor(m)) {
            m *= 2.0;
            ++bits;
        }
        if (bits - exponent > scale)
            scale = bits - exponent;
    }
    // A nonzero double gives at least -1023, so the starting value means that all six coordinates
    // are zero.
    if (scale == -1100)
        return 0;
    std::int64_t s[6];
    const double values[6] = {a.x, a.y, b.x, b.y, c.x, c.y};
    for (int i = 0; i < 6; ++i) {
        const auto scaled = Scaled(values[i], scale);
        if (!scaled)
            return std::nullopt;
        s[i] = *scaled;
    }
    // Values below 2^60 give differences below 2^61 and products below 2^122, so the determinant
    // fits; the common scale factor is positive and leaves the sign alone.
    const __int128 acx = static_cast<__int128>(s[0]) - s[4];
    const __int128 acy = static_cast<__int128>(s[1]) - s[5];
    const __int128 bcx = static_cast<__int128>(s[2]) - s[4];
    const __int128 bcy = static_cast<__int128>(s[3]) - s[5];
    const __int128 det = acx * bcy - acy * bcx;
    return det > 0 ? 1 : (det < 0 ? -1 : 0);
}

// Positive means d is inside the circle when a, b, c run counterclockwise; clockwise order flips
// the sign. For (1, 0), (0, 1), (-1, 0) and d = (0, 0) the determinant is 1 + 0 + 1 = 2.
int ExactInCircleSign(const ExactPoint& a, const ExactPoint& b, const ExactPoint& c, const ExactPoint& d) {
    Rational adx, ady, bdx, bdy, cdx, cdy;
    Difference(adx, a.x, d.x);
    Difference(ady, a.y, d.y);
    Difference(bdx, b.x, d.x);
    Difference(bdy, b.y, d.y);
    Difference(cdx, c.x, d.x);
    Difference(cdy, c.y, d.y);
    // det = alift (bdx cdy - cdx bdy) + blift (cdx ady - adx cdy) + clift (adx bdy - bdx ady)
    Rational bc, ca, ab, alift, blift, clift, t, det;
    Cross(bc, bdx, cdy, cdx, bdy);
    Cross(ca, cdx, ady, adx, cdy);
    Cross(ab, adx, bdy, bdx, ady);
    // Overwrites t, which the sums below also use as scratch, so t must hold nothing needed across
    // a call.
    auto lift = [&](Rational& out, Rational& x, Rational& y) {
        mpq_mul(out.get(), x.get(), x.get());
        mpq_mul(t.get(), y.get(), y.get());
        mpq_add(out.get(), out.get(), t.get());
    };
    lift(alift, adx, ady);
    lift(blift, bdx, bdy);
    lift(clift, cdx, cdy);
    mpq_mul(det.get(), alift.get(), bc.get());
    mpq_mul(t.get(), blift.get(), ca.get());
    mpq_add(det.get(), det.get(), t.get());
    mpq_mul(t.get(), clift.get(), ab.get());
    mpq_add(det.get(), det.get(), t.get());
    return mpq_sgn(det.get());
}
