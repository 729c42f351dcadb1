// The triangulator's exact adaptive predicates (orientation and in-circle) and the expansion arithmetic they use.
#pragma once

#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <cmath>

// Anything with x and y first: a vertex record, or a pair of doubles carrying periodic shifts.
struct DelaunayPoint {
    double x;
    double y;
};

// Vertex records start with x and y.
template <class V> inline const DelaunayPoint& AsPoint(const V* vertex) {
    return *reinterpret_cast<const DelaunayPoint*>(vertex);
}

// The exact stages, called only from the two predicates (exposed for tests of their routes). The in-circle test
// takes the adaptive route when |det| lies above inCircleBoundB times the permanent, else the direct exact one.
double Orient2dAdaptive(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, double detsum);
double InCircleAdaptive(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, const DelaunayPoint& d,
                        double permanent);
double InCircleExact(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, const DelaunayPoint& d);

// Expansions: arrays of nonoverlapping doubles, smallest magnitude first, whose exact sum is the value.
// h = e + f with zero components removed (an all-zero sum is the single component 0); answers h's length.
int FastExpansionSumZeroElim(int elen, const double* e, int flen, const double* f, double* h);
// h = e * b with zero components removed.
int ScaleExpansionZeroElim(int elen, const double* e, double b, double* h);
// The same value in at most as many components, the largest one approximating the whole; e and h may alias.
int CompressExpansion(int elen, const double* e, double* h);

// Positive when a, b, c run counterclockwise, negative when clockwise, exactly 0 when collinear. The fast filter is
// inline: nearly every call ends in it.
inline double Orient2d(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c) {
    const double detLeft = (a.x - c.x) * (b.y - c.y);
    const double detRight = (a.y - c.y) * (b.x - c.x);
    const double det = detLeft - detRight;
    double detSum;
    if (detLeft > 0.0) {
        if (detRight <= 0.0)
            return det;
        detSum = detLeft + detRight;
    } else if (detLeft < 0.0) {
        if (detRight >= 0.0)
            return det;
        detSum = -detLeft - detRight;
    } else {
        return det;
    }
    const double bound = kDelaunayPredicateConstants.orientBoundA * detSum;
    if (det >= bound || -det >= bound)
        return det;
    return Orient2dAdaptive(a, b, c, detSum);
}

// Positive when d lies inside the circle through a, b, c (counterclockwise), negative outside, exactly 0 on it.
inline double InCircle(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, const DelaunayPoint& d) {
    const double adx = a.x - d.x;
    const double bdx = b.x - d.x;
    const double cdx = c.x - d.x;
    const double ady = a.y - d.y;
    const double bdy = b.y - d.y;
    const double cdy = c.y - d.y;

    const double bdxcdy = bdx * cdy;
    const double cdxbdy = cdx * bdy;
    const double alift = adx * adx + ady * ady;
    const double cdxady = cdx * ady;
    const double adxcdy = adx * cdy;
    const double blift = bdx * bdx + bdy * bdy;
    const double adxbdy = adx * bdy;
    const double bdxady = bdx * ady;
    const double clift = cdx * cdx + cdy * cdy;

    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (std::fabs(bdxcdy) + std::fabs(cdxbdy)) * alift +
                             (std::fabs(cdxady) + std::fabs(adxcdy)) * blift +
                             (std::fabs(adxbdy) + std::fabs(bdxady)) * clift;
    const DelaunayPredicateConstants& s = kDelaunayPredicateConstants;
    const double boundA = s.inCircleBoundA * permanent;
    if (det > boundA || -det > boundA)
        return det;
    const double boundB = s.inCircleBoundB * permanent;
    if (det > boundB || -det > boundB)
        return InCircleAdaptive(a, b, c, d, permanent);
    return InCircleExact(a, b, c, d);
}
