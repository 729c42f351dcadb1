/*
 * Supplies the fallback answers of a transformation, and builds the mirror test, the product and
 * the cached inverse on the virtual GetMatrix alone. A subclass that overrides GetMatrix therefore
 * gets all three without further code. The inverse is held through a pointer, so copying and
 * assigning duplicate the matrix and no two transformations share one.
 */
#include "KvKernel/step30/KvTransformation3d.h"

#include "KvKernel/step30/KvGeneralTransformation3d.h"

KvTransformation3d::KvTransformation3d(const KvTransformation3d& other) : KvMemoryManageableObject(other) {
    if (other.m_cachedInverse)
        m_cachedInverse.reset(new KvMatrix(*other.m_cachedInverse));
}

KvTransformation3d& KvTransformation3d::operator=(const KvTransformation3d& other) {
    if (this == &other)
        return *this;
    KvMemoryManageableObject::operator=(other);
    m_cachedInverse.reset(other.m_cachedInverse ? new KvMatrix(*other.m_cachedInverse) : nullptr);
    return *this;
}

KvTransformation3d::~KvTransformation3d() = default;

double KvTransformation3d::GetScale() const {
    return 0.0;
}

int KvTransformation3d::TransformPoint(KvgVector3d&, bool) const {
    return -1;
}

int KvTransformation3d::GetMatrix(KvMatrix&) const {
    return -1;
}

bool KvTransformation3d::IsIdentity(const double&, const double&, const double&) const {
    return false;
}

bool KvTransformation3d::IsEqual(const KvTransformation3d&, double) const {
    return false;
}

KvTransformation3d* KvTransformation3d::Clone() const {
    return nullptr;
}

bool KvTransformation3d::IsMirror() const {
    KvMatrix matrix;
    GetMatrix(matrix);
    return matrix.Determinant() < 0.0;
}

// Matrices act on row vectors, so the one applied first stands on the left. If other moves by (1,
// 0, 0) and this scales by 2, the origin goes to (1, 0, 0) and then to (2, 0, 0).
KvTransformation3d* KvTransformation3d::Multiply(const KvTransformation3d& other) const {
    KvMatrix product;
    GetMatrix(product);
    KvMatrix first;
    other.GetMatrix(first);
    product.PreMultiply(first);
    auto* result = new KvGeneralTransformation3d;
    result->SetMatrix(product);
    return result;
}

bool KvTransformation3d::EnsureCachedInverse() const {
    if (m_cachedInverse)
        return true;
    KvMatrix inverse;
    // A failed GetMatrix or a singular matrix leaves the cache empty, so the next call tries
    // again.
    if (GetMatrix(inverse) != 0 || !inverse.Invert())
        return false;
    m_cachedInverse.reset(new KvMatrix(inverse));
    return true;
}

void KvTransformation3d::SetCachedInverse(const KvMatrix& inverse) {
    m_cachedInverse.reset(new KvMatrix(inverse));
}
