/*
 * Keeps a right-handed coordinate frame as the raw bytes of an Open CASCADE gp_Ax2. Methods copy
 * the frame out, work on the copy and store it back through SetFrame, so a change takes effect
 * only at that last step. The status-returning methods that build directions turn a raised
 * exception into kKvException, while the three-vector constructor lets it through to the caller.
 */
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"

#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Trsf.hxx>
#include <math_Matrix.hxx>

#include <cstring>
#include <type_traits>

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

KvgAxis2Placement::KvgAxis2Placement() {
    SetFrame(gp_Ax2());
}

KvgAxis2Placement::KvgAxis2Placement(const KvgVector3d& origin, const KvgVector3d& mainDirection,
                                     const KvgVector3d& xDirection) {
    // xDirection is a hint that gp_Ax2 makes perpendicular to the main direction: main (0, 0, 1)
    // with hint (1, 0, 1) gives X = (1, 0, 0). A hint parallel to the main direction raises.
    SetFrame(gp_Ax2(ToPnt(origin), ToDir(mainDirection), ToDir(xDirection)));
}

gp_Ax2 KvgAxis2Placement::Frame() const {
    gp_Ax2 frame;
    // Copying the bytes avoids reading the storage through a pointer of another type.
    std::memcpy(static_cast<void*>(&frame), m_frame, sizeof frame);
    return frame;
}

void KvgAxis2Placement::SetFrame(const gp_Ax2& frame) {
    // If a gp_Ax2 stops fitting m_frame exactly, the build fails here instead of the copies
    // overrunning.
    static_assert(sizeof(gp_Ax2) == sizeof m_frame && alignof(gp_Ax2) <= alignof(double),
                  "the frame's storage holds exactly one gp_Ax2");
    static_assert(std::is_trivially_copyable<gp_Ax2>::value, "a gp_Ax2 is copied bit for bit");
    std::memcpy(m_frame, static_cast<const void*>(&frame), sizeof frame);
}

KvStatus KvgAxis2Placement::SetFromAxes(const KvgVector3d& origin, const KvgVector3d& first, const KvgVector3d& second,
                                        bool secondIsMain) {
    // When second is not the main direction, first and second act as X and Y, and this product is
    // Z: (1, 0, 0) and (0, 1, 0) give (0, 0, 1).
    const KvgVector3d c = first.Cross(second);
    // A null main direction leaves the frame as it was; X is then set on that frame.
    if (secondIsMain)
        (void)SetOriginAndDirection(origin, second);
    // Read after the call above, so the copy already has the new origin and main direction.
    gp_Ax2 frame = Frame();
    try {
        if (!secondIsMain) {
            frame.SetLocation(ToPnt(origin));
            // Z is set before X because SetXDirection makes its argument perpendicular to the
            // current main direction.
            frame.SetDirection(ToDir(c));
            frame.SetXDirection(ToDir(first));
        } else if (c.SquaredLength() > 1e-24) {
            frame.SetXDirection(ToDir(first));
        } else {
            // The hint is null or parallel to Z: take X from the Y axis, or from the Z axis when Z runs along Y.
            const KvgVector3d yAxis{0.0, 1.0, 0.0};
            // For second = (0, 0, 5) and a null first, w is (-5, 0, 0), so X becomes (0, 1, 0).
            // For second = (0, 2, 0), w is null and X comes from (0, 0, 1).
            const KvgVector3d w = second.Cross(yAxis);
            frame.SetXDirection(w.SquaredLength() > 1e-24 ? ToDir(yAxis) : gp_Dir(0.0, 0.0, 1.0));
        }
        SetFrame(frame);
        return kKvOk;
    } catch (...) {
        SetFrame(frame); // what was set before the failure stays
        return kKvException;
    }
}

KvStatus KvgAxis2Placement::SetOriginAndDirection(const KvgVector3d& origin, const KvgVector3d& direction) {
    try {
        // A null direction raises before anything is stored. gp_Ax2 picks the X axis itself here.
        SetFrame(gp_Ax2(ToPnt(origin), ToDir(direction)));
        return kKvOk;
    } catch (...) {
        return kKvException;
    }
}

