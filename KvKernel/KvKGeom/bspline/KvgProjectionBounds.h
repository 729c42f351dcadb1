// Bounding spheres and cones of the projection tree nodes: unions of two nodes and the foot-point test.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

#include <algorithm>
#include <cmath>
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

// What a tree search compares nodes and found points with: the point, the tolerance, the optional target
// distance with its tolerance, and the optional best distance (in and out).
struct KvgProjectionSearchWindow {
    KvgVector3d point;
    double tolerance = 0.0;
    const double* targetDistance = nullptr;
    double targetTolerance = 0.0;
    double* best = nullptr;
};

// The node tests before a search reaches a node's leaf or children: the best distance is lowered to the node's
// outer bound or the node lies beyond it, the node's distance window meets the target's, and the point passes the
// foot-point test (the sphere, then the cone test conesAdmit (v, d, alpha) of the node). False: passed over.
template <class ConeTest>
bool NodeMayHoldFootPoint(const KvgVector3d& centre, double radius, const KvgProjectionSearchWindow& w,
                          ConeTest conesAdmit) {
    double lo = 0.0;
    double hi = 0.0;
    SphereDistanceWindow(centre, radius, w.point, lo, hi);
    if (w.best) {
        if (*w.best > hi)
            *w.best = hi;
        else if (lo > *w.best + w.tolerance)
            return false;
    }
    if (w.targetDistance &&
        (hi < std::max(0.0, *w.targetDistance - w.targetTolerance) || lo > *w.targetDistance + w.targetTolerance))
        return false;
    KvgVector3d v;
    double d = 0.0;
    double alpha = 0.0;
    return PointSeesWholeSphere(centre, radius, w.point, v, d, alpha) || conesAdmit(v, d, alpha);
}

// Whether a found point's distance lies within the best distance and the target window.
inline bool WindowAccepts(const KvgProjectionSearchWindow& w, double distance) {
    if (w.best && distance > *w.best + w.tolerance)
        return false;
    return !w.targetDistance || std::fabs(distance - *w.targetDistance) <= w.targetTolerance;
}

// Removes the records whose distance differs from the best by more than the tolerance.
template <class List> void RemoveFartherThanBest(List& list, double best, double tolerance) {
    for (std::uint32_t i = list.GetCount(); i-- > 0;)
        if (std::fabs(list[static_cast<int>(i)].distance - best) > tolerance)
            list.RemoveAt(static_cast<int>(i));
}

// The end of a leaf split: the split's status when it failed; otherwise the tree's estimate takes the grown one,
// and -1 when that exceeds the 600 MiB a tree may reach (the new leaves stay).
KvStatus FinishSplit(KvStatus split, std::uint64_t grown, std::uint32_t& estimate);

// x clamped to [-1, 1] for the inverse trigonometric functions.
double ClampUnit(double x);

// 64-bit byte estimates kept in a 32-bit field: saturated at the largest value.
std::uint32_t SaturatedBytes(std::uint64_t bytes);
