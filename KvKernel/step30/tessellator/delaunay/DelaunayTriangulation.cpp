#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <algorithm>
#include <utility>

// The triangulation of a range is surrounded by hull triangles: one for every hull edge, whose third corner is the
// vertex at infinity (a corner word of 0). They are bonded to each other around the hull, so the hull can be
// walked: from the hull edge (P -> infinity) whose apex is Q, the next hull vertex counterclockwise is Q.
namespace {

// More zipping steps, or more edge deletions on one side within one step, than this: the merge gives up.
constexpr int kMergeStepLimit = 10000;
// Deeper than this, the quicksort sorts what is left by a method whose depth does not depend on the data.
constexpr int kSortDepthLimit = 256;

inline double Orient(const DelaunayVertex* a, const DelaunayVertex* b, const DelaunayVertex* c) {
    return Orient2d(AsPoint(a), AsPoint(b), AsPoint(c));
}

inline double Circle(const DelaunayVertex* a, const DelaunayVertex* b, const DelaunayVertex* c,
                     const DelaunayVertex* d) {
    return InCircle(AsPoint(a), AsPoint(b), AsPoint(c), AsPoint(d));
}

// Writes the corners of t so that edge 0 runs from origin to destination.
inline void SetCorners(DelaunayTriangle* t, const DelaunayVertex* origin, const DelaunayVertex* destination,
                       const DelaunayVertex* apex) {
    t->corners[1] = WordOfVertex(origin);
    t->corners[2] = WordOfVertex(destination);
    t->corners[0] = WordOfVertex(apex);
}

// A random index in [0, n): the state's linear congruential sequence, reset for every face.
int RandomIndex(int n) {
    TriangulatorState& s = GetTriangulatorState();
    s.randomSeed = (s.randomSeed * 1366 + 150889) % 714025;
    return s.randomSeed / (714025 / n + 1);
}

// The key of a vertex on an axis (0 = x, 1 = y), ties broken by the other coordinate.
template <int Axis> inline double Primary(const DelaunaySortEntry& v) {
    return Axis == 0 ? v.x : v.y;
}
template <int Axis> inline double Secondary(const DelaunaySortEntry& v) {
    return Axis == 0 ? v.y : v.x;
}

// Hoare partition around a random pivot: on return [0, left) holds nothing after the pivot, (right, n) nothing
// before it.
template <int Axis> void PartitionOnAxis(DelaunaySortEntry* a, int n, int& left, int& right) {
    const DelaunaySortEntry& pivot = a[RandomIndex(n)];
    const double primary = Primary<Axis>(pivot);
    const double secondary = Secondary<Axis>(pivot);
    left = -1;
    right = n;
    while (left < right) {
        for (;;) {
            ++left;
            if (left > right)
                break;
            const double p = Primary<Axis>(a[left]);
            if (!(p < primary || (p == primary && Secondary<Axis>(a[left]) < secondary)))
                break;
        }
        for (;;) {
            --right;
            if (left > right)
                break;
            const double p = Primary<Axis>(a[right]);
            if (!(p > primary || (p == primary && Secondary<Axis>(a[right]) > secondary)))
                break;
        }
        if (left < right)
            std::swap(a[left], a[right]);
    }
}

void Partition(DelaunaySortEntry* a, int n, int axis, int& left, int& right) {
    if (axis == 0)
        PartitionOnAxis<0>(a, n, left, right);
    else
        PartitionOnAxis<1>(a, n, left, right);
}

inline bool After(const DelaunaySortEntry& v, const DelaunaySortEntry& w, int axis) {
    const double p = axis == 0 ? v.x : v.y;
    const double q = axis == 0 ? w.x : w.y;
    return p > q || (p == q && (axis == 0 ? v.y > w.y : v.x > w.x));
}

void OrderPair(DelaunaySortEntry* a, int axis) {
    if (After(a[0], a[1], axis))
        std::swap(a[0], a[1]);
}

void SortRange(DelaunaySortEntry* a, int n, int depth) {
    while (n >= 2) {
        if (n == 2) {
            OrderPair(a, 0);
            return;
        }
        if (depth > kSortDepthLimit) {
            std::sort(a, a + n, [](const DelaunaySortEntry& p, const DelaunaySortEntry& q) {
                return p.x < q.x || (p.x == q.x && p.y < q.y);
            });
            return;
        }
        int left, right;
        Partition(a, n, 0, left, right);
        if (left > 1)
            SortRange(a, left, depth + 1);
        // The right part goes on in this frame, after the left one, as a recursion would take it.
        a += right + 1;
        n -= right + 1;
        ++depth;
    }
}

// Hull edges at the extremes of the y axis, for the merge across a horizontal cut (see MergeTriangulations).
void WalkDownFromLeft(OrientedTriangle& edge) {
    while (edge.Apex()->y < edge.Origin()->y)
        edge = edge.NextEdge().Opposite();
}
void WalkUpToRight(OrientedTriangle& edge) {
    for (;;) {
        const OrientedTriangle check = edge.Opposite();
        if (!(check.Apex()->y > edge.Destination()->y))
            return;
        edge = check.NextEdge();
    }
}

// The edge of a candidate hull triangle that turns toward the seam between the two sides, and the one that turns
// away from it: next and previous on the left side, the other way round on the right.
template <bool Left> inline OrientedTriangle TowardSeam(const OrientedTriangle& t) {
    return Left ? t.NextEdge() : t.PreviousEdge();
}
template <bool Left> inline OrientedTriangle AwayFromSeam(const OrientedTriangle& t) {
    return Left ? t.PreviousEdge() : t.NextEdge();
}

// Deletes the edges of one side's triangulation that fail the in-circle test against the base edge
// (lowerLeft, lowerRight) and the side's candidate apex `upper`. The candidate is the side's hull edge at the
// base: (lowerLeft -> infinity) on the left, (infinity -> lowerRight) on the right. Each deletion turns the real
// triangle behind the candidate's hull edge, (lower, upper, X), and the candidate into the two hull triangles of
// (lower, X) and (X, upper); the candidate's own edge at the base keeps its slot, its link refreshed only when
// the merge bonds it.
template <bool Left>
void DeleteFailingEdges(OrientedTriangle& cand, DelaunayVertex* lowerLeft, DelaunayVertex* lowerRight,
                        DelaunayVertex*& upper) {
    OrientedTriangle next = AwayFromSeam<Left>(cand).Opposite();
    if (IsAbsentCorner(next.ApexWord()))
        return;
    int retests = 0;
    while (Circle(lowerLeft, lowerRight, upper, next.Apex()) > 0.0) {
        if (++retests > kMergeStepLimit)
            ThrowTriangulationProblem();
        DelaunayVertex* x = next.Apex();
        const OrientedTriangle outer = TowardSeam<Left>(cand).Opposite();
        const OrientedTriangle top = TowardSeam<Left>(next).Opposite();
        const OrientedTriangle side = AwayFromSeam<Left>(next).Opposite();
        DelaunayTriangle* other = next.triangle;
        cand.SetApex(WordOfVertex(x));
        // other: (inf -> upper), (upper -> X), (X -> inf) on the left; (inf -> X), (X -> upper), (upper -> inf) on
        // the right.
        if (Left)
            SetCorners(other, nullptr, upper, x);
        else
            SetCorners(other, nullptr, x, upper);
        Bond(TowardSeam<Left>(cand), {other, Left ? 2 : 0});
        Bond(AwayFromSeam<Left>(cand), side);
        Bond({other, Left ? 0 : 2}, outer);
        Bond({other, 1}, top);
        upper = x;
        next = side;
        if (IsAbsentCorner(next.ApexWord()))
            return;
    }
}

// Frees the vertex address array however the build ends.
class AddressArray {
public:
    explicit AddressArray(std::int32_t n) {
        try {
            m_data = static_cast<DelaunaySortEntry*>(
                AllocateZeroed(static_cast<std::size_t>(n) * sizeof(DelaunaySortEntry)));
        } catch (const KvgMallocException&) {
            ThrowTriangulationProblem();
        }
    }
    ~AddressArray() { FreeMemoryNoThrow(m_data); }
    AddressArray(const AddressArray&) = delete;
    AddressArray& operator=(const AddressArray&) = delete;
    DelaunaySortEntry* Get() const { return m_data; }

private:
    DelaunaySortEntry* m_data = nullptr;
};

// Removes the hull triangles around a plane triangulation, answering the number of hull edges.
int RemoveHullTriangles(OrientedTriangle farLeft) {
    TriangulatorState& s = GetTriangulatorState();
    s.dummyTriangle->neighbours[0] = farLeft.PreviousEdge().Opposite().Encode();
    const std::int32_t limit = s.trianglePool.items;
    OrientedTriangle edge = farLeft;
    int count = 0;
    do {
        if (++count > limit)
            ThrowTriangulationProblem();
        DelaunayTriangle* hull = edge.triangle;
        // The real triangle's hull edge loses its link (with every vertex on one line the triangle across is a
        // hull triangle itself, and its link back is the dummy by then).
        Dissolve(edge.PreviousEdge().Opposite());
        edge = edge.NextEdge().Opposite();
        FreeTriangle(hull);
    } while (edge != farLeft);
    return count;
}

} // namespace

