// The two process-wide caches of the point projection onto B-spline curves and surfaces.
#pragma once

#include "KvKernel/KvKGeom/bspline/KvgProjectionTree.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class KvgGeometry;

// Entries of each cache.
inline constexpr std::uint32_t kKvgProjectionCacheSize = 100;

// One entry: the cached tree (counted), its owner (a B-spline curve or surface, not counted) and the next entry
// of the free list (-1 at its end).
struct KvgProjectionCacheEntry {
    KvHandleT<KvgProjectionTree> tree;
    KvgGeometry* owner = nullptr;
    std::int32_t next = -1;
};

// A least-recently-used table of 100 projection trees bounded at 200 MiB of estimated memory. An entry in use and
// its owner point at each other: whenever the cache frees an entry it writes -1 into the owner's cache index.
class KvgProjectionCache {
public:
    // The stamp of a free entry, and the last stamp handed out before the stamps are renumbered.
    static constexpr std::uint32_t kFreeStamp = 0xFFFFFF9Cu;
    static constexpr std::uint32_t kLastStamp = 0xFFFFFF9Bu;
    // Eviction runs while the trees together are estimated above this many bytes.
    static constexpr std::uint64_t kMemoryLimit = 0xC800000u;

    // 100 free entries chained 0 to 99, every stamp free, free head 0, counter 1.
    KvgProjectionCache();
    // Releases every tree; owners' indices are not touched.
    ~KvgProjectionCache();
    KvgProjectionCache(const KvgProjectionCache&) = delete;
    KvgProjectionCache& operator=(const KvgProjectionCache&) = delete;

    // Stores a freshly built tree for its owner, evicting least recently used trees while the total estimate is
    // above the limit and when no entry is free. 0 with the entry index; a failing eviction's status (20 when no
    // victim exists) with index -1.
    KvStatus Insert(KvgGeometry* owner, KvgProjectionTree* tree, std::int32_t& index);
    // Frees one entry: its tree is released, its owner's index becomes -1, it heads the free list. 20 for -1; an
    // index outside the arrays throws KvStrongAssertFailed.
    KvStatus Release(std::int32_t index);
    // The tree of an owner's entry, stamped as just used: 200 for an index above 99 or an entry without a tree;
    // an index outside the arrays throws KvStrongAssertFailed.
    KvStatus Lookup(std::int32_t index, KvgProjectionTree*& tree);
    // Destroys every entry and empties the entry array (count and capacity 0).
    void Clear();
    // Grows the entry array to exactly the capacity when it is larger; new entries are empty.
    void Reserve(std::uint32_t capacity);

    std::uint32_t GetEntryCount() const { return m_entries.GetCount(); }
    const KvgProjectionCacheEntry& GetEntry(std::int32_t index) const { return m_entries[index]; }
    std::uint32_t GetStamp(std::int32_t index) const { return m_stamps[index]; }
    std::int32_t GetFreeHead() const { return m_freeHead; }
    std::uint32_t GetCounter() const { return m_counter; }
    // Sets the next stamp to hand out.
    void SetCounter(std::uint32_t counter) { m_counter = counter; }

private:
    // Stamps the entry with the counter and advances it, renumbering the stamps past the last one.
    void Stamp(std::int32_t index);
    // Gives the entries in use stamps 1 to n in their order of use and sets the counter to 101.
    void RenumberStamps();
    // Releases the entry with the oldest stamp; 20 when no entry is in use.
    KvStatus EvictOne();

    KvgArray<KvgProjectionCacheEntry> m_entries;
    KvgArrayOfUInt m_stamps;
    std::int32_t m_freeHead = 0;
    std::uint32_t m_counter = 1;
};

// The owner side of the protocol, for the B-spline curve and surface: index is the owner's cache index.
// Releases the owner's entry when it has one (index becomes -1); an index left over from caches since destroyed
// names no entry of this owner and is only forgotten. 0 or the cache's status.
KvStatus ReleaseOwnedEntry(KvgProjectionCache* cache, const KvgGeometry* owner, std::int32_t& index);
// The owner's cached tree, stamped as used; null (and 0) when the owner has none and must build one (a stale
// index is forgotten). 200 without a cache and as Lookup answers.
KvStatus LookUpOwnedTree(KvgProjectionCache* cache, const KvgGeometry* owner, std::int32_t& index,
                         KvgProjectionTree*& tree);
// The owner's tree: the cached one, else one made by build (a KvStatus (Tree*&) call) and stored for the owner.
// Null with the status of the look-up, of the build or of the insertion when one fails (a tree built but not
// stored is released).
template <class Tree, class Build>
KvStatus GetOrBuildOwnedTree(KvgProjectionCache* cache, KvgGeometry* owner, std::int32_t& index, Tree*& tree,
                             Build build) {
    tree = nullptr;
    KvgProjectionTree* cached = nullptr;
    KvStatus status = LookUpOwnedTree(cache, owner, index, cached);
    if (status != kKvOk || cached) {
        tree = static_cast<Tree*>(cached);
        return status;
    }
    Tree* built = nullptr;
    status = build(built);
    if (status != kKvOk)
        return status;
    const KvHandleT<Tree> held(built);
    status = cache->Insert(owner, built, index);
    if (status == kKvOk)
        tree = built;
    return status;
}

// (Re)builds both caches with free entries; the session calls it as the last step of its construction.
void CreateProjectionCaches();
// Destroys both caches (releasing their trees) and clears their pointers; safe when none exist.
void DestroyProjectionCaches();
// The caches of curve trees and of surface trees; null before creation and after destruction.
KvgProjectionCache* GetCurveProjectionCache();
KvgProjectionCache* GetSurfaceProjectionCache();
// Entries of the curve and of the surface cache; 0 when the caches do not exist.
std::uint32_t GetCurveProjectionCacheSize();
std::uint32_t GetSurfaceProjectionCacheSize();
