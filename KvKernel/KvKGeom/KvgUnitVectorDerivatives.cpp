/*
 * Differentiates N / |N| by the quotient rule, once, twice along one variable, or along two
 * different ones. The three functions are independent, and the mixed form with both variables
 * equal reduces to the second derivative.
 */
#include "KvKernel/KvKGeom/KvgUnitVectorDerivatives.h"

#include <cmath>

KvgVector3d& ComputeUnitVectorDerivative(const KvgVector3d& n, KvgVector3d& out, const KvgVector3d& dn) {
    const double length = n.Length();
    const double along = n.Dot(dn) / length;
    out = (1.0 / (length * length)) * (length * dn - along * n);
    return out;
}

KvgVector3d& ComputeUnitVectorSecondDerivative(const KvgVector3d& n, KvgVector3d& out, const KvgVector3d& dn,
                                               const KvgVector3d& d2n) {
    // Cleared before the inputs are read, so out must not be one of them.
    out = KvgVector3d{};
    const double l1 = n.Length();
    const double l2 = l1 * l1;
    const double l3 = l2 * l1;
    // The powers are tested too because they can underflow: a length of 1e-110 is positive, but
    // its cube is 0.
    if (!(l1 > 0.0) || !(l2 > 0.0) || !(l3 > 0.0))
        return out;
    const double ndn = n.Dot(dn);
    out = (1.0 / l1) * d2n - (1.0 / l3) * (2.0 * ndn * dn + (n.Dot(d2n) + dn.SquaredLength()) * n) +
          (3.0 * ndn * ndn / (l3 * l2)) * n;
    return out;
}

KvgVector3d& ComputeUnitVectorMixedDerivative(const KvgVector3d& n, KvgVector3d& out, const KvgVector3d& dna,
                                              const KvgVector3d& dnb, const KvgVector3d& d2nab) {
    const double l1 = n.Length();
    const double l3 = l1 * l1 * l1;
    const double na = n.Dot(dna);
    const double nb = n.Dot(dnb);
    out = (1.0 / l1) * d2nab - (1.0 / l3) * ((n.Dot(d2nab) + dna.Dot(dnb)) * n + na * dnb + nb * dna) +
          (3.0 * na * nb / (l3 * l1 * l1)) * n;
    return out;
}
