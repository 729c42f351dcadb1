/*
 * Answers nearest-point and local foot-point queries on a B-spline curve through a binary tree of
 * Bezier pieces. Create converts the curve, makes a leaf for each arc and joins them upwards, so
 * an inner node's interval, sphere and cone come from its two children. A query hands SearchSteps
 * to the shared search, which uses it to test cones, split leaves and solve for foot points.
 * FindNearestPoints then adds range ends and corner knots, which need not be foot points of a
 * piece. Queries can alter the tree: splits refine it, and the nearest-point query stores the last
 * end points.
 */
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"

#include "KvKernel/KvKGeom/bspline/KvgBezierFootPoint.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectionBounds.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectionTreeSearch.h"

#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Sphere and cone of a Bezier piece from its control polygon (weights not used).
void BoundPiece(KvgCurveProjectionNode& leaf, const Geom_BezierCurve& piece) {
    // Poles (0,0), (1,1), (2,0) give the centre (1, 1/3), a radius of about 1.054, the axis (1,0)
    // and a half-angle of 45 degrees, since both legs lean that far from the axis.
    const int n = piece.NbPoles();
    KvgVector3d centre;
    KvgVector3d legs;
    for (int i = 1; i <= n; ++i) {
        const gp_Pnt p = piece.Pole(i);
        centre = centre + KvgVector3d{p.X(), p.Y(), p.Z()};
        if (i >= 2) {
            const gp_Pnt q = piece.Pole(i - 1);
            legs = legs + KvgVector3d{p.X() - q.X(), p.Y() - q.Y(), p.Z() - q.Z()};
        }
    }
    centre = (1.0 / n) * centre;
    // The leg sum equals last pole minus first, so a piece that closes on itself has no direction.
    // With a zero axis each dot product below is 0, which makes the half-angle 90 degrees.
    if (!legs.Normalize())
        legs = KvgVector3d{};
    double radius = 0.0;
    double angle = 0.0;
    for (int i = 1; i <= n; ++i) {
        const gp_Pnt p = piece.Pole(i);
        radius = std::max(radius, (KvgVector3d{p.X(), p.Y(), p.Z()} - centre).Length());
        if (i >= 2) {
            const gp_Pnt q = piece.Pole(i - 1);
            KvgVector3d leg{p.X() - q.X(), p.Y() - q.Y(), p.Z() - q.Z()};
            // Coincident neighbouring poles have no direction and must not widen the cone. The
            // clamp matters because rounding can push the product of two unit vectors past 1,
            // where acos yields NaN.
            if (leg.Normalize())
                angle = std::max(angle, std::acos(ClampUnit(leg.Dot(legs))));
        }
    }
    leaf.centre = centre;
    leaf.axis = legs;
    leaf.radius = radius;
    leaf.angle = angle;
}

// A new leaf owning the piece (one reference taken), with its bounds; the estimate grows by its node and piece.
KvgCurveProjectionNode* MakeLeaf(const Handle(Geom_BezierCurve) & piece, const KvgInterval& interval,
                                 std::uint64_t& estimate) {
    // The unique_ptr frees the leaf if a library call raises before release; after that the caller
    // owns it.
    auto leaf = std::make_unique<KvgCurveProjectionNode>();
    leaf->interval = interval;
    leaf->SetPiece(piece.get());
    BoundPiece(*leaf, *piece);
    // For a cubic piece this adds 104 + 16 * 21 = 440 bytes.
    estimate += KvgProjectPointOnBCurve::kNodeBytes + KvgProjectPointOnBCurve::PieceBytes(piece->Degree());
    return leaf.release();
}

// The inner node's interval, sphere and cone from its two children.
void BoundInner(KvgCurveProjectionNode& node) {
    node.interval = node.left->interval;
    (void)node.interval.Add(node.right->interval); // an empty interval adds nothing
    UniteSpheres(node.left->centre, node.left->radius, node.right->centre, node.right->radius, node.centre,
                 node.radius);
    UniteCones(node.left->axis, node.left->angle, node.right->axis, node.right->angle, node.axis, node.angle);
}

