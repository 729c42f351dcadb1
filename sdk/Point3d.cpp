/*
 * Gives the float point its arithmetic, its stream form and its packed normal form. The plain
 * coordinate operations go to templates shared with the double point. EncodeNormal turns the
 * direction into two spherical angles, rounds them and packs them as 16-bit indices; DecodeNormal
 * reverses this and needs the same n.
 */
#include "sdk/Point3d.h"

#include "sdk/J5Stream.h"
#include "sdk/Matrix3d.h"
#include "sdk/PointCoordinates.h"
#include "sdk/Quat.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// The angle of (u, v) in [0, 2 pi], 2 pi itself for the positive u axis.
double PolarAngle(double u, double v) {
    if (u == 0.0 && v == 0.0)
        return 0.0;
    if (u == 0.0)
        return v > 0.0 ? kPi / 2.0 : 3.0 * kPi / 2.0;
    // The absolute ratio gives a first-quadrant angle, and the signs then move it to its quadrant:
    // (-1, 0) gives pi + 0.
    const double a = std::atan(std::fabs(v) / std::fabs(u));
    if (v > 0.0)
        return u > 0.0 ? a : kPi - a;
    return u > 0.0 ? kTwoPi - a : kPi + a;
}

std::uint32_t AngleIndex(double angle, double range, int n) {
    const double index = angle / range * n + 0.5;
    // Written as a negation so that NaN is caught too; the bound keeps the conversion to a 64-bit
    // integer in range.
    if (!(std::fabs(index) < 9.2e18))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(index)) & 0xFFFFu;
}

} // namespace

float POINT3D::Length() const {
    return CoordinateLength(*this);
}

void POINT3D::ABS() {
    AbsCoordinates(*this);
}

void POINT3D::Limit(float min, float max) {
    LimitCoordinates(*this, min, max);
}

void POINT3D::Normalize() {
    NormalizeCoordinates(*this);
}

void POINT3D::Round(float step) {
    RoundCoordinates(*this, step);
}

void POINT3D::Swap(int mode) {
    const POINT3D p = *this;
    switch (mode) {
    case 1:
        *this = POINT3D(p.x, p.z, p.y);
        break;
    case 2:
        *this = POINT3D(p.y, p.x, p.z);
        break;
    case 3:
        *this = POINT3D(p.y, p.z, p.x);
        break;
    case 4:
        *this = POINT3D(p.z, p.x, p.y);
        break;
    case 5:
        *this = POINT3D(p.z, p.y, p.x);
        break;
    default:
        break;
    }
}

J5RESULT POINT3D::Save(j5_STREAM* stream, std::uint16_t chunkId) const {
    if (chunkId != 0)
        stream->BeginChunk(chunkId);
    const float xyz[3] = {x, y, z};
    const bool written = stream->WriteItems(xyz, 3, 4) != 0;
    // The chunk is closed even when the write failed, so begin and end stay paired.
    if (chunkId != 0)
        stream->EndChunk();
    return written ? J5_OK : J5_E_STREAM;
}

J5RESULT POINT3D::Load(j5_STREAM* stream) {
    float xyz[3] = {x, y, z};
    if (!stream->ReadItems(xyz, 3, 4))
        return J5_E_STREAM;
    // Assigned after the read succeeded, so a failed one leaves the point unchanged.
    x = xyz[0];
    y = xyz[1];
    z = xyz[2];
    return J5_OK;
}

// With n = 256, (1, 0, 0) has azimuth 0 and polar angle pi/2, giving the indices 0 and 128 and the
// code 0x800000.
std::uint32_t POINT3D::EncodeNormal(int n) const {
    const double px = x, py = y, pz = z;
    double azimuth = PolarAngle(px, py);
    double polar = PolarAngle(pz, std::sqrt(px * px + py * py));
    if (azimuth >= kTwoPi)
        azimuth -= kTwoPi;
    if (polar >= kTwoPi)
        polar -= kTwoPi;
    azimuth = RoundToStep(azimuth, 0.0001);
    polar = RoundToStep(polar, 0.0001);
    // Rounding can lift an angle past 2 pi again: 6.28317 becomes 6.2832.
    if (polar >= kTwoPi)
        polar -= kTwoPi;
    if (azimuth >= kTwoPi)
        azimuth -= kTwoPi;
    // Azimuth means nothing at the pole, so normals whose polar angle rounds to 0 share one code.
    if (std::sin(polar) == 0.0)
        azimuth = 0.0;
    return AngleIndex(polar, kPi, n) << 16 | AngleIndex(azimuth, kTwoPi, n);
}

void POINT3D::DecodeNormal(std::uint32_t code, int n) {
    const double azimuth = static_cast<double>(code & 0xFFFFu) / n * kTwoPi;
    const double polar = static_cast<double>(code >> 16) / n * kPi;
    x = static_cast<float>(std::sin(polar) * std::cos(azimuth));
    y = static_cast<float>(std::sin(polar) * std::sin(azimuth));
    z = static_cast<float>(std::cos(polar));
}

POINT3D::POINT3D(const QUAT& q) {
    MATRIX3D m;
    m.SetRotate(q);
    m.GetRotate(*this);
}
