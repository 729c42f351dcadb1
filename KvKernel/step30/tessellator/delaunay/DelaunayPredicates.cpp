#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"

// Error-free transformations of double arithmetic. Each one yields the rounded result and the exact error of the
// rounding, so that result + error is the exact value. They hold only when every operation is rounded on its own
// (no fused multiply-add), which the build of this file enforces.
namespace {

struct ExactPair {
    double high;
    double low;
};

// |a| >= |b| or a = 0 is required.
inline ExactPair FastTwoSum(double a, double b) {
    const double x = a + b;
    const double bVirtual = x - a;
    return {x, b - bVirtual};
}

inline ExactPair TwoSum(double a, double b) {
    const double x = a + b;
    const double bVirtual = x - a;
    const double aVirtual = x - bVirtual;
    const double bRound = b - bVirtual;
    const double aRound = a - aVirtual;
    return {x, aRound + bRound};
}

// The rounding error of x = a - b.
inline double TwoDiffTail(double a, double b, double x) {
    const double bVirtual = a - x;
    const double aVirtual = x + bVirtual;
    const double bRound = bVirtual - b;
    const double aRound = a - aVirtual;
    return aRound + bRound;
}

// a = high + low, each half with at most 26 significant bits.
inline ExactPair Split(double a, double splitter) {
    const double c = splitter * a;
    const double aBig = c - a;
    const double high = c - aBig;
    return {high, a - high};
}

// The rounding error of x = a * b, a and b given with their halves.
inline double TwoProductTail(const ExactPair& aSplit, const ExactPair& bSplit, double x) {
    const double err1 = x - aSplit.high * bSplit.high;
    const double err2 = err1 - aSplit.low * bSplit.high;
    const double err3 = err2 - aSplit.high * bSplit.low;
    return aSplit.low * bSplit.low - err3;
}

inline ExactPair TwoProduct(double a, double b, double splitter) {
    const double x = a * b;
    return {x, TwoProductTail(Split(a, splitter), Split(b, splitter), x)};
}

// The four components of (a.high + a.low) + (b.high + b.low), smallest first.
inline void TwoTwoSum(const ExactPair& a, const ExactPair& b, double* out) {
    const ExactPair t0 = TwoSum(a.low, b.low);
    const ExactPair s0 = TwoSum(a.high, t0.high);
    out[0] = t0.low;
    const ExactPair t1 = TwoSum(s0.low, b.high);
    const ExactPair s1 = TwoSum(s0.high, t1.high);
    out[1] = t1.low;
    out[2] = s1.low;
    out[3] = s1.high;
}

// The same for a difference (negation is exact).
inline void TwoTwoDiff(const ExactPair& a, const ExactPair& b, double* out) {
    TwoTwoSum(a, {-b.high, -b.low}, out);
}

// The exact 4-component expansion of p*q - r*s.
inline void CrossDifference(double p, double q, double r, double s, double splitter, double* out) {
    TwoTwoDiff(TwoProduct(p, q, splitter), TwoProduct(r, s, splitter), out);
}

// The exact 4-component expansion of a*a + b*b.
inline void SquareSum(double a, double b, double splitter, double* out) {
    TwoTwoSum(TwoProduct(a, a, splitter), TwoProduct(b, b, splitter), out);
}

inline bool Exceeds(double det, double bound) {
    return det >= bound || -det >= bound;
}

// An expansion in a fixed buffer: its components and their count.
template <int N> struct Expansion {
    double c[N];
    int n = 0;
    double Largest() const { return c[n - 1]; }
};

// acc = acc + e, through a scratch buffer of the same size.
template <int N> inline void AddTo(Expansion<N>& acc, int elen, const double* e) {
    double scratch[N];
    const int n = FastExpansionSumZeroElim(acc.n, acc.c, elen, e, scratch);
    for (int i = 0; i < n; ++i)
        acc.c[i] = scratch[i];
    acc.n = n;
}

template <int N> inline void Compress(Expansion<N>& e) {
    e.n = CompressExpansion(e.n, e.c, e.c);
}

// e * b * c, through the intermediate product (b and c each scale once, as the exact stages do).
inline int ScaleTwice(int elen, const double* e, double b, double c, double* middle, double* out) {
    const int m = ScaleExpansionZeroElim(elen, e, b, middle);
    return ScaleExpansionZeroElim(m, middle, c, out);
}

// (minor * x * x) + (minor * y * y) for a 4-component minor: at most 32 components.
inline int LiftedMinor(const double* minor, double x, double y, double* out) {
    double m8[8], xx[16], yy[16];
    const int xn = ScaleTwice(4, minor, x, x, m8, xx);
    const int yn = ScaleTwice(4, minor, y, y, m8, yy);
    return FastExpansionSumZeroElim(xn, xx, yn, yy, out);
}

} // namespace

