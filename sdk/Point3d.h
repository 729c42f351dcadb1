// The SDK's three-float point, with its stream form and its packed unit-normal form.
#pragma once

#include "sdk/J5Export.h"

#include <cstdint>

class j5_STREAM;
struct QUAT;

struct J5_EXPORT POINT3D {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    POINT3D() = default;
    POINT3D(float px, float py, float pz) : x(px), y(py), z(pz) {}
    // The Euler angles of a rotation quaternion (rotate output of the matrix decomposition).
    explicit POINT3D(const QUAT& q);

    float Length() const;
    // Negative coordinates are negated (a negative zero stays).
    void ABS();
    // Each coordinate below min becomes min, else one above max becomes max.
    void Limit(float min, float max);
    // Unchanged at squared length exactly 1, (0, 0, 1) at length 0, else divided by the length.
    void Normalize();
    // Rounds each coordinate to a multiple of step (in doubles), halves away from zero; nothing for step <= 0.
    void Round(float step);
    // Reorders the coordinates: 1 (x, z, y), 2 (y, x, z), 3 (y, z, x), 4 (z, x, y), 5 (z, y, x); others keep them.
    void Swap(int mode);

    // The three floats, inside a chunk when chunkId is not 0; -8 when the stream refuses them.
    J5RESULT Save(j5_STREAM* stream, std::uint16_t chunkId) const;
    J5RESULT Load(j5_STREAM* stream);

    // Packs a unit normal as polar (high 16 bits) and azimuth (low 16 bits) indices at resolution n.
    std::uint32_t EncodeNormal(int n) const;
    // Sets the point to the unit normal of a packed code.
    void DecodeNormal(std::uint32_t code, int n);
};
