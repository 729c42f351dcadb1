/*
 * Keeps points as flat float triples and transforms, scales and bounds them in place. The array is
 * either the pool's own or borrowed from a source object, and a flag records which: it decides
 * whether the destructor lets go of the array and whether a matrix is applied. The normalised pool
 * adds a parallel array of normals with a flag of its own.
 */
#include "KvKernel/step30/KvPoolOfPoints.h"

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvMatrix.h"

// The external flag and the source keep their defaults, so a clone of a borrowing pool owns its
// floats and can grow.
KvPoolOfPoints::KvPoolOfPoints(const KvPoolOfPoints& other)
    : KvMemoryManageableObject(other), m_value1(other.m_value1), m_value2(other.m_value2), m_value3(other.m_value3) {
    m_coordinates.Reserve(other.m_coordinates.GetCount());
    m_coordinates.AppendAll(other.m_coordinates);
}

KvPoolOfPoints::~KvPoolOfPoints() {
    // Must happen before the array member is destroyed, or it would free floats that belong to the
    // source.
    if (m_external)
        m_coordinates.Forget();
}

std::uint32_t KvPoolOfPoints::GetClassId() const {
    return kClassId;
}

bool KvPoolOfPoints::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvMemoryManageableObject::IsKindOf(classId);
}

KvPoolOfPoints* KvPoolOfPoints::Clone() const {
    return new KvPoolOfPoints(*this);
}

void KvPoolOfPoints::TransformTriples(KvgArrayOfFloat& values, const KvMatrix& matrix, bool withTranslation) {
    const double* m = matrix.GetData();
    const double t = withTranslation ? 1.0 : 0.0;
    float* v = values.GetData();
    // An incomplete last triple is left alone: 7 floats give 2 triples.
    const std::uint32_t triples = values.GetCount() / 3;
    for (std::uint32_t i = 0; i < triples; ++i, v += 3) {
        // All three are read before any is written, because each result needs the old x, y and z.
        const double x = v[0], y = v[1], z = v[2];
        // With an identity linear part and m[12] = 5, the point (1, 2, 3) becomes (6, 2, 3);
        // without translation it stays.
        v[0] = static_cast<float>(x * m[0] + y * m[4] + z * m[8] + t * m[12]);
        v[1] = static_cast<float>(x * m[1] + y * m[5] + z * m[9] + t * m[13]);
        v[2] = static_cast<float>(x * m[2] + y * m[6] + z * m[10] + t * m[14]);
    }
}

void KvPoolOfPoints::ApplyMatrix(const KvMatrix& matrix) {
    if (m_external)
        return;
    TransformTriples(m_coordinates, matrix, true);
}

std::uint32_t KvPoolOfPoints::AddPoint(const KvgVector3d& point) {
    KV_STRONG_ASSERT(!m_external);
    // A float offset, not a point index: the third point gets 6.
    const std::uint32_t offset = m_coordinates.GetCount();
    m_coordinates.Append(static_cast<float>(point.x));
    m_coordinates.Append(static_cast<float>(point.y));
    m_coordinates.Append(static_cast<float>(point.z));
    return offset;
}

void KvPoolOfPoints::Scale(double factor) {
    for (float& value : m_coordinates)
        value = static_cast<float>(value * factor);
}

int KvPoolOfPoints::GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const {
    // Earlier content of the box is dropped, and a pool without points leaves it empty.
    box.Reset();
    const float* c = m_coordinates.GetData();
    const std::uint32_t points = m_coordinates.GetCount() / 3;
    for (std::uint32_t i = 0; i < points; ++i) {
        KvgVector3d p{c[3 * i], c[3 * i + 1], c[3 * i + 2]};
        if (matrix) {
            KvgVector3d q;
            TransformPointByMatrix(*matrix, p, q, true);
            p = q;
        }
        box.AddPoint(p, true);
    }
    return 0;
}

void KvPoolOfPoints::SetExternalStorage(float* coordinates, std::uint32_t count, KvgCountedObject* source) {
    // On a repeated call the old borrowed array is let go of while its source is still held; the
    // source is replaced last.
    if (m_external)
        m_coordinates.Forget();
    m_coordinates.Borrow(coordinates, count);
    m_external = 1;
    m_source.Assign(source);
}

KvNormalizedPoolOfPoints::KvNormalizedPoolOfPoints(const KvNormalizedPoolOfPoints& other) : KvPoolOfPoints(other) {
    m_normals.Reserve(other.m_normals.GetCount());
    m_normals.AppendAll(other.m_normals);
}

KvNormalizedPoolOfPoints::~KvNormalizedPoolOfPoints() {
    if (m_externalNormals)
        m_normals.Forget();
}

std::uint32_t KvNormalizedPoolOfPoints::GetClassId() const {
    return kClassId;
}

bool KvNormalizedPoolOfPoints::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPoolOfPoints::IsKindOf(classId);
}

KvPoolOfPoints* KvNormalizedPoolOfPoints::Clone() const {
    return new KvNormalizedPoolOfPoints(*this);
}

void KvNormalizedPoolOfPoints::Clear() {
    KvPoolOfPoints::Clear();
    // Both arrays are emptied together so that normals stay parallel to the points.
    m_normals.Reset();
}

void KvNormalizedPoolOfPoints::ApplyMatrix(const KvMatrix& matrix) {
    // Tested here too, since the base's early return would not stop the normals from being
    // transformed.
    if (m_external)
        return;
    KvPoolOfPoints::ApplyMatrix(matrix);
    // Normals are directions, so translation is left out; a matrix scaling by 2 doubles their
    // length.
    TransformTriples(m_normals, matrix, false);
}

void KvNormalizedPoolOfPoints::SetExternalNormals(float* normals, std::uint32_t count) {
    // SetExternalStorage has to come first: normals are borrowed only beside borrowed coordinates,
    // whose source is the one reference held.
    KV_STRONG_ASSERT(m_external);
    if (m_externalNormals)
        m_normals.Forget();
    m_normals.Borrow(normals, count);
    m_externalNormals = 1;
}
