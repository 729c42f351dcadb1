#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/base/KvgMemory.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayInsertion.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPeriodic.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayPredicates.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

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

// The two sides of a merge. In a plain merge both are the triangulation's own halves; in a periodic seam the
// right side is the whole triangulation moved one period along the axis, so its corners are read moved by `shift`
// and written into seam triangles with `tag`.
struct MergeSides {
    DelaunayWord tag = 0;
    DelaunayPoint shift{0.0, 0.0};
    bool periodic = false;

    DelaunayPoint Left(DelaunayWord word) const { return TaggedPosition(word); }
    DelaunayPoint Right(DelaunayWord word) const {
        DelaunayPoint p = TaggedPosition(word);
        p.x += shift.x;
        p.y += shift.y;
        return p;
    }
    template <bool Left> DelaunayPoint On(DelaunayWord word) const { return Left ? this->Left(word) : Right(word); }
};

// Deletes the edges of one side's triangulation that fail the in-circle test against the base edge
// (lowerLeft, lowerRight) and the side's candidate apex `upper`. The candidate is the side's hull edge at the
// base: (lowerLeft -> infinity) on the left, (infinity -> lowerRight) on the right. Each deletion turns the real
// triangle behind the candidate's hull edge, (lower, upper, X), and the candidate into the two hull triangles of
// (lower, X) and (X, upper); the candidate's own edge at the base keeps its slot, its link refreshed only when
// the merge bonds it. The words keep the tags of their side.
template <bool Left>
void DeleteFailingEdges(const MergeSides& sides, OrientedTriangle& cand, DelaunayWord lowerLeft,
                        DelaunayWord lowerRight, DelaunayWord& upper) {
    OrientedTriangle next = AwayFromSeam<Left>(cand).Opposite();
    if (IsAbsentCorner(next.ApexWord()))
        return;
    const DelaunayPoint ll = sides.Left(lowerLeft);
    const DelaunayPoint lr = sides.Right(lowerRight);
    int retests = 0;
    while (InCircle(ll, lr, sides.On<Left>(upper), sides.On<Left>(next.ApexWord())) > 0.0) {
        if (++retests > kMergeStepLimit)
            ThrowTriangulationProblem();
        const DelaunayWord x = next.ApexWord();
        const OrientedTriangle outer = TowardSeam<Left>(cand).Opposite();
        const OrientedTriangle top = TowardSeam<Left>(next).Opposite();
        const OrientedTriangle side = AwayFromSeam<Left>(next).Opposite();
        DelaunayTriangle* other = next.triangle;
        cand.SetApex(x);
        // other: (inf -> upper), (upper -> X), (X -> inf) on the left; (inf -> X), (X -> upper), (upper -> inf) on
        // the right.
        other->corners[1] = 0;
        other->corners[2] = Left ? upper : x;
        other->corners[0] = Left ? x : upper;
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

// The merge of two triangulations, or of one with itself across a period (see MergeTriangulations and
// MergePeriodicSeam). innerLeft and innerRight are the hull edges at the base of the zip; the bottom and top
// hull triangles made are answered at their real edges.
void MergeSidesAlong(const MergeSides& sides, OrientedTriangle& farLeft, OrientedTriangle innerLeft,
                     OrientedTriangle innerRight, OrientedTriangle& farRight, int axis, OrientedTriangle& bottomEdge,
                     OrientedTriangle& topEdge) {
    if (axis == 1) {
        if (!sides.periodic)
            WalkDownFromLeft(farLeft);
        WalkUpToRight(innerLeft);
        WalkDownFromLeft(innerRight);
        if (!sides.periodic)
            WalkUpToRight(farRight);
    }
    DelaunayWord innerLeftDest = innerLeft.DestinationWord();
    DelaunayWord innerLeftApex = innerLeft.ApexWord();
    DelaunayWord innerRightOrg = innerRight.OriginWord();
    DelaunayWord innerRightApex = innerRight.ApexWord();

    // The lower common tangent: move each side's inner vertex down its hull while the other side's sees it above.
    bool moved;
    int tangentSteps = 0;
    const auto tangentStepCap = 2 * GetTriangulatorState().vertexCount + 8; // no vertex comes or goes in the walk
    do {
        if (++tangentSteps > tangentStepCap)
            ThrowTriangulationProblem();
        moved = false;
        if (Orient2d(sides.Left(innerLeftDest), sides.Left(innerLeftApex), sides.Right(innerRightOrg)) > 0.0) {
            innerLeft = innerLeft.PreviousEdge().Opposite();
            innerLeftDest = innerLeftApex;
            innerLeftApex = innerLeft.ApexWord();
            moved = true;
        }
        if (Orient2d(sides.Right(innerRightApex), sides.Right(innerRightOrg), sides.Left(innerLeftDest)) > 0.0) {
            innerRight = innerRight.NextEdge().Opposite();
            innerRightOrg = innerRightApex;
            innerRightApex = innerRight.ApexWord();
            moved = true;
        }
    } while (moved);

    OrientedTriangle leftCand = innerLeft.Opposite();
    OrientedTriangle rightCand = innerRight.Opposite();
    // The hull triangle below the tangent: edges (L -> inf), (inf -> R), (R -> L).
    DelaunayTriangle* bottom = MakeTriangle().triangle;
    bottom->corners[1] = innerLeftDest;
    bottom->corners[2] = 0;
    bottom->corners[0] = innerRightOrg | sides.tag;
    if (sides.periodic && leftCand == innerRight) {
        // The two start edges are one edge: the tangent joins a vertex to its own translate, and the hull
        // triangle below is a ring of its own.
        Bond({bottom, 0}, {bottom, 1});
    } else {
        Bond({bottom, 0}, innerLeft);
        Bond({bottom, 1}, innerRight);
    }
    OrientedTriangle base{bottom, 2};
    bottomEdge = base;
    if (!sides.periodic) {
        if (VertexOfWord(innerLeftDest) == farLeft.Origin())
            farLeft = {bottom, 0};
        if (VertexOfWord(innerRightOrg) == farRight.Destination())
            farRight = {bottom, 1};
    }

    DelaunayWord lowerLeft = innerLeftDest;
    DelaunayWord lowerRight = innerRightOrg;
    DelaunayWord upperLeft = leftCand.ApexWord();
    DelaunayWord upperRight = rightCand.ApexWord();
    for (int step = 1;; ++step) {
        if (step > kMergeStepLimit)
            ThrowTriangulationProblem();
        const DelaunayPoint ll = sides.Left(lowerLeft);
        const DelaunayPoint lr = sides.Right(lowerRight);
        const bool leftFinished = IsAbsentCorner(upperLeft) || Orient2d(sides.Left(upperLeft), ll, lr) <= 0.0;
        const bool rightFinished = IsAbsentCorner(upperRight) || Orient2d(sides.Right(upperRight), ll, lr) <= 0.0;
        if (leftFinished && rightFinished) {
            // The hull triangle above: edges (LL -> LR), (LR -> inf), (inf -> LL).
            DelaunayTriangle* topHull = MakeTriangle().triangle;
            topHull->corners[1] = lowerLeft;
            topHull->corners[2] = lowerRight | sides.tag;
            topHull->corners[0] = 0;
            Bond({topHull, 0}, base);
            if (sides.periodic && VertexOfWord(lowerLeft) == VertexOfWord(lowerRight)) {
                Bond({topHull, 1}, {topHull, 2});
            } else {
                Bond({topHull, 1}, rightCand);
                Bond({topHull, 2}, leftCand);
            }
            topEdge = {topHull, 0};
            break;
        }
        // Once the seam has met itself the two candidates are one hull triangle and nothing more is deleted (the
        // flips after the seam mend what that leaves).
        const bool met = sides.periodic && leftCand.triangle == rightCand.triangle;
        if (!leftFinished && !met)
            DeleteFailingEdges<true>(sides, leftCand, lowerLeft, lowerRight, upperLeft);
        if (!rightFinished && !met)
            DeleteFailingEdges<false>(sides, rightCand, lowerLeft, lowerRight, upperRight);
        if (leftFinished ||
            (!rightFinished && InCircle(sides.Left(upperLeft), ll, lr, sides.Right(upperRight)) > 0.0)) {
            // The edge (lowerLeft, upperRight): the right candidate's hull triangle takes lowerLeft for infinity;
            // its two corners from the right side carry the seam's tag.
            Bond(base, rightCand);
            base = rightCand.PreviousEdge();
            base.SetDestination(lowerLeft);
            base.SetOrigin(base.OriginWord() | sides.tag);
            base.SetApex(base.ApexWord() | sides.tag);
            lowerRight = upperRight;
            rightCand = base.Opposite();
            upperRight = rightCand.ApexWord();
        } else {
            // The edge (upperLeft, lowerRight): the left candidate's hull triangle takes lowerRight.
            Bond(base, leftCand);
            base = leftCand.NextEdge();
            base.SetOrigin(lowerRight | sides.tag);
            lowerLeft = upperLeft;
            leftCand = base.Opposite();
            upperLeft = leftCand.ApexWord();
        }
    }

    if (axis == 1 && !sides.periodic) {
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

// The live triangles without a corner at infinity.
std::vector<DelaunayTriangle*> RealTriangles() {
    std::vector<DelaunayTriangle*> triangles;
    ResetPoolTraversal(GetTriangulatorState().trianglePool);
    while (DelaunayTriangle* t = NextTriangleWithCorners())
        if (!IsAbsentCorner(t->corners[0]) && !IsAbsentCorner(t->corners[1]) && !IsAbsentCorner(t->corners[2]))
            triangles.push_back(t);
    return triangles;
}

// Removes every triangle with a corner at infinity from a periodic triangulation, unlinking it from its
// neighbours.
void RemovePeriodicHullTriangles() {
    TriangulatorState& s = GetTriangulatorState();
    ResetPoolTraversal(s.trianglePool);
    while (DelaunayTriangle* t = NextTriangleWithCorners()) {
        if (!IsAbsentCorner(t->corners[0]) && !IsAbsentCorner(t->corners[1]) && !IsAbsentCorner(t->corners[2]))
            continue;
        for (int k = 0; k < 3; ++k) {
            const OrientedTriangle across = OrientedTriangle{t, k}.Opposite();
            if (across.triangle != s.dummyTriangle && across.triangle != t)
                Dissolve(across);
            Dissolve({t, k});
        }
        FreeTriangle(t);
    }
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
    OrientedTriangle bottom, top;
    MergeSidesAlong(MergeSides(), farLeft, innerLeft, innerRight, farRight, axis, bottom, top);
}

void MergePeriodicSeam(OrientedTriangle farLeft, OrientedTriangle& seamA, OrientedTriangle& seamB,
                       OrientedTriangle farRight, int axis) {
    const TriangulatorState& s = GetTriangulatorState();
    MergeSides sides;
    sides.periodic = true;
    sides.tag = axis == 0 ? 1 : 2;
    // The period itself, not the width of the scaled domain it equals up to rounding: the seam triangles' corners
    // are read later at their tags, which add the period, and every test must see them at the same place.
    if (axis == 0)
        sides.shift.x = s.periodU;
    else
        sides.shift.y = s.periodV;
    OrientedTriangle bottom, top;
    MergeSidesAlong(sides, farLeft, seamA, seamB, farRight, axis, bottom, top);
    seamA = bottom;
    seamB = top;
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
    if (!s.periodicU && !s.periodicV)
        return RemoveHullTriangles(farLeft);
    OrientedTriangle seamA = farRight;
    OrientedTriangle seamB = farLeft;
    MergePeriodicSeam(farLeft, seamA, seamB, farRight, s.periodicV ? 1 : 0);
    if (s.periodicU && s.periodicV) {
        ClosePeriodicTorus(seamA, seamB);
    } else {
        std::vector<DelaunayTriangle*> work = RealTriangles();
        RestoreDelaunayWithFlips(work, TorusFlipBudget(s.vertexCount));
    }
    RemovePeriodicHullTriangles();
    return 1;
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

namespace {

// One hull triangle of a ring and the frame in which its corners stand (their tags plus the frame).
struct RingTriangle {
    OrientedTriangle edge; // its real edge; the apex is the vertex at infinity
    PeriodShift frame;
};

// The hull triangles of the ring through `start`, in the order of their real edges, each with its frame relative
// to the first; `wrap` is the shift of the first origin seen at the end of the ring.
std::vector<RingTriangle> CollectRing(OrientedTriangle start, PeriodShift& wrap) {
    const TriangulatorState& s = GetTriangulatorState();
    std::vector<RingTriangle> ring;
    RingTriangle current{start, {}};
    const std::int32_t limit = s.trianglePool.items;
    for (;;) {
        ring.push_back(current);
        if (static_cast<std::int32_t>(ring.size()) > limit)
            ThrowTriangulationProblem();
        // Across (destination -> infinity) lies the next hull triangle, seen at (infinity -> destination).
        const DelaunayWord destination = current.edge.DestinationWord();
        const OrientedTriangle across = current.edge.NextEdge().Opposite();
        if (across.triangle == s.dummyTriangle || !IsAbsentCorner(across.OriginWord()))
            ThrowTriangulationProblem();
        const OrientedTriangle nextEdge = across.NextEdge();
        const PeriodShift frame = current.frame + ShiftOfTags(destination) - ShiftOfTags(nextEdge.OriginWord());
        if (nextEdge.triangle == start.triangle) {
            wrap = frame + ShiftOfTags(start.OriginWord());
            return ring;
        }
        current = {nextEdge, frame};
    }
}

// Turns every hull triangle of a ring into a triangle of the fan from `apex`, standing at the shift `apexShift` of
// the ring's frame.
void MakeFan(const std::vector<RingTriangle>& ring, const DelaunayVertex* apex, const PeriodShift& apexShift) {
    for (const RingTriangle& r : ring) {
        const OrientedTriangle& e = r.edge;
        PeriodShift shifts[3];
        shifts[kNextIndex[e.edge]] = ShiftOfTags(e.OriginWord()) + r.frame;
        shifts[kPreviousIndex[e.edge]] = ShiftOfTags(e.DestinationWord()) + r.frame;
        shifts[e.edge] = apexShift;
        e.SetApex(WordOfVertex(apex));
        if (!WriteRelativeTags(e.triangle, shifts))
            ThrowTriangulationProblem();
    }
}

} // namespace

void ClosePeriodicTorus(OrientedTriangle seamA, OrientedTriangle seamB) {
    // After the v seam the triangulation is a band closed in v whose two borders in u are rings of hull triangles.
    // Each ring becomes the fan from the first vertex of the other, seen one period further in u, and the two fans
    // meet at the two edges between those vertices.
    PeriodShift wrapA, wrapB;
    const std::vector<RingTriangle> ringA = CollectRing(seamA, wrapA);
    const std::vector<RingTriangle> ringB = CollectRing(seamB, wrapB);
    const DelaunayVertex* a = seamA.Origin();
    const DelaunayVertex* b = seamB.Origin();
    const PeriodShift shiftA = ShiftOfTags(seamA.OriginWord());
    const PeriodShift shiftB = ShiftOfTags(seamB.OriginWord());
    const PeriodShift turnA = wrapA - shiftA;
    const PeriodShift turnB = wrapB - shiftB;
    // Each ring goes once around v, the two in opposite senses.
    if (turnA.u != 0 || turnB.u != 0 || turnA.v + turnB.v != 0 || turnA.v == 0)
        ThrowTriangulationProblem();
    // b one period further in u at a's v shift; a then stands where the displacement from it to b is the same.
    const PeriodShift bInA{1, shiftA.v};
    const PeriodShift aInB = shiftB - bInA + shiftA;
    MakeFan(ringA, b, bInA);
    MakeFan(ringB, a, aInB);
    // The open edges: (b -> a) before the first triangle of each fan, (a -> b) after the last.
    Bond(ringA.front().edge.PreviousEdge(), ringB.front().edge.PreviousEdge());
    Bond(ringA.back().edge.NextEdge(), ringB.back().edge.NextEdge());

    // Every triangle is tested: the seam merge leaves edges untested where it met itself.
    std::vector<DelaunayTriangle*> work = RealTriangles();
    RestoreDelaunayWithFlips(work, TorusFlipBudget(GetTriangulatorState().vertexCount));
}

int TorusFlipBudget(int vertexCount) {
    return static_cast<int>(std::min<std::int64_t>(10000 + 100 * std::int64_t(vertexCount), INT_MAX));
}
