// Base of the tessellation data the program computes itself: a pool of points and a bounding sphere.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvBoundingSphere.h"
#include "KvKernel/step30/KvPoolOfPoints.h"

#include <cstdint>

struct KvBoundingBox;
class KvMatrix;

class KvTessData : public KvMemoryManageableObject {
public:
    static constexpr std::uint32_t kClassId = 1000081;

    KvTessData() = default;
    // Shares the pool.
    explicit KvTessData(KvPoolOfPoints* pool) : m_pool(pool) {}
    KvTessData(const KvTessData& other) = default;
    ~KvTessData() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // A new copy sharing the pool, count 0.
    virtual KvTessData* Clone() const;
    // Replaces the pool handle; nothing when it is the same pool.
    virtual void SetPoolOfPoints(KvPoolOfPoints* pool) { m_pool.Assign(pool); }
    // The pool's point count (coordinate count / 3). Without a pool this and the next two throw
    // KvStrongAssertFailed.
    virtual std::uint32_t GetNumberOfPoints() const;
    // False when i is not below the point count; else the three floats of point i and true.
    virtual bool GetPoint(std::uint32_t i, float& x, float& y, float& z) const;
    virtual KvgArrayOfFloat& GetCoordinates() const;
    // The box of the pool's points (transformed by the matrix when one is given); -1 without a pool.
    virtual int GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const;

    // Hands the content walk on to the pool.
    virtual void ForwardToContent();

    KvPoolOfPoints* GetPoolOfPoints() const { return m_pool.Get(); }
    KvBoundingSphere& GetBoundingSphere() { return m_sphere; }
    const KvBoundingSphere& GetBoundingSphere() const { return m_sphere; }

private:
    KvHandleT<KvPoolOfPoints> m_pool;
    KvBoundingSphere m_sphere;
};
