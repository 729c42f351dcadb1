// The singly linked list of counted references that carries operands, bindings and collected variables of laws.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgMemoryObject.h"

#include <cstdint>

// One node: a counted reference (a law, or any counted object: the parser keeps its nodes in such lists too) and
// the next node.
class KvgLawListNode : public KvgMemoryObject {
public:
    explicit KvgLawListNode(const KvHandle& object) : m_object(object) {}
    KvgLawListNode(const KvgLawListNode&) = delete;
    KvgLawListNode& operator=(const KvgLawListNode&) = delete;

    const KvHandle& GetObject() const { return m_object; }
    KvgLawListNode* GetNext() const { return m_next; }

    // Frees every node after this one, the last first, and then releases this node's reference. A loop, not a
    // recursion: a list from a long law text may hold millions of nodes.
    static void DestroyChain(KvgLawListNode* node);

private:
    friend class KvgLawList;

    KvHandle m_object;
    KvgLawListNode* m_next = nullptr;
};

// A list owns its nodes and each node one reference; clearing or destroying the list releases them, last first.
class KvgLawList : public KvgMemoryObject {
public:
    KvgLawList() = default;
    KvgLawList(const KvgLawList&) = delete;
    KvgLawList& operator=(const KvgLawList&) = delete;
    ~KvgLawList() { Clear(); }

    // Links a new node holding a new reference to the object (null allowed) after the tail.
    void Append(const KvHandle& object);
    template <class T> void Append(const KvHandleT<T>& object) { Append(KvHandle(object.Get())); }
    // Destroys the chain from the head and empties the list.
    void Clear();

    KvgLawListNode* GetHead() const { return m_head; }
    KvgLawListNode* GetTail() const { return m_tail; }
    bool IsEmpty() const { return m_head == nullptr; }
    // The number of nodes (a walk).
    std::uint32_t GetCount() const;
    // True when a node holds this very object.
    bool Contains(const KvgCountedObject* object) const;
    // The object of the index-th node counted from 0, null past the end.
    KvgCountedObject* GetAt(std::uint32_t index) const;

private:
    KvgLawListNode* m_head = nullptr;
    KvgLawListNode* m_tail = nullptr;
};

// Walks a list from its head.
class KvgLawListIterator {
public:
    explicit KvgLawListIterator(const KvgLawList& list) : m_current(list.GetHead()) {}

    // False once the walk is over (the handle untouched); otherwise the handle takes a new reference to the
    // current node's object and the walk moves on.
    bool Next(KvHandle& object);

private:
    KvgLawListNode* m_current;
};
