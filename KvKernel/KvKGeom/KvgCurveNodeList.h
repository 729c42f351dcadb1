// The adaptive curve sampler: a list of curve samples joined by cubic Hermite spans into one cubic B-spline.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class KvgArrayOfVector3d;
class KvgBSplineCurve;
class KvgCurve;

// One sample of a curve in a doubly linked list ordered by parameter. The level code numbers the sample's place
// in the subdivision tree like a binary heap (the first middle sample 1, the samples below c at 2c and 2c + 1;
// the two end samples 0). Made with new, deleted one by one (FreeCurveNodeList).
class CCurveNode {
public:
    // The deepest halving of a span: the level code holds 19 levels.
    static constexpr int kMaxDepth = 19;

    CCurveNode() = default;
    CCurveNode(const CCurveNode&) = delete;
    CCurveNode& operator=(const CCurveNode&) = delete;
    virtual ~CCurveNode() = default;

    // Evaluates point and first and second derivatives at the parameter unless that was done; 0 or the curve's
    // status.
    KvStatus Evaluate(const KvgCurve& curve, const double* tolerance);
    // Inserts other before this node (mode 0) or after it (mode 1); -1 for another mode.
    KvStatus Link(CCurveNode* other, int mode);
    // The level code of a node placed between left and right; 0.
    KvStatus SetLevelBetween(const CCurveNode* left, const CCurveNode* right);
    // The four Bezier poles of the Hermite span to the next node (both evaluated first); -1 without a next node.
    KvStatus GetSpanPoles(const double* tolerance, const KvgCurve& curve, KvgArrayOfVector3d& poles);

    double parameter = 0.0;
    KvgVector3d point;
    KvgVector3d firstDerivative;
    KvgVector3d secondDerivative;
    bool evaluated = false;
    CCurveNode* previous = nullptr;
    CCurveNode* next = nullptr;
    std::uint32_t levelCode = 0;
};

// Samples the curve from range[0] to range[1] within *tolerance and builds the piecewise cubic B-spline through
// the samples (count 0) into *bspline. *head receives the list once the subdivision has succeeded (also when the
// B-spline then fails); the caller frees it. 20 for a tolerance that is not finite and above 0 or a null
// argument; -1 when a span still fails the test after the deepest halving; an evaluation's or the B-spline's
// status otherwise. Nothing is left allocated when *head is not written.
KvStatus BuildCurveNodeList(const KvgCurve& curve, const double range[2], const double* tolerance, bool unused,
                            KvgBSplineCurve** bspline, CCurveNode** head);
// Deletes every node from head along next; nothing for null.
void FreeCurveNodeList(CCurveNode* head);
// The non-rational cubic B-spline of the list: knots the node parameters with multiplicities 4, 3, ..., 3, 4 and
// 3n - 2 poles. The status of a span, of the B-spline construction, or -1 for a list of fewer than two nodes.
KvStatus BuildBSplineFromCurveNodes(CCurveNode* head, const double* tolerance, const KvgCurve& curve,
                                    KvgBSplineCurve** out);
