// The projection tree of a B-spline curve: bounding spheres and tangent cones over its Bezier pieces.
#pragma once

#include "KvKernel/KvKGeom/KvgCurveProjection.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectionTree.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class Geom_BSplineCurve;
class Geom_BezierCurve;
namespace opencascade {
template <class T> class handle;
}

// One node: the parameter interval it covers, a sphere holding its control polygon and a cone holding its leg
// directions. A leaf holds its Bezier piece (one counted library reference) until it is split.
struct KvgCurveProjectionNode {
    KvgCurveProjectionNode* left = nullptr;
    KvgCurveProjectionNode* right = nullptr;
    KvgInterval interval;
    KvgVector3d centre;
    KvgVector3d axis; // unit, or zero when the legs sum to nothing
    double radius = 0.0;
    double angle = 0.0; // half-angle of the cone, radians
    Geom_BezierCurve* piece = nullptr;

    KvgCurveProjectionNode() = default;
    KvgCurveProjectionNode(const KvgCurveProjectionNode&) = delete;
    KvgCurveProjectionNode& operator=(const KvgCurveProjectionNode&) = delete;
    // Frees the left subtree, the right subtree, then the piece reference.
    ~KvgCurveProjectionNode();

    bool IsLeaf() const { return left == nullptr && right == nullptr; }
    // Replaces the piece (reference moved to the new one).
    void SetPiece(Geom_BezierCurve* newPiece);
};

// Built once from the curve as it is; searches split leaves lazily and the nearest-point query caches the curve
// points at the ends of the last interval asked for. Results carry B-spline parameters; tolerances are distances.
class KvgProjectPointOnBCurve : public KvgProjectionTree {
public:
    // Estimated bytes of the tree object, of each node, and the piece allowance 16 (degree + 18) of a leaf.
    static constexpr std::uint32_t kTreeBytes = 104;
    static constexpr std::uint32_t kNodeBytes = 104;
    static std::uint32_t PieceBytes(int degree);

    ~KvgProjectPointOnBCurve() override;

    // A new tree (reference count 0) over the Bezier pieces of the curve; a failing build (301 when the library
    // raises) gives its status and no tree.
    static KvStatus Create(const opencascade::handle<Geom_BSplineCurve>& curve, KvgProjectPointOnBCurve*& tree);

    // Every local foot point the search reaches within the range, kind 2, appended to the results. With a target
    // distance only points within the target tolerance (the tolerance when none) of it are kept. -1 when a split
    // finds no piece or takes the estimate above 600 MiB; 301 when the library raises; the points appended before
    // a failure stay.
    KvStatus FindLocalFootPoints(const KvgVector3d& point, double tolerance, const KvgInterval* range,
                                 const double* targetDistance, const double* targetTolerance,
                                 KvgArrayOfCurveProjection& results);
    // The points at smallest distance (within the tolerance of it), completed by the range ends where the
    // distance has a minimum there (kind 0). best is in and out (null: a local best from the largest double).
    KvStatus FindNearestPoints(const KvgVector3d& point, double tolerance, const KvgInterval* range,
                               const double* targetDistance, const double* targetTolerance,
                               KvgArrayOfCurveProjection& results, double* best);

    const KvgCurveProjectionNode* GetRoot() const { return m_root; }
    KvgCurveProjectionNode* GetRoot() { return m_root; }
    Geom_BSplineCurve* GetCurve() const { return m_curve; }
    // The interval whose end points are cached; empty until the first nearest-point query.
    const KvgInterval& GetEndInterval() const { return m_endInterval; }

private:
    struct SearchSteps;

    KvgProjectPointOnBCurve();
    KvStatus SplitLeaf(KvgCurveProjectionNode& leaf);
    // The nearest-point candidates at knots inside the interval where the curve has a corner (kind 0).
    KvStatus AddCornerCandidates(const KvgVector3d& point, double tolerance, const KvgInterval& ends, double h,
                                 KvgArrayOfCurveProjection& results, double& best) const;

    KvgCurveProjectionNode* m_root = nullptr;
    Geom_BSplineCurve* m_curve = nullptr;
    KvgInterval m_endInterval;
    KvgVector3d m_startPoint;
    KvgVector3d m_endPoint;
};

// The leaf holding t: from the root, left while the left child's interval holds t (ends included), else right.
// 0 with the leaf and t's local parameter in it ((t - a) / (b - a), exactly 1 at b); -1 when the leaf's interval
// does not hold t.
KvStatus FindCurveProjectionLeaf(KvgCurveProjectionNode* root, double t, KvgCurveProjectionNode*& leaf, double& local);
// Appends the record unless the list holds one whose point lies closer than tol to its point and whose parameter
// differs by less than h.
void AppendDistinctCurveProjection(KvgArrayOfCurveProjection& list, const KvgCurveProjection& record, double tol,
                                   double h);
