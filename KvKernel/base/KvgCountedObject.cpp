/*
 * Drops references and deletes the object with its last one.
 */
#include "KvKernel/base/KvgCountedObject.h"

KvgCountedObject::~KvgCountedObject() = default;

bool KvgCountedObject::RemoveReference() {
    // A count of 0 wraps to 0xFFFFFFFF, so nothing is deleted.
    if (--m_referenceCount != 0)
        return false;
    delete this;
    return true;
}
