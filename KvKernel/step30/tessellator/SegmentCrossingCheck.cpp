/*
 * Sweeps a line of rising x over a closed polygon's segments and reports a crossing as soon as the
 * vertical order of the segments under the line breaks. CheckSegmentsForCrossing sorts the
 * segments, then for each one retires the active segments that ended before it, moves the rest to
 * its lower x, inserts it by ordinate and checks the order. The shared state is the active list
 * and the sweepKey in each record. Keys can be compared only when they were evaluated at the same
 * x, so each evaluation precedes the insertion or order check that reads it.
 */
#include "KvKernel/step30/tessellator/SegmentCrossingCheck.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr double kSweepTolerance = 1e-12;

// Equality here does not carry over: 0 equals 0.8e-12 and 0.8e-12 equals 1.6e-12, yet 0 sorts
// before 1.6e-12.
int CompareWithTolerance(double a, double b) {
    const double d = a - b;
    if (d < -kSweepTolerance)
        return -1;
    if (d > kSweepTolerance)
        return 1;
    return 0;
}

double LowerX(const CSegment& s) {
    return std::min(s.start.x, s.end.x);
}

double UpperX(const CSegment& s) {
    return std::max(s.start.x, s.end.x);
}

// The y at the lower-x end; the smaller end y for a segment parallel to the y axis.
double YAtLowerX(const CSegment& s) {
    if (s.start.x != s.end.x)
        return s.end.x > s.start.x ? s.start.y : s.end.y;
    return std::min(s.start.y, s.end.y);
}

// An unstable heap sort by a three-way comparison that may change the records it compares. Unlike the standard
// sorts it stays within the array whatever the comparison answers: the tolerant comparisons are not transitive.
template <class T, class Compare> void HeapSort(T* data, std::uint32_t n, Compare compare) {
    auto siftDown = [&](std::uint32_t root, std::uint32_t end) {
        while (true) {
            std::uint32_t child = 2 * root + 1;
            if (child >= end)
                return;
            if (child + 1 < end && compare(data[child], data[child + 1]) < 0)
                ++child;
            if (compare(data[root], data[child]) >= 0)
                return;
            std::swap(data[root], data[child]);
            root = child;
        }
    };
    // Besides saving work, this keeps n - 1 below from wrapping around when n is 0.
    if (n < 2)
        return;
    // Builds the heap from the last parent down to the root; for n = 5 the first root is 1, whose
    // children are 3 and 4.
    for (std::uint32_t i = n / 2; i-- > 0;)
        siftDown(i, n);
    // The largest record moves behind the shrinking heap, so the array ends up ascending.
    for (std::uint32_t end = n - 1; end > 0; --end) {
        std::swap(data[0], data[end]);
        siftDown(0, end);
    }
}

} // namespace

bool EvaluateSegmentAt(CSegment& segment, double x) {
    const double lo = LowerX(segment);
    const double hi = UpperX(segment);
    if (x < lo || x > hi)
        return false;
    // A vertical segment enters the list with its smaller y (YAtLowerX) and gets its larger y
    // here. That jump exposes crossings: (2,1)-(2,5) is inserted below a segment passing at y = 3,
    // then its key becomes 5 and the order check finds 5 before 3.
    if (lo == hi) {
        segment.sweepKey = std::max(segment.start.y, segment.end.y);
        return true;
    }
    // Exact at the end points, so that segments sharing an end point have equal keys there.
    if (x == segment.start.x) {
        segment.sweepKey = segment.start.y;
    } else if (x == segment.end.x) {
        segment.sweepKey = segment.end.y;
    } else {
        // For (0,0)-(4,2) at x = 1, s is 0.25 and the key 0.5.
        const double s = (x - segment.start.x) / (segment.end.x - segment.start.x);
        segment.sweepKey = segment.start.y + s * (segment.end.y - segment.start.y);
    }
    return true;
}

bool EvaluateActiveSegmentsAt(KvgListOfIntersect& list, double x) {
    for (CSegment& segment : list.GetActive()) {
        if (!EvaluateSegmentAt(segment, x))
            return false;
    }
    return true;
}

int CompareSegmentsForSweep(CSegment& a, CSegment& b) {
    int c = CompareWithTolerance(LowerX(a), LowerX(b));
    if (c != 0)
        return c;
    c = CompareWithTolerance(YAtLowerX(a), YAtLowerX(b));
    if (c != 0)
        return c;
    // Separates segments that leave a common point, at the last x both reach: (0,0)-(2,2) and
    // (0,0)-(1,3) compare at x = 1 with keys 1 and 3. The lower one has to come first, because
    // InsertActiveSegment puts a later segment with an equal key above the earlier one.
    const double x = std::min(UpperX(a), UpperX(b));
    EvaluateSegmentAt(a, x);
    EvaluateSegmentAt(b, x);
    return CompareWithTolerance(a.sweepKey, b.sweepKey);
}

