// The tessellation of a face on a closed surface whose stripes were rebuilt as closed regions of its (u,v) domain.
#pragma once

#include "KvKernel/step30/KvSolidFaceTessData.h"

#include <cstdint>

// Beside the loop stripe lists of the base (which the triangulator's vertex insertion reads), keeps the regions
// and the ids of the outer ones; the virtual readers of stripe lists and outer lists answer from the regions.
class KvSolidFaceTessDataLClosed : public KvSolidFaceTessData {
public:
    static constexpr std::uint32_t kClassId = 1000083;

    KvSolidFaceTessDataLClosed(KvPoolOfPoints* pool, std::uint8_t flag, std::uint16_t outerLoop, std::uint16_t value);
    ~KvSolidFaceTessDataLClosed() override;

    std::uint32_t GetClassId() const override;           // 1000083
    bool IsKindOf(std::uint32_t classId) const override; // 1000083 and the base classes
    // A new object on the same pool with the flag and outer-loop index, filled by CopyFrom, then given copies of the
    // regions (each stripe cloned) and of the outer ids.
    KvTessData* Clone() const override;
    // The outer loop is the loop holding a point of the lowest outer region's chain, visited from its lowest point.
    // 0 when found, -1 otherwise.
    std::int32_t FindOuterLoop() override;
    KvgArrayOfArrayOfStripes& GetStripeArrayList() override { return m_regions; }
    // The ids of the regions whose first point lies inside no other region. 0 when one was stored, else -1.
    std::int32_t FindOuterLists() override;
    std::int32_t GetOuterLoops(KvgArrayOfUInt& ids) const override; // copies the outer ids. 0.

    KvgArrayOfArrayOfStripes& GetRegions() { return m_regions; }
    KvgArrayOfUInt& GetOuterIds() { return m_outerIds; }

private:
    KvgArrayOfArrayOfStripes m_regions;
    KvgArrayOfUInt m_outerIds;
};
