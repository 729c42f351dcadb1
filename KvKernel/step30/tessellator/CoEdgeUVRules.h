// The directions, closures and seam rules under which a co-edge's samples take their (u,v) on the face.
#pragma once

struct KvCoEdgeUVRules {
    // The co-edge runs against its loop's direction; the loop runs against the face.
    bool reversed = false;
    bool loopReversed = false;
    // The face's surface is closed in u; in v.
    bool closedU = false;
    bool closedV = false;
    // The seam rules of closed faces apply.
    bool seamRules = false;
    // A sample takes the (u,v) curve's point at its position rather than its projection.
    bool useUVCurve = false;
    // The samples carry the (u,v) of this face's surface already (the second co-edge of a seam edge).
    bool sameSurface = false;
};
