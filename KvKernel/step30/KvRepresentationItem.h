// Base of the representation items of a part definition (PRC types 232 to 240).
#pragma once

#include "KvKernel/step30/KvStep.h"

#include <cstdint>

class KvCoordinateSystem;
class KvTransformation3d;

// An item's local coordinate system is an entry of the session's table, never owned by the item.
class KvRepresentationItem : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000050;

    KvRepresentationItem() noexcept = default;
    // Shares the local coordinate system.
    KvRepresentationItem(const KvRepresentationItem& other) = default;
    ~KvRepresentationItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // 1; a set answers its element count.
    virtual std::uint32_t CountItems() const;
    // Places the item by the transformation through a session coordinate system; the content is not transformed.
    // 0, or the coordinate system's failure.
    virtual std::int32_t ApplyTransformation(const KvTransformation3d& transformation);
    // A new copy with count 0.
    virtual KvRepresentationItem* Clone() const = 0;

    KvCoordinateSystem* GetLocalCoordinateSystem() const { return m_localCoordinateSystem; }
    void SetLocalCoordinateSystem(KvCoordinateSystem* system) { m_localCoordinateSystem = system; }

private:
    KvCoordinateSystem* m_localCoordinateSystem = nullptr;
};
