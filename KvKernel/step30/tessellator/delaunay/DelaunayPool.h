// The triangulator's block allocator of fixed-size records, with its dead-item stack and position-order walk.
#pragma once

#include <cstdint>

// Items come from blocks of itemsPerBlock items; the first word of a block links the next one. Freed items go on
// a stack linked through their first word and are taken again first, in their old place, so that a traversal
// meets every item in the order it was first taken.
struct DelaunayPool {
    void** firstBlock = nullptr;
    void** nowBlock = nullptr;
    char* nextItem = nullptr;
    void* deadItemStack = nullptr;
    void** pathBlock = nullptr;
    char* pathItem = nullptr;
    std::int32_t itemWordType = 0;
    std::int32_t alignBytes = 0;
    std::int32_t itemBytes = 0;
    std::int32_t itemWords = 0;
    std::int32_t itemsPerBlock = 0;
    std::int32_t items = 0;
    std::int32_t maxItems = 0;
    std::int32_t unallocatedItems = 0;
    std::int32_t pathItemsLeft = 0;
};

// Sets the pool up with its first block and empty. Alignment below 8 becomes 8; the item size is rounded up to it.
// A block cannot be had: KvDelaunayException with the catalogue's memory message.
void InitPool(DelaunayPool& pool, int itemBytes, int itemsPerBlock, int wordType, int alignment);

// A freed item when there is one, else the next never-used one (a new block when the last is used up). Items are
// not cleared.
void* AllocateFromPool(DelaunayPool& pool);

// Puts an item on the dead stack (its first word links the stack).
inline void FreeToPool(DelaunayPool& pool, void* item) {
    *static_cast<void**>(item) = pool.deadItemStack;
    pool.deadItemStack = item;
    --pool.items;
}

// Frees every block; the pool is empty and must be set up again before use. A pool never set up is left alone.
void FreePoolBlocks(DelaunayPool& pool);

// Empties the pool and keeps its blocks: items are taken from the first block on again, their old contents left
// as they are. A pool without blocks is left alone.
void RestartPool(DelaunayPool& pool);

// Makes the pool empty for items of this layout in blocks of at least itemsPerBlock items: a pool that has such
// blocks already is restarted, any other is freed and set up anew (InitPool). Lets one pool serve many faces.
void PreparePool(DelaunayPool& pool, int itemBytes, int itemsPerBlock, int wordType, int alignment);

// Frees every block after the first and empties the pool, so that what it keeps between uses is one block.
void TrimPool(DelaunayPool& pool);

// The first item position of a block: past its link word, rounded up to the next multiple of the alignment (an
// aligned position still moves on by a whole alignment).
char* FirstItemOfBlock(const DelaunayPool& pool, void** block);

// Starts a traversal at the first item of the first block.
void ResetPoolTraversal(DelaunayPool& pool);

// The next item in position order, freed ones included; null once the traversal reaches nextItem.
void* TraversePool(DelaunayPool& pool);

// Item n of the pool in position order, counting from 1, found block by block; null when n is 0 or beyond the
// items ever taken.
void* GetPoolItemByPosition(const DelaunayPool& pool, std::int32_t n);
