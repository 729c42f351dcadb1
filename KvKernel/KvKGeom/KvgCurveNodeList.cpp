/*
 * Approximates a curve by cubic spans, adding samples only where the spans stray too far from it.
 * BuildCurveNodeList links two end nodes, and Subdivide inserts middle nodes until TestSpan
 * accepts each piece. BuildBSplineFromCurveNodes then walks the finished list and joins the spans
 * into one B-spline. Nodes keep their evaluation, so neighbouring spans and the final assembly
 * reuse the same samples. Until the subdivision succeeds a guard owns the list; afterwards the
 * caller does.
 */
#include "KvKernel/KvKGeom/KvgCurveNodeList.h"

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArrays.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {
// Evaluation tolerance of the sampler when the caller's is coarser.
constexpr double kFineTolerance = 5e-9;
// Reaching this cap ends the search for the largest deviation and accepts the span; it is not an
// error.
constexpr int kMaxNewtonPasses = 30;

// 1 + the index of the highest set bit among bits 0 to 18; 1 when none is set.
int Depth(std::uint32_t code) {
    // Code 5 (binary 101) has its highest set bit at 2, giving depth 3. Codes 0 and 1 both give 1,
    // which SetLevelBetween has to tell apart itself.
    for (int bit = 18; bit >= 0; --bit)
        if (code & (1u << bit))
            return bit + 1;
    return 1;
}

// Frees a node list on every way out unless the list has been handed over.
class NodeListGuard {
public:
    explicit NodeListGuard(CCurveNode* head) : m_head(head) {}
    NodeListGuard(const NodeListGuard&) = delete;
    NodeListGuard& operator=(const NodeListGuard&) = delete;
    // Follows next from the head at the time of destruction, so nodes linked in later are freed
    // too. The guarded node must therefore stay the first of its list.
    ~NodeListGuard() { FreeCurveNodeList(m_head); }
    CCurveNode* Release() { return std::exchange(m_head, nullptr); }

private:
    CCurveNode* m_head;
};

// The non-rational cubic B-spline of one set of four poles on [t0, t1].
KvStatus MakeBezierSpan(const KvgArrayOfVector3d& poles, double t0, double t1, KvgBSplineCurve** out) {
    KvgArrayOfDouble knots;
    knots.Append(t0);
    knots.Append(t1);
    KvgArrayOfUInt mults;
    mults.Append(4);
    mults.Append(4);
    const bool periodic = false;
    return CreateBSplineCurve(poles, nullptr, knots, mults, 3, 3, &periodic, out);
}

// Whether the Hermite span from a to a->next follows the curve within the tolerance: the short-chord test, the
// turn-back test of the control polygon, then a Newton search from the middle for the largest deviation between
// the curve and the span.
KvStatus TestSpan(CCurveNode& a, const KvgCurve& curve, double tol, bool& accepted) {
    accepted = false;
    CCurveNode& b = *a.next;
    KvStatus status = a.Evaluate(curve, &tol);
    if (status == kKvOk)
        status = b.Evaluate(curve, &tol);
    if (status != kKvOk)
        return status;
    const double dt = std::max(0.0, b.parameter - a.parameter);
    const KvgVector3d& pa = a.point;
    const KvgVector3d& pb = b.point;
    // A short chord alone proves nothing, since a closed loop also has one. For a unit circle run
    // at speed 1 from 0 to 2 pi with tol 0.01, the chord is 0 but speed times dt is about 6.28, so
    // the span is split.
    if ((pb - pa).Length() < tol) {
        accepted = a.firstDerivative.Length() * dt < tol && b.firstDerivative.Length() * dt < tol;
        return kKvOk;
    }
    KvgArrayOfVector3d poles;
    status = a.GetSpanPoles(&tol, curve, poles);
    if (status != kKvOk)
        return status;
    if (b.parameter - a.parameter < 0.0) {
        // dt is 0 here: the span is the chord, which the control polygon never turns back on.
        poles[1] = pa;
        poles[2] = pb;
    }
    // A negative product means two neighbouring legs of the control polygon turn by more than 90
    // degrees; the span is rejected without a search.
    if ((poles[1] - poles[0]).Dot(poles[2] - poles[1]) < 0.0 || (poles[2] - poles[1]).Dot(poles[3] - poles[2]) < 0.0)
        return kKvOk;

    KvgBSplineCurve* made = nullptr;
    status = MakeBezierSpan(poles, a.parameter, b.parameter, &made);
    if (status != kKvOk)
        return status;
    const KvHandleT<KvgBSplineCurve> span(made);

    // Evaluates much finer than a coarse tol, so that evaluation error does not blur the
    // deviation: tol 0.01 gives 2.5e-9, and tol 1e-9 gives 5e-10.
    const double te = std::min(tol, kFineTolerance) / 2.0;
    const int curveOrder = 2;
    // The span matches the curve's position and derivative at both ends, so the deviation vanishes
    // there and the search starts in the middle.
    double s = (a.parameter + b.parameter) / 2.0;
    double previousDistance = 0.0;
    double previousStep = DBL_MAX;
    for (int pass = 1;; ++pass) {
        KvgVector3d c[3];
        status = curve.EvaluateDerivatives(s, curveOrder, te, false, c, false, 0);
        if (status != kKvOk)
            return status;
        if ((c[0] - pa).Length() < tol || (c[0] - pb).Length() < tol)
            break;
        KvgVector3d sp[3];
        status = span->EvaluateDerivatives(s, curveOrder, te, false, sp, false, 0);
        if (status != kKvOk)
            return status;
        const KvgVector3d e = c[0] - sp[0];
        const double d = e.Length();
        // One sample beyond the tolerance is enough to reject, whether or not it is the maximum.
        if (d > tol)
            return kKvOk;
        // A deviation that shrinks from one pass to the next means the search is no longer
        // climbing. The first pass cannot stop for that reason, as previousDistance starts at 0.
        if (d < 1e-12 || d < previousDistance)
            break;
        const KvgVector3d de = c[1] - sp[1];
        // f and df are half the first and second derivatives of the squared deviation, so f / df
        // is the Newton step towards a stationary point.
        const double f = de.Dot(e);
        const double df = de.Dot(de) + (c[2] - sp[2]).Dot(e);
        if (std::fabs(df) < 1e-12)
            break;
        const double step = f / df;
        s -= step;
        // The search stays inside the span. One whose parameters descend gets at most a single
        // pass, at its middle.
        if (b.parameter < a.parameter || s < a.parameter || s > b.parameter)
            break;
        if ((sp[0] - pa).Length() < tol || (sp[0] - pb).Length() < tol)
            break;
        if ((sp[1].Length() * step < tol && d < tol) || step > previousStep || pass >= kMaxNewtonPasses)
            break;
        previousStep = step;
        previousDistance = d;
    }
    // Every break above arrives here, meaning that no sampled deviation exceeded tol.
    accepted = true;
    return kKvOk;
}

// Halves the span from node to node->next until every piece passes the span test; -1 when a piece still fails
// at the deepest level.
KvStatus Subdivide(CCurveNode* node, const KvgCurve& curve, double tol, int depth) {
    bool accepted = false;
    KvStatus status = TestSpan(*node, curve, tol, accepted);
    if (status != kKvOk || accepted)
        return status;
    // The first call has depth 0, so a piece can shrink to 1/524288 of the full range before the
    // build gives up.
    if (depth >= CCurveNode::kMaxDepth)
        return kKvSevere;
    // Must be read before Link, which makes middle the next node.
    CCurveNode* right = node->next;
    CCurveNode* middle = new CCurveNode;
    (void)middle->SetLevelBetween(node, right); // setting a level cannot fail
    middle->parameter = (node->parameter + right->parameter) / 2.0;
    status = middle->Evaluate(curve, &tol);
    if (status != kKvOk) {
        // Not linked yet, so the list's guard would not reach this node. Once linked, it belongs
        // to the list.
        delete middle;
        return status;
    }
    (void)node->Link(middle, 1); // linking nodes cannot fail
    // The left half only gains nodes between node and middle, so middle->next is still the old
    // right end when the second half is handled.
    status = Subdivide(node, curve, tol, depth + 1);
    if (status != kKvOk)
        return status;
    return Subdivide(middle, curve, tol, depth + 1);
}
} // namespace

