/*
 * Attaches a counted reference to an object under a numeric id, kept in the owner's additional
 * data. One lookup and one replace function do the work; the source (10000) and linked object
 * (10001) accessors only fix the id.
 */
#include "KvKernel/step30/KvPointerAttribute.h"

KvPointerAttribute::KvPointerAttribute(std::int32_t typeId, KvgCountedObject* object, bool copyFlag, bool fromFile)
    : KvgAdditionalData(typeId, copyFlag, fromFile), m_object(object) {}

KvPointerAttribute::KvPointerAttribute(const KvPointerAttribute& other)
    : KvgAdditionalData(other), m_object(other.m_object) {}

KvPointerAttribute::~KvPointerAttribute() = default;

std::uint32_t KvPointerAttribute::GetClassId() const {
    return kClassId;
}

bool KvPointerAttribute::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgAdditionalData::IsKindOf(classId);
}

KvgAdditionalData* KvPointerAttribute::Clone() const {
    return new KvPointerAttribute(*this);
}

KvgCountedObject* GetPointerAttributeObject(const KvgObjectWithAdditionalData* owner, std::int32_t typeId) {
    KvgAdditionalDataHandle record = owner->GetAdditionalData(typeId);
    // A record of another class under this id counts as no object; this test is what makes the
    // cast below valid.
    if (!record || !record->IsKindOf(KvPointerAttribute::kClassId))
        return nullptr;
    // A plain pointer without a reference of its own: the record keeps the object alive, so
    // replacing the record may end it.
    return static_cast<KvPointerAttribute*>(record.Get())->GetObject();
}

int SetPointerAttribute(KvgObjectWithAdditionalData* owner, std::int32_t typeId, KvgCountedObject* object) {
    // The new record first holds the object, so that an object kept alive only by the old record survives.
    KvgAdditionalDataHandle record(new KvPointerAttribute(typeId, object, true, false));
    // The old record goes first, since lookups take the first one with the id. A null object still
    // leaves a record, which reads back as null.
    owner->RemoveAdditionalData(typeId);
    owner->AddAdditionalData(record.Get());
    return 0;
}

KvgCountedObject* GetSourceForKvg(const KvgObjectWithAdditionalData* owner) {
    return GetPointerAttributeObject(owner, 10000);
}

int SetSourceForKvg(KvgObjectWithAdditionalData* owner, KvgCountedObject* source) {
    return SetPointerAttribute(owner, 10000, source);
}

KvgCountedObject* GetLinkedObject(const KvgObjectWithAdditionalData* owner) {
    return GetPointerAttributeObject(owner, 10001);
}

int SetLinkedObject(KvgObjectWithAdditionalData* owner, KvgCountedObject* object) {
    return SetPointerAttribute(owner, 10001, object);
}
