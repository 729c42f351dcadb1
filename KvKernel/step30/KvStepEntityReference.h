// An entity reference: designates another entity of the model, optionally placed by a coordinate system.
#pragma once

#include "KvKernel/step30/KvStep.h"

class KvCoordinateSystem;

class KvStepEntityReference : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000903;
    static constexpr std::uint32_t kPRCType = 203;

    KvStepEntityReference() noexcept = default;
    ~KvStepEntityReference() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The designated entity; the cyclic-reference clean-up of a dying target clears it.
    KvHandleT<KvStep>& GetTargetHandle() { return m_target; }
    KvStep* GetTarget() const { return m_target.Get(); }

    KvCoordinateSystem* GetLocalCoordinateSystem() const { return m_localCoordinateSystem; }
    void SetLocalCoordinateSystem(KvCoordinateSystem* system) { m_localCoordinateSystem = system; }

private:
    KvHandleT<KvStep> m_target;
    KvCoordinateSystem* m_localCoordinateSystem = nullptr; // an entry of the session table, not counted
};
