// The triangulator's exact adaptive predicates (orientation and in-circle) and the expansion arithmetic they use.
#pragma once

// Anything with x and y first: a vertex record, or a pair of doubles carrying periodic shifts.
struct DelaunayPoint {
    double x;
    double y;
};

// Positive when a, b, c run counterclockwise, negative when clockwise, exactly 0 when collinear.
double Orient2d(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c);
// Positive when d lies inside the circle through a, b, c (counterclockwise), negative outside, exactly 0 on it.
double InCircle(const DelaunayPoint& a, const DelaunayPoint& b, const DelaunayPoint& c, const DelaunayPoint& d);

// Vertex records start with x and y.
template <class V> inline const DelaunayPoint& AsPoint(const V* vertex) {
    return *reinterpret_cast<const DelaunayPoint*>(vertex);
}

// The exact stages, called only from the two predicates (exposed for tests of their routes).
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
