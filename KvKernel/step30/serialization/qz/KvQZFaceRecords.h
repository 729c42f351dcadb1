// The face record classes of the compressed reader by surface kind: an intermediate class per surface and its
// Iso and Ana forms, with their own fields, reads and surface builds.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/serialization/qz/KvQZFace.h"

#include <cstdint>

class KvgSurface;

class KvQZPlane : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001161;

    KvQZPlane() noexcept = default;
    ~KvQZPlane() override;

    std::uint32_t GetClassId() const override;           // 1001161
    bool IsKindOf(std::uint32_t classId) const override; // 1001161, 1001142, 1000040
};

class KvQZCylinder : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001162;

    KvQZCylinder() noexcept = default;
    ~KvQZCylinder() override;

    std::uint32_t GetClassId() const override;           // 1001162
    bool IsKindOf(std::uint32_t classId) const override; // 1001162, 1001142, 1000040
};

class KvQZTorus : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001163;

    KvQZTorus() noexcept = default;
    ~KvQZTorus() override;

    std::uint32_t GetClassId() const override;           // 1001163
    bool IsKindOf(std::uint32_t classId) const override; // 1001163, 1001142, 1000040
};

class KvQZSphere : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001164;

    KvQZSphere() noexcept = default;
    ~KvQZSphere() override;

    std::uint32_t GetClassId() const override;           // 1001164
    bool IsKindOf(std::uint32_t classId) const override; // 1001164, 1001142, 1000040
};

class KvQZCone : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001165;

    KvQZCone() noexcept = default;
    ~KvQZCone() override;

    std::uint32_t GetClassId() const override;           // 1001165
    bool IsKindOf(std::uint32_t classId) const override; // 1001165, 1001142, 1000040
};

class KvQZBSplineSurface : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001169;

    KvQZBSplineSurface() noexcept = default;
    ~KvQZBSplineSurface() override;

    std::uint32_t GetClassId() const override;           // 1001169
    bool IsKindOf(std::uint32_t classId) const override; // 1001169, 1001142, 1000040
    bool IsIso() const override;                         // false
    // The B-spline surface of the record, never periodic; true when the face got it.
    bool BuildSurface(KvFace* face) override;
    // The B-spline data alone: degrees, multiplicities, closure bits, predicted poles, knots and weights.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;

    std::uint32_t uDegree = 0;
    std::uint32_t vDegree = 0;
    // Pole (i, j) at i * nPolesV + j.
    KvgArrayOfVector3d poles;
    std::uint32_t nPolesU = 0;
    std::uint32_t nPolesV = 0;
    KvgArrayOfUInt uMultiplicities;
    KvgArrayOfUInt vMultiplicities;
    double uKnotQuantum = 0.0;
    double vKnotQuantum = 0.0;
    KvgArrayOfDouble uKnots;
    KvgArrayOfDouble vKnots;
    // Empty for a non-rational surface.
    KvgArrayOfDouble weights;
    double weightQuantum = 0.0;
    std::uint8_t closedU = 0;
    std::uint8_t closedV = 0;
};

class KvQZGenericFace : public KvQZFace {
public:
    static constexpr std::uint32_t kClassId = 1001170;

    KvQZGenericFace() noexcept = default;
    ~KvQZGenericFace() override;

    std::uint32_t GetClassId() const override;           // 1001170
    bool IsKindOf(std::uint32_t classId) const override; // 1001170, 1001142, 1000040
};

class KvQZIsoPlane : public KvQZPlane {
public:
    static constexpr std::uint32_t kClassId = 1001111;

    KvQZIsoPlane() noexcept = default;
    ~KvQZIsoPlane() override;

    std::uint32_t GetClassId() const override;           // 1001111
    bool IsKindOf(std::uint32_t classId) const override; // 1001111, then as its base
    bool IsIso() const override;                         // true
    // As the Ana plane.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
    // The plane through the first co-edge's start vertex with the stored normal; a zero normal is computed from
    // the first two co-edges (negated for a first loop of orientation 0) and stored.
    bool BuildSurface(KvFace* face) override;

