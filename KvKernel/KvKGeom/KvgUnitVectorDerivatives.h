// Derivatives of a unit vector N / |N| from the derivatives of N.
#pragma once

#include "KvKernel/base/KvgVector3d.h"

// d(N / |N|) = dN / |N| - (N . dN) N / |N|^3; N must not be zero. Writes out and returns it.
KvgVector3d& ComputeUnitVectorDerivative(const KvgVector3d& n, KvgVector3d& out, const KvgVector3d& dn);
// The second derivative along one variable; zero when |N| is not above 0.
KvgVector3d& ComputeUnitVectorSecondDerivative(const KvgVector3d& n, KvgVector3d& out, const KvgVector3d& dn,
                                               const KvgVector3d& d2n);
// The mixed second derivative along variables a and b; N must not be zero.
KvgVector3d& ComputeUnitVectorMixedDerivative(const KvgVector3d& n, KvgVector3d& out, const KvgVector3d& dna,
                                              const KvgVector3d& dnb, const KvgVector3d& d2nab);
