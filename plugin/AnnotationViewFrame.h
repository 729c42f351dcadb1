// The dashed green frame drawn in an annotation view's plane around the markups the view shows
// (BuildAnnotationViewFrame, declared with the view builders' markup output, draws it in the view's plane).
#pragma once

class HostMesh;
class KvArrayOfBoundingBox;
class KvgAxis2Placement;

// The frame around the boxes' minimum and maximum corners as seen in the plane of the placement, a tenth of the
// rectangle's diagonal away from them: a dashed line mesh (a counted reference), the solid one when no dashes
// result, null without a plane or without boxes.
HostMesh* BuildPlaneFrame(const KvgAxis2Placement* plane, const KvArrayOfBoundingBox& boxes);
