// A plane given by an axis placement: the plane through its origin spanned by its X and Y axes.
#pragma once

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"

class KvgPlane {
public:
    // The plane of the default placement: origin, axes x, y, z.
    KvgPlane() = default;
    explicit KvgPlane(const KvgAxis2Placement& placement) : m_placement(placement) {}

    const KvgAxis2Placement& GetPlacement() const { return m_placement; }

private:
    KvgAxis2Placement m_placement;
};
