// Root of the B-rep topology classes: a counted entity with an optional base-information record.
#pragma once

#include "KvKernel/step30/KvStep.h"

#include <cstdint>

class KvDeserialization;

// Downward links of the topology are counted handles, upward links raw pointers that the owners clear. Every
// class keeps the KvStep slots (0 destructor, 1 GetClassId, 2 IsKindOf, 3 GetPRCType, 4-8 the name operations,
// 9 GetReferences, 10-11 the modeller attributes, 12 Read, 13 CollectBrepModels); its own slots follow from 14.
class KvTopoItem : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000001;
    static constexpr std::uint32_t kPRCType = 140;

    KvTopoItem() noexcept = default;
    ~KvTopoItem() override; // slot 0

    std::uint32_t GetClassId() const override;           // slot 1
    bool IsKindOf(std::uint32_t classId) const override; // slot 2: 1000001, 1000041, 1000040
    std::uint32_t GetPRCType() const override;           // slot 3: 140
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

private:
    KvTopoItem(const KvTopoItem&) = delete;
    KvTopoItem& operator=(const KvTopoItem&) = delete;
};
