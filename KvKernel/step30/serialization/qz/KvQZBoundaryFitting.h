// Fitting the copied side of an Iso face to a cone or a torus: the coaxial circle through a vertex, the straight
// line between two vertices, the parallel between two vertices and the meridian turned to a vertex.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgVector3d.h"

class KvgTorus;

// Each works on the curve held by the handle, changing it in place or replacing it. 1 done, 0 not done (the held
// curve unchanged).

// A circle becomes the coaxial circle through q; any other curve the straight line from p to q.
int FitQZBoundaryCurveToCone(const KvgVector3d& p, const KvgVector3d& q, KvHandleT<KvgCurve>& holder);
// The straight line from p to q over [0, |q - p|] (rescaled when longer than a line's default range).
int ReplaceQZCurveByLine(const KvgVector3d& p, const KvgVector3d& q, KvHandleT<KvgCurve>& holder);
// The held circle keeps its axis and passes through q.
int FitQZCircleThroughPoint(const KvgVector3d& q, KvHandleT<KvgCurve>& holder);
// A circle whose axis is within 45 degrees of the torus axis (|cos| > 0.707) becomes the parallel between b and c;
// any other circle is a meridian and is turned to c's.
int FitQZBoundaryCircleToTorus(const KvgTorus& torus, const KvgVector3d& a, const KvgVector3d& b, const KvgVector3d& c,
                               KvHandleT<KvgCurve>& holder);
// The parallel centred on the torus axis midway between the feet of b and c, of their mean distance from there.
int FitQZParallelCircle(const KvgTorus& torus, const KvgVector3d& b, const KvgVector3d& c, KvHandleT<KvgCurve>& holder);
// Turns the meridian about the torus axis by the angle from a's meridian plane to c's.
int RotateQZMeridianCircle(const KvgTorus& torus, const KvgVector3d& a, const KvgVector3d& c,
                           KvHandleT<KvgCurve>& holder);
