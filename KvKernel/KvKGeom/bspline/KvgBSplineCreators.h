// The factories that make B-spline curves from a definition, a segment or a point.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"

class KvgBSplineCurve;

// A new curve (reference count 0, owned by the caller's handle) built from the definition by
// KvgBSplineCurve::Build. When the build fails: -1 if some pole lies farther than 1e-12 from the first, else the
// point curve of the first pole (dimension 3); 20 for an empty pole list. periodic null: the geometry decides.
KvStatus CreateBSplineCurve(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                            const KvgArrayOfDouble& knots, const KvgArrayOfUInt& mults, unsigned int degree,
                            unsigned int dimension, const bool* periodic, KvgBSplineCurve** out);

// The degree-1 segment from p0 to p1 over [0, 1] (a point curve when they are equal).
KvStatus CreateBSplineSegment(const KvgVector3d& p0, const KvgVector3d& p1, unsigned int dimension,
                              KvgBSplineCurve** out);

// The point curve of p over [0, 1].
KvStatus CreateBSplinePoint(const KvgVector3d& p, unsigned int dimension, KvgBSplineCurve** out);
