#include "KvKernel/KvKGeom/KvgAxis2Placement.h"

#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>
#include <math_Matrix.hxx>

namespace {
gp_Pnt ToPnt(const KvgVector3d& v) {
    return gp_Pnt(v.x, v.y, v.z);
}
// gp_Dir raises Standard_ConstructionError for a null vector.
gp_Dir ToDir(const KvgVector3d& v) {
    return gp_Dir(v.x, v.y, v.z);
}
KvgVector3d FromXYZ(const gp_XYZ& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}
} // namespace

KvgAxis2Placement::KvgAxis2Placement(const KvgVector3d& origin, const KvgVector3d& mainDirection,
                                     const KvgVector3d& xDirection)
    : m_frame(ToPnt(origin), ToDir(mainDirection), ToDir(xDirection)) {}

KvStatus KvgAxis2Placement::SetFromAxes(const KvgVector3d& origin, const KvgVector3d& first, const KvgVector3d& second,
                                        bool secondIsMain) {
    const KvgVector3d c = first.Cross(second);
    try {
        if (!secondIsMain) {
            m_frame.SetLocation(ToPnt(origin));
            m_frame.SetDirection(ToDir(c));
            m_frame.SetXDirection(ToDir(first));
            return kKvOk;
        }
        SetOriginAndDirection(origin, second);
        if (c.SquaredLength() > 1e-24) {
            m_frame.SetXDirection(ToDir(first));
        } else {
            // The hint is null or parallel to Z: take X from the Y axis, or from the Z axis when Z runs along Y.
            const KvgVector3d yAxis{0.0, 1.0, 0.0};
            const KvgVector3d w = second.Cross(yAxis);
            m_frame.SetXDirection(w.SquaredLength() > 1e-24 ? ToDir(yAxis) : gp_Dir(0.0, 0.0, 1.0));
        }
        return kKvOk;
    } catch (...) {
        return kKvException;
    }
}

KvStatus KvgAxis2Placement::SetOriginAndDirection(const KvgVector3d& origin, const KvgVector3d& direction) {
    try {
        m_frame = gp_Ax2(ToPnt(origin), ToDir(direction));
        return kKvOk;
    } catch (...) {
        return kKvException;
    }
}

KvStatus KvgAxis2Placement::GetMatrix(math_Matrix& matrix) const {
    if (matrix.RowNumber() != 4 || matrix.ColNumber() != 4)
        return kKvInvalidInput;
    const int r = matrix.LowerRow();
    const int c = matrix.LowerCol();
    const gp_XYZ cols[4] = {m_frame.XDirection().XYZ(), m_frame.YDirection().XYZ(), m_frame.Direction().XYZ(),
                            m_frame.Location().XYZ()};
    for (int j = 0; j < 4; ++j) {
        matrix(r, c + j) = cols[j].X();
        matrix(r + 1, c + j) = cols[j].Y();
        matrix(r + 2, c + j) = cols[j].Z();
        matrix(r + 3, c + j) = j == 3 ? 1.0 : 0.0;
    }
    return kKvOk;
}

KvStatus KvgAxis2Placement::GetMatrix3D(double matrix[16]) const {
    const gp_XYZ rows[4] = {m_frame.XDirection().XYZ(), m_frame.YDirection().XYZ(), m_frame.Direction().XYZ(),
                            m_frame.Location().XYZ()};
    for (int i = 0; i < 4; ++i) {
        matrix[4 * i] = rows[i].X();
        matrix[4 * i + 1] = rows[i].Y();
        matrix[4 * i + 2] = rows[i].Z();
        matrix[4 * i + 3] = i == 3 ? 1.0 : 0.0;
    }
    return kKvOk;
}

KvStatus KvgAxis2Placement::GetInverse(KvgAxis2Placement& inverse) const {
    gp_Trsf toFrame;
    gp_Ax2 result;
    try {
        // The transformation from world coordinates into this frame's, applied to the default frame.
        toFrame.SetTransformation(gp_Ax3(m_frame));
    } catch (...) {
        return kKvException;
    }
    try {
        result = gp_Ax2().Transformed(toFrame);
    } catch (...) {
        return kKvException;
    }
    inverse.m_frame = result;
    return kKvOk;
}

bool KvgAxis2Placement::IsIdentity() const {
    const gp_Pnt& o = m_frame.Location();
    const gp_Dir& x = m_frame.XDirection();
    const gp_Dir& y = m_frame.YDirection();
    return o.X() == 0.0 && o.Y() == 0.0 && o.Z() == 0.0 && x.X() == 1.0 && x.Y() == 0.0 && x.Z() == 0.0 &&
           y.X() == 0.0 && y.Y() == 1.0 && y.Z() == 0.0;
}

KvStatus KvgAxis2Placement::Translate(const KvgVector3d& vector) {
    const gp_Pnt& o = m_frame.Location();
    m_frame.SetLocation(gp_Pnt(o.X() + vector.x, o.Y() + vector.y, o.Z() + vector.z));
    return kKvOk;
}

KvStatus KvgAxis2Placement::Rotate(const KvgVector3d& point, const KvgVector3d& direction, double angle) {
    try {
        m_frame.Rotate(gp_Ax1(ToPnt(point), ToDir(direction)), angle);
        return kKvOk;
    } catch (...) {
        return kKvException;
    }
}

KvgVector3d KvgAxis2Placement::GetOrigin() const {
    return FromXYZ(m_frame.Location().XYZ());
}
KvgVector3d KvgAxis2Placement::GetXDirection() const {
    return FromXYZ(m_frame.XDirection().XYZ());
}
KvgVector3d KvgAxis2Placement::GetYDirection() const {
    return FromXYZ(m_frame.YDirection().XYZ());
}
KvgVector3d KvgAxis2Placement::GetZDirection() const {
    return FromXYZ(m_frame.Direction().XYZ());
}
