// The control net of a B-spline surface restricted to a parameter box, which its oriented box is built from.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"

class KvgBSplineSurface;

// The poles of the surface segmented to the box (u-major, nU x nV) and, in extra, ten samples of each side of the
// box that lies inside the surface's edge by so little that the side's image may stand off the edge by between
// 1e-9 and 1e-5. The status of the library segmentation (301), of the side bound or of the side evaluations.
KvStatus RestrictedControlNet(const KvgBSplineSurface& surface, const KvgBox2d& box, KvgArrayOfVector3d& poles, int& nU,
                              int& nV, KvgArrayOfVector3d& extra);