    KvgVector3d normal;
};

class KvQZAnaPlane : public KvQZPlane {
public:
    static constexpr std::uint32_t kClassId = 1001121;

    KvQZAnaPlane() noexcept = default;
    ~KvQZAnaPlane() override;

    std::uint32_t GetClassId() const override;           // 1001121
    bool IsKindOf(std::uint32_t classId) const override; // 1001121, then as its base
    bool IsIso() const override;                         // false
    // The normal (two PRC Doubles and the sign of z), then the face.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
    // A plane through the start vertex of the first co-edge's edge.
    bool BuildSurface(KvFace* face) override;

    KvgVector3d normal;
};

class KvQZIsoCylinder : public KvQZCylinder {
public:
    static constexpr std::uint32_t kClassId = 1001112;

    KvQZIsoCylinder() noexcept = default;
    ~KvQZIsoCylinder() override;

    std::uint32_t GetClassId() const override;           // 1001112
    bool IsKindOf(std::uint32_t classId) const override; // 1001112, then as its base
    bool IsIso() const override;                         // true
    // The cylinder on the first two edges' circle, its axis along the other edge; the plane when neither is a
    // circle.
    bool BuildSurface(KvFace* face) override;
};

class KvQZAnaCylinder : public KvQZCylinder {
public:
    static constexpr std::uint32_t kClassId = 1001122;

    KvQZAnaCylinder() noexcept = default;
    ~KvQZAnaCylinder() override;

    std::uint32_t GetClassId() const override;           // 1001122
    bool IsKindOf(std::uint32_t classId) const override; // 1001122, then as its base
    bool IsIso() const override;                         // false
    // The face, then the axis point and the axis direction.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
    // The cylinder through the loop-start vertices, its seam opposite the face; false for a face without
    // co-edges.
    bool BuildSurface(KvFace* face) override;

    KvgVector3d axisPoint;
    KvgVector3d axisDirection;
};

class KvQZIsoTorus : public KvQZTorus {
public:
    static constexpr std::uint32_t kClassId = 1001113;

    KvQZIsoTorus() noexcept = default;
    ~KvQZIsoTorus() override;

    std::uint32_t GetClassId() const override;           // 1001113
    bool IsKindOf(std::uint32_t classId) const override; // 1001113, then as its base
    bool IsIso() const override;                         // true
    // The meridian bit, then the face.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
    // The torus of a meridian and a parallel circle, by arc length, its tube seam away from the face and a
    // spindle cut to the face's part; a circle and a segment give the cone, anything else the plane.
    bool BuildSurface(KvFace* face) override;

    std::uint8_t meridianChoice = 0;
};

class KvQZAnaTorus : public KvQZTorus {
public:
    static constexpr std::uint32_t kClassId = 1001123;

    KvQZAnaTorus() noexcept = default;
    ~KvQZAnaTorus() override;

    std::uint32_t GetClassId() const override;           // 1001123
    bool IsKindOf(std::uint32_t classId) const override; // 1001123, then as its base
    bool IsIso() const override;                         // false
    // The face, then the centre, the major vector and the minor vector.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
    // The torus about the centre, its u seam opposite the face, by arc length with its tube seam away from the
    // face and a spindle cut to the face's part; a sphere for a null major vector.
    bool BuildSurface(KvFace* face) override;

    KvgVector3d centre;
    KvgVector3d majorVector;
    KvgVector3d minorVector;
    KvgVector3d extraPoint;
    std::uint8_t hasExtraPoint = 0;
};

class KvQZIsoSphere : public KvQZSphere {
public:
    static constexpr std::uint32_t kClassId = 1001114;

    KvQZIsoSphere() noexcept = default;
    ~KvQZIsoSphere() override;

    std::uint32_t GetClassId() const override;           // 1001114
    bool IsKindOf(std::uint32_t classId) const override; // 1001114, then as its base
    bool IsIso() const override;                         // true
    // The sphere of the larger of the first two circles (its equator); the plane unless both are circles.
    bool BuildSurface(KvFace* face) override;
};

