// The vertex stores of computed tessellation: three floats a point (and a normal in the normalised pool),
// addressed by the offset of their x.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

struct KvBoundingBox;
class KvMatrix;

class KvPoolOfPoints : public KvMemoryManageableObject {
public:
    static constexpr std::uint32_t kClassId = 1000085;

    KvPoolOfPoints() = default;
    // Copies the carried values and the coordinates into storage of its own; no external storage, no source.
    KvPoolOfPoints(const KvPoolOfPoints& other);
    KvPoolOfPoints& operator=(const KvPoolOfPoints&) = delete;
    // Frees the coordinates unless they are external storage, which is only let go of; releases the source.
    ~KvPoolOfPoints() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // A new pool made by the copy constructor.
    virtual KvPoolOfPoints* Clone() const;
    // No points; the storage stays.
    virtual void Clear() { m_coordinates.Reset(); }
    // Hook of the tessellation data's content walk; the pool has nothing to forward to.
    virtual void ForwardToContent() {}
    // Transforms every point in place by the matrix (row vectors, translation in row 4), in doubles stored back as
    // floats. Nothing with external storage.
    virtual void ApplyMatrix(const KvMatrix& matrix);

    // The point as floats; the answer is its offset (the float count before the append). A pool on external
    // storage cannot grow: appending to it throws KvStrongAssertFailed.
    std::uint32_t AddPoint(const KvgVector3d& point);
    // Every stored coordinate times the factor (normals untouched).
    void Scale(double factor);
    // The empty box grown by every point (transformed by the matrix with its translation when one is given). 0.
    int GetBoundingBox(KvBoundingBox& box, const KvMatrix* matrix) const;

    // Makes the pool read count floats that the source object owns: the pool never frees them and keeps a
    // reference to the source while it uses them.
    void SetExternalStorage(float* coordinates, std::uint32_t count, KvgCountedObject* source);
    bool HasExternalStorage() const { return m_external != 0; }
    KvgCountedObject* GetSource() const { return m_source.Get(); }

    KvgArrayOfFloat& GetCoordinates() { return m_coordinates; }
    const KvgArrayOfFloat& GetCoordinates() const { return m_coordinates; }

    // Values the pool carries for its users without reading them.
    std::uint32_t m_value1 = 0xFFFFFFFFu;
    std::uint32_t m_value2 = 0xFFFFFFFFu;
    std::uint64_t m_value3 = 0;

protected:
    // Applies the linear part of the matrix (rows 1 to 3) to count/3 triples, or the whole affine map.
    static void TransformTriples(KvgArrayOfFloat& values, const KvMatrix& matrix, bool withTranslation);

    KvgArrayOfFloat m_coordinates;
    std::uint8_t m_external = 0;
    KvHandle m_source;
};

// A pool whose points carry normals: three floats a point, parallel to the coordinates.
class KvNormalizedPoolOfPoints : public KvPoolOfPoints {
public:
    static constexpr std::uint32_t kClassId = 1000086;

    KvNormalizedPoolOfPoints() = default;
    KvNormalizedPoolOfPoints(const KvNormalizedPoolOfPoints& other);
    ~KvNormalizedPoolOfPoints() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    KvPoolOfPoints* Clone() const override;
    void Clear() override;
    // Points as the base; normals by the linear part only, not renormalised.
    void ApplyMatrix(const KvMatrix& matrix) override;

    // Makes the pool read external normals beside its external coordinates (see SetExternalStorage).
    void SetExternalNormals(float* normals, std::uint32_t count);

    KvgArrayOfFloat& GetNormals() { return m_normals; }
    const KvgArrayOfFloat& GetNormals() const { return m_normals; }

private:
    KvgArrayOfFloat m_normals;
    std::uint8_t m_externalNormals = 0;
};
