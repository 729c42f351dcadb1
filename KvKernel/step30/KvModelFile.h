// The root of one imported PRC file in memory (PRC type 301).
#pragma once

#include "KvKernel/step30/KvPRCBase.h"

class KvModelFile : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1000047;
    static constexpr std::uint32_t kPRCType = 301;

    // The name is an empty text, not null.
    KvModelFile();
    ~KvModelFile() override;
    KvModelFile(const KvModelFile&) = delete;
    KvModelFile& operator=(const KvModelFile&) = delete;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;
};
