/*
 * Splits a 3x3 column-form matrix into an orthogonal factor and a symmetric stretch, and the
 * stretch into axes and factors. PolarDecompose iterates towards the orthogonal factor and turns
 * to the rank completions when an iterate is singular. SpectralDecompose then diagonalises the
 * stretch, QuatFromRotation turns the axes into a quaternion, and Snuggle chooses among the
 * equivalent axis orders. Snuggle changes the factors in place, so its caller must multiply the
 * axes' quaternion by the returned one to keep the two in step.
 */
#include "sdk/PolarDecomposition.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kSqrtHalf = 0.7071067811865476;
constexpr int kMaxPolarSteps = 100;

using Rows = double[3][3];

void SetIdentity(Rows m) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = i == j ? 1.0 : 0.0;
}

// in and out must be different arrays, since entries are overwritten before their mirror entries
// are read.
void Transpose(const Rows in, Rows out) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = in[j][i];
}

double Dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// Rows of the transposed adjugate: the determinant times the transposed inverse.
void AdjointTranspose(const Rows m, Rows out) {
    // Each row is the cross product of the other two in cyclic order, so m[0] dotted with out[0]
    // is the determinant; PolarDecompose gets it that way.
    Cross(m[1], m[2], out[0]);
    Cross(m[2], m[0], out[1]);
    Cross(m[0], m[1], out[2]);
}

// Largest absolute column sum.
double NormOne(const Rows m) {
    double largest = 0.0;
    for (int j = 0; j < 3; ++j) {
        const double sum = std::fabs(m[0][j]) + std::fabs(m[1][j]) + std::fabs(m[2][j]);
        if (largest < sum)
            largest = sum;
    }
    return largest;
}

// Largest absolute row sum.
double NormInf(const Rows m) {
    double largest = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double sum = std::fabs(m[i][0]) + std::fabs(m[i][1]) + std::fabs(m[i][2]);
        if (largest < sum)
            largest = sum;
    }
    return largest;
}

// The column of the entry of largest magnitude, or -1 for the zero matrix.
int ColumnOfLargest(const Rows m) {
    double largest = 0.0;
    int column = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const double a = std::fabs(m[i][j]);
            // The strict comparison keeps the first of equal entries and never picks a NaN.
            if (a > largest) {
                largest = a;
                column = j;
            }
        }
    return column;
}

// Scales v into the Householder vector u that reflects v onto the third axis (u may be v).
void MakeReflector(const double* v, double* u) {
    // v must not be zero, as the scaling below divides by the squared length of u. The vector (3,
    // 0, 4) of length 5 gives u along (3, 0, 9), and the reflection takes it to (0, 0, -5).
    double s = std::sqrt(Dot(v, v));
    u[0] = v[0];
    u[1] = v[1];
    // Adding the length with the sign of v[2] avoids cancellation between nearly equal numbers.
    u[2] = v[2] + (v[2] < 0.0 ? -s : s);
    // Makes the squared length of u equal to 2, so the reflection is v - u (u . v) with no further
    // factor.
    s = std::sqrt(2.0 / Dot(u, u));
    u[0] *= s;
    u[1] *= s;
    u[2] *= s;
}

// Reflects each column, which is a multiplication by the reflection from the left.
void ReflectColumns(Rows m, const double* u) {
    for (int i = 0; i < 3; ++i) {
        const double s = u[0] * m[0][i] + u[1] * m[1][i] + u[2] * m[2][i];
        for (int j = 0; j < 3; ++j)
            m[j][i] -= u[j] * s;
    }
}

// Reflects each row, which is a multiplication by the reflection from the right.
void ReflectRows(Rows m, const double* u) {
    for (int i = 0; i < 3; ++i) {
        const double s = Dot(u, m[i]);
        for (int j = 0; j < 3; ++j)
            m[i][j] -= u[j] * s;
    }
}

// The orthogonal factor of a matrix of rank 1 or less. q may be m itself, as the singular completion of the
// polar iteration passes it: q is set to the identity before m is looked at.
void CompleteRank1(Rows m, Rows q) {
    SetIdentity(q);
    const int column = ColumnOfLargest(m);
    if (column < 0)
        return;
    double v1[3] = {m[0][column], m[1][column], m[2][column]};
    MakeReflector(v1, v1);
    ReflectColumns(m, v1);
    double v2[3] = {m[2][0], m[2][1], m[2][2]};
    MakeReflector(v2, v2);
    ReflectRows(m, v2);
    if (m[2][2] < 0.0)
        q[2][2] = -1.0;
    ReflectColumns(q, v1);
    ReflectRows(q, v2);
}

