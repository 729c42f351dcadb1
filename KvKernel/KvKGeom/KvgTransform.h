// The placement of a curve or surface: a frame with one scale factor per local axis.
#pragma once

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/base/KvBoundingBox.h"

class KvgDeserialization;

// A local point (x, y, z) is the model point origin + (sx x) X + (sy y) Y + (sz z) Z.
class KvgTransform : public KvgAxis2Placement {
public:
    // The default frame with scale factors (1, 1, 1).
    KvgTransform() = default;
    // The default frame, then SetFromAxes in the PRC form (degenerate axes leave the given origin with the
    // default axes); scale (1, 1, 1) when none is given.
    KvgTransform(const KvgVector3d& origin, const KvgVector3d& xDirection, const KvgVector3d& yDirection,
                 const KvgVector3d* scale = nullptr);
    KvgTransform(const KvgTransform& other) = default;
    KvgTransform& operator=(const KvgTransform& other) = default;
    ~KvgTransform() override = default;

    // Reads the PRC cartesian transformation record in its 3D form (ReadCartesianTransformation); true or false.
    [[nodiscard]] virtual bool Read(KvgDeserialization& reader);

    // The shared identity transforms of curves and of surfaces without a placement of their own.
    static const KvgTransform& CurveIdentity();
    static const KvgTransform& SurfaceIdentity();

    // A new copy into *out; 0, 200 when nothing was allocated, 301 when the allocation raised.
    KvStatus Clone(KvgTransform** out) const;

    KvgVector3d GetScale() const { return KvgVector3d{m_sx, m_sy, m_sz}; }
    void SetScale(const KvgVector3d& scale);

    void TransformPoint(const KvgVector3d& local, KvgVector3d& model) const;
    void TransformVector(const KvgVector3d& local, KvgVector3d& model) const;
    // The model point in this frame's coordinates, each divided by its scale factor.
    void InverseTransformPoint(const KvgVector3d& model, KvgVector3d& local) const;

    // Sets a 4x4 matrix to diag(s1, s2, s3, 1).
    static void GetScaleMatrix(const KvgVector3d& scale, math_Matrix& matrix);
    // The placement matrix times diag(sx, sy, sz, 1); 0, or 20 unless the matrix is 4x4.
    KvStatus GetScaledMatrix(math_Matrix& matrix) const;

    // Replaces this transform by this one followed by the outer placement (whose own scale factors are not
    // used) after the optional scale triple; 0, or -1 when the composed axes degenerate.
    KvStatus Compose(const KvgTransform& outer, const KvgVector3d* scale = nullptr);

    // Transforms a local oriented box into an axis-aligned model box (of its 8 corners; the reset box when the
    // local box is empty) and/or an oriented model box; either output may be null. 0, or -1 when a transformed
    // axis is null.
    KvStatus TransformBox(const KvgOrientedBox& local, KvBoundingBox* box, KvgOrientedBox* oriented) const;

private:
    double m_sx = 1.0;
    double m_sy = 1.0;
    double m_sz = 1.0;
};
