/*
 * Derives a float sphere from boxes and scales it; growing goes through a cube inside the sphere
 * and ends in SetFromBox.
 */
#include "KvKernel/step30/KvBoundingSphere.h"

#include "KvKernel/base/KvBoundingBox.h"

#include <cmath>

int KvBoundingSphere::SetFromBox(const KvBoundingBox& box) {
    if (!box.IsValid())
        return 1;
    KvgVector3d centre;
    box.GetCenter(centre);
    x = static_cast<float>(centre.x);
    y = static_cast<float>(centre.y);
    z = static_cast<float>(centre.z);
    radius = static_cast<float>((box.max - box.min).Length() * 0.5);
    return 0;
}

int KvBoundingSphere::AddBox(const KvBoundingBox& box) {
    if (IsEmpty())
        return SetFromBox(box);
    // Radius 3 gives a half side of about 1.732. A box inside the sphere that sticks out of this
    // cube still enlarges the sphere.
    const double half = double(radius) / std::sqrt(3.0);
    KvBoundingBox cube;
    cube.min = {double(x) - half, double(y) - half, double(z) - half};
    cube.max = {double(x) + half, double(y) + half, double(z) + half};
    cube.Add(box);
    return SetFromBox(cube);
}

int KvBoundingSphere::Scale(double factor) {
    // The negated test refuses NaN as well.
    if (!(factor > 0.0))
        return 1;
    x = static_cast<float>(x * factor);
    y = static_cast<float>(y * factor);
    z = static_cast<float>(z * factor);
    radius = static_cast<float>(radius * factor);
    return 0;
}