// The orthogonal factor of a matrix of rank 2 or less, from its transposed adjugate (q may be m).
void CompleteRank2(Rows m, const Rows adjT, Rows q) {
    const int column = ColumnOfLargest(adjT);
    if (column < 0) {
        CompleteRank1(m, q);
        return;
    }
    // For rank 2, the nonzero columns of adjT point along the one direction that the columns of m
    // do not reach. Turning it onto the third axis empties the third row of m.
    double v1[3] = {adjT[0][column], adjT[1][column], adjT[2][column]};
    MakeReflector(v1, v1);
    ReflectColumns(m, v1);
    double v2[3];
    // The cross product of the two remaining rows is the direction that the rows do not reach.
    // Reflecting it onto the third axis empties the third column and leaves a 2x2 block.
    Cross(m[0], m[1], v2);
    MakeReflector(v2, v2);
    ReflectRows(m, v2);
    // Read before q is written, because q may be m.
    const double w = m[0][0], x = m[0][1], y = m[1][0], z = m[1][1];
    double c, s;
    // A positive determinant of the block calls for a plane rotation, otherwise for a plane
    // reflection. The block diag(2, 1) gives c = 3, s = 0 and thus the identity; diag(-2, 1) gives
    // c = 3, s = 0 in the other branch and thus diag(-1, 1).
    if (w * z > x * y) {
        c = z + w;
        s = y - x;
        const double d = std::sqrt(c * c + s * s);
        c /= d;
        s /= d;
        q[0][0] = q[1][1] = c;
        q[1][0] = s;
        q[0][1] = -s;
    } else {
        c = z - w;
        s = y + x;
        const double d = std::sqrt(c * c + s * s);
        c /= d;
        s /= d;
        q[1][1] = c;
        q[0][0] = -c;
        q[0][1] = q[1][0] = s;
    }
    q[0][2] = q[2][0] = q[1][2] = q[2][1] = 0.0;
    q[2][2] = 1.0;
    // A reflection is its own inverse, so applying the same two again carries the completed factor
    // back to the original axes.
    ReflectColumns(q, v1);
    ReflectRows(q, v2);
}

QuatD Conjugate(const QuatD& q) {
    // For a unit quaternion this is the inverse rotation.
    return {-q.x, -q.y, -q.z, q.w};
}

} // namespace

// The product turns by r first and then by l when applied to column vectors.
QuatD QuatMul(const QuatD& l, const QuatD& r) {
    return {l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y, l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
            l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x, l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z};
}

// Gives m = q x s. The result is the determinant of the last iterate examined, near 1 or -1 on
// convergence and 0 when that iterate is singular, so callers can use its sign but not its size. q
// and s must not be m, which is read again after q is written.
double PolarDecompose(const Mat3d& m, Mat3d& q, Mat3d& s) {
    Rows mk, adjT, change;
    // The iteration runs on the transpose, so its limit is the transpose of q.
    Transpose(m.a, mk);
    double mOne = NormOne(mk), mInf = NormInf(mk);
    double det = 0.0;
    for (int step = 0; step < kMaxPolarSteps; ++step) {
        AdjointTranspose(mk, adjT);
        det = Dot(mk[0], adjT[0]);
        // Without an inverse there is no next step, so the factor is completed directly and the
        // returned determinant is 0.
        if (det == 0.0) {
            CompleteRank2(mk, adjT, mk);
            break;
        }
        const double aOne = NormOne(adjT), aInf = NormInf(adjT);
        // A Newton step averages the iterate with its transposed inverse, adjT / det; gamma
        // balances their sizes to speed convergence. For twice the identity, det is 8 and gamma
        // 0.5, so g1 = 0.25 and g2 = 0.125, and 0.25 x 2 + 0.125 x 4 reaches 1 in one step.
        const double gamma = std::sqrt(std::sqrt((aOne * aInf) / (mOne * mInf)) / std::fabs(det));
        const double g1 = gamma * 0.5, g2 = 0.5 / (gamma * det);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                change[i][j] = mk[i][j];
                mk[i][j] = g1 * mk[i][j] + g2 * adjT[i][j];
                change[i][j] -= mk[i][j];
            }
        const double eOne = NormOne(change);
        mOne = NormOne(mk);
        mInf = NormInf(mk);
        // Also ends for an iterate that is no longer finite (the comparison is then false).
        if (!(eOne > mOne * 1e-6))
            break;
    }
    Transpose(mk, q.a);
    // s is the transposed q times m, with mk still holding the transposed q.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            s.a[i][j] = mk[i][0] * m.a[0][j] + mk[i][1] * m.a[1][j] + mk[i][2] * m.a[2][j];
    // Averages away the rounding differences between mirrored entries, since SpectralDecompose
    // reads one entry of each pair.
    for (int i = 0; i < 3; ++i)
        for (int j = i; j < 3; ++j)
            s.a[i][j] = s.a[j][i] = 0.5 * (s.a[i][j] + s.a[j][i]);
    return det;
}

