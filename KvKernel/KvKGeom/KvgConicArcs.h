// The open conics' shared pieces: the exact arc of an own interval and the box of ends and vertex.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"

// The exact rational arc of the curve's own interval through both ends, their tangents and the middle point (reference
// count 0); the status of the evaluations or of the conic creation.
KvStatus MakeConicArc(const KvgCurve& curve, const KvgInterval& own, KvgCurve** out);
// The arc over the curve's range taken as own parameters, into the handle (emptied first).
KvStatus BuildCachedConicArc(const KvgCurve& curve, KvHandleT<KvgCurve>& arc);
// Unit axes, the two ends and, when the interval holds own parameter 0 inside, the vertex.
KvStatus AddConicArcBox(const KvgCurve& curve, const KvgInterval& own, const KvgVector3d& vertex, KvgOrientedBox& box);
