// The kernel array: element storage, a 32-bit count and a 32-bit capacity, with the kernel's growth rule.
#pragma once

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/base/KvgMemoryObject.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

// Capacity limit of the arrays whose size is not bounded by a 32-bit byte count (bytes, handles, strings,
// pointers): the largest capacity a 32-bit field holds.
inline constexpr std::uint32_t kKvgNoArrayLimit = 0xFFFFFFFFu;

// The largest capacity whose byte size fits in 32 bits: 0x3FFFFFFF for 4-byte elements, 0x1FFFFFFF for 8-byte,
// 0xAAAAAAA for 24-byte ones.
template <class T> constexpr std::uint32_t KvgArrayLimitFor() {
    return static_cast<std::uint32_t>(0xFFFFFFFFu / sizeof(T));
}

// Capacity of a full array after it grows: 5 below 5 elements, count + 5 below 50, then capacity + capacity / 10
// (5, 10, ..., 50, 55, 60, 66, 72, 79, ...). Computed in 64 bits so that no capacity wraps.
constexpr std::uint64_t KvgGrownCapacity(std::uint32_t count, std::uint32_t capacity) {
    if (count < 5)
        return 5;
    if (count < 50)
        return std::uint64_t(count) + 5;
    return std::uint64_t(capacity) + capacity / 10;
}

