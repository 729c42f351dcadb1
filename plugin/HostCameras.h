// Host cameras ("j5_camera") of views: from a PRC camera, facing an annotation plane, and clipping planes.
#pragma once

#include <cstdint>

class HostCamera;
class HostNode;
class KvCamera;
class KvDrawingState;
class KvView;
class KvgAxis2Placement;
class ViewBuildContext;

// The point through the matrix (row vectors, translation included), coordinate k divided by the length of the
// matrix's row k, so that a uniform scale leaves the point in unscaled units; a row of length 0 divides by 1.
void TransformPointUnscaled(const double matrix[16], const double in[3], double out[3]);
// The camera of the view: linked both ways with the view node (515), named after the view (the fallback name when
// it has none) without its extension, placed from the view's PRC camera, its annotation plane or nothing, and
// registered with the host's view state. Null when there is no view or the host gives no camera.
HostNode* CreateHostCamera(ViewBuildContext& context, const char16_t* fallbackName, KvView* view, HostNode* viewNode);
// Position, target, up point, near and far, projection and zoom (502) from the PRC camera, its points through the
// stack's current matrix when a stack is given; the box gives the orthographic size when the camera has none.
void SetCameraFromPRCCamera(HostNode* camera, const KvCamera& source, const KvDrawingState* stack,
                            const float box[6]);
// Looks at the centre along the plane's normal from distance / 1.7, with a field of view of 35 degrees.
void SetCameraFacingPlane(HostNode* camera, const KvgAxis2Placement& plane, const float centre[3], double distance,
                          const KvDrawingState& stack);
// The plane placement through the matrix as the camera's clipping plane.
void SetCameraClippingPlane(HostCamera* camera, const KvgAxis2Placement& plane, const double matrix[16]);
// The camera takes the view state of the nodes marked with the first token; the tokens are handed out anew.
void RegisterCameraNode(ViewBuildContext& context, HostNode* camera);
