// Root of every counted kernel object: the reference count and the deleting destructor.
#pragma once

#include "KvKernel/base/KvgMemoryObject.h"

#include <cstdint>

// A reference-counted kernel object. A new object has count 0: whoever keeps it takes the first reference through a
// handle, and releasing the last reference destroys it through its virtual destructor (the deleting destructor,
// which returns the storage with FreeMemoryNoThrow). Counts are plain integers: one thread uses an object at a time.
class KvgCountedObject : public KvgMemoryObject {
public:
    // The count of an object that belongs to one holder alone (see KvOwnedPtr).
    static constexpr std::uint32_t kOwnedCount = 0xFFFFFFFFu;

    KvgCountedObject() noexcept = default;
    // A copy is a new object: it starts with count 0 whatever the source's count.
    KvgCountedObject(const KvgCountedObject&) noexcept : KvgMemoryObject() {}
    // Assignment copies contents, never the count.
    KvgCountedObject& operator=(const KvgCountedObject&) noexcept { return *this; }
    virtual ~KvgCountedObject();

    std::uint32_t GetReferenceCount() const { return m_referenceCount; }
    void SetReferenceCount(std::uint32_t count) { m_referenceCount = count; }

    // Adds one reference (the count wraps like the unsigned number it is).
    void AddReference() { ++m_referenceCount; }

    // Removes one reference and destroys the object when the count reaches 0; answers true when it did.
    bool RemoveReference();

private:
    std::uint32_t m_referenceCount = 0;
};
