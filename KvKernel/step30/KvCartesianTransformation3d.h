// The PRC cartesian transformation: a placement with three scales and the behaviour byte.
#pragma once

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/step30/KvTransformation3d.h"

#include <cstdint>

// Its matrix has rows X sx, Y sy, Z sz m (m = -1 with the mirror bit, else 1) and the origin as translation.
class KvCartesianTransformation3d : public KvTransformation3d {
public:
    static constexpr std::uint32_t kClassId = 1000061;
    static constexpr std::uint32_t kPRCType = 202;

    // Behaviour bits; other bits are kept as read.
    enum : std::uint8_t {
        kTranslate = 0x01,
        kRotate = 0x02,
        kMirror = 0x04,
        kUniformScale = 0x08,
        kNonUniformScale = 0x10,
    };

    // The identity placement, scales (1, 1, 1), behaviour 0.
    KvCartesianTransformation3d() = default;
    KvCartesianTransformation3d(const KvCartesianTransformation3d& other) = default;
    KvCartesianTransformation3d& operator=(const KvCartesianTransformation3d& other) = default;
    ~KvCartesianTransformation3d() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    // The largest scale with the non-uniform bit, else the first.
    double GetScale() const override;
    int TransformPoint(KvgVector3d& point, bool withTranslation) const override;
    int GetMatrix(KvMatrix& out) const override;
    bool IsIdentity(const double& linearTolerance, const double& angleTolerance,
                    const double& scaleTolerance) const override;
    bool IsEqual(const KvTransformation3d& other, double tolerance) const override;
    KvTransformation3d* Clone() const override;
    // The mirror bit.
    bool IsMirror() const override;
    // With a cartesian other: a copy of this composed with it (ComposeWith), or, when that composition has no
    // inverse, the general transformation of the plain product; otherwise the base's general product.
    KvTransformation3d* Multiply(const KvTransformation3d& other) const override;

    // This becomes the cartesian form of (other's matrix) x (this matrix), built through the cached inverses (the
    // other's is computed when it has none); the behaviour is rebuilt from the result. 0; -1, with this unchanged,
    // when either matrix or the product has no inverse.
    int ComposeWith(const KvCartesianTransformation3d& other);

    bool IsTrivial() const { return m_behaviour == 0; }
    bool HasScale() const { return (m_behaviour & (kUniformScale | kNonUniformScale)) != 0; }
    bool HasNonUniformScale() const { return (m_behaviour & kNonUniformScale) != 0; }

    const KvgAxis2Placement& GetPlacement() const { return m_placement; }
    KvgAxis2Placement& GetPlacement() { return m_placement; }
    void SetPlacement(const KvgAxis2Placement& placement) { m_placement = placement; }
    const KvgVector3d& GetScales() const { return m_scale; }
    void SetScales(const KvgVector3d& scale) { m_scale = scale; }
    std::uint8_t GetBehaviour() const { return m_behaviour; }
    void SetBehaviour(std::uint8_t behaviour) { m_behaviour = behaviour; }

private:
    KvgAxis2Placement m_placement;
    KvgVector3d m_scale{1.0, 1.0, 1.0};
    std::uint8_t m_behaviour = 0;
};
