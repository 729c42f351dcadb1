// The first two edges of an Iso face, from which its surface is built, and the builds the Iso records fall back
// on.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"

class KvFace;
class KvgAxis2Placement;
class KvgCurve;

// The face's co-edges and the 3D curves of the edges of co-edges 0 and 1 (held by the edges), with their kinds.
struct QZIsoEdgeCurves {
    KvgArrayOfHandle coedges;
    KvgCurve* curve0 = nullptr;
    KvgCurve* curve1 = nullptr;
    bool circle0 = false;
    bool circle1 = false;
};
// false when either edge has no curve. A face with fewer than two co-edges raises KvStrongAssertFailed.
bool TakeQZIsoEdgeCurves(KvFace& face, QZIsoEdgeCurves& out);
// The frame (centre, normal as Z) and radius of a circle curve.
KvgAxis2Placement QZCircleFrame(const KvgCurve& circle, double& radius);
// The Iso plane build with a zero normal, computed from the first two co-edges.
bool BuildQZIsoPlaneFallback(KvFace& face);
// The Iso cone build on the face.
bool BuildQZIsoConeOn(KvFace& face);
