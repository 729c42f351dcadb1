// Root of the B-rep topology classes: a counted entity with an optional base-information record.
#pragma once

#include "KvKernel/step30/KvStep.h"

#include <cstdint>

class KvDeserialization;

// Downward links of the topology are counted handles, upward links raw pointers that the owners clear.
class KvTopoItem : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000001;
    static constexpr std::uint32_t kPRCType = 140;

    KvTopoItem() noexcept = default;
    ~KvTopoItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override; // 1000001, 1000041, 1000040
    std::uint32_t GetPRCType() const override;           // 140
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

private:
    KvTopoItem(const KvTopoItem&) = delete;
    KvTopoItem& operator=(const KvTopoItem&) = delete;
};
