// Bounding spheres and cones of the projection tree nodes: unions of two nodes and the foot-point test.
#pragma once

#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

// The sphere holding both spheres, measured along the line of their centres.
void UniteSpheres(const KvgVector3d& c1, double r1, const KvgVector3d& c2, double r2, KvgVector3d& centre,
                  double& radius);
// The cone holding both cones (axes unit or zero); axis (1, 0, 0) with half-angle pi for opposite or zero axes.
void UniteCones(const KvgVector3d& a1, double h1, const KvgVector3d& a2, double h2, KvgVector3d& axis, double& angle);

// The sphere part of the foot-point test of a node for a point: V = centre - point. True when the point lies in
// the sphere or V does not normalise (the node passes); otherwise false with d = |V| and alpha, the half-angle
// under which the sphere is seen.
bool PointSeesWholeSphere(const KvgVector3d& centre, double radius, const KvgVector3d& point, KvgVector3d& v, double& d,
                          double& alpha);
// Whether some direction of the cone can be perpendicular to some line from the point into the sphere.
bool ConeAdmitsFootPoint(const KvgVector3d& axis, double angle, const KvgVector3d& v, double d, double alpha);

// The distance window [lo, hi] of the sphere seen from a point.
void SphereDistanceWindow(const KvgVector3d& centre, double radius, const KvgVector3d& point, double& lo, double& hi);

// x clamped to [-1, 1] for the inverse trigonometric functions.
double ClampUnit(double x);

// 64-bit byte estimates kept in a 32-bit field: saturated at the largest value.
std::uint32_t SaturatedBytes(std::uint64_t bytes);
