/*
 * Samples each face's underlying surface on an even grid, without regard to the face's loops, and
 * measures the box around all the points.
 */
#include "support/BrepGridBox.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"

#include <cmath>

double GetBrepGridBoxDiagonal(const KvBrepData& body, int steps) {
    KvBoundingBox box;
    for (std::uint32_t f = 0; f < body.GetFaceCount(); ++f) {
        const KvgSurface* surface = body.GetFace(f, nullptr, nullptr)->GetSurface();
        KvgBox2d d;
        if (!surface || surface->GetDomain(d) != 0)
            continue;
        // Both ends are included, so 4 steps give fractions 0, 0.25 to 1 and 25 points; steps must
        // be at least 1, being the divisor.
        for (int i = 0; i <= steps; ++i)
            for (int j = 0; j <= steps; ++j) {
                KvgVector3d p;
                if (surface->Evaluate(d.Interpolate(double(i) / steps, double(j) / steps), p) == 0)
                    box.AddPoint(p, true);
            }
    }
    return box.IsValid() ? std::sqrt((box.max - box.min).SquaredLength()) : 0.0;
}
