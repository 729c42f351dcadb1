// Points, lengths, angles and frames of the compressed tessellation decoder. Every operation keeps the order of
// its floating-point steps, so that decoded points and normals come out bit for bit as the writer predicted them.
#pragma once

#include <cstdint>

// A point or vector of the decoder.
struct PrcPt {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    PrcPt operator+(const PrcPt& o) const { return {x + o.x, y + o.y, z + o.z}; }
    PrcPt operator-(const PrcPt& o) const { return {x - o.x, y - o.y, z - o.z}; }
    PrcPt operator-() const { return {-x, -y, -z}; }
    PrcPt operator/(double d) const { return {x / d, y / d, z / d}; }
};

inline double Dot(const PrcPt& a, const PrcPt& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline PrcPt Cross(const PrcPt& a, const PrcPt& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Lengths below this count as zero throughout the decoder (the single-precision epsilon).
inline constexpr double kQZTessEpsilon = 1.1920928955078125e-7;
inline constexpr double kQZHalfPi = 1.5707963267948966;

// The length of ApproxLength for its squared length in single precision, other than 1.
double ApproxLengthOfSquare(float square);
// The length by Newton steps from the squared length rounded to single precision; -1.0 when the steps do not
// settle within 100 (a zero vector among them). Inline: most vectors the decoder measures are unit vectors.
inline double ApproxLength(const PrcPt& v) {
    const float f = static_cast<float>(v.x * v.x + v.y * v.y + v.z * v.z);
    return f == 1.0f ? 1.0 : ApproxLengthOfSquare(f); // the length of every unit vector, known without a look-up
}
// v over its length; a length of exactly 1 leaves v as it is, as the division would (most vectors the decoder
// divides are unit vectors already).
inline PrcPt OverLength(const PrcPt& v, double length) {
    return length == 1.0 ? v : v / length;
}
// The Newton steps of ApproxLength on a squared length in single precision, without the recent lengths it keeps
// or the unit length it knows.
double LengthOfSquareByNewton(float square);
// Cosine and sine by short series after reduction to a quarter turn.
double ApproxCos(double x);
double ApproxSin(double x);

// Two unit vectors V and N completing the direction U; false when U or the frame is degenerate.
bool FrameFromDirection(const PrcPt& u, PrcPt& v, PrcPt& n);
// The frame of a triangle P0 P1 P2 that quantised normals are relative to: X along the edge whose corner angle is
// farthest from a right angle, Z normal to the triangle (negated for orientation 1), Y = Z x X. False when an edge
// is shorter than the epsilon or no frame can be made.
bool ComputeTriangleFrame(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation, PrcPt& x,
                          PrcPt& y, PrcPt& z);
// The same frame with the corner angles always taken by acos: ComputeTriangleFrame compares the cosines' sizes
// instead where they are far enough apart.
bool ComputeTriangleFrameByAngles(const PrcPt& p0, const PrcPt& p1, const PrcPt& p2, std::uint32_t orientation,
                                  PrcPt& x, PrcPt& y, PrcPt& z);
// Y and Z for an X whose triangle gives no normal: Y a unit axis, Z = X x Y.
bool FallbackTriangleFrame(const PrcPt& x, PrcPt& y, PrcPt& z);
// The angle between two vectors by the C library's acos; false when either is shorter than the epsilon.
bool AngleBetween(const PrcPt& u, const PrcPt& v, double& angle);