// The subtree over arcs lo to hi (1-based) of the conversion.
KvStatus BuildNodes(GeomConvert_BSplineCurveToBezierCurve& conversion, const Geom_BSplineCurve& curve, int first,
                    int lo, int hi, std::uint64_t& estimate, KvgCurveProjectionNode*& out) {
    out = nullptr;
    if (lo == hi) {
        return CallGuarded([&]() -> KvStatus {
            const Handle(Geom_BezierCurve) piece = conversion.Arc(lo);
            // Arc numbers start at 1 while the curve's range may start at a later knot. With first
            // = 1, arc 3 runs from knot 3 to knot 4; with first = 4 it runs from knot 6 to knot 7.
            out = MakeLeaf(piece, KvgInterval(curve.Knot(first - 1 + lo), curve.Knot(first + lo)), estimate);
            return kKvOk;
        });
    }
    // Halving keeps the depth logarithmic in the number of arcs: arcs 1 to 5 split into 1 to 3 and
    // 4 to 5.
    const int mid = lo + (hi - lo) / 2;
    return JoinProjectionSubtrees(
        [&](bool lower, KvgCurveProjectionNode*& child) {
            return lower ? BuildNodes(conversion, curve, first, lo, mid, estimate, child)
                         : BuildNodes(conversion, curve, first, mid + 1, hi, estimate, child);
        },
        BoundInner, KvgProjectPointOnBCurve::kNodeBytes, estimate, out);
}

} // namespace

// The curve tree's own parts of the shared search: one cone a node, the foot point of a Bezier piece.
struct KvgProjectPointOnBCurve::SearchSteps {
    using Record = KvgCurveProjection;

    static const KvgInterval& Domain(const KvgCurveProjectionNode& node) { return node.interval; }
    static const Geom_BezierCurve* Piece(const KvgCurveProjectionNode& node) { return node.piece; }
    static void DropPiece(KvgCurveProjectionNode& node) { node.SetPiece(nullptr); }
    static bool ConesAdmit(const KvgCurveProjectionNode& node, const KvgVector3d& v, double d, double alpha) {
        return ConeAdmitsFootPoint(node.axis, node.angle, v, d, alpha);
    }
    static bool Turns(const KvgCurveProjectionNode& node) { return node.angle > kKvgProjectionSplitAngle; }
    KvStatus Split(KvgCurveProjectionNode& leaf) { return tree.SplitLeaf(leaf); }
    // The foot point on the leaf's piece from its middle, with the parameter and derivatives of the curve.
    static KvStatus Answer(const KvgCurveProjectionNode& leaf, const KvgProjectionSearchWindow& window, bool& found,
                           KvgCurveProjection& record) {
        double s = 0.5;
        const KvStatus status =
            SolveFootPointOnBezierCurve(*leaf.piece, window.point, s, window.tolerance, found, record);
        if (status != kKvOk || !found)
            return status;
        // A converged foot point can still be refused by the search window, so found is decided a
        // second time before the record is completed.
        found = WindowAccepts(window, record.distance);
        if (!found)
            return kKvOk;
        const double a = leaf.interval.min;
        const double b = leaf.interval.max;
        const double width = b - a;
        // The piece runs over 0 to 1 and the curve over [a, b], so derivatives scale by the chain
        // rule. On [2, 4] with s = 0.25 the parameter is 2.5, the first derivative is halved and
        // the second is quartered.
        record.parameter = (1.0 - s) * a + s * b;
        record.extra[0] = (1.0 / width) * record.extra[0];
        record.extra[1] = (1.0 / (width * width)) * record.extra[1];
        return kKvOk;
    }
    static void Order(const KvgProjectionSearchWindow&, KvgCurveProjectionNode*&, KvgCurveProjectionNode*&) {}

    KvgProjectPointOnBCurve& tree;
};

KvgCurveProjectionNode::~KvgCurveProjectionNode() {
    delete left;
    delete right;
    SetPiece(nullptr);
}

void KvgCurveProjectionNode::SetPiece(Geom_BezierCurve* newPiece) {
    ReplaceLibraryObject(piece, newPiece);
}

