// The transformation of a texture definition (PRC type 713): a matrix and the S, T flips.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvMatrix.h"

#include <cstdint>

class KvDeserialization;

class KvTextureTransformation : public KvMemoryManageableObject {
public:
    static constexpr std::uint32_t kClassId = 1001613;
    static constexpr std::uint32_t kPRCType = 713;

    KvTextureTransformation() noexcept = default;
    KvTextureTransformation(const KvTextureTransformation& other) = default;
    KvTextureTransformation& operator=(const KvTextureTransformation& other) = default;
    ~KvTextureTransformation() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // Booleans flip S, flip T, is-2D; the matrix record; schema extension 713. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader);

    // Equal flags and matrices equal within the tolerance.
    bool IsSame(const KvTextureTransformation& other, double tolerance) const;
    // Length of (m0, m1) and of (m4, m5).
    double GetScaleS() const;
    double GetScaleT() const;
    // The unsigned angle (0..pi) between (m0, m1) and (1, 0); 0 when (m0, m1) is shorter than 1e-12.
    double GetRotationAngle() const;

    KvMatrix matrix;
    std::uint8_t flipS = 0;
    std::uint8_t flipT = 0;
    std::uint8_t is2D = 0;
};

// The matrix record: a behaviour Character, then the parts its bits name, into a matrix that starts as the
// identity. The flips negate the non-uniform scale of S and T. Mirror with non-orthogonal axes fails. true or false.
[[nodiscard]] bool ReadTextureMatrix(KvDeserialization& reader, bool is2D, bool flipS, bool flipT, KvMatrix& out);
