// The steps the curve and surface projection trees share: their creation, the joining of subtrees, the split of
// a leaf and the search with the arguments it carries down a tree.
#pragma once

#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectionBounds.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

#include <memory>

// Searches split a leaf while its cones are wider than a degree, at most this many levels deep.
inline constexpr int kKvgProjectionSplitDepth = 30;
inline constexpr double kKvgProjectionSplitAngle = 0.017453292519943295;

// What a search carries down a tree: the distance window, the optional parameter range (an interval or a box)
// and the list the found points join.
template <class Range, class Results> struct KvgProjectionSearch {
    KvgProjectionSearchWindow window;
    const Range* range = nullptr;
    Results* results = nullptr;
};

// The search for the point within the tolerance; the target tolerance is the tolerance when none is given, best
// (when given) the best distance the search lowers.
template <class Range, class Results>
KvgProjectionSearch<Range, Results> MakeProjectionSearch(const KvgVector3d& point, double tolerance, const Range* range,
                                                         const double* targetDistance, const double* targetTolerance,
                                                         double* best, Results& results) {
    KvgProjectionSearch<Range, Results> search;
    search.window = KvgProjectionSearchWindow{point, tolerance, targetDistance,
                                              targetTolerance ? *targetTolerance : tolerance, best};
    search.range = range;
    search.results = &results;
    return search;
}

// A node of a search and, through it, its subtree. A node outside the range, or one the window's tests reject
// with its cones (steps.ConesAdmit), is passed over. A leaf whose cones still turn (steps.Turns) and whose sphere
// is wider than the tolerance is split (steps.Split) while it lies fewer than kKvgProjectionSplitDepth levels
// down, and searched on as an inner node; another leaf answers the foot point of its piece (steps.Answer: the
// status, and whether it found one the window accepts), which joins the results and lowers the best distance.
// Inner nodes search their children in the order steps.Order gives. The first failing status ends the search.
template <class Node, class Search, class Steps>
KvStatus SearchProjectionNode(Node* node, const Search& args, int depth, Steps& steps) {
    if (!node)
        return kKvOk;
    if (args.range) {
        auto overlap = steps.Domain(*node);
        if (overlap.Intersect(*args.range) != kKvOk)
            return kKvOk;
    }
    if (!NodeMayHoldFootPoint(
            node->centre, node->radius, args.window,
            [&](const KvgVector3d& v, double d, double alpha) { return steps.ConesAdmit(*node, v, d, alpha); }))
        return kKvOk;

    if (node->IsLeaf()) {
        if (steps.Piece(*node) && depth < kKvgProjectionSplitDepth && steps.Turns(*node) &&
            node->radius > args.window.tolerance) {
            const KvStatus status = steps.Split(*node);
            if (status != kKvOk)
                return status;
        } else {
            if (!steps.Piece(*node))
                return kKvOk;
            bool found = false;
            typename Steps::Record record;
            const KvStatus status = steps.Answer(*node, args.window, found, record);
            if (status != kKvOk || !found)
                return status;
            args.results->Append(record);
            if (args.window.best && record.distance < *args.window.best)
                *args.window.best = record.distance;
            return kKvOk;
        }
    }
    Node* first = node->left;
    Node* second = node->right;
    steps.Order(args.window, first, second);
    const KvStatus status = SearchProjectionNode(first, args, depth + 1, steps);
    if (status != kKvOk)
        return status;
    return SearchProjectionNode(second, args, depth + 1, steps);
}

// A leaf split in two under the library guard: halve (a KvStatus (std::unique_ptr<Node>& first,
// std::unique_ptr<Node>& second, std::uint64_t& estimate) call) makes the halves, the estimate grown by them and
// less the leaf's piece; the leaf takes them as children and lets its piece go (Steps::DropPiece). -1 for a leaf
// without a piece, the halving's failure, else what FinishSplit makes of the tree's grown estimate.
template <class Steps, class Node, class Halve>
KvStatus SplitProjectionLeaf(Node& leaf, std::uint32_t& treeEstimate, Halve halve) {
    if (!Steps::Piece(leaf))
        return kKvSevere;
    std::uint64_t estimate = treeEstimate;
    const KvStatus status = CallGuarded([&]() -> KvStatus {
        std::unique_ptr<Node> first;
        std::unique_ptr<Node> second;
        const KvStatus halved = halve(first, second, estimate);
        if (halved != kKvOk)
            return halved;
        leaf.left = first.release();
        leaf.right = second.release();
        Steps::DropPiece(leaf);
        return kKvOk;
    });
    return FinishSplit(status, estimate, treeEstimate);
}

// A new tree (reference count 0) that make (a KvStatus (std::unique_ptr<Tree>&) call) builds under the library
// guard; its failing status (301 when the library raises) and no tree otherwise.
template <class Tree, class Make> KvStatus CreateProjectionTree(Tree*& tree, Make make) {
    std::unique_ptr<Tree> made;
    const KvStatus status = CallGuarded([&]() -> KvStatus { return make(made); });
    if (status != kKvOk)
        return status;
    tree = made.release();
    return kKvOk;
}

// An inner node over the two subtrees that build (a KvStatus (bool first, Node*&) call) makes, first then
// second, bounded from them by bound (Node&) and counted at nodeBytes in the estimate; none when a subtree fails.
template <class Node, class Build, class Bound>
KvStatus JoinProjectionSubtrees(Build build, Bound bound, std::uint32_t nodeBytes, std::uint64_t& estimate,
                                Node*& out) {
    auto node = std::make_unique<Node>();
    KvStatus status = build(true, node->left);
    if (status != kKvOk)
        return status;
    status = build(false, node->right);
    if (status != kKvOk)
        return status;
    bound(*node);
    estimate += nodeBytes;
    out = node.release();
    return kKvOk;
}
