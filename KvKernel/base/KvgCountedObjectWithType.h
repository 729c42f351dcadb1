// Counted kernel object with a numeric class id, an is-a test and a PRC type code.
#pragma once

#include "KvKernel/base/KvgCountedObject.h"

#include <cstdint>

// Code asks an object for its class id (or IsKindOf) before it casts it.
class KvgCountedObjectWithType : public KvgCountedObject {
public:
    KvgCountedObjectWithType() noexcept = default;
    KvgCountedObjectWithType(const KvgCountedObjectWithType& other) noexcept : KvgCountedObject(other) {}
    KvgCountedObjectWithType& operator=(const KvgCountedObjectWithType&) noexcept = default;
    ~KvgCountedObjectWithType() override;

    // The class's own numeric id.
    virtual std::uint32_t GetClassId() const = 0;
    // True for the class's own id and the ids of its ancestors that have one.
    virtual bool IsKindOf(std::uint32_t classId) const = 0;
    // The ISO 14739-1 type code of a PRC entity class; 0 for every other class.
    virtual std::uint32_t GetPRCType() const;
};
