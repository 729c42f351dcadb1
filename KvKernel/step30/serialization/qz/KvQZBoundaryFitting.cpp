/*
 * Moves a boundary curve held in a handle onto given vertices of a cone or a torus. The cone entry
 * resizes a held circle and slides it along its own axis, and replaces any other curve by a
 * straight line. The torus entry accepts only circles and compares the circle's axis with the
 * torus axis to pick the parallel or the meridian case. Circles are changed in place, so whoever
 * shares the curve sees the new shape, while a line goes into the handle as a new object.
 */
#include "KvKernel/step30/serialization/qz/KvQZBoundaryFitting.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/step30/serialization/qz/KvQZLine.h"

#include <cmath>

namespace {

// Above this |cos| between the circle's axis and the torus axis the circle is a parallel.
constexpr double kParallelCosine = 0.707;
constexpr double kGuard = 1e-24;

KvgCircle* HeldCircle(KvHandleT<KvgCurve>& holder) {
    KvgCurve* curve = holder.Get();
    // The class test is what makes the static_cast valid; an empty handle and any other kind of
    // curve both give null, which callers take as "not a circle".
    return curve && curve->IsKindOf(KvgCircle::kClassId) ? static_cast<KvgCircle*>(curve) : nullptr;
}

KvgAxis2Placement FrameOf(const KvgCircle& circle) {
    KvgAxis2Placement frame;
    double radius = 0.0;
    double scales[3] = {1.0, 1.0, 1.0};
    static_cast<void>(circle.GetDefinition(&frame, &radius, scales)); // a circle has its definition
    return frame;
}

KvgAxis2Placement FrameOf(const KvgTorus& torus) {
    KvgAxis2Placement frame;
    double major = 0.0;
    double minor = 0.0;
    double sx = 1.0, sy = 1.0, sz = 1.0;
    static_cast<void>(torus.GetDefinition(frame, major, minor, sx, sy, sz)); // a torus has its definition
    return frame;
}

// Moves the curve by t; the transform's answer is not needed (a translation always composes).
void Translate(KvgCurve& curve, const KvgVector3d& t) {
    KvgTransform move;
    static_cast<void>(move.Translate(t));
    static_cast<void>(curve.Transform(move, nullptr));
}

} // namespace

int FitQZBoundaryCurveToCone(const KvgVector3d& p, const KvgVector3d& q, KvHandleT<KvgCurve>& holder) {
    if (HeldCircle(holder))
        return FitQZCircleThroughPoint(q, holder);
    return ReplaceQZCurveByLine(p, q, holder);
}

int ReplaceQZCurveByLine(const KvgVector3d& p, const KvgVector3d& q, KvHandleT<KvgCurve>& holder) {
    // The line record's build: a line longer than the default range is rescaled rather than refused.
    KvHandleT<KvgCurve> line;
    if (!BuildQZStraightLine(p, q, line))
        return 0;
    // The handle is overwritten only after the build succeeded, so a failure leaves the old curve
    // in place.
    holder = line;
    return 1;
}

int FitQZCircleThroughPoint(const KvgVector3d& q, KvHandleT<KvgCurve>& holder) {
    KvgCircle* circle = HeldCircle(holder);
    if (!circle)
        return 0;
    const KvgAxis2Placement frame = FrameOf(*circle);
    const KvgVector3d o = frame.GetOrigin();
    const KvgVector3d z = frame.GetZDirection();
    // Drops q perpendicularly onto the axis, which needs z to be of unit length. With o = (0,0,0),
    // z = (0,0,1) and q = (3,4,5) the foot is (0,0,5) and the radius 5.
    const KvgVector3d foot = o + (q - o).Dot(z) * z;
    const double radius = (q - foot).Length();
    circle->SetRadii(radius, radius);
    Translate(*circle, foot - o);
    return 1;
}

int FitQZBoundaryCircleToTorus(const KvgTorus& torus, const KvgVector3d& a, const KvgVector3d& b, const KvgVector3d& c,
                               KvHandleT<KvgCurve>& holder) {
    KvgCircle* circle = HeldCircle(holder);
    if (!circle)
        return 0;
    KvgVector3d zc, zt;
    if (!NormalizeVector3d(FrameOf(*circle).GetZDirection(), zc, nullptr, kGuard) ||
        !NormalizeVector3d(FrameOf(torus).GetZDirection(), zt, nullptr, kGuard))
        return 0;
    // The absolute value lets a circle whose axis points against the torus axis count as a
    // parallel too. A meridian's plane contains the torus axis, so its cosine is near 0. Only the
    // parallel uses b and only the meridian uses a.
    if (std::fabs(zc.Dot(zt)) > kParallelCosine)
        return FitQZParallelCircle(torus, b, c, holder) != 0 ? 1 : 0;
    return RotateQZMeridianCircle(torus, a, c, holder) != 0 ? 1 : 0;
}

int FitQZParallelCircle(const KvgTorus& torus, const KvgVector3d& b, const KvgVector3d& c,
                        KvHandleT<KvgCurve>& holder) {
    KvgCircle* circle = HeldCircle(holder);
    if (!circle)
        return 0;
    const KvgAxis2Placement frame = FrameOf(torus);
    const KvgVector3d ot = frame.GetOrigin();
    const KvgVector3d zt = frame.GetZDirection();
    double t1 = 0.0;
    double t2 = 0.0;
    // The axis is a unit direction: the parameters are found.
    static_cast<void>(ComputeLineParameter(ot, zt, b, t1));
    static_cast<void>(ComputeLineParameter(ot, zt, c, t2));
    // Midpoint of the two feet on the axis. For an axis along z through the origin, b = (3,0,2)
    // and c = (5,0,4) give m = (0,0,3) and a radius between the two distances, so the circle need
    // not pass exactly through either vertex.
    const KvgVector3d m = ((ot + t1 * zt) + (ot + t2 * zt)) * 0.5;
    const double radius = ((b - m).Length() + (c - m).Length()) * 0.5;
    circle->SetRadii(radius, radius);
    Translate(*circle, m - FrameOf(*circle).GetOrigin());
    return 1;
}

int RotateQZMeridianCircle(const KvgTorus& torus, const KvgVector3d& a, const KvgVector3d& c,
                           KvHandleT<KvgCurve>& holder) {
    KvgCurve* curve = holder.Get();
    if (!curve)
        return 0;
    const KvgAxis2Placement frame = FrameOf(torus);
    const KvgVector3d ot = frame.GetOrigin();
    const KvgVector3d zt = frame.GetZDirection();
    // Removes the part along the axis, leaving the radial direction from the torus centre; the
    // angle between u and w is then purely a turn about the axis, whatever the heights of a and c.
    const KvgVector3d u = (a - ((a - ot).Dot(zt)) * zt) - ot;
    const KvgVector3d w = (c - ((c - ot).Dot(zt)) * zt) - ot;
    double angle = 0.0;
    if (KvgVector3d::Angle(u, w, angle) != 0)
        return 0;
    KvgVector3d n;
    NormalizeVector3d(u.Cross(w), n, nullptr, kGuard);
    // The angle carries no sign, so the axis is flipped when u to w runs clockwise about zt. For
    // zt = (0,0,1), u = (1,0,0) and w = (0,-1,0) the cross product points down, and 90 degrees
    // about -zt takes u to w.
    const KvgVector3d axis = n.Dot(zt) < 0.0 ? -zt : zt;
    KvgTransform turn;
    if (turn.Rotate(ot, axis, angle) != 0)
        return 0;
    return curve->Transform(turn, nullptr) == 0 ? 1 : 0;
}
