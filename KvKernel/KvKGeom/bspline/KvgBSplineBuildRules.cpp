#include "KvKernel/KvKGeom/bspline/KvgBSplineBuildRules.h"

KvStatus CheckAndRescaleWeights(const KvgArrayOfDouble&, KvgArrayOfDouble&, bool& rescaled) {
    rescaled = false;
    return kKvUndefinedFct;
}

bool KnotsCoincide(double a, double b) {
    return b <= a;
}

KvStatus FindClampedRange(const KvgArrayOfUInt&, const KvgArrayOfDouble&, double, double&, double&) {
    return kKvUndefinedFct;
}

void RepairKnotSequence(const KvgArrayOfDouble&, const KvgArrayOfUInt&, unsigned int, KvgArrayOfDouble&,
                        KvgArrayOfUInt&, KvgArrayOfUInt&, KvgArrayOfUInt&) {}

unsigned long long CountFlatKnots(const KvgArrayOfUInt& mults) {
    unsigned long long sum = 0;
    for (std::uint32_t m : mults)
        sum += m;
    return sum;
}