int FastExpansionSumZeroElim(int elen, const double* e, int flen, const double* f, double* h) {
    // Merge the two by magnitude, carrying a running sum Q and keeping every nonzero roundoff.
    int ei = 0;
    int fi = 0;
    auto takeSmaller = [&]() -> double {
        if (fi >= flen || (ei < elen && ((f[fi] > e[ei]) == (f[fi] > -e[ei]))))
            return e[ei++];
        return f[fi++];
    };
    double q = takeSmaller();
    int hi = 0;
    if (ei < elen && fi < flen) {
        const ExactPair s = FastTwoSum(takeSmaller(), q);
        q = s.high;
        if (s.low != 0.0)
            h[hi++] = s.low;
    }
    while (ei < elen || fi < flen) {
        const ExactPair s = TwoSum(q, takeSmaller());
        q = s.high;
        if (s.low != 0.0)
            h[hi++] = s.low;
    }
    if (q != 0.0 || hi == 0)
        h[hi++] = q;
    return hi;
}

int ScaleExpansionZeroElim(int elen, const double* e, double b, double* h) {
    const double splitter = kDelaunayPredicateConstants.splitter;
    const ExactPair bSplit = Split(b, splitter);
    double x = e[0] * b;
    double q = x;
    int hi = 0;
    {
        const double low = TwoProductTail(Split(e[0], splitter), bSplit, x);
        if (low != 0.0)
            h[hi++] = low;
    }
    for (int i = 1; i < elen; ++i) {
        const double p1 = e[i] * b;
        const double p0 = TwoProductTail(Split(e[i], splitter), bSplit, p1);
        const ExactPair s = TwoSum(q, p0);
        if (s.low != 0.0)
            h[hi++] = s.low;
        const ExactPair t = FastTwoSum(p1, s.high);
        if (t.low != 0.0)
            h[hi++] = t.low;
        q = t.high;
    }
    if (q != 0.0 || hi == 0)
        h[hi++] = q;
    return hi;
}

int CompressExpansion(int elen, const double* e, double* h) {
    // Downward: sum from the largest component, parking each nonzero roundoff at the top of h.
    int bottom = elen - 1;
    double q = e[bottom];
    for (int i = elen - 2; i >= 0; --i) {
        const ExactPair s = FastTwoSum(q, e[i]);
        if (s.low != 0.0) {
            h[bottom--] = s.high;
            q = s.low;
        } else {
            q = s.high;
        }
    }
    // Upward: renormalise the parked components into increasing order.
    int top = 0;
    for (int i = bottom + 1; i < elen; ++i) {
        const ExactPair s = FastTwoSum(h[i], q);
        if (s.low != 0.0)
            h[top++] = s.low;
        q = s.high;
    }
    h[top] = q;
    return top + 1;
}

double Orient2dAdaptive(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, double detsum) {
    const DelaunayPredicateConstants& s = kDelaunayPredicateConstants;
    const double sp = s.splitter;
    const double acx = a.x - c.x;
    const double bcx = b.x - c.x;
    const double acy = a.y - c.y;
    const double bcy = b.y - c.y;

    Expansion<16> value;
    CrossDifference(acx, bcy, acy, bcx, sp, value.c);
    value.n = 4;
    Compress(value);
    double det = value.Largest();
    if (Exceeds(det, s.orientBoundB * detsum))
        return det;

    const double acxTail = TwoDiffTail(a.x, c.x, acx);
    const double bcxTail = TwoDiffTail(b.x, c.x, bcx);
    const double acyTail = TwoDiffTail(a.y, c.y, acy);
    const double bcyTail = TwoDiffTail(b.y, c.y, bcy);

    // value += p*q - r*t exactly; answers the largest component.
    auto addTerm = [&](double p, double q, double r, double t, bool compress) {
        double term[4];
        CrossDifference(p, q, r, t, sp, term);
        AddTo(value, 4, term);
        if (compress)
            Compress(value);
        return value.Largest();
    };
    if (acxTail == 0.0 && acyTail == 0.0) {
        if (bcxTail == 0.0 && bcyTail == 0.0)
            return det;
        if (Exceeds(det, s.orientBoundC1 * detsum))
            return det;
        return addTerm(acx, bcyTail, acy, bcxTail, false);
    }
    if (bcxTail == 0.0 && bcyTail == 0.0) {
        if (Exceeds(det, s.orientBoundC1 * detsum))
            return det;
        return addTerm(acxTail, bcy, acyTail, bcx, false);
    }
    det = addTerm(acxTail, bcy, acyTail, bcx, true);
    if (Exceeds(det, s.orientBoundC1 * detsum))
        return det;
    det = addTerm(acx, bcyTail, acy, bcxTail, true);
    if (Exceeds(det, s.orientBoundC2 * detsum))
        return det;
    return addTerm(acxTail, bcyTail, acyTail, bcxTail, false);
}

