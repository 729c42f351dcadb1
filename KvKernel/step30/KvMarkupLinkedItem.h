// A markup linked item (PRC type 204): an extended entity reference with four control flags.
#pragma once

#include "KvKernel/step30/KvStepEntityReference.h"

class KvMarkupLinkedItem : public KvStepExtendedEntityReference {
public:
    static constexpr std::uint32_t kClassId = 1000603;
    static constexpr std::uint32_t kPRCType = 204;

    KvMarkupLinkedItem() noexcept = default;
    // The extended-reference copy (both targets shared), the control flags; no companion.
    KvMarkupLinkedItem(const KvMarkupLinkedItem& other);
    ~KvMarkupLinkedItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The extended reference, four control Booleans (bits 0 to 3), schema extension 204, the user data (whose
    // failure is ignored). true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    std::uint8_t GetControlFlags() const { return m_controlFlags; }
    void SetControlBit0(bool on) { SetBit(0, on); }
    void SetControlBit1(bool on) { SetBit(1, on); }
    void SetControlBit2(bool on) { SetBit(2, on); }
    void SetControlBit3(bool on) { SetBit(3, on); }

private:
    void SetBit(int bit, bool on) {
        m_controlFlags =
            static_cast<std::uint8_t>(on ? (m_controlFlags | (1u << bit)) : (m_controlFlags & ~(1u << bit)));
    }

    std::uint8_t m_controlFlags = 0;
    KvHandle m_companion;
};