void SortVertices(DelaunaySortEntry* array, int n) {
    SortRange(array, n, 0);
}

void SelectMedianVertex(DelaunaySortEntry* array, int n, int median, int axis) {
    while (n >= 2) {
        if (n == 2) {
            OrderPair(array, axis);
            return;
        }
        int left, right;
        Partition(array, n, axis, left, right);
        if (left > median) {
            n = left;
        } else if (right < median - 1) {
            array += right + 1;
            median -= right + 1;
            n -= right + 1;
        } else {
            return;
        }
    }
}

void SplitOnAlternatingAxes(DelaunaySortEntry* array, int n, int axis) {
    const int divider = n / 2;
    if (n <= 3)
        axis = 0;
    SelectMedianVertex(array, n, divider, axis);
    if (n - divider >= 2) {
        if (divider >= 2)
            SplitOnAlternatingAxes(array, divider, 1 - axis);
        SplitOnAlternatingAxes(array + divider, n - divider, 1 - axis);
    }
}

void TriangulateVertexRange(DelaunaySortEntry* array, int n, int axis, OrientedTriangle& farLeft,
                            OrientedTriangle& farRight) {
    if (n == 2) {
        // Two hull triangles back to back on the edge.
        DelaunayTriangle* upper = MakeTriangle().triangle;
        DelaunayTriangle* lower = MakeTriangle().triangle;
        SetCorners(upper, array[0].vertex, array[1].vertex, nullptr);
        SetCorners(lower, array[1].vertex, array[0].vertex, nullptr);
        Bond({upper, 0}, {lower, 0});
        Bond({upper, 2}, {lower, 1});
        Bond({upper, 1}, {lower, 2});
        farLeft = {lower, 1};
        farRight = {lower, 2};
        return;
    }
    if (n == 3) {
        DelaunayVertex* a = array[0].vertex;
        DelaunayVertex* b = array[1].vertex;
        DelaunayVertex* c = array[2].vertex;
        const double orientation = Orient(a, b, c);
        if (orientation == 0.0) {
            // Two edges on one line, each with a hull triangle on either side.
            DelaunayTriangle* upperAB = MakeTriangle().triangle;
            DelaunayTriangle* upperBC = MakeTriangle().triangle;
            DelaunayTriangle* lowerBA = MakeTriangle().triangle;
            DelaunayTriangle* lowerCB = MakeTriangle().triangle;
            SetCorners(upperAB, a, b, nullptr);
            SetCorners(upperBC, b, c, nullptr);
            SetCorners(lowerBA, b, a, nullptr);
            SetCorners(lowerCB, c, b, nullptr);
            Bond({upperAB, 0}, {lowerBA, 0});
            Bond({upperBC, 0}, {lowerCB, 0});
            Bond({upperAB, 1}, {upperBC, 2});
            Bond({upperBC, 1}, {lowerCB, 2});
            Bond({lowerCB, 1}, {lowerBA, 2});
            Bond({lowerBA, 1}, {upperAB, 2});
            farLeft = {lowerBA, 1};
            farRight = {lowerCB, 2};
            return;
        }
        // One real triangle (p, q, r) counterclockwise from a, and a hull triangle across each of its edges.
        DelaunayVertex* q = orientation > 0.0 ? b : c;
        DelaunayVertex* r = orientation > 0.0 ? c : b;
        DelaunayTriangle* inner = MakeTriangle().triangle;
        DelaunayTriangle* hullPQ = MakeTriangle().triangle;
        DelaunayTriangle* hullQR = MakeTriangle().triangle;
        DelaunayTriangle* hullRP = MakeTriangle().triangle;
        SetCorners(inner, a, q, r);
        SetCorners(hullPQ, q, a, nullptr);
        SetCorners(hullQR, r, q, nullptr);
        SetCorners(hullRP, a, r, nullptr);
        Bond({inner, 0}, {hullPQ, 0});
        Bond({inner, 1}, {hullQR, 0});
        Bond({inner, 2}, {hullRP, 0});
        Bond({hullPQ, 1}, {hullRP, 2});
        Bond({hullQR, 1}, {hullPQ, 2});
        Bond({hullRP, 1}, {hullQR, 2});
        farLeft = {hullPQ, 1};
        farRight = orientation > 0.0 ? OrientedTriangle{hullQR, 2} : OrientedTriangle{hullPQ, 2};
        return;
    }
    const int divider = n / 2;
    OrientedTriangle innerLeft, innerRight;
    TriangulateVertexRange(array, divider, 1 - axis, farLeft, innerLeft);
    TriangulateVertexRange(array + divider, n - divider, 1 - axis, innerRight, farRight);
    MergeTriangulations(farLeft, innerLeft, innerRight, farRight, axis);
}

