// The counted array of tessellation data that a tessellation run fills, with the pool its faces share.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvBoundingSphere.h"

#include <cstdint>

struct KvBoundingBox;
class KvGraphicParameters;
class KvMatrix;
class KvTessData;

class KvArrayOfTessData : public KvMemoryManageableObject {
public:
    KvArrayOfTessData() noexcept = default;
    ~KvArrayOfTessData() override;

    // One KvTessData per face of a B-rep run, in face order; entries may be null.
    KvgArrayOfHandle& GetTessData() { return m_tessData; }
    const KvgArrayOfHandle& GetTessData() const { return m_tessData; }
    // Entry i as tessellation data; null for a null entry. An index outside the array throws KvStrongAssertFailed.
    KvTessData* GetEntry(int index) const;

    KvgCountedObject* GetSharedPool() const { return m_sharedPool.Get(); }
    // Replaces the pool all face tessellations of the run write into.
    virtual void SetSharedPool(KvgCountedObject* pool) { m_sharedPool.Assign(pool); }
    KvBoundingSphere& GetBoundingSphere() { return m_sphere; }

    // The union of the entries' boxes (each with the matrix), from an empty box. The first entry that has no box
    // ends the walk with -1 (the box holds the union so far); else 0, also for an empty array.
    virtual int GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const;
    // Without force, a sphere of positive radius is kept. With one entry the array takes that entry's sphere (made
    // from its box when forced or empty; 1 when the entry is null or has no box); with several, every entry with a
    // box gets its sphere and the array the sphere of their united boxes. 0 otherwise.
    int ComputeBoundingSphere(std::uint8_t force);

private:
    KvgArrayOfHandle m_tessData;
    KvHandle m_sharedPool;
    KvBoundingSphere m_sphere;
};

// Multiplies the points of the first non-null entry of the parameters' array by the factor. The faces of one run
// share one pool, so this scales the whole run. The parameters must have an array.
void ScaleFirstTessData(KvGraphicParameters& parameters, double factor);
