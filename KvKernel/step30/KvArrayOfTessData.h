// The counted array of tessellation data that a tessellation run fills, with the pool its faces share.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvBoundingSphere.h"

class KvArrayOfTessData : public KvMemoryManageableObject {
public:
    KvArrayOfTessData() noexcept = default;
    ~KvArrayOfTessData() override;

    // One entry per face of a B-rep run, in face order; entries may be null.
    KvgArrayOfHandle& GetTessData() { return m_tessData; }
    const KvgArrayOfHandle& GetTessData() const { return m_tessData; }
    KvgCountedObject* GetSharedPool() const { return m_sharedPool.Get(); }
    virtual void SetSharedPool(KvgCountedObject* pool) { m_sharedPool.Assign(pool); }
    KvBoundingSphere& GetBoundingSphere() { return m_sphere; }

private:
    KvgArrayOfHandle m_tessData;
    KvHandle m_sharedPool;
    KvBoundingSphere m_sphere;
};