// innerLeft is the hull edge (infinity -> the left side's rightmost vertex), innerRight the hull edge (the right
// side's leftmost vertex -> infinity). Across a horizontal cut (axis 1) the left side is the lower one; the four
// hull edges are first moved to the bottommost and topmost vertices, and farLeft and farRight are moved back to
// the leftmost and rightmost ones at the end.
void MergeTriangulations(OrientedTriangle& farLeft, OrientedTriangle innerLeft, OrientedTriangle innerRight,
                         OrientedTriangle& farRight, int axis) {
    if (axis == 1) {
        WalkDownFromLeft(farLeft);
        WalkUpToRight(innerLeft);
        WalkDownFromLeft(innerRight);
        WalkUpToRight(farRight);
    }
    DelaunayVertex* innerLeftDest = innerLeft.Destination();
    DelaunayVertex* innerLeftApex = innerLeft.Apex();
    DelaunayVertex* innerRightOrg = innerRight.Origin();
    DelaunayVertex* innerRightApex = innerRight.Apex();

    // The lower common tangent: move each side's inner vertex down its hull while the other side's sees it above.
    bool moved;
    do {
        moved = false;
        if (Orient(innerLeftDest, innerLeftApex, innerRightOrg) > 0.0) {
            innerLeft = innerLeft.PreviousEdge().Opposite();
            innerLeftDest = innerLeftApex;
            innerLeftApex = innerLeft.Apex();
            moved = true;
        }
        if (Orient(innerRightApex, innerRightOrg, innerLeftDest) > 0.0) {
            innerRight = innerRight.NextEdge().Opposite();
            innerRightOrg = innerRightApex;
            innerRightApex = innerRight.Apex();
            moved = true;
        }
    } while (moved);

    OrientedTriangle leftCand = innerLeft.Opposite();
    OrientedTriangle rightCand = innerRight.Opposite();
    // The hull triangle below the tangent: edges (L -> inf), (inf -> R), (R -> L).
    DelaunayTriangle* bottom = MakeTriangle().triangle;
    SetCorners(bottom, innerLeftDest, nullptr, innerRightOrg);
    Bond({bottom, 0}, innerLeft);
    Bond({bottom, 1}, innerRight);
    OrientedTriangle base{bottom, 2};
    if (innerLeftDest == farLeft.Origin())
        farLeft = {bottom, 0};
    if (innerRightOrg == farRight.Destination())
        farRight = {bottom, 1};

    DelaunayVertex* lowerLeft = innerLeftDest;
    DelaunayVertex* lowerRight = innerRightOrg;
    DelaunayVertex* upperLeft = leftCand.Apex();
    DelaunayVertex* upperRight = rightCand.Apex();
    for (int step = 1;; ++step) {
        if (step > kMergeStepLimit)
            ThrowTriangulationProblem();
        const bool leftFinished = Orient(upperLeft, lowerLeft, lowerRight) <= 0.0;
        const bool rightFinished = Orient(upperRight, lowerLeft, lowerRight) <= 0.0;
        if (leftFinished && rightFinished) {
            // The hull triangle above: edges (LL -> LR), (LR -> inf), (inf -> LL).
            DelaunayTriangle* topHull = MakeTriangle().triangle;
            SetCorners(topHull, lowerLeft, lowerRight, nullptr);
            Bond({topHull, 0}, base);
            Bond({topHull, 1}, rightCand);
            Bond({topHull, 2}, leftCand);
            break;
        }
        if (!leftFinished)
            DeleteFailingEdges<true>(leftCand, lowerLeft, lowerRight, upperLeft);
        if (!rightFinished)
            DeleteFailingEdges<false>(rightCand, lowerLeft, lowerRight, upperRight);
        if (leftFinished || (!rightFinished && Circle(upperLeft, lowerLeft, lowerRight, upperRight) > 0.0)) {
            // The edge (lowerLeft, upperRight): the right candidate's hull triangle takes lowerLeft for infinity.
            Bond(base, rightCand);
            base = rightCand.PreviousEdge();
            base.SetDestination(WordOfVertex(lowerLeft));
            lowerRight = upperRight;
            rightCand = base.Opposite();
            upperRight = rightCand.Apex();
        } else {
            // The edge (upperLeft, lowerRight): the left candidate's hull triangle takes lowerRight.
            Bond(base, leftCand);
            base = leftCand.NextEdge();
            base.SetOrigin(WordOfVertex(lowerRight));
            lowerLeft = upperLeft;
            leftCand = base.Opposite();
            upperLeft = leftCand.Apex();
        }
    }

    if (axis == 1) {
        for (;;) {
            const OrientedTriangle check = farLeft.Opposite();
            if (!(check.Apex()->x < farLeft.Origin()->x))
                break;
            farLeft = check.PreviousEdge();
        }
        while (farRight.Apex()->x > farRight.Destination()->x)
            farRight = farRight.PreviousEdge().Opposite();
    }
}