namespace {

// One of the three points a, b, c seen from d: its rounded differences and their tails, the exact lift of the
// rounded differences, the minor of the two other points and, per nonzero tail, tail * minor.
struct CirclePoint {
    double dx, dy, xTail, yTail;
    double lift[4];
    double minor[4];
    double xTailMinor[8], yTailMinor[8];
    int xTailMinorLen = 0, yTailMinorLen = 0;
    bool HasTails() const { return xTail != 0.0 || yTail != 0.0; }
};

// tail * (minor * 2 * diff + liftP * diffP + liftQ * diffQ): the terms of first order in one coordinate tail
// (the derivative of the determinant in that coordinate). Keeps tail * minor for the later terms.
int FirstOrderTerms(double tail, const double* minor, double twiceDiff, const double* liftP, double diffP,
                    const double* liftQ, double diffQ, double* tailMinor, int& tailMinorLen, double* out) {
    double t16a[16], t16b[16], t16c[16], t32[32], tl[8];
    tailMinorLen = ScaleExpansionZeroElim(4, minor, tail, tailMinor);
    const int na = ScaleExpansionZeroElim(tailMinorLen, tailMinor, twiceDiff, t16a);
    int n = ScaleExpansionZeroElim(4, liftP, tail, tl);
    const int nb = ScaleExpansionZeroElim(n, tl, diffP, t16b);
    n = ScaleExpansionZeroElim(4, liftQ, tail, tl);
    const int nc = ScaleExpansionZeroElim(n, tl, diffQ, t16c);
    const int n32 = FastExpansionSumZeroElim(na, t16a, nb, t16b, t32);
    return FastExpansionSumZeroElim(nc, t16c, n32, t32, out);
}

// The first-order terms of both tails of p, whose minor is that of q and r (counterclockwise after p).
template <int N>
void AddFirstOrderTerms(Expansion<N>& fin, CirclePoint& p, const CirclePoint& q, const CirclePoint& r) {
    double t48[48];
    if (p.xTail != 0.0)
        AddTo(fin,
              FirstOrderTerms(p.xTail, p.minor, 2.0 * p.dx, r.lift, q.dy, q.lift, -r.dy, p.xTailMinor, p.xTailMinorLen,
                              t48),
              t48);
    if (p.yTail != 0.0)
        AddTo(fin,
              FirstOrderTerms(p.yTail, p.minor, 2.0 * p.dy, q.lift, r.dx, r.lift, -q.dx, p.yTailMinor, p.yTailMinorLen,
                              t48),
              t48);
}

// tail^2 * minor + (2 * diff * tail + tail^2) * (minorTail + minorTailTail) for one coordinate tail of a point,
// where tailMinor is tail * minor from the first-order stage.
template <int N>
void HigherOrderTerms(Expansion<N>& fin, double tail, double twiceDiff, const double* tailMinor, int tailMinorLen,
                      const double* t, int tLen, const double* tt, int ttLen) {
    double t16a[16], t16b[16], t32a[32], t32b[32], t48[48], t64[64], tailT[16], tailTT[8];
    int na = ScaleExpansionZeroElim(tailMinorLen, tailMinor, tail, t16a);
    const int tailTLen = ScaleExpansionZeroElim(tLen, t, tail, tailT);
    int n32 = ScaleExpansionZeroElim(tailTLen, tailT, twiceDiff, t32a);
    const int n48 = FastExpansionSumZeroElim(na, t16a, n32, t32a, t48);
    AddTo(fin, n48, t48);

    n32 = ScaleExpansionZeroElim(tailTLen, tailT, tail, t32a);
    const int tailTTLen = ScaleExpansionZeroElim(ttLen, tt, tail, tailTT);
    na = ScaleExpansionZeroElim(tailTTLen, tailTT, twiceDiff, t16a);
    const int nb = ScaleExpansionZeroElim(tailTTLen, tailTT, tail, t16b);
    const int n32b = FastExpansionSumZeroElim(na, t16a, nb, t16b, t32b);
    const int n64 = FastExpansionSumZeroElim(n32, t32a, n32b, t32b, t64);
    AddTo(fin, n64, t64);
}

// lift * tailP * tailQ, added to fin.
template <int N> void AddLiftedTailProduct(Expansion<N>& fin, const double* lift, double tailP, double tailQ) {
    double t8[8], t16[16];
    const int n8 = ScaleExpansionZeroElim(4, lift, tailP, t8);
    const int n16 = ScaleExpansionZeroElim(n8, t8, tailQ, t16);
    AddTo(fin, n16, t16);
}

// The remaining terms of p: its minor's tails (from q and r), the lift's tails against them, and the products
// of p's x tail with the y tails of q and r against their lifts.
template <int N>
void AddHigherOrderTerms(Expansion<N>& fin, const CirclePoint& p, const CirclePoint& q, const CirclePoint& r,
                         double splitter) {
    if (!p.HasTails())
        return;
    // minorTail = qxTail*ry + qx*ryTail - (rxTail*qy + rx*qyTail); minorTailTail = qxTail*ryTail - rxTail*qyTail.
    double t[8] = {0.0}, tt[4] = {0.0};
    int tLen = 1, ttLen = 1;
    if (q.HasTails() || r.HasTails()) {
        double u[4], v[4];
        TwoTwoSum(TwoProduct(q.xTail, r.dy, splitter), TwoProduct(q.dx, r.yTail, splitter), u);
        TwoTwoSum(TwoProduct(r.xTail, -q.dy, splitter), TwoProduct(r.dx, -q.yTail, splitter), v);
        tLen = FastExpansionSumZeroElim(4, u, 4, v, t);
        CrossDifference(q.xTail, r.yTail, r.xTail, q.yTail, splitter, tt);
        ttLen = 4;
    }
    if (p.xTail != 0.0) {
        HigherOrderTerms(fin, p.xTail, 2.0 * p.dx, p.xTailMinor, p.xTailMinorLen, t, tLen, tt, ttLen);
        if (q.yTail != 0.0)
            AddLiftedTailProduct(fin, r.lift, p.xTail, q.yTail);
        if (r.yTail != 0.0)
            AddLiftedTailProduct(fin, q.lift, -p.xTail, r.yTail);
    }
    if (p.yTail != 0.0)
        HigherOrderTerms(fin, p.yTail, 2.0 * p.dy, p.yTailMinor, p.yTailMinorLen, t, tLen, tt, ttLen);
}

} // namespace

