// The camera of a scene's display parameters.
#pragma once

#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvCamera : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001642;
    static constexpr std::uint32_t kPRCType = 742;

    // Perspective, at (12345, 12345, 12345) looking at the origin, up along z, both fields of view pi/6, aspect 1,
    // near 0, far 24690, zoom 1.
    KvCamera() noexcept = default;
    KvCamera(const KvCamera& other) = default;
    KvCamera& operator=(const KvCamera& other) = default;
    ~KvCamera() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The PRC base, the fields in order, the schema extension of 742. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    std::uint8_t orthographic = 0;
    KvgVector3d position{12345, 12345, 12345};
    KvgVector3d lookAt{0, 0, 0};
    KvgVector3d up{0, 0, 1};
    double fieldOfViewX = 0.52359877559829882;
    double fieldOfViewY = 0.52359877559829882;
    double aspectRatio = 1;
    double nearPlane = 0;
    double farPlane = 24690;
    double zoomFactor = 1;
};