int DivideAndConquerDelaunay() {
    TriangulatorState& s = GetTriangulatorState();
    AddressArray addresses(s.vertexCount);
    DelaunaySortEntry* array = addresses.Get();
    ResetPoolTraversal(s.vertexPool);
    int n = 0;
    while (n < s.vertexCount) {
        DelaunayVertex* v = NextLiveVertex();
        if (!v)
            break;
        array[n++] = {v->x, v->y, v};
    }
    SortVertices(array, n);

    // Of vertices at the same place the first after sorting is kept; the others are freed.
    int kept = n > 0 ? 1 : 0;
    for (int j = 1; j < n; ++j) {
        const DelaunaySortEntry& last = array[kept - 1];
        const DelaunaySortEntry& v = array[j];
        if (v.x == last.x && v.y == last.y)
            FreeVertex(v.vertex);
        else
            array[kept++] = v;
    }
    n = kept;
    if (n < 2)
        return 0;

    const int divider = n / 2;
    if (n - divider >= 2) {
        if (divider >= 2)
            SplitOnAlternatingAxes(array, divider, 1);
        SplitOnAlternatingAxes(array + divider, n - divider, 1);
    }
    OrientedTriangle farLeft, farRight;
    TriangulateVertexRange(array, n, 0, farLeft, farRight);
    return RemoveHullTriangles(farLeft);
}

int BuildDelaunayTriangulation() {
    TriangulatorState& s = GetTriangulatorState();
    if (s.vertexCount < 3)
        return -1;
    s.triangulationBuilt = 0;
    s.hullSize = DivideAndConquerDelaunay();
    if (s.hullSize != 0) {
        s.triangulationBuilt = 1;
        return 0;
    }
    return -1;
}

void MergePeriodicSeam(OrientedTriangle, OrientedTriangle&, OrientedTriangle&, OrientedTriangle, int) {
    ThrowTriangulationProblem();
}

void ClosePeriodicTorus(OrientedTriangle, OrientedTriangle) {
    ThrowTriangulationProblem();
}

int TorusFlipBudget(int vertexCount) {
    return 10000 + 100 * vertexCount;
}