std::uint32_t KvgProjectPointOnBCurve::PieceBytes(int degree) {
    return 16u * static_cast<std::uint32_t>(degree + 18);
}

KvgProjectPointOnBCurve::KvgProjectPointOnBCurve() : KvgProjectionTree(kTreeBytes) {}

KvgProjectPointOnBCurve::~KvgProjectPointOnBCurve() {
    delete m_root;
    ReplaceLibraryObject(m_curve, static_cast<Geom_BSplineCurve*>(nullptr));
}

KvStatus KvgProjectPointOnBCurve::Create(const opencascade::handle<Geom_BSplineCurve>& curve,
                                         KvgProjectPointOnBCurve*& tree) {
    tree = nullptr;
    if (curve.IsNull())
        return kKvNullPointer;
    return CreateProjectionTree(tree, [&](std::unique_ptr<KvgProjectPointOnBCurve>& made) -> KvStatus {
        GeomConvert_BSplineCurveToBezierCurve conversion(curve);
        const int n = conversion.NbArcs();
        if (n < 1)
            return kKvSevere;
        made.reset(new KvgProjectPointOnBCurve());
        std::uint64_t estimate = kTreeBytes;
        // Any nodes already stored in made are freed with it when the build fails.
        const KvStatus built = BuildNodes(conversion, *curve, curve->FirstUKnotIndex(), 1, n, estimate, made->m_root);
        if (built != kKvOk)
            return built;
        // The tree shares the caller's curve object, while the leaves hold separate Bezier pieces.
        // Changing the curve later would leave the spheres, cones and pieces describing its former
        // shape.
        ReplaceLibraryObject(made->m_curve, curve.get());
        made->m_memoryEstimate = SaturatedBytes(estimate);
        return kKvOk;
    });
}

KvStatus KvgProjectPointOnBCurve::SplitLeaf(KvgCurveProjectionNode& leaf) {
    return SplitProjectionLeaf<SearchSteps>(
        leaf, m_memoryEstimate,
        [&](std::unique_ptr<KvgCurveProjectionNode>& left, std::unique_ptr<KvgCurveProjectionNode>& right,
            std::uint64_t& estimate) -> KvStatus {
            // Segment cuts a curve in place, so each half starts from its own copy and the leaf's
            // piece stays whole if anything fails on the way.
            const Handle(Geom_BezierCurve) first = Handle(Geom_BezierCurve)::DownCast(leaf.piece->Copy());
            const Handle(Geom_BezierCurve) second = Handle(Geom_BezierCurve)::DownCast(leaf.piece->Copy());
            if (first.IsNull() || second.IsNull())
                return kKvSevere;
            // Each half is again parametrised from 0 to 1, which is why the interval is cut at its
            // exact midpoint: local 0.5 on the old piece is m on the curve.
            first->Segment(0.0, 0.5);
            second->Segment(0.5, 1.0);
            const double a = leaf.interval.min;
            const double b = leaf.interval.max;
            const double m = 0.5 * (a + b);
            left.reset(MakeLeaf(first, KvgInterval(a, m), estimate));
            right.reset(MakeLeaf(second, KvgInterval(m, b), estimate));
            // The old piece is counted out because the split leaf gives it up. A cubic leaf
            // therefore grows the estimate by 2 * 440 - 336 = 544 bytes.
            estimate -= PieceBytes(leaf.piece->Degree());
            return kKvOk;
        });
}

KvStatus KvgProjectPointOnBCurve::FindLocalFootPoints(const KvgVector3d& point, double tolerance,
                                                      const KvgInterval* range, const double* targetDistance,
                                                      const double* targetTolerance,
                                                      KvgArrayOfCurveProjection& results) {
    // No running best is passed here, so distance alone does not rule out a farther foot point
    // unless a target is given. Range ends and corners are not added either.
    SearchSteps steps{*this};
    return SearchProjectionNode(
        m_root, MakeProjectionSearch(point, tolerance, range, targetDistance, targetTolerance, nullptr, results), 0,
        steps);
}

