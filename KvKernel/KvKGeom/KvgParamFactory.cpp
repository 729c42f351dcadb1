#include "KvKernel/KvKGeom/KvgParamFactory.h"

#include "KvKernel/KvKGeom/KvgAngleDegParam1d.h"
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgParam2d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"

#include <cmath>

namespace {
// a = 0 or a non-finite coefficient would make every unmapped parameter NaN.
bool HasUsableCoefficients(const KvgParam1d& m) {
    return m.GetA() != 0.0 && std::isfinite(m.GetA()) && std::isfinite(m.GetB());
}

// The mapping a direction takes from its source surface: an identity copy of the surface's own mapping of that
// direction (as stored, whatever its swap flag); for a B-spline surface only a periodic kind, over the domain's
// range in that direction when the surface is periodic there. Nothing made: 0 with *out null.
KvStatus MakeSourceSurfaceParam(const KvgSurface& surface, std::uint32_t kind, bool uDirection, KvgParam1d** out) {
    constexpr std::uint32_t kBSplineSurfaceClassId = 15002;
    if (!surface.IsKindOf(kBSplineSurfaceClassId)) {
        const KvgParam1d* own =
            uDirection ? surface.GetParam2d().GetUParam(false) : surface.GetParam2d().GetVParam(false);
        return own ? own->CloneWithIdentityMapping(out) : kKvOk;
    }
    if (kind != KvgPeriodicParam1d::kClassId || !surface.IsPeriodic(uDirection))
        return kKvOk;
    KvgBox2d domain;
    const KvStatus status = surface.GetDomain(domain);
    if (status != kKvOk)
        return status;
    const KvgInterval range = uDirection ? domain.GetURange() : domain.GetVRange();
    const double period = range.max < range.min ? 0.0 : range.max - range.min;
    *out = new KvgPeriodicParam1d(KvgInterval(range.min, range.max), range.min, period);
    return kKvOk;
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
    (void)made->SetInterval(read.GetInterval()); // an interval wider than one turn keeps the full turn
    *out = made;
    return kKvOk;
}

KvStatus MakeSurfaceParam1d(const KvgParam1d& read, std::uint32_t kind, const KvgCurve* sourceCurve, double periodStart,
                            const KvgSurface* sourceSurface, bool uDirection, KvgParam1d** out) {
    *out = nullptr;
    if (read.GetClassId() != KvgParam1d::kClassId || !HasUsableCoefficients(read))
        return kKvSevere;
    KvgParam1d* made = nullptr;
    if (sourceCurve || sourceSurface) {
        KvStatus status = kKvOk;
        if (sourceCurve) {
            // The direction follows the curve: its own mapping, or one period of its range when it is periodic.
            if (const KvgParam1d* own = sourceCurve->GetParam1d()) {
                status = own->CloneWithIdentityMapping(&made);
            } else if (kind == KvgPeriodicParam1d::kClassId && sourceCurve->IsPeriodic(nullptr)) {
                KvgInterval range;
                status = sourceCurve->GetRange(range);
                if (status == kKvOk)
                    made =
                        new KvgPeriodicParam1d(range, range.min, range.max < range.min ? 0.0 : range.max - range.min);
            }
        } else {
            status = MakeSourceSurfaceParam(*sourceSurface, kind, uDirection, &made);
        }
        if (status != kKvOk || !made)
            return status;
        made->SetCoefficients(read.GetA(), read.GetB());
        status = made->SetInterval(read.GetInterval());
        if (status != kKvOk) {
            delete made;
            return status;
        }
        *out = made;
        return kKvOk;
    }
    switch (kind) {
    case KvgAngleDegParam1d::kClassId:
        made = new KvgAngleDegParam1d(KvgInterval(periodStart, periodStart + 360.0));
        break;
    case KvgAngleRadParam1d::kClassId:
        made = new KvgAngleRadParam1d(KvgInterval(periodStart, periodStart + 2.0 * M_PI));
        break;
    case KvgParam1d::kClassId:
        return kKvOk;
    default:
        return kKvSevere;
    }
    made->SetCoefficients(read.GetA(), read.GetB());
    (void)made->SetInterval(read.GetInterval()); // an interval wider than one turn keeps the full turn
    *out = made;
    return kKvOk;
}

KvStatus MakeSurfaceParam2d(KvgParam2d& param, std::uint32_t uKind, const KvgCurve* uCurve, double uPeriodStart,
                            std::uint32_t vKind, const KvgCurve* vCurve, double vPeriodStart,
                            const KvgSurface* sourceSurface) {
    // The own u direction is served by U, or by V when the read swap flag is set.
    const bool swapped = param.IsSwapped();
    const KvgParam1d* ownU = swapped ? param.GetVParam(false) : param.GetUParam(false);
    const KvgParam1d* ownV = swapped ? param.GetUParam(false) : param.GetVParam(false);
    if (!ownU || !ownV)
        return kKvNullPointer;
    KvgParam1d* madeU = nullptr;
    KvgParam1d* madeV = nullptr;
    KvStatus status = MakeSurfaceParam1d(*ownU, uKind, uCurve, uPeriodStart, sourceSurface, true, &madeU);
    if (status != kKvOk)
        return status;
    status = MakeSurfaceParam1d(*ownV, vKind, vCurve, vPeriodStart, sourceSurface, false, &madeV);
    if (status != kKvOk) {
        delete madeU;
        return status;
    }
    if (swapped)
        param.AdoptParams(madeV, madeU);
    else
        param.AdoptParams(madeU, madeV);
    return kKvOk;
}
