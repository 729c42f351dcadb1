// The PRC general transformation: a 4x4 matrix.
#pragma once

#include "KvKernel/step30/KvTransformation3d.h"

#include <cstdint>

class KvGeneralTransformation3d : public KvTransformation3d {
public:
    static constexpr std::uint32_t kClassId = 1000575;
    static constexpr std::uint32_t kPRCType = 207;

    // The identity matrix.
    KvGeneralTransformation3d() = default;
    KvGeneralTransformation3d(const KvGeneralTransformation3d& other) = default;
    KvGeneralTransformation3d& operator=(const KvGeneralTransformation3d& other) = default;
    ~KvGeneralTransformation3d() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
    // |KvMatrix::GetScale| of the matrix.
    double GetScale() const override;
    int TransformPoint(KvgVector3d& point, bool withTranslation) const override;
    int GetMatrix(KvMatrix& out) const override;
    // True for the exact identity; else false when the scale is off 1 by more than the scale tolerance; else the
    // matrix equals the identity within the linear tolerance. The angle tolerance is not used.
    bool IsIdentity(const double& linearTolerance, const double& angleTolerance,
                    const double& scaleTolerance) const override;
    // The matrices are equal within the tolerance; false when the other has no matrix.
    bool IsEqual(const KvTransformation3d& other, double tolerance) const override;
    KvTransformation3d* Clone() const override;

    const KvMatrix& GetMatrixRef() const { return m_matrix; }
    KvMatrix& GetMatrixRef() { return m_matrix; }
    void SetMatrix(const KvMatrix& matrix) { m_matrix = matrix; }

private:
    KvMatrix m_matrix;
};
