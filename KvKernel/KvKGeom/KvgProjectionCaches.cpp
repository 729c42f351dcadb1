/*
 * Keeps search trees for B-spline curves and surfaces in two global tables of slots, discarding
 * the least recently used. Free slots form a list linked through next, while a parallel array of
 * stamps records the order of use. Each occupied slot points back to its owner, and the owner
 * holds the slot's index, so freeing a slot must also reset that index. Geometry reaches its slot
 * through the two ownership-checking functions, since an index may outlive its slot or its cache.
 * There is no locking here.
 */
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include <algorithm>
#include <utility>

namespace {

KvgProjectionCache* g_curveCache = nullptr;
KvgProjectionCache* g_surfaceCache = nullptr;

// Tells the owner of a freed entry that it has no tree any more.
void ForgetIndex(KvgGeometry* owner) {
    if (!owner)
        return;
    // The class is checked before the cast because the setter is declared on each B-spline class
    // and not reached through the base.
    if (owner->IsKindOf(KvgBSplineCurve::kClassId))
        static_cast<KvgBSplineCurve*>(owner)->SetProjectionCacheIndex(-1);
    else if (owner->IsKindOf(KvgBSplineSurface::kClassId))
        static_cast<KvgBSplineSurface*>(owner)->SetProjectionCacheIndex(-1);
}

} // namespace

KvgProjectionCache::KvgProjectionCache() : m_entries(kKvgProjectionCacheSize), m_stamps(kKvgProjectionCacheSize) {
    // Links every slot to the next one, with -1 ending the list, and marks it as unused.
    for (std::uint32_t i = 0; i < kKvgProjectionCacheSize; ++i) {
        const int at = static_cast<int>(i);
        m_entries[at].next = i + 1 < kKvgProjectionCacheSize ? static_cast<std::int32_t>(i + 1) : -1;
        m_stamps[at] = kFreeStamp;
    }
}

KvgProjectionCache::~KvgProjectionCache() = default;

KvStatus KvgProjectionCache::Insert(KvgGeometry* owner, KvgProjectionTree* tree, std::int32_t& index) {
    index = -1;
    // The estimates are summed in 64 bits: a few trees near the split limit would wrap a 32-bit sum.
    for (;;) {
        // Only trees already held are counted, so the new tree can take the total above the limit
        // until a later insertion evicts.
        std::uint64_t total = 0;
        for (const KvgProjectionCacheEntry& entry : m_entries)
            if (entry.tree)
                total += entry.tree->GetMemoryEstimate();
        if (total <= kMemoryLimit)
            break;
        const KvStatus status = EvictOne();
        if (status != kKvOk)
            return status;
    }
    // Eviction puts the victim's slot at the head of the free list, so m_freeHead is valid
    // afterwards.
    if (m_freeHead == -1) {
        const KvStatus status = EvictOne();
        if (status != kKvOk)
            return status;
    }
    const std::int32_t taken = m_freeHead;
    KvgProjectionCacheEntry& entry = m_entries[taken];
    // The head must be moved on before next is overwritten, or the rest of the free list would be
    // lost.
    m_freeHead = entry.next;
    entry.tree = tree;
    entry.next = -1;
    entry.owner = owner;
    Stamp(taken);
    index = taken;
    return kKvOk;
}

// The index must name an occupied slot: releasing a free one would link it into the list twice.
KvStatus KvgProjectionCache::Release(std::int32_t index) {
    if (index == -1)
        return kKvInvalidInput;
    KvgProjectionCacheEntry& entry = m_entries[index];
    m_stamps[index] = kFreeStamp;
    entry.tree = nullptr;
    // Resets the index stored in the owner, so it does not go on to use a slot that will soon hold
    // another's tree.
    ForgetIndex(std::exchange(entry.owner, nullptr));
    entry.next = m_freeHead;
    m_freeHead = index;
    return kKvOk;
}

KvStatus KvgProjectionCache::Lookup(std::int32_t index, KvgProjectionTree*& tree) {
    tree = nullptr;
    if (index > static_cast<std::int32_t>(kKvgProjectionCacheSize) - 1)
        return kKvNullPointer;
    KvgProjectionTree* held = m_entries[index].tree.Get();
    // A lookup counts as use and makes this slot the last candidate for eviction. The caller must
    // filter out -1 first, as LookUpOwnedTree does.
    Stamp(index);
    tree = held;
    return tree ? kKvOk : kKvNullPointer;
}

