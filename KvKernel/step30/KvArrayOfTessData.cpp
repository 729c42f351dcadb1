/*
 * Derives boxes and spheres for a run's tessellation data from its entries, and scales the run's
 * points. Spheres are made from boxes and cached both in the entries and in the array. Code that
 * changes the points must therefore force a new computation to refresh them.
 */
#include "KvKernel/step30/KvArrayOfTessData.h"

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvTessData.h"

KvArrayOfTessData::~KvArrayOfTessData() = default;

KvTessData* KvArrayOfTessData::GetEntry(int index) const {
    return static_cast<KvTessData*>(m_tessData[index].Get());
}

int KvArrayOfTessData::GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const {
    box.Reset();
    const int count = static_cast<int>(m_tessData.GetCount());
    for (int i = 0; i < count; ++i) {
        const KvTessData* entry = GetEntry(i);
        if (!entry)
            continue;
        KvBoundingBox own;
        if (entry->GetBoundingBox(own, matrix) != 0)
            return -1;
        box.Add(own);
    }
    return 0;
}

int KvArrayOfTessData::ComputeBoundingSphere(std::uint8_t force) {
    if (force == 0 && m_sphere.radius > 0.0f)
        return 0;
    const int count = static_cast<int>(m_tessData.GetCount());
    if (count == 0) {
        m_sphere.SetFromBox(KvBoundingBox());
        return 0;
    }
    if (count == 1) {
        KvTessData* entry = GetEntry(0);
        if (!entry)
            return 1;
        // An entry sphere that is already filled is reused without force, which saves building the
        // box again.
        if (force != 0 || entry->GetBoundingSphere().IsEmpty()) {
            KvBoundingBox box;
            if (entry->GetBoundingBox(box, nullptr) != 0)
                return 1;
            entry->GetBoundingSphere().SetFromBox(box);
        }
        m_sphere = entry->GetBoundingSphere();
        return 0;
    }
    // Unlike the single-entry case, an entry without a box is skipped and the answer is still 0.
    // Entry spheres are rebuilt here even without force.
    KvBoundingBox total;
    for (int i = 0; i < count; ++i) {
        KvTessData* entry = GetEntry(i);
        if (!entry)
            continue;
        KvBoundingBox box;
        if (entry->GetBoundingBox(box, nullptr) != 0)
            continue;
        entry->GetBoundingSphere().SetFromBox(box);
        total.Add(box);
    }
    m_sphere.SetFromBox(total);
    return 0;
}

// Stops after the first non-null entry, even if it has no pool. Going on would scale a shared pool
// once per face: factor 2 over three faces would give 8.
void ScaleFirstTessData(KvGraphicParameters& parameters, double factor) {
    KvArrayOfTessData* array = parameters.GetTessData();
    KV_STRONG_ASSERT(array);
    for (const KvHandle& handle : array->GetTessData()) {
        if (!handle)
            continue;
        if (KvPoolOfPoints* pool = static_cast<KvTessData*>(handle.Get())->GetPoolOfPoints())
            pool->Scale(factor);
        return;
    }
}