// The first successful call fixes the stored values: a later call with a finer tolerance or
// another curve changes nothing, so the parameter must be set beforehand. After a failure the flag
// stays false and a new call tries again.
KvStatus CCurveNode::Evaluate(const KvgCurve& curve, const double* tolerance) {
    if (evaluated)
        return kKvOk;
    KvgVector3d d[3];
    const int order = 2;
    const double tol = tolerance ? *tolerance : kFineTolerance;
    const KvStatus status = curve.EvaluateDerivatives(parameter, order, tol, false, d, false, 0);
    if (status != kKvOk)
        return status;
    point = d[0];
    firstDerivative = d[1];
    secondDerivative = d[2];
    evaluated = true;
    return kKvOk;
}

// Overwrites both links of other, which should therefore not be part of a list yet. The old
// neighbour is updated before this node's own link, because that link is the only way to reach it.
KvStatus CCurveNode::Link(CCurveNode* other, int mode) {
    if (mode == 0) {
        other->previous = previous;
        other->next = this;
        if (previous)
            previous->next = other;
        previous = other;
        return kKvOk;
    }
    if (mode == 1) {
        other->next = next;
        other->previous = this;
        if (next)
            next->previous = other;
        next = other;
        return kKvOk;
    }
    return kKvSevere;
}

