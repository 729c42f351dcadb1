// Additional data that holds a counted handle to another object, and the lookups built on it.
#pragma once

#include "KvKernel/base/KvgAdditionalData.h"
#include "KvKernel/base/KvgObjectWithAdditionalData.h"

class KvgDeserialization;

class KvPointerAttribute : public KvgAdditionalData {
public:
    static constexpr std::uint32_t kClassId = 1000042;

    KvPointerAttribute() noexcept = default;
    // Stores the id and the flags; the object (null allowed) gains a reference.
    KvPointerAttribute(std::int32_t typeId, KvgCountedObject* object, bool copyFlag, bool fromFile);
    // Same id and flags, sharing the object.
    KvPointerAttribute(const KvPointerAttribute& other);
    ~KvPointerAttribute() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    KvgAdditionalData* Clone() const override;
    // Header, a has-object bit and, when set, a representation item that becomes the held object.
    [[nodiscard]] bool Read(KvgDeserialization& reader);

    KvgCountedObject* GetObject() const { return m_object.Get(); }
    void SetObject(KvgCountedObject* object) { m_object.Assign(object); }

private:
    KvHandle m_object;
};

// The object held by the first additional data with the id when it is a pointer attribute; else null.
KvgCountedObject* GetPointerAttributeObject(const KvgObjectWithAdditionalData* owner, std::int32_t typeId);
// Removes the first additional data with the id, then adds a pointer attribute (copy flag 1, from-file flag 0)
// holding the object (null allowed). Answers 0.
int SetPointerAttribute(KvgObjectWithAdditionalData* owner, std::int32_t typeId, KvgCountedObject* object);

// Base information of a topology or geometry object (id 10000).
KvgCountedObject* GetSourceForKvg(const KvgObjectWithAdditionalData* owner);
int SetSourceForKvg(KvgObjectWithAdditionalData* owner, KvgCountedObject* source);
// Object linked by the compressed B-rep reader (id 10001).
KvgCountedObject* GetLinkedObject(const KvgObjectWithAdditionalData* owner);
int SetLinkedObject(KvgObjectWithAdditionalData* owner, KvgCountedObject* object);
