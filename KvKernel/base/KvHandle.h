// Counted handles: a pointer to a counted object that holds one reference while it points to it.
#pragma once

#include "KvKernel/base/KvgCountedObject.h"
#include "KvKernel/base/KvgExceptions.h"

#include <cstddef>
#include <type_traits>

// A handle to an object of class T (a KvgCountedObject). A copy adds a reference, destruction releases it, and the
// release of the last reference destroys the object. KvHandle is the handle of the root class; KvHandleT<T> gives
// typed access to a subclass without casts at the use sites.
template <class T> class KvHandleT {
    static_assert(std::is_base_of_v<KvgCountedObject, T>, "handles hold counted objects");

public:
    KvHandleT() noexcept = default;
    KvHandleT(std::nullptr_t) noexcept {}
    explicit KvHandleT(T* object) noexcept : m_object(object) {
        if (m_object)
            m_object->AddReference();
    }
    KvHandleT(const KvHandleT& other) noexcept : KvHandleT(other.m_object) {}
    KvHandleT(KvHandleT&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    KvHandleT(const KvHandleT<U>& other) noexcept : KvHandleT(static_cast<T*>(other.Get())) {}

    ~KvHandleT() { Release(); }

    KvHandleT& operator=(const KvHandleT& other) {
        Assign(other.m_object);
        return *this;
    }
    KvHandleT& operator=(KvHandleT&& other) {
        if (this != &other) {
            T* taken = other.m_object;
            other.m_object = nullptr;
            Release();
            m_object = taken;
        }
        return *this;
    }
    KvHandleT& operator=(T* object) {
        Assign(object);
        return *this;
    }
    KvHandleT& operator=(std::nullptr_t) {
        Release();
        return *this;
    }

    // Points the handle to the object: nothing when it already does; else the new object gains a reference and
    // the old one is released (destroyed when that was its last reference). The new reference is taken first so
    // that an object kept alive only by the old one survives.
    void Assign(T* object) {
        if (object == m_object)
            return;
        if (object)
            object->AddReference();
        T* old = m_object;
        m_object = object;
        if (old)
            old->RemoveReference();
    }

    // Releases the reference and leaves the handle null; the object is destroyed when it was its last reference.
    void Release() noexcept {
        if (T* old = m_object) {
            m_object = nullptr;
            old->RemoveReference();
        }
    }

    T* Get() const noexcept { return m_object; }
    bool IsNull() const noexcept { return m_object == nullptr; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Access to the object; a null handle throws KvStrongAssertFailed.
    T* operator->() const {
        KV_STRONG_ASSERT(m_object);
        return m_object;
    }
    T& operator*() const {
        KV_STRONG_ASSERT(m_object);
        return *m_object;
    }

    friend bool operator==(const KvHandleT& a, const KvHandleT& b) noexcept { return a.m_object == b.m_object; }
    friend bool operator!=(const KvHandleT& a, const KvHandleT& b) noexcept { return a.m_object != b.m_object; }
    friend bool operator==(const KvHandleT& a, const T* b) noexcept { return a.m_object == b; }
    friend bool operator!=(const KvHandleT& a, const T* b) noexcept { return a.m_object != b; }

private:
    T* m_object = nullptr;
};

using KvHandle = KvHandleT<KvgCountedObject>;

// Empties the handle and hands its object to a caller that takes the first reference: an object nothing else
// holds is left at count 0, one that others hold keeps only their references. Null for an empty handle.
template <class T> T* DetachForCaller(KvHandleT<T>& handle) {
    T* object = handle.Get();
    if (!object)
        return nullptr;
    object->AddReference();
    handle.Release();
    if (object->GetReferenceCount() == 1)
        object->SetReferenceCount(0);
    else
        object->RemoveReference();
    return object;
}
