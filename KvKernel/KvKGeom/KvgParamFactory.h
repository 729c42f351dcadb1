// Turns the plain parameter mapping read from a PRC file into the kind a curve or surface class needs.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

#include <cstdint>

class KvgParam1d;

// Builds a mapping of the wanted kind (14410 plain, 14411 periodic over [0, period] from periodStart, 14413
// degrees over [0, 360], 14414 radians over [0, 2 pi]) with the read mapping's a, b and interval. 0; -1 when
// the read mapping is not a plain KvgParam1d or its a or b is unusable (a = 0, not finite); 200 for another kind.
KvStatus MakeParam1dOfKind(const KvgParam1d& read, std::uint32_t kind, double periodStart, double period,
                           KvgParam1d** out);
