// An entity reference: designates another entity of the model, optionally placed by a coordinate system.
#pragma once

#include "KvKernel/step30/KvStep.h"

class KvCartesianTransformation3d;
class KvCoordinateSystem;
class KvgCountedObjectWithType;

class KvStepEntityReference : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000903;
    static constexpr std::uint32_t kPRCType = 203;

    KvStepEntityReference() noexcept = default;
    KvStepEntityReference& operator=(const KvStepEntityReference&) = delete;
    ~KvStepEntityReference() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The content (PRC base with graphics, the registration, the local coordinate system, the target, schema
    // extension 203), then the user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // Changes nothing; 0.
    virtual std::int32_t IdleOperation(const KvgCountedObjectWithType* object);
    // Places the reference by the transformation: nothing for an identity; else a transformed copy of the local
    // coordinate system (or a new one holding a copy of the transformation) is pooled in the session table and
    // becomes the local coordinate system. 0, or the failure of the copy's transformation (nothing changed).
    virtual std::int32_t ApplyTransformation(const KvCartesianTransformation3d& transformation);

    // The designated entity; the cyclic-reference clean-up of a dying target clears it.
    KvHandleT<KvStep>& GetTargetHandle() { return m_target; }
    KvStep* GetTarget() const { return m_target.Get(); }

    // The extra target of an extended reference (null for a plain one).
    KvStep* GetExtraTarget() const;
    // Records the father with the extra target (when asked and present) and with the target; -1 without a target
    // or for one that receives no fathers, else the recording's answer.
    std::int32_t AddFatherToTargets(KvPRCAllBase* father, bool withExtra);
    // The reverse; 0 without a target, -1 for one that receives no fathers.
    std::int32_t RemoveFatherFromTargets(KvPRCAllBase* father, bool withExtra);
    // Unrecords the father from the current targets, replaces both (the extra one only on an extended
    // reference) and records the father with the new ones.
    void SetTargets(KvStep* extraTarget, KvStep* target, KvPRCAllBase* father);

    // A new plain reference (count 0) with a copy of the KvStep part, sharing the target.
    KvStepEntityReference* CopyAsPlainReference() const { return new KvStepEntityReference(*this); }

    KvCoordinateSystem* GetLocalCoordinateSystem() const { return m_localCoordinateSystem; }
    void SetLocalCoordinateSystem(KvCoordinateSystem* system) { m_localCoordinateSystem = system; }

protected:
    // Copies the KvStep part and shares the target; no local coordinate system.
    KvStepEntityReference(const KvStepEntityReference& other);

    // The content without the user data. true or false.
    [[nodiscard]] bool ReadContent(KvDeserialization& reader);

private:
    KvHandleT<KvStep>* ExtraTargetSlot();

    KvHandleT<KvStep> m_target;
    KvCoordinateSystem* m_localCoordinateSystem = nullptr; // an entry of the session table, not counted
};

// A reference whose extra target is the product occurrence in whose context the target is meant.
class KvStepExtendedEntityReference : public KvStepEntityReference {
public:
    static constexpr std::uint32_t kClassId = 1000604;

    KvStepExtendedEntityReference() noexcept = default;
    // Copies the KvStep part and shares both targets.
    KvStepExtendedEntityReference(const KvStepExtendedEntityReference& other);
    ~KvStepExtendedEntityReference() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // The plain content, then a second has-target flag and target, kept only when it is a product occurrence;
    // no user data of its own. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    KvHandleT<KvStep>& GetExtraTargetHandle() { return m_extraTarget; }
    const KvHandleT<KvStep>& GetExtraTargetHandle() const { return m_extraTarget; }

private:
    KvHandleT<KvStep> m_extraTarget;
};