// Jacobi's method for a symmetric s: plane rotations clear one off-diagonal entry at a time and
// are gathered in u. The columns of u become the stretch axes and k their factors, in no sorted
// order.
void SpectralDecompose(const Mat3d& s, Mat3d& u, double k[3]) {
    static const int next[3] = {1, 2, 0};
    SetIdentity(u.a);
    double diag[3] = {s.a[0][0], s.a[1][1], s.a[2][2]};
    // offDiag[i] is the entry off the diagonal whose indices omit i.
    double offDiag[3] = {s.a[1][2], s.a[2][0], s.a[0][1]};
    for (int sweep = 20; sweep > 0; --sweep) {
        const double sum = std::fabs(offDiag[0]) + std::fabs(offDiag[1]) + std::fabs(offDiag[2]);
        if (sum == 0.0)
            break;
        for (int i = 2; i >= 0; --i) {
            // Entry i lies in the plane of the two other axes: i = 2 gives p = 0 and q = 1.
            const int p = next[i], q = next[p];
            const double magnitude = std::fabs(offDiag[i]);
            if (!(magnitude > 0.0))
                continue;
            const double g = 100.0 * magnitude;
            const double h = diag[q] - diag[p];
            const double absH = std::fabs(h);
            double t;
            // True when the entry is too small beside the diagonal difference to matter in
            // doubles. The small-angle tangent is then accurate enough and avoids squaring a huge
            // theta.
            if (absH + g == absH) {
                t = offDiag[i] / h;
            } else {
                const double theta = 0.5 * h / offDiag[i];
                // The smaller of the two possible tangents, for a turn of at most 45 degrees.
                // Diagonal entries 2 and 2 with 1 beside them give theta = 0 and t = 1, and the
                // diagonal becomes 1 and 3.
                t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                if (theta < 0.0)
                    t = -t;
            }
            const double c = 1.0 / std::sqrt(t * t + 1.0), sn = t * c;
            const double tau = sn / (c + 1.0);
            const double ta = t * offDiag[i];
            // Set to exactly zero instead of computed, so that the exact test on the sum can end
            // the sweeps.
            offDiag[i] = 0.0;
            diag[p] -= ta;
            diag[q] += ta;
            // The next line overwrites this entry, while the update of offDiag[p] needs its old
            // value.
            const double offQ = offDiag[q];
            offDiag[q] -= sn * (offDiag[p] + tau * offDiag[q]);
            offDiag[p] += sn * (offQ - tau * offDiag[p]);
            for (int j = 2; j >= 0; --j) {
                // The same turn applied to columns p and q of u; both old values are saved because
                // each update uses both.
                const double a = u.a[j][p], b = u.a[j][q];
                u.a[j][p] -= sn * (b + tau * a);
                u.a[j][q] += sn * (a - tau * b);
            }
        }
    }
    k[0] = diag[0];
    k[1] = diag[1];
    k[2] = diag[2];
}

