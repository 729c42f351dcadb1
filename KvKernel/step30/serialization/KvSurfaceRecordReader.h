// The surface records that views and the clipping planes of scene display parameters hold: planes are kept, the
// analytic surfaces whose records reach no other geometry are read and dropped.
#pragma once

#include <cstdint>
#include <memory>

class KvDeserialization;
class KvgPlane;

// One surface record: an UnsignedInteger type code, then the record. Code 0 is no surface. A plane (86) gives the
// plane on its transformation (its domain and mapping are not kept). A cone (81), cylinder (82), sphere (88) or
// torus (92) is read whole and gives no plane. The other surface kinds hold curves or surfaces of their own, which
// this reader does not build: they fail with status 1. Codes no surface class has are read past through the
// schema. true or false; plane is null unless a plane was read.
[[nodiscard]] bool ReadSurface(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane);
