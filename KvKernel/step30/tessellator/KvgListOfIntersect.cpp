/*
 * Appends whole segment arrays and uses that to replace both arrays of a list with another's
 * contents.
 */
#include "KvKernel/step30/tessellator/KvgListOfIntersect.h"

void KvgArrayOfSegment::AppendArray(const KvgArrayOfSegment& other) {
    // Appending to itself would change the array being iterated, so the records come from a copy.
    if (&other == this) {
        KvgArrayOfSegment copy(other);
        AppendArray(copy);
        return;
    }
    // The 64-bit sum cannot wrap before the limit test.
    const std::uint64_t needed = std::uint64_t(GetCount()) + other.GetCount();
    if (needed > kCapacityLimit)
        ThrowStrongAssertFailed();
    if (needed > GetCapacity())
        SetCapacity(static_cast<std::uint32_t>(needed));
    for (const CSegment& record : other)
        Append(record);
}

void AppendSegmentRecord(KvgArrayOfSegment& array, const CSegment& record) {
    array.Append(record);
}

KvgListOfIntersect::~KvgListOfIntersect() = default;

void KvgListOfIntersect::Assign(const KvgListOfIntersect& other) {
    if (&other == this)
        return;
    m_segments.Reset();
    m_active.Reset();
    m_segments.AppendArray(other.m_segments);
    m_active.AppendArray(other.m_active);
}
