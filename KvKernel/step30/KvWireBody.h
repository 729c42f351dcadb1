// The body of several wire edges (PRC type 157).
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvBody.h"

#include <cstdint>

class KvDeserialization;

class KvWireEdge;

class KvWireBody : public KvBody {
public:
    static constexpr std::uint32_t kClassId = 1000019;
    static constexpr std::uint32_t kPRCType = 157;

    KvWireBody() noexcept = default;
    ~KvWireBody() override;

    std::uint32_t GetClassId() const override; // 1000019
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 157
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    virtual KvgArrayOfHandle& GetConnexes();
    virtual const KvgArrayOfHandle& GetConnexes() const;
    virtual std::uint32_t GetConnexCount() const;

    // Appends a wire edge (a KvWireEdge or a KvEdge), counted.
    void AddWireEdge(KvWireEdge* edge);

private:
    KvgArrayOfHandle m_wireEdges;
};
