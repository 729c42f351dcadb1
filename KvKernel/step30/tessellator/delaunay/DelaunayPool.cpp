/*
 * Hands out fixed-size records from a chain of blocks and keeps the blocks for reuse when the pool
 * is restarted. Taking an item uses the dead stack first, then the unused rest of the current
 * block, then the next block in the chain. The traversal cursor lives in the pool itself, so only
 * one walk can run at a time, and it ends where the next unused item would be taken.
 */
#include "KvKernel/step30/tessellator/delaunay/DelaunayPool.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"

#include <algorithm>
#include <cstddef>

namespace {

// A new block, from the kernel allocator so that the import's ceiling counts it. Its items are not cleared: each
// is written whole when it is taken, and no walk reads past the items taken.
void** AllocateBlock(const DelaunayPool& pool) {
    // Adds the link word and one whole alignment, the furthest the first item can be moved. 100
    // items of 24 bytes at alignment 8 need 2400 + 8 + 8 = 2416 bytes.
    const std::size_t bytes = static_cast<std::size_t>(pool.itemsPerBlock) * static_cast<std::size_t>(pool.itemBytes) +
                              sizeof(void*) + static_cast<std::size_t>(pool.alignBytes);
    try {
        return static_cast<void**>(Reallocate(nullptr, bytes));
    } catch (const KvgMallocException&) {
        ThrowTriangulatorMemoryProblem();
    }
}

} // namespace

char* FirstItemOfBlock(const DelaunayPool& pool, void** block) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block + 1);
    const std::uintptr_t align = static_cast<std::uintptr_t>(pool.alignBytes);
    // Moves on by 1 to alignBytes bytes: at alignment 16, a remainder of 8 moves by 8 and a
    // remainder of 0 by 16.
    return reinterpret_cast<char*>(start + align - start % align);
}

void InitPool(DelaunayPool& pool, int itemBytes, int itemsPerBlock, int wordType, int alignment) {
    pool = DelaunayPool();
    pool.itemWordType = wordType;
    pool.alignBytes = std::max(8, alignment);
    // Counts in 8-byte words: 20 bytes become 3 words (24 bytes) at alignment 8, and 4 words (32
    // bytes) at alignment 16.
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
            // A restarted pool still has later blocks linked, so these are used up before a new
            // one is allocated.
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
        // Counts positions taken for the first time, not items reused from the dead stack, so it
        // bounds the look-up by position.
        ++pool.maxItems;
    }
    ++pool.items;
    return item;
}

void FreePoolBlocks(DelaunayPool& pool) {
    void** block = pool.firstBlock;
    while (block) {
        // The link is in the block's own first word, so it must be read before the block is freed.
        void** next = static_cast<void**>(*block);
        FreeMemoryNoThrow(block);
        block = next;
    }
    pool = DelaunayPool();
}

void RestartPool(DelaunayPool& pool) {
    if (!pool.firstBlock)
        return;
    pool.nowBlock = pool.firstBlock;
    pool.nextItem = FirstItemOfBlock(pool, pool.nowBlock);
    // The dead items lie in the range that is handed out again, so keeping the stack would give
    // out the same item twice.
    pool.deadItemStack = nullptr;
    pool.items = 0;
    pool.maxItems = 0;
    pool.unallocatedItems = pool.itemsPerBlock;
    ResetPoolTraversal(pool);
}

void PreparePool(DelaunayPool& pool, int itemBytes, int itemsPerBlock, int wordType, int alignment) {
    const int align = std::max(8, alignment);
    const int words = ((itemBytes - 1 + align) / align) * (align / 8);
    // The size is compared after the same rounding as in InitPool, so requests for 20 and 24 bytes
    // at alignment 8 can share a pool.
    if (pool.firstBlock && pool.itemWordType == wordType && pool.alignBytes == align && pool.itemWords == words &&
        pool.itemsPerBlock >= itemsPerBlock) {
        RestartPool(pool);
        return;
    }
    FreePoolBlocks(pool);
    InitPool(pool, itemBytes, itemsPerBlock, wordType, alignment);
}

void TrimPool(DelaunayPool& pool) {
    if (!pool.firstBlock)
        return;
    void** block = static_cast<void**>(*pool.firstBlock);
    *pool.firstBlock = nullptr;
    while (block) {
        void** next = static_cast<void**>(*block);
        FreeMemoryNoThrow(block);
        block = next;
    }
    // Moves the current block and the traversal cursor back to the first block, as they may still
    // point into freed ones.
    RestartPool(pool);
}

void ResetPoolTraversal(DelaunayPool& pool) {
    pool.pathBlock = pool.firstBlock;
    pool.pathItem = pool.firstBlock ? FirstItemOfBlock(pool, pool.firstBlock) : nullptr;
    pool.pathItemsLeft = pool.itemsPerBlock;
}

void* TraversePool(DelaunayPool& pool) {
    // Tested before moving to the next block: when the last block is exactly full, the walk ends
    // here and does not follow its null link.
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
    // With 100 items per block, n = 250 gives index 249, which skips two blocks and lands on index
    // 49 of the third.
    std::int32_t index = n - 1;
    while (index >= pool.itemsPerBlock) {
        block = static_cast<void**>(*block);
        index -= pool.itemsPerBlock;
    }
    return FirstItemOfBlock(pool, block) + static_cast<std::ptrdiff_t>(index) * pool.itemBytes;
}