double InCircleAdaptive(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, const DelaunayPoint& d,
                        double permanent) {
    const DelaunayPredicateConstants& s = kDelaunayPredicateConstants;
    const double sp = s.splitter;
    CirclePoint pts[3];
    const DelaunayPoint* abc[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
        pts[i].dx = abc[i]->x - d.x;
        pts[i].dy = abc[i]->y - d.y;
    }
    // The minor of each point is that of the two after it: bc for a, ca for b, ab for c.
    for (int i = 0; i < 3; ++i) {
        const CirclePoint& q = pts[(i + 1) % 3];
        const CirclePoint& r = pts[(i + 2) % 3];
        CrossDifference(q.dx, r.dy, r.dx, q.dy, sp, pts[i].minor);
    }

    // The exact determinant of the rounded differences.
    double lifted[3][32];
    int liftedLen[3];
    for (int i = 0; i < 3; ++i)
        liftedLen[i] = LiftedMinor(pts[i].minor, pts[i].dx, pts[i].dy, lifted[i]);
    double abdet[64];
    const int abn = FastExpansionSumZeroElim(liftedLen[0], lifted[0], liftedLen[1], lifted[1], abdet);
    Expansion<1152> fin;
    fin.n = FastExpansionSumZeroElim(abn, abdet, liftedLen[2], lifted[2], fin.c);
    Compress(fin);
    double det = fin.Largest();
    if (Exceeds(det, s.inCircleBoundB * permanent))
        return det;

    bool anyTail = false;
    for (int i = 0; i < 3; ++i) {
        pts[i].xTail = TwoDiffTail(abc[i]->x, d.x, pts[i].dx);
        pts[i].yTail = TwoDiffTail(abc[i]->y, d.y, pts[i].dy);
        anyTail = anyTail || pts[i].HasTails();
    }
    if (!anyTail)
        return det;

    // Terms of first order in the tails. A point's exact lift is needed where another point has a tail.
    for (int i = 0; i < 3; ++i) {
        CirclePoint& p = pts[i];
        for (double& component : p.lift)
            component = 0.0;
        if (pts[(i + 1) % 3].HasTails() || pts[(i + 2) % 3].HasTails())
            SquareSum(p.dx, p.dy, sp, p.lift);
    }
    for (int i = 0; i < 3; ++i)
        AddFirstOrderTerms(fin, pts[i], pts[(i + 1) % 3], pts[(i + 2) % 3]);
    Compress(fin);
    det = fin.Largest();
    if (Exceeds(det, s.inCircleBoundC * permanent))
        return det;

    // The rest: products of two tails and the lifts' own tails against the minors' tails.
    for (int i = 0; i < 3; ++i)
        AddHigherOrderTerms(fin, pts[i], pts[(i + 1) % 3], pts[(i + 2) % 3], sp);
    return fin.Largest();
}