// The new code descends from the deeper neighbour, as its right child if that is left and its left
// child if that is right. Between codes 0 and 1 the result is 2, between 1 and 0 it is 3, and
// between 2 and 1 it is 5. Two end nodes give 1.
KvStatus CCurveNode::SetLevelBetween(const CCurveNode* left, const CCurveNode* right) {
    const std::uint32_t l = left->levelCode;
    const std::uint32_t r = right->levelCode;
    const int dl = Depth(l);
    const int dr = Depth(r);
    if (l == 0 && r == 0)
        levelCode = 1;
    else if (dr > dl)
        levelCode = 2 * r;
    else if (dr == dl)
        levelCode = r < l ? 3 : 2;
    else
        levelCode = 2 * l + 1;
    return kKvOk;
}

KvStatus CCurveNode::GetSpanPoles(const double* tolerance, const KvgCurve& curve, KvgArrayOfVector3d& poles) {
    if (!next)
        return kKvSevere;
    KvStatus status = Evaluate(curve, tolerance);
    if (status == kKvOk)
        status = next->Evaluate(curve, tolerance);
    if (status != kKvOk)
        return status;
    // A cubic Bezier's end derivative is 3 / dt times its first or last leg, so legs of dt / 3
    // times the derivative reproduce it. From parameter 0 to 3 with derivative 2, the second pole
    // lies 2 beyond the first.
    const double dt = next->parameter - parameter;
    poles.Resize(4);
    poles[0] = point;
    poles[1] = point + (dt / 3.0) * firstDerivative;
    poles[2] = next->point - (dt / 3.0) * next->firstDerivative;
    poles[3] = next->point;
    return kKvOk;
}

KvStatus BuildCurveNodeList(const KvgCurve& curve, const double range[2], const double* tolerance, bool,
                            KvgBSplineCurve** bspline, CCurveNode** head) {
    if (!range || !tolerance || !bspline || !head)
        return kKvInvalidInput;
    *bspline = nullptr;
    const double tol = *tolerance;
    if (!std::isfinite(tol) || !(tol > 0.0))
        return kKvInvalidInput;
    CCurveNode* first = new CCurveNode;
    // Set up before the second allocation, so the first node is freed if that throws. Subdivide
    // inserts only after existing nodes, which keeps first at the head.
    NodeListGuard guard(first);
    CCurveNode* last = new CCurveNode;
    (void)first->Link(last, 1); // linking nodes cannot fail
    first->parameter = range[0];
    last->parameter = range[1];
    // A failure here is reported by the span or B-spline step that needs the sample.
    (void)first->Evaluate(curve, &tol);
    (void)last->Evaluate(curve, &tol);
    const KvStatus status = Subdivide(first, curve, tol, 0);
    if (status != kKvOk)
        return status;
    *head = guard.Release();
    return BuildBSplineFromCurveNodes(first, &tol, curve, bspline);
}

// Nodes before the one passed in are not reached, so the call needs the true head. The next link
// is read before its node is deleted.
void FreeCurveNodeList(CCurveNode* head) {
    while (head) {
        CCurveNode* next = head->next;
        delete head;
        head = next;
    }
}

KvStatus BuildBSplineFromCurveNodes(CCurveNode* head, const double* tolerance, const KvgCurve& curve,
                                    KvgBSplineCurve** out) {
    *out = nullptr;
    if (!head || !head->next)
        return kKvSevere;
    KvgArrayOfDouble knots;
    KvgArrayOfUInt mults;
    KvgArrayOfVector3d poles;
    KvgArrayOfVector3d span;
    for (CCurveNode* node = head; node; node = node->next) {
        // A back link that disagrees with the forward one marks a damaged list and stops the
        // assembly.
        if (node->next && node->next->previous != node)
            return kKvSevere;
        knots.Append(node->parameter);
        mults.Append(node == head || !node->next ? 4 : 3);
        if (!node->next)
            break;
        const KvStatus status = node->GetSpanPoles(tolerance, curve, span);
        if (status != kKvOk)
            return status;
        // Neighbouring spans share a pole, so each gives its first three and the last span adds
        // its fourth. Three nodes yield 7 poles and multiplicities 4, 3, 4, whose sum 11 is the
        // pole count plus 4, as a cubic requires.
        for (int k = 0; k < 3; ++k)
            poles.Append(span[k]);
        if (!node->next->next)
            poles.Append(span[3]);
    }
    const bool periodic = false;
    return CreateBSplineCurve(poles, nullptr, knots, mults, 3, 3, &periodic, out);
}
