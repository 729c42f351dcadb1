// Base of the representation items of a part definition (PRC types 232 to 240).
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvStep.h"

#include <cstdint>

struct KvBoundingBox;
class KvBaseTessData;
class KvCoordinateSystem;
class KvGraphicParameters;
class KvProductTessellation;
class KvTransformation3d;

// An item's local coordinate system is an entry of the session's table, never owned by the item. Bit 15 of the
// behaviour word marks an item that a part definition holds; a copy has it clear.
class KvRepresentationItem : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000050;

    KvRepresentationItem() noexcept = default;
    ~KvRepresentationItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    // The content every item starts with: the PRC base with graphics, the entity's registration, the local
    // coordinate system and the pending tessellation indices, schema extension 231. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // 1; a set answers its element count.
    virtual std::uint32_t CountItems() const;
    // The same values in every class.
    virtual std::uint32_t CountItemsSecond() const;
    // Places the item by the transformation through a session coordinate system; the content is not transformed.
    // 0, or the coordinate system's failure.
    virtual std::int32_t ApplyTransformation(const KvTransformation3d& transformation);
    // -1: no box.
    virtual std::int32_t GetBoundingBox(KvBoundingBox& box, std::uint8_t flag);
    // -1: not supported.
    virtual std::int32_t TessellateInto(KvGraphicParameters& parameters);
    // -1: nothing this class can compute.
    virtual std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request);
    // Whether the item holds no exact geometry; false.
    virtual bool IsEmpty() const;
    // A new copy made by the copy constructor, count 0.
    virtual KvRepresentationItem* Clone() const = 0;
    // The same as Clone in every class but the plane, whose form drops the content.
    virtual KvRepresentationItem* CloneSecond() const = 0;
    // Nothing stored; 0.
    virtual std::int32_t SetTessellation(KvBaseTessData* tessellation);
    virtual std::int32_t ClearTessellation();
    virtual KvBaseTessData* GetTessellation() const;
    // The address of the item's first content: the body handle of a B-rep model or plane, the point array of a
    // point set, the tessellation handle of a poly-wire; null for the other classes.
    virtual void* GetContentHandle();

    KvCoordinateSystem* GetLocalCoordinateSystem() const { return m_localCoordinateSystem; }
    void SetLocalCoordinateSystem(KvCoordinateSystem* system) { m_localCoordinateSystem = system; }

protected:
    // Copies the KvStep part, clears bit 15 of the copy's behaviour and shares the local coordinate system.
    KvRepresentationItem(const KvRepresentationItem& other);
    KvRepresentationItem& operator=(const KvRepresentationItem&) = delete;

    // Replaces a tessellation handle by one of the accepted class: null clears it (0), another class answers 200
    // with the handle unchanged.
    static std::int32_t AssignTessellation(KvHandleT<KvBaseTessData>& slot, KvBaseTessData* tessellation,
                                           std::uint32_t acceptedClassId);
    // The first steps of ComputeTessellation: nothing (ran false, 0) when the item has a stored tessellation and the
    // low byte of the flags is 0; else the working parameters become a copy of the request's with a new empty
    // array and no result, and the item is tessellated into them (ran true, TessellateInto's answer).
    std::int32_t TessellateIntoWorkingCopy(std::uint32_t flags, const KvProductTessellation* request,
                                           KvGraphicParameters& working, bool& ran);

private:
    KvCoordinateSystem* m_localCoordinateSystem = nullptr; // a session table entry, not counted
};
