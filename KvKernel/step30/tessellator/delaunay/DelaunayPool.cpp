#include "KvKernel/step30/tessellator/delaunay/DelaunayPool.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"

#include <algorithm>
#include <cstddef>

namespace {

// A new block with its link word 0, from the kernel allocator so that the import's ceiling counts it.
void** AllocateBlock(const DelaunayPool& pool) {
    const std::size_t bytes = static_cast<std::size_t>(pool.itemsPerBlock) * static_cast<std::size_t>(pool.itemBytes) +
                              sizeof(void*) + static_cast<std::size_t>(pool.alignBytes);
    try {
        return static_cast<void**>(AllocateZeroed(bytes));
    } catch (const KvgMallocException&) {
        ThrowTriangulatorMemoryProblem();
    }
}

} // namespace

char* FirstItemOfBlock(const DelaunayPool& pool, void** block) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block + 1);
    const std::uintptr_t align = static_cast<std::uintptr_t>(pool.alignBytes);
    return reinterpret_cast<char*>(start + align - start % align);
}

void InitPool(DelaunayPool& pool, int itemBytes, int itemsPerBlock, int wordType, int alignment) {
    pool = DelaunayPool();
    pool.itemWordType = wordType;
    pool.alignBytes = std::max(8, alignment);
    pool.itemWords = ((itemBytes - 1 + pool.alignBytes) / pool.alignBytes) * (pool.alignBytes / 8);
    pool.itemBytes = 8 * pool.itemWords;
    pool.itemsPerBlock = itemsPerBlock;
    pool.firstBlock = AllocateBlock(pool);
    *pool.firstBlock = nullptr;
    pool.nowBlock = pool.firstBlock;
    pool.nextItem = FirstItemOfBlock(pool, pool.nowBlock);
    pool.unallocatedItems = itemsPerBlock;
    ResetPoolTraversal(pool);
}

void* AllocateFromPool(DelaunayPool& pool) {
    void* item;
    if (pool.deadItemStack) {
        item = pool.deadItemStack;
        pool.deadItemStack = *static_cast<void**>(item);
    } else {
        if (pool.unallocatedItems == 0) {
            if (!*pool.nowBlock) {
                void** block = AllocateBlock(pool);
                *block = nullptr;
                *pool.nowBlock = block;
            }
            pool.nowBlock = static_cast<void**>(*pool.nowBlock);
            pool.nextItem = FirstItemOfBlock(pool, pool.nowBlock);
            pool.unallocatedItems = pool.itemsPerBlock;
        }
        item = pool.nextItem;
        pool.nextItem += pool.itemBytes;
        --pool.unallocatedItems;
        ++pool.maxItems;
    }
    ++pool.items;
    return item;
}

void FreePoolBlocks(DelaunayPool& pool) {
    void** block = pool.firstBlock;
    while (block) {
        void** next = static_cast<void**>(*block);
        FreeMemoryNoThrow(block);
        block = next;
    }
    pool = DelaunayPool();
}

void ResetPoolTraversal(DelaunayPool& pool) {
    pool.pathBlock = pool.firstBlock;
    pool.pathItem = pool.firstBlock ? FirstItemOfBlock(pool, pool.firstBlock) : nullptr;
    pool.pathItemsLeft = pool.itemsPerBlock;
}

void* TraversePool(DelaunayPool& pool) {
    if (pool.pathItem == pool.nextItem)
        return nullptr;
    if (pool.pathItemsLeft == 0) {
        pool.pathBlock = static_cast<void**>(*pool.pathBlock);
        pool.pathItem = FirstItemOfBlock(pool, pool.pathBlock);
        pool.pathItemsLeft = pool.itemsPerBlock;
    }
    void* item = pool.pathItem;
    pool.pathItem += pool.itemBytes;
    --pool.pathItemsLeft;
    return item;
}

void* GetPoolItemByPosition(const DelaunayPool& pool, std::int32_t n) {
    if (n <= 0 || n > pool.maxItems || !pool.firstBlock)
        return nullptr;
    void** block = pool.firstBlock;
    std::int32_t index = n - 1;
    while (index >= pool.itemsPerBlock) {
        block = static_cast<void**>(*block);
        index -= pool.itemsPerBlock;
    }
    return FirstItemOfBlock(pool, block) + static_cast<std::ptrdiff_t>(index) * pool.itemBytes;
}
