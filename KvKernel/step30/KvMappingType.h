// The mapping that a texture definition uses to place its picture: a plain kind, or computed by an operator.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"

#include <cstdint>

class KvDeserialization;

class KvMappingType : public KvMemoryManageableObject {
public:
    explicit KvMappingType(std::uint32_t kind = 0) noexcept : m_kind(kind) {}
    KvMappingType(const KvMappingType& other) = default;
    ~KvMappingType() override;

    // A plain mapping type reads nothing: 1.
    [[nodiscard]] virtual bool Read(KvDeserialization& reader);
    // A new copy (count 0).
    virtual KvMappingType* Clone() const;
    // Equal kinds.
    virtual bool IsSame(const KvMappingType& other) const;

    std::uint32_t GetKind() const { return m_kind; }

private:
    std::uint32_t m_kind;
};

// A new plain mapping type of that kind through out. 0.
int CreateMappingType(std::uint32_t kind, KvMappingType*& out);