// m must be a proper rotation in column form; w4 stands as its fourth diagonal element. Each
// branch takes its square root from a component that is not small, so the division by s stays
// accurate.
QuatD QuatFromRotation(const double m[3][3], double w4) {
    QuatD r{0, 0, 0, 1};
    const double trace = m[0][0] + m[1][1] + m[2][2];
    if (trace >= 0.0) {
        double s = std::sqrt(trace + w4);
        r.w = s * 0.5;
        s = 0.5 / s;
        r.x = (m[2][1] - m[1][2]) * s;
        r.y = (m[0][2] - m[2][0]) * s;
        r.z = (m[1][0] - m[0][1]) * s;
    } else {
        // Starts from the largest diagonal entry. A half turn about X, diag(1, -1, -1), has trace
        // -1, so h = 0, s = 2 and the quaternion is (1, 0, 0, 0).
        int h = 0;
        if (m[1][1] > m[0][0])
            h = 1;
        if (m[2][2] > m[h][h])
            h = 2;
        // The cyclic order keeps the sign of the difference that gives w.
        const int i = h, j = (h + 1) % 3, k = (h + 2) % 3;
        double c[3];
        double s = std::sqrt((m[i][i] - (m[j][j] + m[k][k])) + w4);
        c[i] = s * 0.5;
        s = 0.5 / s;
        c[j] = (m[i][j] + m[j][i]) * s;
        c[k] = (m[k][i] + m[i][k]) * s;
        r.w = (m[k][j] - m[j][k]) * s;
        r.x = c[0];
        r.y = c[1];
        r.z = c[2];
    }
    if (w4 != 1.0) {
        const double scale = 1.0 / std::sqrt(w4);
        r.x *= scale;
        r.y *= scale;
        r.z *= scale;
        r.w *= scale;
    }
    return r;
}

