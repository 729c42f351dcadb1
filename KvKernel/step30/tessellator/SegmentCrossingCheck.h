// Whether a loop's (u,v) polygon crosses itself: a plane sweep in u over its CSegment records.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/step30/tessellator/KvgListOfIntersect.h"

#include <cstdint>

// x stands for u and y for v. A comparison "with tolerance" takes a - b against +-1e-12; the order of the active
// list and the insertion place are decided exactly.

// The end of an active segment while segments retire: its upper x and its position in the active list.
struct KvSegmentEnd {
    double x = 0.0;
    std::uint32_t position = 0;
};

class KvgArrayOfSegmentEnd : public KvgArray<KvSegmentEnd> {
public:
    using KvgArray::KvgArray;
};

// Sorts the segment array by CompareSegmentsForSweep (unstable) and sweeps it: 0 without a crossing, 1 when two
// segments cross (or three meet at one ordinate beyond the first three active entries), -1 when the sweep stops
// without an answer. The segment array comes back sorted with changed sweep keys; the active list keeps what was
// left in it.
int CheckSegmentsForCrossing(KvgListOfIntersect& list);

// When x lies within the segment's lower and upper x (both included), the sweep key becomes its y at x (the larger
// end y for a segment parallel to the y axis) and the answer is true; otherwise the record stays and false.
bool EvaluateSegmentAt(CSegment& segment, double x);
// EvaluateSegmentAt on every active segment in order: false at the first that fails; true for an empty list.
bool EvaluateActiveSegmentsAt(KvgListOfIntersect& list, double x);
// Negative when a sorts before b, positive after, 0 equal: lower x, then the y at the lower-x end, then the
// ordinates at the smaller upper x (both records' sweep keys may change), each with tolerance.
int CompareSegmentsForSweep(CSegment& a, CSegment& b);
// Puts the segment into the active list at its sweep key's place; 0, or -1 when no place is found.
int InsertActiveSegment(KvgListOfIntersect& list, const CSegment& segment);
// 1 when two neighbours of the active list are out of order, or an entry from position 3 on has the sweep key of
// the entry two before it; else 0.
int CheckActiveOrder(const KvgListOfIntersect& list);
// Retires, in order of their upper x, the active segments whose upper x lies strictly below the next segment's
// lower x, checking the order at each of those abscissae: 0, 1 (crossing) or -1 (stopped).
int RetireEndedSegments(KvgListOfIntersect& list, const CSegment& next);
// Orders end records by x with tolerance.
int CompareEndX(const KvSegmentEnd& a, const KvSegmentEnd& b);
// Inserts a copy of the record at the position, moving the later records up.
void InsertSegmentRecordAt(KvgArrayOfSegment& array, std::uint32_t position, const CSegment& record);
