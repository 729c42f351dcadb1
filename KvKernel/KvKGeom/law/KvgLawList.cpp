/*
 * Implements a linked list that shares ownership of its objects and frees long chains without
 * recursion. Append works at the tail, and walks start at the head, so objects come out in the
 * order they were added.
 */
#include "KvKernel/KvKGeom/law/KvgLawList.h"

void KvgLawListNode::DestroyChain(KvgLawListNode* node) {
    if (!node)
        return;
    // Reverse the nodes after the given one, then free them from what was the last.
    KvgLawListNode* reversed = nullptr;
    KvgLawListNode* next = node->m_next;
    node->m_next = nullptr;
    while (next) {
        KvgLawListNode* after = next->m_next;
        next->m_next = reversed;
        reversed = next;
        next = after;
    }
    while (reversed) {
        KvgLawListNode* after = reversed->m_next;
        delete reversed;
        reversed = after;
    }
    // For A, B, C, D the loops free D, C, B; the node A itself is left for the caller to delete.
    node->m_object.Release();
}

void KvgLawList::Append(const KvHandle& object) {
    KvgLawListNode* node = new KvgLawListNode(object);
    if (m_tail)
        m_tail->m_next = node;
    else
        m_head = node;
    m_tail = node;
}

void KvgLawList::Clear() {
    KvgLawListNode* head = m_head;
    // Emptied before anything is released, so a destructor that reaches this list finds it empty.
    m_head = m_tail = nullptr;
    if (!head)
        return;
    KvgLawListNode::DestroyChain(head);
    delete head;
}

std::uint32_t KvgLawList::GetCount() const {
    std::uint32_t count = 0;
    for (KvgLawListNode* node = m_head; node; node = node->m_next)
        ++count;
    return count;
}

bool KvgLawList::Contains(const KvgCountedObject* object) const {
    for (KvgLawListNode* node = m_head; node; node = node->m_next)
        if (node->m_object.Get() == object)
            return true;
    return false;
}

KvgCountedObject* KvgLawList::GetAt(std::uint32_t index) const {
    KvgLawListNode* node = m_head;
    for (; node && index > 0; --index)
        node = node->m_next;
    return node ? node->m_object.Get() : nullptr;
}

bool KvgLawListIterator::Next(KvHandle& object) {
    if (!m_current)
        return false;
    object = m_current->GetObject();
    // The iterator keeps a bare node pointer, so the list must not be cleared during a walk.
    m_current = m_current->GetNext();
    return true;
}