class KvQZAnaSphere : public KvQZSphere {
public:
    static constexpr std::uint32_t kClassId = 1001124;

    KvQZAnaSphere() noexcept = default;
    ~KvQZAnaSphere() override;

    std::uint32_t GetClassId() const override;           // 1001124
    bool IsKindOf(std::uint32_t classId) const override; // 1001124, then as its base
    bool IsIso() const override;                         // false
    // The face, then the centre.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
    // The sphere through the first co-edge's start vertex, its X axis away from the face, outward.
    bool BuildSurface(KvFace* face) override;

    KvgVector3d centre;
};

class KvQZIsoCone : public KvQZCone {
public:
    static constexpr std::uint32_t kClassId = 1001115;

    KvQZIsoCone() noexcept = default;
    ~KvQZIsoCone() override;

    std::uint32_t GetClassId() const override;           // 1001115
    bool IsKindOf(std::uint32_t classId) const override; // 1001115, then as its base
    bool IsIso() const override;                         // true
    // The cone on the base circle through the generatrix, a cylinder for a generatrix along the axis, cut at the
    // apex; the plane when neither edge is a circle.
    bool BuildSurface(KvFace* face) override;
};

class KvQZAnaCone : public KvQZCone {
public:
    static constexpr std::uint32_t kClassId = 1001125;

    KvQZAnaCone() noexcept = default;
    ~KvQZAnaCone() override;

    std::uint32_t GetClassId() const override;           // 1001125
    bool IsKindOf(std::uint32_t classId) const override; // 1001125, then as its base
    bool IsIso() const override;                         // false
    // The face, then the axis point and the apex.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
    // The cone from the apex to the base circle of the farthest vertex, cut at the apex; a plane when apex and
    // axis point coincide; false when no vertex leaves the apex plane.
    bool BuildSurface(KvFace* face) override;

    KvgVector3d axisPoint;
    KvgVector3d apex;
};

class KvQZIsoBSplineSurface : public KvQZBSplineSurface {
public:
    static constexpr std::uint32_t kClassId = 1001119;

    KvQZIsoBSplineSurface() noexcept = default;
    ~KvQZIsoBSplineSurface() override;

    std::uint32_t GetClassId() const override;           // 1001119
    bool IsKindOf(std::uint32_t classId) const override; // 1001119, then as its base
    bool IsIso() const override;                         // true
    // The face and its side bits, the B-spline data, the four sides and the corners; builds the surface, the
    // loop on the domain's sides, the new edges with their curves and vertices and the sides' UV segments.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;

    std::uint8_t firstSideLow = 0;
    std::uint8_t firstSideHigh = 0;
    std::uint8_t ascending = 0;
};

class KvQZAnaBSplineSurface : public KvQZBSplineSurface {
public:
    static constexpr std::uint32_t kClassId = 1001129;

    KvQZAnaBSplineSurface() noexcept = default;
    ~KvQZAnaBSplineSurface() override;

    std::uint32_t GetClassId() const override;           // 1001129
    bool IsKindOf(std::uint32_t classId) const override; // 1001129, then as its base
    bool IsIso() const override;                         // false
    // The face with its loops, then the B-spline data.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
};

class KvQZAnaGenericFace : public KvQZGenericFace {
public:
    static constexpr std::uint32_t kClassId = 1001131;

    KvQZAnaGenericFace() noexcept = default;
    ~KvQZAnaGenericFace() override;

    std::uint32_t GetClassId() const override;           // 1001131
    bool IsKindOf(std::uint32_t classId) const override; // 1001131, then as its base
    bool IsIso() const override;                         // false
    // The face, then one PRC surface entity.
    [[nodiscard]] bool Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face,
                            std::uint8_t& orientation) override;
    // Gives the face the surface read.
    bool BuildSurface(KvFace* face) override;

    // The surface read, held counted until a face holds it.
    KvgSurface* GetSurface() const;

private:
    KvHandle m_surface;
};