int InsertActiveSegment(KvgListOfIntersect& list, const CSegment& segment) {
    KvgArrayOfSegment& active = list.GetActive();
    const double y = segment.sweepKey;
    const std::uint32_t n = active.GetCount();
    if (n == 0) {
        AppendSegmentRecord(active, segment);
        return 0;
    }
    if (active[0].sweepKey > y) {
        InsertSegmentRecordAt(active, 0, segment);
        return 0;
    }
    // An equal key goes after the existing ones, here and in the search below.
    if (y >= active[static_cast<int>(n - 1)].sweepKey) {
        AppendSegmentRecord(active, segment);
        return 0;
    }
    // The first key is now at most y and the last above it, so keys that are numbers give a place:
    // 2 goes to position 1 of 1, 3, 5. Falling out of the loop takes a key that does not compare,
    // such as a NaN.
    for (std::uint32_t p = 1; p < n; ++p) {
        if (active[static_cast<int>(p - 1)].sweepKey <= y && active[static_cast<int>(p)].sweepKey > y) {
            InsertSegmentRecordAt(active, p, segment);
            return 0;
        }
    }
    return -1;
}

int CheckActiveOrder(const KvgListOfIntersect& list) {
    const KvgArrayOfSegment& active = list.GetActive();
    const std::uint32_t n = active.GetCount();
    if (n < 2)
        return 0;
    const CSegment* a = active.GetData();
    // Equal neighbours pass, since consecutive polygon segments meet at their shared end point. As
    // the neighbours are already known to be in order, equality of the outer two of three entries
    // means that all three are equal.
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        if (a[i].sweepKey > a[i + 1].sweepKey)
            return 1;
        // Three entries at one ordinate; the first three entries are not tested.
        if (i >= 2 && a[i + 1].sweepKey == a[i - 1].sweepKey)
            return 1;
    }
    return 0;
}

int CompareEndX(const KvSegmentEnd& a, const KvSegmentEnd& b) {
    return CompareWithTolerance(a.x, b.x);
}

int RetireEndedSegments(KvgListOfIntersect& list, const CSegment& next) {
    const double x = LowerX(next);
    KvgArrayOfSegment& active = list.GetActive();
    KvgArrayOfSegmentEnd ends;
    for (std::uint32_t p = 0; p < active.GetCount(); ++p) {
        const double upper = UpperX(active[static_cast<int>(p)]);
        // Strictly below: a segment ending exactly at x stays active and is still ordered against
        // the one starting there.
        if (upper < x)
            ends.Append(KvSegmentEnd{upper, p});
    }
    HeapSort(ends.GetData(), ends.GetCount(),
             [](const KvSegmentEnd& a, const KvSegmentEnd& b) { return CompareEndX(a, b); });
    for (std::uint32_t k = 0; k < ends.GetCount(); ++k) {
        // Ends are handled from left to right because a segment that ended before this x must
        // already be gone, or its evaluation fails and stops the sweep.
        if (!EvaluateActiveSegmentsAt(list, ends[static_cast<int>(k)].x))
            return -1;
        if (CheckActiveOrder(list) == 1)
            return 1;
        const std::uint32_t removed = ends[static_cast<int>(k)].position;
        active.RemoveAt(static_cast<int>(removed));
        // Removal moves the later records down: with ended positions 1 and 3, removing 1 turns the
        // 3 into 2.
        for (std::uint32_t m = k + 1; m < ends.GetCount(); ++m) {
            if (ends[static_cast<int>(m)].position > removed)
                --ends[static_cast<int>(m)].position;
        }
    }
    return 0;
}

void InsertSegmentRecordAt(KvgArrayOfSegment& array, std::uint32_t position, const CSegment& record) {
    array.InsertAt(position, record);
}

int CheckSegmentsForCrossing(KvgListOfIntersect& list) {
    KvgArrayOfSegment& segments = list.GetSegments();
    HeapSort(segments.GetData(), segments.GetCount(),
             [](CSegment& a, CSegment& b) { return CompareSegmentsForSweep(a, b); });
    for (std::uint32_t i = 0; i < segments.GetCount(); ++i) {
        CSegment& segment = segments[static_cast<int>(i)];
        const int retired = RetireEndedSegments(list, segment);
        if (retired != 0)
            return retired;
        if (!EvaluateActiveSegmentsAt(list, LowerX(segment)))
            return -1;
        // The copy put into the active list carries this key, so it must be set before the
        // insertion.
        segment.sweepKey = YAtLowerX(segment);
        if (InsertActiveSegment(list, segment) == -1)
            return -1;
        if (CheckActiveOrder(list) == 1)
            return 1;
    }
    // Two segments that are still active after the last insertion may cross to its right: their ends are checked
    // as those of every earlier segment were.
    if (segments.IsEmpty())
        return 0;
    // An infinite lower x makes every remaining finite segment count as ended. For (0,0)-(2,2) and
    // (0,2)-(2,0) the keys 0, 2 are in order at x = 0; only this pass evaluates them at x = 2,
    // finds 2, 0 and returns 1.
    CSegment beyond;
    beyond.start.x = beyond.end.x = std::numeric_limits<double>::infinity();
    return RetireEndedSegments(list, beyond);
}
