#include "KvKernel/KvKGeom/KvgParamFactory.h"

#include "KvKernel/KvKGeom/KvgAngleDegParam1d.h"
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"

#include <cmath>

namespace {
// a = 0 or a non-finite coefficient would make every unmapped parameter NaN.
bool HasUsableCoefficients(const KvgParam1d& m) {
    return m.GetA() != 0.0 && std::isfinite(m.GetA()) && std::isfinite(m.GetB());
}
} // namespace

KvStatus MakeParam1dOfKind(const KvgParam1d& read, std::uint32_t kind, double periodStart, double period,
                           KvgParam1d** out) {
    *out = nullptr;
    if (read.GetClassId() != KvgParam1d::kClassId || !HasUsableCoefficients(read))
        return kKvSevere;
    KvgParam1d* made = nullptr;
    switch (kind) {
    case KvgParam1d::kClassId:
        made = new KvgParam1d(read.GetInterval(), 1.0, 0.0);
        break;
    case KvgPeriodicParam1d::kClassId:
        // A period of 0 or less cannot wrap anything: the plain mapping read stays.
        if (period > 0.0)
            made = new KvgPeriodicParam1d(KvgInterval(0.0, period), periodStart, period);
        else
            made = new KvgParam1d(read.GetInterval(), 1.0, 0.0);
        break;
    case KvgAngleDegParam1d::kClassId:
        made = new KvgAngleDegParam1d(KvgInterval(0.0, 360.0));
        break;
    case KvgAngleRadParam1d::kClassId:
        made = new KvgAngleRadParam1d(KvgInterval(0.0, 2.0 * M_PI));
        break;
    default:
        return kKvNullPointer;
    }
    made->SetCoefficients(read.GetA(), read.GetB());
    made->SetInterval(read.GetInterval());
    *out = made;
    return kKvOk;
}
