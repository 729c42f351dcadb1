// The read log embedded in the load information of every import.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/serialization/KvLogManager.h"

#include <cstdint>
#include <utility>
#include <vector>

class KvReadLogManager : public KvLogManager {
public:
    KvReadLogManager() noexcept;
    ~KvReadLogManager() override;

private:
    // Besides the base's counters: the caller's records and fields; nothing in the reader fills them.
    [[maybe_unused]] std::uint64_t m_word1 = 0;
    std::vector<std::pair<KvString, KvString>> m_records;
    [[maybe_unused]] std::int32_t m_index = -1;
    [[maybe_unused]] std::uint32_t m_words[4] = {0, 0, 0, 0};
    [[maybe_unused]] std::uint64_t m_word2 = 0;
};