KvStatus KvgAxis2Placement::GetMatrix(math_Matrix& matrix) const {
    if (matrix.RowNumber() != 4 || matrix.ColNumber() != 4)
        return kKvInvalidInput;
    // The matrix may start at any index, so entries are addressed from its lower bounds.
    const int r = matrix.LowerRow();
    const int c = matrix.LowerCol();
    const gp_Ax2 frame = Frame();
    // The axes and the origin are columns, so the matrix takes frame coordinates to world
    // coordinates as a column vector product.
    const gp_XYZ cols[4] = {frame.XDirection().XYZ(), frame.YDirection().XYZ(), frame.Direction().XYZ(),
                            frame.Location().XYZ()};
    for (int j = 0; j < 4; ++j) {
        matrix(r, c + j) = cols[j].X();
        matrix(r + 1, c + j) = cols[j].Y();
        matrix(r + 2, c + j) = cols[j].Z();
        matrix(r + 3, c + j) = j == 3 ? 1.0 : 0.0;
    }
    return kKvOk;
}

KvStatus KvgAxis2Placement::GetMatrix3D(double matrix[16]) const {
    const gp_Ax2 frame = Frame();
    // This is the transpose of what GetMatrix fills: the origin lands in entries 12 to 14, so
    // origin (5, 6, 7) gives matrix[12] = 5.
    const gp_XYZ rows[4] = {frame.XDirection().XYZ(), frame.YDirection().XYZ(), frame.Direction().XYZ(),
                            frame.Location().XYZ()};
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
        toFrame.SetTransformation(gp_Ax3(Frame()));
    } catch (...) {
        return kKvException;
    }
    try {
        result = gp_Ax2().Transformed(toFrame);
    } catch (...) {
        return kKvException;
    }
    // Stored last, so a failure leaves inverse untouched and a placement may be passed its own
    // object. A frame merely moved to (5, 0, 0) yields origin (-5, 0, 0).
    inverse.SetFrame(result);
    return kKvOk;
}

bool KvgAxis2Placement::IsIdentity() const {
    const gp_Ax2 frame = Frame();
    const gp_Pnt& o = frame.Location();
    const gp_Dir& x = frame.XDirection();
    const gp_Dir& y = frame.YDirection();
    // The comparison is exact, so a frame off by rounding is not the identity. Z needs no test
    // because X and Y determine it.
    return o.X() == 0.0 && o.Y() == 0.0 && o.Z() == 0.0 && x.X() == 1.0 && x.Y() == 0.0 && x.Z() == 0.0 &&
           y.X() == 0.0 && y.Y() == 1.0 && y.Z() == 0.0;
}

KvStatus KvgAxis2Placement::Translate(const KvgVector3d& vector) {
    gp_Ax2 frame = Frame();
    const gp_Pnt o = frame.Location();
    // The vector is in world coordinates, not along the frame's axes.
    frame.SetLocation(gp_Pnt(o.X() + vector.x, o.Y() + vector.y, o.Z() + vector.z));
    SetFrame(frame);
    return kKvOk;
}

KvStatus KvgAxis2Placement::Rotate(const KvgVector3d& point, const KvgVector3d& direction, double angle) {
    try {
        gp_Ax2 frame = Frame();
        // The angle is in radians, and the origin turns with the axes: (1, 0, 0) turned by pi / 2
        // about Z through zero moves to (0, 1, 0).
        frame.Rotate(gp_Ax1(ToPnt(point), ToDir(direction)), angle);
        SetFrame(frame);
        return kKvOk;
    } catch (...) {
        return kKvException;
    }
}

// The getters return copies, so changing a result does not move the frame.
KvgVector3d KvgAxis2Placement::GetOrigin() const {
    return FromXYZ(Frame().Location().XYZ());
}
KvgVector3d KvgAxis2Placement::GetXDirection() const {
    return FromXYZ(Frame().XDirection().XYZ());
}
KvgVector3d KvgAxis2Placement::GetYDirection() const {
    return FromXYZ(Frame().YDirection().XYZ());
}
KvgVector3d KvgAxis2Placement::GetZDirection() const {
    return FromXYZ(Frame().Direction().XYZ());
}
