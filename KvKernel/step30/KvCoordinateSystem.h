// The coordinate-system item (PRC type 240): a transformation that places other items.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvTransformation3d.h"

#include <cstdint>

class KvCoordinateSystem : public KvRepresentationItem {
public:
    static constexpr std::uint32_t kClassId = 1000062;
    static constexpr std::uint32_t kPRCType = 240;

    // No transformation: the identity.
    KvCoordinateSystem() noexcept = default;
    // Shares the transformation.
    explicit KvCoordinateSystem(KvTransformation3d* transformation);
    // Copies the item part and shares the transformation.
    KvCoordinateSystem(const KvCoordinateSystem& other) = default;
    ~KvCoordinateSystem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The item content, then the transformation: 202 cartesian, 207 general, any other code read past through
    // the schema (no transformation); schema extension 240 and user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // Composes the own transformation with the given one (applied first): in place when both are cartesian and
    // nobody else holds the own one, else through a new product; without one, a clone of the given one. 0.
    std::int32_t ApplyTransformation(const KvTransformation3d& transformation) override;
    // Nothing to compute: 0.
    std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;

    KvTransformation3d* GetTransformation() const { return m_transformation.Get(); }
    void SetTransformation(KvTransformation3d* transformation) { m_transformation.Assign(transformation); }

    // A new transformation (count 0): the composite of the local coordinate system multiplied by the own
    // transformation; a clone of the own one without a local system; an identity without either.
    KvTransformation3d* GetCompositeTransformation() const;

    // The same object; else both share one name record and their composite transformations are equal.
    static bool IsEqual(const KvCoordinateSystem* a, const KvCoordinateSystem* b, double tolerance);

    // Places a local coordinate system slot by the transformation: nothing for an identity cartesian one; else a
    // copy of the current system (or a new one holding a clone of the transformation) is transformed, pooled in
    // the session table, and the slot points at the table entry. 0, or the failure of the copy's transformation.
    static std::int32_t PlaceInSession(KvCoordinateSystem*& slot, const KvTransformation3d& transformation);

private:
    KvHandleT<KvTransformation3d> m_transformation;
};
