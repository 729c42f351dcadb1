/*
 * Creates host camera nodes for views and places them. CreateHostCamera makes the node, links it
 * with the view node, names it, and then takes one of three ways: the view's stored camera, a
 * position facing the plane of an annotation view, or a mark that the camera is unplaced. The
 * placing functions work through the current matrix of the drawing state in the shared build
 * context, which also supplies the scene box, the centre and the viewing distance. Registration
 * follows placement, and the done mark comes after both.
 */
#include "plugin/HostCameras.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/step30/KvCamera.h"
#include "KvKernel/step30/KvDrawingState.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvView.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/ImportContext.h"
#include "plugin/KvVorqCascadedAttributes.h"
#include "plugin/ViewBuildContext.h"
#include "sdk/Matrix3d.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr int kCameraInterface = 4;
constexpr float kFacingAngle = 0.6108652f; // 35 degrees
// This is the float 1.7f widened to double; a plain 1.7 would give slightly different positions
// and zooms.
constexpr double kFacingDivisor = 1.7000000476837158;

HostCamera* CameraOf(HostNode* node) {
    return node ? static_cast<HostCamera*>(node->GetInterface(kCameraInterface)) : nullptr;
}

void ToFloats(const double in[3], float out[3]) {
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(in[k]);
}

void SetZoom(HostCamera* camera, double zoom) {
    const float value = static_cast<float>(zoom);
    // The parameter carries the address of a local float, which is valid only during the call.
    camera->SetParam(hostparam::kZoom, reinterpret_cast<std::uint64_t>(&value), 3);
}

// this = placement x matrix.
void PlacementTimes(const KvgAxis2Placement& placement, const double matrix[16], MATRIX3D& out) {
    MATRIX3D p, m;
    (void)placement.GetMatrix3D(p.m); // filling a matrix cannot fail
    std::memcpy(m.m, matrix, sizeof m.m);
    out.SetMul(p, m);
}

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

// Points are row vectors, with the translation in elements 12 to 14. Component k of the sum,
// translation included, is divided by the length of row k: under a scale of 2 and a translation of
// (10, 0, 0), the point (1, 0, 0) gives (2 + 10) / 2 = 6. A zero row leaves its component
// undivided.
void TransformPointUnscaled(const double m[16], const double in[3], double out[3]) {
    double result[3];
    for (int k = 0; k < 3; ++k) {
        const double length =
            std::sqrt(m[4 * k] * m[4 * k] + m[4 * k + 1] * m[4 * k + 1] + m[4 * k + 2] * m[4 * k + 2]);
        const double value = in[0] * m[k] + in[1] * m[4 + k] + in[2] * m[8 + k] + m[12 + k];
        result[k] = length != 0.0 ? value / length : value;
    }
    // The result is built apart and copied last, so in and out may be the same array.
    std::memcpy(out, result, sizeof result);
}

void SetCameraFromPRCCamera(HostNode* node, const KvCamera& source, const KvDrawingState* stack, const float box[6]) {
    HostCamera* camera = CameraOf(node);
    if (!camera)
        return;
    const double* m = stack ? stack->GetCurrentMatrix() : kIdentity;
    double position[3], target[3], up[3];
    const double p[3] = {source.position.x, source.position.y, source.position.z};
    const double t[3] = {source.lookAt.x, source.lookAt.y, source.lookAt.z};
    TransformPointUnscaled(m, p, position);
    TransformPointUnscaled(m, t, target);
    const double u[3] = {source.up.x, source.up.y, source.up.z};
    // The up vector is turned without the translation and then added to the position, because the
    // host takes a point above the camera, not a direction.
    for (int k = 0; k < 3; ++k)
        up[k] = u[0] * m[k] + u[1] * m[4 + k] + u[2] * m[8 + k] + position[k];
    float f[3];
    ToFloats(position, f);
    camera->SetPosition(f);
    ToFloats(target, f);
    camera->SetTarget(f);
    ToFloats(up, f);
    camera->SetUpPoint(f);
    camera->SetNearFar(static_cast<float>(source.nearPlane), static_cast<float>(source.farPlane));
    camera->SetOrthographic(source.orthographic);
    if (!source.orthographic) {
        camera->SetFieldOfView(static_cast<float>((source.fieldOfViewX + source.fieldOfViewY) / 2.0));
        const double d = std::sqrt((position[0] - target[0]) * (position[0] - target[0]) +
                                   (position[1] - target[1]) * (position[1] - target[1]) +
                                   (position[2] - target[2]) * (position[2] - target[2]));
        // Zoom falls with the distance to the target: 10 units away gives 0.2. With position and
        // target equal it is left unset.
        if (d != 0.0)
            SetZoom(camera, 2.0 / d);
        return;
    }
    // For an orthographic camera the smaller field-of-view value serves as a half extent. When it
    // is 0, half the scene box's diagonal stands in: a box from (0, 0, 0) to (3, 4, 0) gives s =
    // 2.5 and a zoom of 0.2. A box whose maximum x is below its minimum is ignored, and the zoom
    // stays unset.
    double s = std::fmin(source.fieldOfViewX, source.fieldOfViewY);
    if (s == 0.0) {
        if (box && !(box[3] < box[0])) {
            const double dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
            s = std::sqrt(dx * dx + dy * dy + dz * dz) / 2.0;
        }
    }
    if (s != 0.0)
        SetZoom(camera, 1.0 / (2.0 * s));
}