void KvgProjectionCache::Clear() {
    m_entries.Clear();
}

void KvgProjectionCache::Reserve(std::uint32_t capacity) {
    if (capacity > m_entries.GetCapacity())
        m_entries.SetCapacity(capacity);
}

void KvgProjectionCache::Stamp(std::int32_t index) {
    m_stamps[index] = m_counter;
    ++m_counter;
    if (m_counter > kLastStamp)
        RenumberStamps();
}

void KvgProjectionCache::RenumberStamps() {
    // Compresses the stamps to 1, 2, 3 and so on while keeping their order, before the counter
    // runs out. Stamps 40, free, 17 become 2, free, 1. Restarting the counter above the slot count
    // keeps it larger than every renumbered stamp.
    std::pair<std::uint32_t, std::int32_t> order[kKvgProjectionCacheSize];
    const std::uint32_t n = std::min(m_stamps.GetCount(), kKvgProjectionCacheSize);
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = {m_stamps[static_cast<int>(i)], static_cast<std::int32_t>(i)};
    std::sort(order, order + n);
    for (std::uint32_t k = 0; k < n; ++k)
        if (order[k].first < kFreeStamp)
            m_stamps[order[k].second] = k + 1;
    m_counter = kKvgProjectionCacheSize + 1;
}

KvStatus KvgProjectionCache::EvictOne() {
    std::int32_t victim = -1;
    std::uint32_t oldest = 0;
    for (std::uint32_t i = 0; i < m_stamps.GetCount(); ++i) {
        const std::uint32_t stamp = m_stamps[static_cast<int>(i)];
        // The comparison with m_counter passes over free slots, whose stamp is not below it; among
        // the rest the smallest stamp is the least recently used.
        if (stamp < m_counter && (victim == -1 || stamp < oldest)) {
            victim = static_cast<std::int32_t>(i);
            oldest = stamp;
        }
    }
    if (victim == -1)
        return kKvInvalidInput;
    return Release(victim);
}

KvStatus ReleaseOwnedEntry(KvgProjectionCache* cache, const KvgGeometry* owner, std::int32_t& index) {
    if (index == -1)
        return kKvOk;
    // The caller's index is cleared whatever follows. A slot that now belongs to another owner is
    // left alone, and that still counts as success.
    const std::int32_t held = std::exchange(index, -1);
    if (!cache || held < 0 || static_cast<std::uint32_t>(held) >= cache->GetEntryCount() ||
        cache->GetEntry(held).owner != owner)
        return kKvOk;
    return cache->Release(held);
}

KvStatus LookUpOwnedTree(KvgProjectionCache* cache, const KvgGeometry* owner, std::int32_t& index,
                         KvgProjectionTree*& tree) {
    tree = nullptr;
    if (!cache)
        return kKvNullPointer;
    // A slot held by someone else means the index is stale, so it is dropped. kKvOk with a null
    // tree then tells the caller that it has no entry.
    if (index >= 0 && static_cast<std::uint32_t>(index) < cache->GetEntryCount() &&
        cache->GetEntry(index).owner != owner)
        index = -1;
    if (index == -1)
        return kKvOk;
    return cache->Lookup(index, tree);
}

void CreateProjectionCaches() {
    // Makes a repeated call replace the old caches instead of leaking them. Owners are not told,
    // but their old indices fail the owner check against the new slots.
    DestroyProjectionCaches();
    g_curveCache = new KvgProjectionCache();
    g_surfaceCache = new KvgProjectionCache();
}

void DestroyProjectionCaches() {
    // The global is nulled before the delete runs, so the getters never return a cache that is
    // being destroyed.
    delete std::exchange(g_curveCache, nullptr);
    delete std::exchange(g_surfaceCache, nullptr);
}

KvgProjectionCache* GetCurveProjectionCache() {
    return g_curveCache;
}

KvgProjectionCache* GetSurfaceProjectionCache() {
    return g_surfaceCache;
}

std::uint32_t GetCurveProjectionCacheSize() {
    return g_curveCache ? g_curveCache->GetEntryCount() : 0;
}

std::uint32_t GetSurfaceProjectionCacheSize() {
    return g_surfaceCache ? g_surfaceCache->GetEntryCount() : 0;
}
