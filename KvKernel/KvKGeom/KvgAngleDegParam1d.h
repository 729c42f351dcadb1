// An angle mapping whose own parameter is in degrees.
#pragma once

#include "KvKernel/KvKGeom/KvgAngleParam1d.h"

class KvgAngleDegParam1d : public KvgAngleParam1d {
public:
    static constexpr std::uint32_t kClassId = 14413;

    // The period starts at the interval min.
    explicit KvgAngleDegParam1d(const KvgInterval& interval);
    KvgAngleDegParam1d(const KvgAngleDegParam1d& other) = default;
    ~KvgAngleDegParam1d() override = default;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    KvStatus Clone(KvgParam1d** out) const override;
    // Reads the PRC form; the kernel's stream form is not read here and answers 0.
    [[nodiscard]] bool Read(KvgDeserialization& reader) override;
};
