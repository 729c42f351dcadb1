// A dash pattern (PRC type 721): dash and gap lengths, a phase and whether the lengths are real lengths.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvPRCBaseWithFileStructure;

class KvLinePattern : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001621;
    static constexpr std::uint32_t kPRCType = 721;

    KvLinePattern() noexcept = default;
    // Copies the lengths.
    KvLinePattern(const KvgArrayOfFloat& lengths, float phase, std::uint8_t realLength);
    KvLinePattern(const KvLinePattern& other) = default;
    KvLinePattern& operator=(const KvLinePattern& other) = default;
    ~KvLinePattern() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The PRC base, a count and that many Doubles (lengths), Double phase, Boolean real-length flag, schema
    // extension 721. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // The same object, or the same lengths, phase and flag by ordered float comparison (a NaN equals nothing).
    bool IsEqual(const KvLinePattern& other) const;
    // Copies lengths, phase and flag into the target (when given, its PRC base left alone) and fills the origin
    // with this pattern's PRC base and the id.
    void SplitOrigin(const KvUniqueId& fileStructureId, KvLinePattern* target,
                     KvPRCBaseWithFileStructure& origin) const;

    const KvgArrayOfFloat& GetLengths() const { return m_lengths; }
    float GetPhase() const { return m_phase; }
    std::uint8_t IsRealLength() const { return m_realLength; }

private:
    KvgArrayOfFloat m_lengths; // dash, gap, dash, gap, ...
    float m_phase = 0.0f;
    std::uint8_t m_realLength = 0;
};
