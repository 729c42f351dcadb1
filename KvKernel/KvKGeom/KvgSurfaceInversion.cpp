#include "KvKernel/KvKGeom/KvgSurfaceInversion.h"

#include "KvKernel/KvKGeom/KvgSurface.h"

KvStatus InvertPointOnSurface(const KvgSurface&, const KvgVector3d&, const KvgVector2d& start, double, bool& found,
                              KvgVector2d& uv, KvgVector3d&, bool, bool, bool, bool) {
    found = false;
    uv = start;
    return kKvUndefinedFct;
}

KvStatus ProjectPointOnSurfaceIterative(const KvgSurface&, const KvgVector3d&, const double*, KvgVector2d&,
                                        bool& found) {
    found = false;
    return kKvUndefinedFct;
}

KvStatus ProjectPointOnSurfaceNewton(const KvgGeometry&, const KvgVector3d&, KvgVector2d&, double*, bool,
                                     const KvgVector2d*, KvgVector2d* second) {
    if (second)
        *second = KvgVector2d{-12345.0, -12345.0};
    return kKvUndefinedFct;
}

void InterpolateSurfaceParameters(const KvgBox2d&, const KvgVector2d&, const KvgVector2d&, double, KvgVector2d&,
                                  const KvgSurface*, bool*) {}

KvStatus FindKnotLineCrossing(const KvgSurface&, const KvgBox2d&, const KvgVector2d&, bool, bool&, bool&, double&,
                              double&, int& crossingU, int& crossingV) {
    crossingU = crossingV = 2;
    return kKvOk;
}

KvStatus FindKnotSpan(double, const KvgArrayOfDouble&, int, int& index) {
    index = 0;
    return kKvUndefinedFct;
}

bool NormalizeVector2d(const KvgVector2d& in, KvgVector2d& out, const KvgVector2d* fallback, double) {
    out = fallback ? *fallback : in;
    return false;
}

void SortSurfaceProjections(KvgArrayOfSurfaceProjection&) {}
