// The direction item (PRC type 234): a curve item with a direction and an optional origin.
#pragma once

#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvCurve.h"

#include <memory>

class KvDirection : public KvCurve {
public:
    static constexpr std::uint32_t kClassId = 1000064;
    static constexpr std::uint32_t kPRCType = 234;

    // Direction (0, 0, 0), no origin.
    KvDirection() noexcept = default;
    // The curve copy and copies of the direction and the origin.
    KvDirection(const KvDirection& other);
    ~KvDirection() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The whole curve form, then the has-origin flag, the origin, the direction, schema extension 234 and the
    // user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;

    const KvgVector3d& GetDirection() const { return m_direction; }
    void SetDirection(const KvgVector3d& direction) { m_direction = direction; }
    // Null without an origin.
    const KvgVector3d* GetOrigin() const { return m_origin.get(); }
    void SetOrigin(const KvgVector3d* origin) { m_origin.reset(origin ? new KvgVector3d(*origin) : nullptr); }

private:
    KvgVector3d m_direction{0.0, 0.0, 0.0};
    std::unique_ptr<KvgVector3d> m_origin;
};