void SetCameraFacingPlane(HostNode* node, const KvgAxis2Placement& plane, const float centre[3], double distance,
                          const KvDrawingState& stack) {
    HostCamera* camera = CameraOf(node);
    if (!camera)
        return;
    MATRIX3D w;
    PlacementTimes(plane, stack.GetCurrentMatrix(), w);
    // Without the translation, the unit points transformed below come out as pure axis directions.
    w.m[12] = w.m[13] = w.m[14] = 0.0;
    double axes[3][3];
    for (int a = 0; a < 3; ++a) {
        const double unit[3] = {a == 0 ? 1.0 : 0.0, a == 1 ? 1.0 : 0.0, a == 2 ? 1.0 : 0.0};
        TransformPointUnscaled(w.m, unit, axes[a]);
        const double s = axes[a][0] * axes[a][0] + axes[a][1] * axes[a][1] + axes[a][2] * axes[a][2];
        // Axes shorter than 1e-12 are not normalised, which avoids dividing by zero.
        if (s > 1e-24)
            for (double& c : axes[a])
                c /= std::sqrt(s);
    }
    // The camera stands this far from the centre along the plane's third axis and looks back at
    // it, with the second axis as up. A distance of 17 gives about 10, and so a zoom of about 0.2.
    const double f = distance / kFacingDivisor;
    float position[3], up[3];
    for (int k = 0; k < 3; ++k) {
        position[k] = static_cast<float>(centre[k] + f * axes[2][k]);
        up[k] = static_cast<float>(position[k] + axes[1][k]);
    }
    camera->SetPosition(position);
    camera->SetTarget(centre);
    // A distance of 0 (a box of one point) gives no zoom rather than an infinite one.
    if (f != 0.0)
        SetZoom(camera, 2.0 / f);
    camera->SetFieldOfView(kFacingAngle);
    camera->SetUpPoint(up);
}

void SetCameraClippingPlane(HostCamera* camera, const KvgAxis2Placement& plane, const double matrix[16]) {
    if (!camera)
        return;
    MATRIX3D w;
    PlacementTimes(plane, matrix, w);
    camera->SetClippingPlane(&w);
}

void RegisterCameraNode(ViewBuildContext& context, HostNode* camera) {
    HostImportContext* host = GetImportContext();
    if (!host)
        return;
    // The node is registered with the first token before the host is given both tokens to hand
    // out.
    host->RegisterViewNode(camera, &context.viewTokens[0]);
    host->HandOutViewTokens(&context.viewTokens[0], &context.viewTokens[1]);
}

HostNode* CreateHostCamera(ViewBuildContext& context, const char16_t* fallbackName, KvView* view, HostNode* viewNode) {
    HostImportContext* host = GetImportContext();
    if (!view || !host)
        return nullptr;
    HostNode* node = host->MakeNode(0, 0, "j5_camera");
    HostCamera* camera = CameraOf(node);
    if (!camera)
        return nullptr;
    // The link runs both ways: the camera holds the view node, and the view node holds the camera
    // interface rather than the camera's node. Without a view node the camera's link is set to 0.
    camera->SetParam(hostparam::kCameraLink, reinterpret_cast<std::uint64_t>(viewNode), 0);
    if (viewNode)
        viewNode->SetParam(hostparam::kCameraLink, reinterpret_cast<std::uint64_t>(camera), 0);

    const char16_t* name = view->HasName() ? view->GetName() : fallbackName;
    std::u16string copy = name ? name : u"";
    // The name is cut at its last dot: "Front.001" becomes "Front" and "a.b.c" becomes "a.b".
    const auto dot = copy.rfind(u'.');
    if (dot != std::u16string::npos)
        copy.erase(dot);
    SetHostNodeName(node, copy.c_str());

    const double* matrix = context.drawingState.GetCurrentMatrix();
    bool hasCamera = false;
    if (const KvSceneDisplayParameters* parameters = view->GetSceneDisplayParameters()) {
        // Only the first clipping plane is carried over, and it takes the current matrix whatever
        // lateFlag says.
        if (parameters->GetClippingPlaneCount() > 0)
            SetCameraClippingPlane(camera, parameters->GetClippingPlane(0).GetTransform(), matrix);
        if (const KvCamera* source = parameters->GetCamera()) {
            // With lateFlag set, the null stack selects the identity matrix, so the camera keeps
            // its own coordinates.
            SetCameraFromPRCCamera(node, *source, parameters->lateFlag ? nullptr : &context.drawingState,
                                   context.sceneBox);
            hasCamera = true;
        }
    }
    if (!hasCamera) {
        if (view->GetPlane() && view->IsAnnotationView())
            SetCameraFacingPlane(node, view->GetPlane()->GetTransform(), context.boxCentre, context.viewingDistance,
                                 context.drawingState);
        else
            camera->SetParam(hostparam::kCameraUnplaced, 0, 0);
    }
    RegisterCameraNode(context, node);
    camera->SetParam(hostparam::kCameraDone, 1, 0);
    // Without a stored camera the projection is orthographic, whether the camera faces a plane or
    // is unplaced.
    if (!hasCamera)
        camera->SetOrthographic(1);
    return node;
}
