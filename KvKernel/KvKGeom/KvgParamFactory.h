// Turns the plain parameter mapping read from a PRC file into the kind a curve or surface class needs.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

#include <cstdint>

class KvgCurve;
class KvgParam1d;
class KvgParam2d;
class KvgSurface;

// Builds a mapping of the wanted kind (14410 plain, 14411 periodic over [0, period] from periodStart, 14413
// degrees over [0, 360], 14414 radians over [0, 2 pi]) with the read mapping's a, b and interval. 0; -1 when
// the read mapping is not a plain KvgParam1d or its a or b is unusable (a = 0, not finite); 200 for another kind.
KvStatus MakeParam1dOfKind(const KvgParam1d& read, std::uint32_t kind, double periodStart, double period,
                           KvgParam1d** out);

// Builds the mapping of one surface direction from the plain mapping read for it. With no source, 14413 gives
// degrees over [periodStart, periodStart + 360] and 14414 radians over [periodStart, periodStart + 2 pi], with
// the read a, b and interval; 14410 gives nothing (the caller keeps the read one). 0; -1 when the read mapping is
// not a plain KvgParam1d, its a or b is unusable, or the kind is another one. A source curve gives an identity
// copy of its mapping (for the periodic kind without a mapping: one period over the range of a periodic curve);
// else a source surface gives an identity copy of its own mapping of the direction (a B-spline surface: a periodic
// mapping over its domain's range when the kind is periodic and it is periodic there); then the read a, b and
// interval, the interval's refusal being returned. Nothing is made when the source offers nothing.
KvStatus MakeSurfaceParam1d(const KvgParam1d& read, std::uint32_t kind, const KvgCurve* sourceCurve, double periodStart,
                            const KvgSurface* sourceSurface, bool uDirection, KvgParam1d** out);

// Turns the two plain mappings of a surface read from the file into the kinds the surface class needs, one
// direction at a time (the own u direction with the u arguments); a mapping for which one was made is replaced.
// The first non-zero status is returned.
KvStatus MakeSurfaceParam2d(KvgParam2d& param, std::uint32_t uKind, const KvgCurve* uCurve, double uPeriodStart,
                            std::uint32_t vKind, const KvgCurve* vCurve, double vPeriodStart,
                            const KvgSurface* sourceSurface);
