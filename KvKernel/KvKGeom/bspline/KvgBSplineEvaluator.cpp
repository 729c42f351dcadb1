#include "KvKernel/KvKGeom/bspline/KvgBSplineEvaluator.h"

#include <algorithm>

namespace {

// Homogeneous control point: x, y, z (times the weight for a rational curve) and the weight.
struct HomogeneousPoint {
    double c[4];
};

// The rational quotient rule reaches this order.
constexpr int kMaxRationalOrder = 4;

constexpr double kBinomial[kMaxRationalOrder + 1][kMaxRationalOrder + 1] = {
    {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};

} // namespace

KvStatus EvaluateBSplineCurve(double t, int order, int poleCount, const double* poles, const double* weights,
                              const double* flatKnots, int flatKnotCount, int degree, KvgVector3d* out) {
    if (order < 0 || poleCount < 1 || !poles || !out)
        return kKvSevere;
    if (poleCount == 1) {
        out[0] = KvgVector3d{poles[0], poles[1], poles[2]};
        for (int k = 1; k <= order; ++k)
            out[k] = KvgVector3d{};
        return kKvOk;
    }
    const int p = degree;
    const int m = flatKnotCount;
    // A curve of degree p needs at least two end runs of p + 1 knots around one span.
    if (p < 1 || p > kKvgBSplineMaxDegree || !flatKnots || m < 2 * p + 2)
        return kKvSevere;
    const double* F = flatKnots;
    const bool rational = weights != nullptr;
    const int computed = rational ? std::min(order, kMaxRationalOrder) : order;

    // A non-periodic sequence ends its usable range at F[n]; a library-periodic one runs one span further.
    const double upper = m == poleCount + p + 1 ? F[m - p - 1] : F[m - p];
    const double tc = std::min(upper, std::max(F[p], t));
    int s = -1;
    for (int i = p; i <= m - 2; ++i) {
        if (F[i + 1] > F[i] && F[i] <= tc && tc <= F[i + 1]) {
            s = i;
            break;
        }
    }
    // The control points of the span must exist: s - p + j stays below m - p - 1 + p, the poles of a
    // library-periodic curve wrap once.
    if (s < 0 || s - p < 0 || s >= m - 1)
        return kKvSevere;

    // The saved derivative control points of the previous order and the de Boor work row, each p + 1 entries long
    // (every entry read is written first).
    HomogeneousPoint saved[kKvgBSplineMaxDegree + 1];
    HomogeneousPoint work[kKvgBSplineMaxDegree + 1];
    for (int j = 0; j <= p; ++j) {
        int index = s - p + j;
        if (index >= poleCount)
            index -= poleCount;
        if (index >= poleCount)
            return kKvSevere;
        const double* P = poles + 3 * index;
        const double w = rational ? weights[index] : 1.0;
        saved[j] = HomogeneousPoint{{P[0] * w, P[1] * w, P[2] * w, w}};
    }

    // Homogeneous derivatives A_k (with the weight derivatives w_k in c[3]) up to the rational order.
    HomogeneousPoint A[kMaxRationalOrder + 1] = {};
    for (int k = 0; k <= computed; ++k) {
        HomogeneousPoint value = {{0.0, 0.0, 0.0, 0.0}};
        if (k <= p) {
            if (k >= 1) {
                // Derivative control points of order k from the saved ones of order k - 1 (entries 0..p-k+1).
                const double factor = double(p - k + 1);
                for (int i = 0; i <= p - k; ++i) {
                    const int gi = s - p + i;
                    const double scale = factor / (F[gi + p + 1] - F[gi + k]);
                    for (int c = 0; c < 4; ++c)
                        saved[i].c[c] = scale * (saved[i + 1].c[c] - saved[i].c[c]);
                }
            }
            // de Boor of degree q = p - k; work[i - (s - q)] stands for X[i].
            const int q = p - k;
            std::copy(saved, saved + q + 1, work);
            for (int r = 1; r <= q; ++r) {
                for (int i = s; i >= s - q + r; --i) {
                    const double alpha = (tc - F[i]) / (F[i + q + 1 - r] - F[i]);
                    HomogeneousPoint& x = work[i - (s - q)];
                    const HomogeneousPoint& left = work[i - 1 - (s - q)];
                    for (int c = 0; c < 4; ++c)
                        x.c[c] = (1.0 - alpha) * left.c[c] + alpha * x.c[c];
                }
            }
            value = work[q];
        }
        if (!rational) {
            out[k] = KvgVector3d{value.c[0], value.c[1], value.c[2]};
            continue;
        }
        A[k] = value;
    }
    if (!rational)
        return kKvOk;

    // C = A / w differentiated by the quotient rule: C_k = (A_k - sum_{i=1..k} binom(k, i) w_i C_{k-i}) / w.
    const double w = A[0].c[3];
    for (int k = 0; k <= computed; ++k) {
        KvgVector3d numerator{A[k].c[0], A[k].c[1], A[k].c[2]};
        for (int i = 1; i <= k; ++i)
            numerator = numerator - (kBinomial[k][i] * A[i].c[3]) * out[k - i];
        out[k] = numerator * (1.0 / w);
    }
    return order > kMaxRationalOrder ? kKvSevere : kKvOk;
}
