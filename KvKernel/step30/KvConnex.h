// A connected set of shells of a B-rep body (PRC type 151).
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvDeserialization;

class KvShell;
class KvTopoContext;

class KvConnex : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000011;
    static constexpr std::uint32_t kPRCType = 151;

    KvConnex() noexcept = default;
    ~KvConnex() override;

    std::uint32_t GetClassId() const override; // 1000011
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 151
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // Appends the shell (counted). 0.
    std::int32_t AddShell(KvShell* shell);
    // -1 when the index is past the end; else replaces the entry. 0.
    std::int32_t SetShell(std::uint32_t index, KvShell* shell);
    std::uint32_t GetShellCount() const { return m_shells.GetCount(); }
    // The shell at the index; a null entry or an index past the end throws KvStrongAssertFailed.
    KvShell* GetShell(std::uint32_t index) const;
    KvgArrayOfHandle& GetShells() { return m_shells; }

    // The distinct start and end vertices of the edges of all coedges, in first-visit order (start before end),
    // counted. 0.
    std::int32_t CollectVertices(KvgArrayOfHandle& out) const;
    // KvShell::CompleteVertices on every shell: -1 when one gave -1, else 2 when one gave 2, else 0.
    std::int32_t CompleteVertices(KvTopoContext* context);

private:
    KvgArrayOfHandle m_shells;
};
