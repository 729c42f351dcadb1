// The blend tube with angular v: the full circle of a rolling-ball blend's section, v an angle over [0, 2 pi].
#pragma once

#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/base/KvgClassId.h"

#include <cstdint>

// No fields of its own. Made from a blend read with the linear-in-v mark, and from a support that is a blend. v is
// 0 towards contact point 0 and grows towards contact point 1; every point lies at |radius[0]| from the spine.
class KvgBlendXtLineairV : public KvgBlendXt {
    KVG_CLASS_ID(KvgBlendXt, 15043)

public:
    KvgBlendXtLineairV();
    // Shares the source's definition; u maps plainly over the source's u domain, v plainly over [0, 2 pi].
    explicit KvgBlendXtLineairV(const KvgBlendXt& source);
    ~KvgBlendXtLineairV() override;

    // A tube is never read by itself: false.
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    // A tube copy; 200 when no object was made, 301 when copying threw.
    KvStatus Clone(KvgSurface** out) const override;
    // Always in own v; in own u as the spine's IsClosed.
    bool IsClosed(bool uDirection, const double* tolerance = nullptr) const override;
    // EvaluateLocalPartials of order (0, 0).
    KvStatus EvaluateLocal(const KvgVector2d& own, double tolerance, bool extrapolate,
                           KvgVector3d& point) const override;
    // The point C + r (cos v e1 + sin v e2) and its partials to order (2, 2) (entries (0,0), (0,1), (0,2), (1,0),
    // (1,1), (2,0)); -1 for orders above 2. Coinciding contacts give contact 0 whatever v.
    KvStatus EvaluateLocalPartials(const KvgVector2d& own, int orderU, int orderV, const KvgLocalEvaluation& how,
                                   double tolerance, KvgVector3d* derivatives, KvgVector3d* spineOut) const override;
    // The unit vector from the surface point to the spine point: into the tube.
    KvStatus EvaluateLocalNormal(const KvgVector2d& own, const KvgLocalEvaluation& how, double tolerance,
                                 KvgVector3d& normal) const override;
    // The angle in radians of the point from contact 0 about the spine; clamp wraps it into [0, 2 pi), the
    // reversal is 2 pi - v; the opening angle answered is one radian in degrees, so the opposite candidate is v + pi.
    KvStatus ComputeAngularParameter(double tolerance, const KvgVector3d& point, double u, const KvgVector3d spineAt[2],
                                     bool clamp, double& v, double& openingDegrees, double& workingTolerance,
                                     bool keepDirection) const override;
    // (u, v - pi) when v > pi, else (u, v + pi).
    KvStatus GetOppositeParameters(const KvgVector2d& uv, double tolerance, KvgVector2d& out) const override;

    // The user v that the point at user (u, v) of the tube has in the blend's fraction-of-opening parameters; v is
    // written only when the answer is 0.
    KvStatus GetAngularParameter(const KvgVector2d& user, double& v) const;
};
