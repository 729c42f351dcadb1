#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"

KvgIntersectionCurve::KvgIntersectionCurve() = default;

KvgIntersectionCurve::~KvgIntersectionCurve() = default;
