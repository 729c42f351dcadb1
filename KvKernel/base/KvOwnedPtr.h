// Pointer to a counted object that belongs to its holder alone, its reference count pinned while owned.
#pragma once

#include "KvKernel/base/KvgCountedObject.h"
#include "KvKernel/base/KvgExceptions.h"

#include <type_traits>

// The held object's count stays at 0xFFFFFFFF, so a handle copy and its release (0xFFFFFFFF -> 0 -> 0xFFFFFFFF)
// cannot destroy it; only the holder does. At most one handle may point to an owned object at a time: a second
// copy would raise the count to 1 and its release would destroy the object under its holder.
template <class T>
class KvOwnedPtr {
    static_assert(std::is_base_of_v<KvgCountedObject, T>, "owned pointers hold counted objects");

public:
    KvOwnedPtr() noexcept = default;
    explicit KvOwnedPtr(T* object) { Assign(object); }
    // A copy of the holder owns a copy of the object.
    KvOwnedPtr(const KvOwnedPtr& other) { Assign(other.m_object); }
    KvOwnedPtr(KvOwnedPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    ~KvOwnedPtr() { Destroy(); }

    KvOwnedPtr& operator=(const KvOwnedPtr& other) {
        Assign(other.m_object);
        return *this;
    }
    KvOwnedPtr& operator=(KvOwnedPtr&& other) noexcept {
        if (this != &other) {
            Destroy();
            m_object = other.m_object;
            other.m_object = nullptr;
        }
        return *this;
    }
    KvOwnedPtr& operator=(T* object) {
        Assign(object);
        return *this;
    }

    // Holds the object: nothing when it already does. An object nobody holds (count 0) is taken over as it is; one
    // that is shared or owned elsewhere (count not 0) is copied with T's copy constructor. The previously held
    // object is destroyed. Null leaves the pointer null.
    void Assign(T* object) {
        if (object == m_object)
            return;
        T* held = nullptr;
        if (object) {
            if (object->GetReferenceCount() == 0)
                held = object;
            else
                held = CopyOf(*object);
            held->SetReferenceCount(KvgCountedObject::kOwnedCount);
        }
        Destroy();
        m_object = held;
    }

    T* Get() const noexcept { return m_object; }
    bool IsNull() const noexcept { return m_object == nullptr; }
    explicit operator bool() const noexcept { return m_object != nullptr; }

    // Access to the object; a null pointer throws KvStrongAssertFailed.
    T* operator->() const {
        KV_STRONG_ASSERT(m_object);
        return m_object;
    }
    T& operator*() const {
        KV_STRONG_ASSERT(m_object);
        return *m_object;
    }

private:
    static T* CopyOf(const T& object) {
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>)
            return new T(object);
        else
            ThrowStrongAssertFailed();
    }

    // Unpins the count and destroys the held object through its deleting destructor.
    void Destroy() noexcept {
        if (T* old = m_object) {
            m_object = nullptr;
            old->SetReferenceCount(0);
            delete old;
        }
    }

    T* m_object = nullptr;
};
