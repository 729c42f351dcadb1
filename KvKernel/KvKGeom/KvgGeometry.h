// The common base of every curve and surface of the geometry kernel.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgObjectWithAdditionalData.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvgTransform;

// Carries the additional data of every geometry object and its extend info: the extension kind read from the
// file (0 = none), of which bit 0 takes part in no comparison and bits 1 to 7 are kept. Curves and surfaces add
// their own virtual operations after these.
class KvgGeometry : public KvgObjectWithAdditionalData {
public:
    static constexpr std::uint32_t kClassId = 12061;

    // Copies the additional data (as its records ask) and the extend info.
    KvgGeometry(const KvgGeometry& other) = default;
    ~KvgGeometry() override = default;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override; // 12061 and 0
    virtual bool IsGeometry() const;                     // true
    // Moves the geometry by the placement and optional scale triple; -1 here (curves and surfaces override it).
    virtual KvStatus Transform(const KvgTransform& transform, const KvgVector3d* scale);
    virtual bool HasExtendInfo() const;
    // Appends the sub-geometry objects this object refers to; 0 and nothing here.
    virtual KvStatus CollectReferencedGeometry(KvgArrayOfPointer& referenced) const;

    // The extend info with bit 0 cleared (bits 1 to 7).
    std::uint16_t GetExtendInfo() const;
    // Stores the value unless a different one is already set (20 then, nothing changes); 0.
    KvStatus SetExtendInfo(std::uint16_t value);

protected:
    // Curves and surfaces set the base up in place: no additional data, extend info 0.
    KvgGeometry() = default;

private:
    std::uint16_t m_extendInfo = 0;
};
