// Block pools of the compressed tessellation decoder: (u, v) records and (u, v) list nodes, handed out from blocks
// of 500 and released all at once.
#pragma once

#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/base/KvgMemoryObject.h"
#include "KvKernel/step30/serialization/QZTessTopology.h"

#include <cstdint>
#include <new>

template <class T> class QZBlockPool {
public:
    static constexpr std::uint32_t kBlockSize = 500;

    QZBlockPool() = default;
    QZBlockPool(const QZBlockPool&) = delete;
    QZBlockPool& operator=(const QZBlockPool&) = delete;
    ~QZBlockPool() {
        while (m_first) {
            Block* next = m_first->next;
            FreeMemoryNoThrow(m_first);
            m_first = next;
        }
    }

    // The next element of the current block, a fresh block when it is used up; throws KvgMallocException when no
    // block can be had.
    T* Allocate() {
        if (!m_current || m_used == kBlockSize) {
            Block* block = m_current ? m_current->next : m_first;
            if (!block) {
                block = static_cast<Block*>(AllocateZeroed(sizeof(Block)));
                for (std::uint32_t i = 0; i < kBlockSize; ++i)
                    ::new (static_cast<void*>(block->storage + i * sizeof(T))) T();
                if (m_current)
                    m_current->next = block;
                else
                    m_first = block;
            }
            m_current = block;
            m_used = 0;
        }
        return reinterpret_cast<T*>(m_current->storage + sizeof(T) * m_used++);
    }

private:
    // Elements are plain records: the block is freed without running destructors.
    struct Block {
        Block* next;
        alignas(T) unsigned char storage[kBlockSize * sizeof(T)];
    };

    Block* m_first = nullptr;
    Block* m_current = nullptr;
    std::uint32_t m_used = 0;
};

struct QZTessPools : KvgMemoryObject {
    QZBlockPool<QZTessUV> uvRecords;
    QZBlockPool<QZTessUVNode> uvNodes;
};

// The pools of the decode in progress (one decode at a time), or null.
QZTessPools* GetQZTessPools();
void SetQZTessPools(QZTessPools* pools);
