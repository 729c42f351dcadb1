// Base of the PRC model's 3D transformations, with the cached inverse that compositions use.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvMatrix.h"

#include <cstdint>
#include <memory>

class KvgDeserialization;

// The base answers every query with "nothing known"; the cartesian and the general transformation fill them in.
// The cached inverse belongs to the transformation: copied with it, deleted with it, replaced when computed again.
class KvTransformation3d : public KvMemoryManageableObject {
public:
    KvTransformation3d() = default;
    KvTransformation3d(const KvTransformation3d& other);
    KvTransformation3d& operator=(const KvTransformation3d& other);
    ~KvTransformation3d() override;

    // Reads the entity body that follows the entity type; true or false. The base reads nothing.
    [[nodiscard]] virtual bool Read(KvgDeserialization& reader);
    virtual double GetScale() const;
    // Transforms the point in place; 0, or -1 with nothing done.
    virtual int TransformPoint(KvgVector3d& point, bool withTranslation) const;
    // The row-vector matrix of the transformation; 0, or -1 with nothing written.
    virtual int GetMatrix(KvMatrix& out) const;
    // The angle tolerance is in degrees.
    virtual bool IsIdentity(const double& linearTolerance, const double& angleTolerance,
                            const double& scaleTolerance) const;
    virtual bool IsEqual(const KvTransformation3d& other, double tolerance) const;
    // A new copy with count 0; the base has none.
    virtual KvTransformation3d* Clone() const;
    // The determinant of the matrix is negative.
    virtual bool IsMirror() const;
    // A new transformation (count 0) applying the other first, then this one: a general transformation of
    // (other's matrix) x (this matrix).
    virtual KvTransformation3d* Multiply(const KvTransformation3d& other) const;

    const KvMatrix* GetCachedInverse() const { return m_cachedInverse.get(); }

protected:
    // Computes the cached inverse when there is none; true when one exists afterwards.
    bool EnsureCachedInverse() const;
    void SetCachedInverse(const KvMatrix& inverse);

private:
    // A cache: filled on demand also through const access.
    mutable std::unique_ptr<KvMatrix> m_cachedInverse;
};
