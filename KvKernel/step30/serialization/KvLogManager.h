// Per kind of entity: how many were to be processed, made and failed during an import, printed as a table.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"

#include <cstdint>

class KvLogManager : public KvMemoryManageableObject {
public:
    static constexpr int kKinds = 23;
    // Counter columns of AddCount.
    enum Column : std::int32_t { kToProcess = 0, kMade = 1, kFailed = 2 };

    KvLogManager() noexcept;
    ~KvLogManager() override;

    virtual void PrintSummaryHeader();
    virtual void PrintDetailsHeader();
    // Kinds with something to process, their detail lines and the totals, through the message printer.
    virtual void PrintTable();
    // Adds n to a counter of the kind's row; columns other than 0 to 2 are ignored.
    virtual void AddCount(std::int32_t kind, std::int32_t column, std::uint32_t n);
    // Adds n to be processed; a detail other than -1 is added to the detail count and marks the row detailed.
    virtual void AddToProcess(std::int32_t kind, std::uint32_t n, std::int32_t detail);
    // Adds n to the first detail counter of the sub-kind, and m to the second unless m is -1.
    virtual void AddDetail(std::int32_t subKind, std::int32_t kind, std::uint32_t n, std::int32_t m);
    virtual void AddFailed(std::int32_t kind, std::uint32_t n);

    std::uint32_t GetCounter(std::int32_t kind, std::int32_t column) const;
    bool IsDetailed(std::int32_t kind) const;
    bool IsSilent() const { return m_silent != 0; }
    void SetSilent(bool silent) { m_silent = silent ? 1 : 0; }

private:
    // Row layout: [0] to process, [1] made, [2] failed, [3..25] first detail counters, [26..48] second detail
    // counters, [49] the detailed flag, [50] the detail to-be-processed count.
    static constexpr int kRowWords = 51;
    static constexpr int kFirstDetail = 3;
    static constexpr int kSecondDetail = 26;
    static constexpr int kDetailedFlag = 49;
    static constexpr int kDetailToProcess = 50;

    static bool IsKind(std::int32_t kind) { return kind >= 0 && kind < kKinds; }

    std::uint32_t m_rows[kKinds][kRowWords];
    std::uint8_t m_silent;
};
