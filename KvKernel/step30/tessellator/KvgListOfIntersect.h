// The two segment arrays of the loop self-crossing check: the polygon's edges and the sweep's active list.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/tessellator/CSegment.h"

#include <cstdint>

// The largest record count whose byte size (56 bytes a record as stored) fits in 32 bits.
inline constexpr std::uint32_t kKvgSegmentArrayLimit = 76695844u;

class KvgArrayOfSegment : public KvgArray<CSegment, kKvgSegmentArrayLimit> {
public:
    using KvgArray::KvgArray;
    // Appends every record of the other array; when they do not fit, the capacity becomes exactly count + n.
    void AppendArray(const KvgArrayOfSegment& other);
};

// Appends one record by value with the kernel growth rule.
void AppendSegmentRecord(KvgArrayOfSegment& array, const CSegment& record);

class KvgListOfIntersect {
public:
    KvgListOfIntersect() = default;
    KvgListOfIntersect(const KvgListOfIntersect&) = delete;
    KvgListOfIntersect& operator=(const KvgListOfIntersect&) = delete;
    virtual ~KvgListOfIntersect();
    // Empties both arrays, then appends the other list's two arrays.
    virtual void Assign(const KvgListOfIntersect& other);

    KvgArrayOfSegment& GetSegments() { return m_segments; }
    const KvgArrayOfSegment& GetSegments() const { return m_segments; }
    KvgArrayOfSegment& GetActive() { return m_active; }
    const KvgArrayOfSegment& GetActive() const { return m_active; }

private:
    KvgArrayOfSegment m_segments;
    KvgArrayOfSegment m_active;
};