// Finds p such that q x p describes the same stretch with as small a turn as possible, and
// reorders k to match. Renaming the axes, or turning within a plane of equal factors, leaves the
// stretch itself unchanged. q is a private copy.
QuatD Snuggle(QuatD q, double k[3]) {
    // ka[3] is the scratch slot of the axis permutations.
    double ka[4] = {k[0], k[1], k[2], 0.0};
    auto swap = [&ka](int a, int b) { std::swap(ka[a], ka[b]); };
    // Cycles the three factors forward (x <- y <- z) or backward.
    auto cycle = [&ka](bool forward) {
        // Forward takes (1, 2, 3) to (2, 3, 1), backward to (3, 1, 2).
        if (forward) {
            const double t = ka[0];
            ka[0] = ka[1];
            ka[1] = ka[2];
            ka[2] = t;
        } else {
            const double t = ka[2];
            ka[2] = ka[1];
            ka[1] = ka[0];
            ka[0] = t;
        }
    };
    QuatD p;
    // The axis whose factor differs from two equal ones, 3 when all are equal, -1 when all differ.
    // The factors (5, 2, 2) give 0. The comparisons are exact.
    int turn = -1;
    if (ka[0] == ka[1])
        turn = ka[0] == ka[2] ? 3 : 2;
    else if (ka[0] == ka[2])
        turn = 1;
    else if (ka[1] == ka[2])
        turn = 0;

    if (turn >= 0) {
        static const QuatD xToZ = {0, kSqrtHalf, 0, kSqrtHalf};
        static const QuatD yToZ = {kSqrtHalf, 0, 0, kSqrtHalf};
        static const QuatD ppmm = {0.5, 0.5, -0.5, -0.5};
        static const QuatD pppp = {0.5, 0.5, 0.5, 0.5};
        static const QuatD mpmm = {-0.5, 0.5, -0.5, -0.5};
        static const QuatD pppm = {0.5, 0.5, 0.5, -0.5};
        static const QuatD q0001 = {0, 0, 0, 1};
        static const QuatD q1000 = {1, 0, 0, 0};
        QuatD toZ;
        switch (turn) {
        case 0:
            // A quarter turn moves the differing axis to Z, and the factors follow, so (5, 2, 2)
            // becomes (2, 2, 5). The code below can then treat Z as the odd axis.
            toZ = xToZ;
            q = QuatMul(q, toZ);
            swap(0, 2);
            break;
        case 1:
            toZ = yToZ;
            q = QuatMul(q, toZ);
            swap(1, 2);
            break;
        case 2:
            toZ = q0001;
            break;
        // The conjugate cancels q altogether, and k stays as it is.
        default:
            // All three factors equal: any rotation goes with them.
            return Conjugate(q);
        }
        q = Conjugate(q);
        // Half the Z, X and Y components of the odd axis as q turned it before the conjugation.
        // The largest magnitude tells which coordinate axis lies nearest, and the signs on which
        // side.
        double magnitude[3] = {q.z * q.z + q.w * q.w - 0.5, q.x * q.z - q.y * q.w, q.y * q.z + q.x * q.w};
        bool negative[3];
        for (int i = 0; i < 3; ++i) {
            negative[i] = magnitude[i] < 0.0;
            if (negative[i])
                magnitude[i] = -magnitude[i];
        }
        int winner;
        if (magnitude[0] > magnitude[1])
            winner = magnitude[0] > magnitude[2] ? 0 : 2;
        else
            winner = magnitude[1] > magnitude[2] ? 1 : 2;
        switch (winner) {
        case 0:
            p = negative[0] ? q1000 : q0001;
            break;
        case 1:
            p = negative[1] ? ppmm : pppp;
            // The odd factor moves from Z to X here and to Y in the default case, to agree with
            // the chosen p.
            cycle(false);
            break;
        default:
            p = negative[2] ? mpmm : pppm;
            cycle(true);
            break;
        }
        const QuatD qp = QuatMul(q, p);
        // The length of the z and w part of qp, at least sqrt(0.5). Dividing by it leaves a pure
        // turn about Z, which is free because the other two factors are equal.
        const double t = std::sqrt(magnitude[winner] + 0.5);
        p = QuatMul(p, QuatD{0.0, 0.0, -qp.z / t, qp.w / t});
        // Puts the earlier quarter turn in front, so that p applies to the caller's q.
        p = QuatMul(toZ, Conjugate(p));
    } else {
        // With three different factors just the turns that map coordinate axes onto each other are
        // allowed. The signs are set aside here and put back through signedValue.
        double qa[4] = {q.x, q.y, q.z, q.w};
        double pa[4] = {0, 0, 0, 0};
        bool negative[4];
        bool parity = false;
        for (int i = 0; i < 4; ++i) {
            negative[i] = qa[i] < 0.0;
            if (negative[i])
                qa[i] = -qa[i];
            parity ^= negative[i];
        }
        // The indices of the two largest components.
        int lo = qa[0] > qa[1] ? 0 : 1;
        int hi = qa[2] > qa[3] ? 2 : 3;
        if (qa[lo] > qa[hi]) {
            // An index ^ 1 is the other member of its pair. Afterwards hi is the index of the
            // largest component and lo that of the second largest.
            if (qa[lo ^ 1] > qa[hi]) {
                hi = lo;
                lo ^= 1;
            } else {
                std::swap(hi, lo);
            }
        } else if (qa[hi ^ 1] > qa[lo]) {
            lo = hi ^ 1;
        }
        // The w that q x p would reach with a third of a turn about a cube diagonal, with a turn
        // built from two components, and with one component alone. The largest wins.
        const double all = (qa[0] + qa[1] + qa[2] + qa[3]) * 0.5;
        const double two = (qa[hi] + qa[lo]) * kSqrtHalf;
        const double big = qa[hi];
        auto signedValue = [&negative](int i, double v) { return negative[i] ? -v : v; };
        if (all > two) {
            if (all > big) {
                for (int i = 0; i < 4; ++i)
                    pa[i] = signedValue(i, 0.5);
                // The number of negative components, odd or even, decides which way the axes
                // cycle.
                cycle(parity);
            } else {
                pa[hi] = signedValue(hi, 1.0);
            }
        } else if (two > big) {
            pa[hi] = signedValue(hi, kSqrtHalf);
            pa[lo] = signedValue(lo, kSqrtHalf);
            if (lo > hi)
                std::swap(hi, lo);
            // With w among the two, p is a quarter turn about axis lo, so the factors of the other
            // two axes change places. For q = (0, 0, 0.6, 0.8), hi = 3 and lo = 2 become 0 and 1,
            // and the X and Y factors are exchanged. Without w it is a half turn about the
            // diagonal between lo and hi, which exchanges those two.
            if (hi == 3) {
                static const int pairedWith[3] = {1, 2, 0};
                hi = pairedWith[lo];
                lo = 3 - hi - lo;
            }
            swap(hi, lo);
        } else {
            pa[hi] = signedValue(hi, 1.0);
        }
        // The conjugate of the chosen turn, so that multiplying q by it takes that turn back out.
        p = QuatD{-pa[0], -pa[1], -pa[2], pa[3]};
    }
    k[0] = ka[0];
    k[1] = ka[1];
    k[2] = ka[2];
    return p;
}