KvStatus KvgProjectPointOnBCurve::FindNearestPoints(const KvgVector3d& point, double tolerance,
                                                    const KvgInterval* range, const double* targetDistance,
                                                    const double* targetTolerance, KvgArrayOfCurveProjection& results,
                                                    double* best) {
    if (!m_root || !m_curve)
        return kKvNullPointer;
    double localBest = DBL_MAX;
    // b refers to the caller's best when there is one, so every improvement below reaches the
    // caller directly and a value passed in limits the search from the start.
    double& b = best ? *best : localBest;
    const double t = targetTolerance ? *targetTolerance : tolerance;

    if (tolerance > m_root->radius) {
        // The whole curve lies in a ball smaller than the tolerance: its two ends answer.
        return CallGuarded([&]() -> KvStatus {
            const gp_Pnt ends[2] = {m_curve->StartPoint(), m_curve->EndPoint()};
            const double parameters[2] = {m_curve->FirstParameter(), m_curve->LastParameter()};
            for (int k = 0; k < 2; ++k) {
                KvgCurveProjection record;
                record.point = KvgVector3d{ends[k].X(), ends[k].Y(), ends[k].Z()};
                record.distance = (record.point - point).Length();
                record.parameter = parameters[k];
                if ((!targetDistance || std::fabs(*targetDistance - record.distance) < t) &&
                    record.distance < tolerance + b)
                    results.Append(record);
            }
            return kKvOk;
        });
    }

    SearchSteps steps{*this};
    KvStatus status = SearchProjectionNode(
        m_root, MakeProjectionSearch(point, tolerance, range, targetDistance, targetTolerance, &b, results), 0, steps);
    if (status != kKvOk)
        return status;
    // Points accepted while the best distance was still large may since have been beaten by more
    // than the tolerance.
    RemoveFartherThanBest(results, b, tolerance);

    // The ends of the asked range, within the curve: a range reaching past the curve would name no leaf.
    KvgInterval ends = m_root->interval;
    if (range && ends.Intersect(*range) != kKvOk)
        return kKvOk;
    // Half the curve's parameter width separates true duplicates from the two ends of a closed
    // curve. On [0, 10] h is 5: records at 0 and 10 share a point yet both stay, while 0 and 0.001
    // merge.
    const double h = 0.5 * (m_root->interval.max - m_root->interval.min);
    // Repeated queries over the same interval skip the two curve evaluations. The interval is
    // stored only after both succeed, so a failure leaves the earlier interval and its points
    // matching.
    if (ends.min != m_endInterval.min || ends.max != m_endInterval.max) {
        status = CallGuarded([&]() -> KvStatus {
            const gp_Pnt p0 = m_curve->Value(ends.min);
            const gp_Pnt p1 = m_curve->Value(ends.max);
            m_startPoint = KvgVector3d{p0.X(), p0.Y(), p0.Z()};
            m_endPoint = KvgVector3d{p1.X(), p1.Y(), p1.Z()};
            return kKvOk;
        });
        if (status != kKvOk)
            return status;
        m_endInterval = ends;
    }
    for (int k = 0; k < 2; ++k) {
        const double parameter = k == 0 ? m_endInterval.min : m_endInterval.max;
        const KvgVector3d& end = k == 0 ? m_startPoint : m_endPoint;
        const double d = (end - point).Length();
        if (!(d < tolerance + b))
            continue;
        KvgCurveProjectionNode* leaf = nullptr;
        double s = 0.0;
        if (FindCurveProjectionLeaf(m_root, parameter, leaf, s) != kKvOk || !leaf->piece)
            return kKvSevere;
        bool found = false;
        double step = 0.0;
        KvgCurveProjection record;
        status = SolveFootPointOnBezierCurve(*leaf->piece, point, s, tolerance, found, record, &step);
        if (status != kKvOk)
            return status;
        // Without a foot point near the end, the end counts only if the solver's step points out
        // of the range: backwards at the start, forwards at the end. A step into the range means
        // the distance still falls inside, so the end is no minimum.
        if (!found && !(k == 0 ? step < 0.0 : step > 0.0))
            continue;
        record.distance = d;
        record.kind = 0;
        record.parameter = parameter;
        record.point = end;
        AppendDistinctCurveProjection(results, record, tolerance, h);
        // Lowering the best here tightens the test for the second end and for the corners that
        // follow.
        b = std::min(b, d);
    }
    return AddCornerCandidates(point, tolerance, m_endInterval, h, results, b);
}

