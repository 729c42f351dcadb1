/*
 * Copies a linked item with its control flags and answers class queries; KvMarkup registers itself
 * as father of the targets after making such a copy.
 */
#include "KvKernel/step30/KvMarkupLinkedItem.h"

KvMarkupLinkedItem::KvMarkupLinkedItem(const KvMarkupLinkedItem& other)
    : KvStepExtendedEntityReference(other), m_controlFlags(other.m_controlFlags) {}

KvMarkupLinkedItem::~KvMarkupLinkedItem() = default;

std::uint32_t KvMarkupLinkedItem::GetClassId() const {
    return kClassId;
}

bool KvMarkupLinkedItem::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStepExtendedEntityReference::IsKindOf(classId);
}

std::uint32_t KvMarkupLinkedItem::GetPRCType() const {
    return kPRCType;
}