double InCircleExact(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, const DelaunayPoint& d) {
    const double sp = kDelaunayPredicateConstants.splitter;
    // The 2 x 2 minors of the absolute coordinates.
    double ab[4], bc[4], cd[4], da[4], ac[4], bd[4];
    CrossDifference(a.x, b.y, b.x, a.y, sp, ab);
    CrossDifference(b.x, c.y, c.x, b.y, sp, bc);
    CrossDifference(c.x, d.y, d.x, c.y, sp, cd);
    CrossDifference(d.x, a.y, a.x, d.y, sp, da);
    CrossDifference(a.x, c.y, c.x, a.y, sp, ac);
    CrossDifference(b.x, d.y, d.x, b.y, sp, bd);

    // The orientation of each triple: bcd = bc + cd - bd, cda = cd + da + ac, dab = da + ab + bd, abc = ab + bc - ac.
    double t8[8], abc[12], bcd[12], cda[12], dab[12];
    int n = FastExpansionSumZeroElim(4, cd, 4, da, t8);
    const int cdaLen = FastExpansionSumZeroElim(n, t8, 4, ac, cda);
    n = FastExpansionSumZeroElim(4, da, 4, ab, t8);
    const int dabLen = FastExpansionSumZeroElim(n, t8, 4, bd, dab);
    for (int i = 0; i < 4; ++i) {
        bd[i] = -bd[i];
        ac[i] = -ac[i];
    }
    n = FastExpansionSumZeroElim(4, ab, 4, bc, t8);
    const int abcLen = FastExpansionSumZeroElim(n, t8, 4, ac, abc);
    n = FastExpansionSumZeroElim(4, bc, 4, cd, t8);
    const int bcdLen = FastExpansionSumZeroElim(n, t8, 4, bd, bcd);

    // Each orientation times its fourth point's lift, with alternating signs: + a, - b, + c, - d.
    auto lifted = [](const double* e, int elen, double x, double y, double sign, double* out) {
        double m24[24], xx[48], yy[48];
        const int xn = ScaleTwice(elen, e, x, sign * x, m24, xx);
        const int yn = ScaleTwice(elen, e, y, sign * y, m24, yy);
        return FastExpansionSumZeroElim(xn, xx, yn, yy, out);
    };
    double adet[96], bdet[96], cdet[96], ddet[96], abdet[192], cddet[192], det[384];
    const int an = lifted(bcd, bcdLen, a.x, a.y, 1.0, adet);
    const int bn = lifted(cda, cdaLen, b.x, b.y, -1.0, bdet);
    const int cn = lifted(dab, dabLen, c.x, c.y, 1.0, cdet);
    const int dn = lifted(abc, abcLen, d.x, d.y, -1.0, ddet);
    const int abn = FastExpansionSumZeroElim(an, adet, bn, bdet, abdet);
    const int cdn = FastExpansionSumZeroElim(cn, cdet, dn, ddet, cddet);
    const int detn = FastExpansionSumZeroElim(abn, abdet, cdn, cddet, det);
    return det[detn - 1];
}
