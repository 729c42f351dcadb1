// The solid or sheet body of the B-rep topology (PRC type 154): its connexes.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvBody.h"

#include <cstdint>

class KvBrepData : public KvBody {
public:
    static constexpr std::uint32_t kClassId = 1000012;
    static constexpr std::uint32_t kPRCType = 154;

    KvBrepData() noexcept = default;
    ~KvBrepData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    void AddConnex(KvgCountedObject* connex) { m_connexes.Append(KvHandle(connex)); }
    KvgArrayOfHandle& GetConnexes() { return m_connexes; }
    std::uint32_t GetConnexCount() const { return m_connexes.GetCount(); }
    // Releases every connex and frees the array: the exact topology is gone, the body and its context stay.
    void ReleaseConnexes() { m_connexes.Clear(); }

private:
    KvgArrayOfHandle m_connexes;
};
