// A plane given by an axis placement: the plane through its origin spanned by its X and Y axes.
#pragma once

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"

class KvgPlane {
public:
    // A plane without a placement of its own: it lies on the default placement (origin, axes x, y, z).
    KvgPlane() = default;
    // The plane on the placement, which it keeps as its own.
    explicit KvgPlane(const KvgAxis2Placement& placement) : m_placement(placement), m_hasOwnPlacement(true) {}

    const KvgAxis2Placement& GetPlacement() const { return m_placement; }
    bool HasOwnPlacement() const { return m_hasOwnPlacement; }

private:
    KvgAxis2Placement m_placement;
    bool m_hasOwnPlacement = false;
};
