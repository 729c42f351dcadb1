// Opaque host types that SDK interfaces pass through without looking inside.
#pragma once

#include <cstdint>

// The kind of the 64-bit value of a host parameter call (1 direct value, 3 address of a float, 15 an interface...).
using j5_VALUETYPE = int;
// Host records handed to and from extension calls; the SDK never dereferences them.
using j5_PARAM = void*;
using j5_CONTEXT = void*;
using j5_XMLNODE = void*;