KvStatus KvgProjectPointOnBCurve::AddCornerCandidates(const KvgVector3d& point, double tolerance,
                                                      const KvgInterval& ends, double h,
                                                      KvgArrayOfCurveProjection& results, double& best) const {
    // A knot where the curve is only continuous can hold the nearest point without being a foot point of either
    // piece (their cones exclude it): it counts where the distance falls towards it from both sides.
    return CallGuarded([&]() -> KvStatus {
        const Geom_BSplineCurve& curve = *m_curve;
        const int degree = curve.Degree();
        for (int i = 2; i < curve.NbKnots(); ++i) {
            const double knot = curve.Knot(i);
            // At multiplicity equal to the degree only continuity is assured, so the tangent may
            // jump; for degree 1 that covers each inner knot. Knots at the interval's ends are
            // left out because the end points were handled before.
            if (curve.Multiplicity(i) < degree || knot <= ends.min || knot >= ends.max)
                continue;
            gp_Pnt c;
            gp_Vec before, after;
            // Naming the knot span on each side gives the one-sided tangents; both evaluations
            // yield the same point c.
            curve.LocalD1(knot, i - 1, i, c, before);
            curve.LocalD1(knot, i, i + 1, c, after);
            const KvgVector3d at{c.X(), c.Y(), c.Z()};
            const KvgVector3d v = point - at;
            const double d = v.Length();
            if (!(d < tolerance + best))
                continue;
            // The squared distance changes at the rate of -2 times v dot tangent, so it must not
            // rise before the knot or fall after it. With tangents (1,0) then (0,1) at the origin,
            // the point (1,-1) gives 1 and -1 and is kept; (1,1) gives 1 after the knot and is
            // skipped.
            if (v.Dot(KvgVector3d{before.X(), before.Y(), before.Z()}) < 0.0 ||
                v.Dot(KvgVector3d{after.X(), after.Y(), after.Z()}) > 0.0)
                continue;
            KvgCurveProjection record;
            record.distance = d;
            record.parameter = knot;
            record.point = at;
            AppendDistinctCurveProjection(results, record, tolerance, h);
            best = std::min(best, d);
        }
        return kKvOk;
    });
}

KvStatus FindCurveProjectionLeaf(KvgCurveProjectionNode* root, double t, KvgCurveProjectionNode*& leaf, double& local) {
    leaf = nullptr;
    local = 0.0;
    KvgCurveProjectionNode* node = root;
    if (!node)
        return kKvSevere;
    // The descent relies on inner nodes having both children; a node with just one would not count
    // as a leaf.
    while (!node->IsLeaf()) {
        const KvgInterval& left = node->left->interval;
        // A knot shared by two children belongs to the left one: with [0, 1] and [1, 2], t = 1
        // ends in the left leaf at local 1. A t outside the root's interval is caught by the check
        // after the loop.
        node = !left.IsEmpty() && left.min <= t && t <= left.max ? node->left : node->right;
    }
    const KvgInterval& in = node->interval;
    if (in.IsEmpty() || t < in.min || t > in.max)
        return kKvSevere;
    leaf = node;
    // Testing for the upper end first avoids rounding there and also a division by zero on an
    // interval of no width.
    local = t == in.max ? 1.0 : (t - in.min) / (in.max - in.min);
    return kKvOk;
}

void AppendDistinctCurveProjection(KvgArrayOfCurveProjection& list, const KvgCurveProjection& record, double tol,
                                   double h) {
    // The earlier record wins, so a foot point found by the search is not replaced by a range end
    // or corner at the same place.
    for (const KvgCurveProjection& kept : list)
        if ((kept.point - record.point).Length() < tol && std::fabs(kept.parameter - record.parameter) < h)
            return;
    list.Append(record);
}