// A kernel array of T. Elements lie contiguously in storage from AllocateZeroed (fresh storage is zero). Plain
// elements are copied bytewise; elements with constructors (handles, strings) live in constructed storage: every
// one of the capacity slots is constructed, and destroying the storage destroys every slot, not only the first
// count. Indices are signed at the interfaces and must lie in 0 to count-1: any other throws KvStrongAssertFailed,
// as does a capacity above Limit.
template <class T, std::uint32_t Limit = KvgArrayLimitFor<T>()> class KvgArray : public KvgMemoryObject {
public:
    using ElementType = T;
    static constexpr std::uint32_t kCapacityLimit = Limit;
    static constexpr bool kConstructedStorage =
        !(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

    KvgArray() noexcept = default;

    // n elements (count and capacity n), copies of the first n of source when one is given, else fresh elements.
    explicit KvgArray(std::uint32_t n, const T* source = nullptr) {
        if (n == 0)
            return;
        CheckCapacity(n);
        m_data = NewStorage(n);
        m_count = m_capacity = n;
        if (source)
            CopyElements(m_data, source, n);
    }

    // The copy has the source's count and capacity.
    KvgArray(const KvgArray& other) : KvgMemoryObject() {
        if (!other.m_data)
            return;
        m_data = NewStorage(other.m_capacity);
        m_capacity = other.m_capacity;
        m_count = other.m_count;
        CopyElements(m_data, other.m_data, m_count);
    }

    KvgArray(KvgArray&& other) noexcept
        : KvgMemoryObject(), m_data(other.m_data), m_count(other.m_count), m_capacity(other.m_capacity) {
        other.m_data = nullptr;
        other.m_count = other.m_capacity = 0;
    }

    ~KvgArray() { DestroyStorage(m_data, m_capacity); }

    KvgArray& operator=(const KvgArray& other) {
        Assign(other);
        return *this;
    }

    KvgArray& operator=(KvgArray&& other) noexcept {
        if (this != &other) {
            DestroyStorage(m_data, m_capacity);
            m_data = std::exchange(other.m_data, nullptr);
            m_count = std::exchange(other.m_count, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
        }
        return *this;
    }

    std::uint32_t GetCount() const noexcept { return m_count; }
    std::uint32_t GetCapacity() const noexcept { return m_capacity; }
    bool IsEmpty() const noexcept { return m_count == 0; }
    T* GetData() noexcept { return m_data; }
    const T* GetData() const noexcept { return m_data; }

    T& operator[](int index) {
        CheckIndex(index);
        return m_data[index];
    }
    const T& operator[](int index) const {
        CheckIndex(index);
        return m_data[index];
    }

    T* begin() noexcept { return m_data; }
    T* end() noexcept { return m_data + m_count; }
    const T* begin() const noexcept { return m_data; }
    const T* end() const noexcept { return m_data + m_count; }

    // Adds the element at index count and answers that index; a full array first grows by the kernel rule.
    int Append(const T& value) { return AppendValue(value); }
    // The same, moving the value in.
    int Append(T&& value) { return AppendValue(std::move(value)); }

    // Appends every element of the other array in order.
    void AppendAll(const KvgArray& other) {
        if (&other == this) {
            KvgArray copy(other);
            AppendAll(copy);
            return;
        }
        for (std::uint32_t i = 0; i < other.m_count; ++i)
            Append(other.m_data[i]);
    }

    // Makes the capacity exactly n. 0 destroys the storage and empties the array; otherwise new storage receives
    // the first min(count, n) elements and the count is cut to n.
    void SetCapacity(std::uint32_t n) {
        if (n == m_capacity)
            return;
        if (n == 0) {
            Clear();
            return;
        }
        CheckCapacity(n);
        std::uint32_t kept = m_count < n ? m_count : n;
        T* data = NewStorage(n);
        MoveElements(data, m_data, kept);
        DestroyStorage(m_data, m_capacity);
        m_data = data;
        m_capacity = n;
        m_count = kept;
    }

    // Grows the storage to exactly n when n exceeds the capacity; never shrinks.
    void Reserve(std::uint32_t n) {
        if (n > m_capacity)
            Regrow(n);
    }

    // Reserve for plain elements without the zero fill: slots from the count up to the new capacity hold anything,
    // and the caller writes every one of them (or zeroes what it leaves) before the array is used again.
    void ReserveUnfilled(std::uint32_t n) {
        static_assert(!kConstructedStorage, "only plain elements can be left unfilled");
        if (n <= m_capacity)
            return;
        CheckCapacity(n);
        m_data = static_cast<T*>(Reallocate(m_data, std::size_t(n) * sizeof(T)));
        m_capacity = n;
    }

    // Sets the count to n, first growing the capacity to exactly n when it is smaller. The storage never shrinks:
    // elements past a lowered count keep their values and come back when the count grows again within the capacity.
    void Resize(std::uint32_t n) {
        if (n > m_capacity)
            Regrow(n);
        m_count = n;
    }

    // Stores the value at the index. Below the count, the elements from the index on move up one place (a full
    // array first grows by the kernel rule); at or past the count, the array is resized to index + 1 (elements in
    // between keep what the storage holds, zero in fresh storage).
    void InsertAt(std::uint32_t index, const T& value) {
        if (index >= m_count) {
            T copy(value);
            Resize(CheckCapacity(std::uint64_t(index) + 1));
            m_data[index] = std::move(copy);
            return;
        }
        if (m_count == m_capacity) {
            std::uint32_t capacity = CheckCapacity(KvgGrownCapacity(m_count, m_capacity));
            T* data = NewStorage(capacity);
            data[index] = value;
            MoveElements(data, m_data, index);
            MoveElements(data + index + 1, m_data + index, m_count - index);
            DestroyStorage(m_data, m_capacity);
            m_data = data;
            m_capacity = capacity;
        } else {
            T copy(value);
            for (std::uint32_t i = m_count; i > index; --i)
                m_data[i] = m_data[i - 1];
            m_data[index] = std::move(copy);
        }
        ++m_count;
    }

    // Removes the element at the index by moving the later ones down one place; nothing for an index outside
    // 0 to count-1. The slot just past the new count keeps what stood there until it is overwritten or the storage
    // is destroyed.
    void RemoveAt(int index) {
        if (index < 0 || static_cast<std::uint32_t>(index) >= m_count)
            return;
        for (std::uint32_t i = static_cast<std::uint32_t>(index) + 1; i < m_count; ++i)
            m_data[i - 1] = m_data[i];
        --m_count;
    }

    // Copies the other array: storage is replaced only when its capacity is below the other's count; a source
    // without storage leaves this array without storage.
    void Assign(const KvgArray& other) {
        if (&other == this)
            return;
        if (!other.m_data) {
            Clear();
            return;
        }
        if (m_capacity < other.m_count) {
            T* data = NewStorage(other.m_count);
            DestroyStorage(m_data, m_capacity);
            m_data = data;
            m_capacity = other.m_count;
        }
        m_count = other.m_count;
        CopyElements(m_data, other.m_data, m_count);
    }

    // Destroys the storage: pointer null, count and capacity 0.
    void Clear() noexcept {
        DestroyStorage(m_data, m_capacity);
        m_data = nullptr;
        m_count = m_capacity = 0;
    }

    // Sets the count to 0 and keeps the storage.
    void Reset() noexcept { m_count = 0; }

    // Points the array at n elements of storage that another object owns (count and capacity n). The array must
    // let go of it with Forget before it is destroyed, cleared or grown.
    void Borrow(T* data, std::uint32_t n) noexcept {
        static_assert(!kConstructedStorage, "only plain elements can be borrowed");
        DestroyStorage(m_data, m_capacity);
        m_data = data;
        m_count = m_capacity = data ? n : 0;
    }
    // Lets go of the storage without freeing it: pointer null, count and capacity 0.
    void Forget() noexcept {
        m_data = nullptr;
        m_count = m_capacity = 0;
    }

    // Frees this array's storage and takes over the block of another array of plain elements, moved to capacity n
    // with count 0 (the other array is left empty). Slots hold anything, as after ReserveUnfilled. The heap moves a
    // large block to its new size where it lies, so that the pages the other array touched serve again instead of
    // fresh ones. Fails as ReserveUnfilled does; the other block is then freed and this array is empty.
    template <class U, std::uint32_t L> void AdoptUnfilledStorage(KvgArray<U, L>& other, std::uint32_t n) {
        static_assert(!kConstructedStorage && !KvgArray<U, L>::kConstructedStorage,
                      "only plain elements can change type");
        Clear();
        void* block = std::exchange(other.m_data, nullptr);
        other.m_count = other.m_capacity = 0;
        if (n > Limit) {
            FreeMemoryNoThrow(block);
            ThrowStrongAssertFailed();
        }
        try {
            m_data = static_cast<T*>(Reallocate(block, std::size_t(n) * sizeof(T)));
        } catch (...) {
            FreeMemoryNoThrow(block);
            throw;
        }
        m_capacity = n;
    }

private:
    template <class, std::uint32_t> friend class KvgArray;

    template <class V> int AppendValue(V&& value) {
        if (m_count == m_capacity) {
            std::uint32_t capacity = CheckCapacity(KvgGrownCapacity(m_count, m_capacity));
            T* data = NewStorage(capacity);
            // The value may be an element of this array: store it before the elements move.
            data[m_count] = std::forward<V>(value);
            MoveElements(data, m_data, m_count);
            DestroyStorage(m_data, m_capacity);
            m_data = data;
            m_capacity = capacity;
        } else {
            m_data[m_count] = std::forward<V>(value);
        }
        return static_cast<int>(m_count++);
    }

    void CheckIndex(int index) const {
        if (index < 0 || static_cast<std::uint32_t>(index) >= m_count)
            ThrowStrongAssertFailed();
    }

    static std::uint32_t CheckCapacity(std::uint64_t n) {
        if (n > Limit)
            ThrowStrongAssertFailed();
        return static_cast<std::uint32_t>(n);
    }

    // New storage of exactly n elements holding the first count elements. Plain elements stay where the heap can
    // extend their block, so that a large array does not exist twice while it grows.
    void Regrow(std::uint32_t n) {
        CheckCapacity(n);
        if constexpr (!kConstructedStorage) {
            m_data =
                static_cast<T*>(ReallocateZeroed(m_data, std::size_t(m_count) * sizeof(T), std::size_t(n) * sizeof(T)));
            m_capacity = n;
            return;
        }
        T* data = NewStorage(n);
        MoveElements(data, m_data, m_count);
        DestroyStorage(m_data, m_capacity);
        m_data = data;
        m_capacity = n;
    }

    static T* NewStorage(std::uint32_t capacity) {
        T* data = static_cast<T*>(AllocateZeroed(std::size_t(capacity) * sizeof(T)));
        if constexpr (kConstructedStorage) {
            std::uint32_t built = 0;
            try {
                for (; built < capacity; ++built)
                    ::new (static_cast<void*>(data + built)) T();
            } catch (...) {
                DestroyStorage(data, built);
                throw;
            }
        }
        return data;
    }

    static void DestroyStorage(T* data, std::uint32_t capacity) noexcept {
        if (!data)
            return;
        if constexpr (kConstructedStorage) {
            for (std::uint32_t i = 0; i < capacity; ++i)
                data[i].~T();
        }
        FreeMemoryNoThrow(data);
    }

    // Moves elements into new storage when the array regrows; the old storage is destroyed right after.
    static void MoveElements(T* to, T* from, std::uint32_t n) {
        if constexpr (kConstructedStorage) {
            for (std::uint32_t i = 0; i < n; ++i)
                to[i] = std::move(from[i]);
        } else {
            CopyElements(to, from, n);
        }
    }

    static void CopyElements(T* to, const T* from, std::uint32_t n) {
        if (n == 0)
            return;
        if constexpr (kConstructedStorage) {
            for (std::uint32_t i = 0; i < n; ++i)
                to[i] = from[i];
        } else {
            std::memmove(static_cast<void*>(to), static_cast<const void*>(from), std::size_t(n) * sizeof(T));
        }
    }

    T* m_data = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = 0;
};
