// The projection tree of a B-spline surface: bounding spheres and u and v tangent cones over its Bezier patches.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectionTree.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>

class Geom_BSplineCurve;
class Geom_BSplineSurface;
class Geom_BezierSurface;
class KvgProjectPointOnBCurve;
namespace opencascade {
template <class T> class handle;
}

// One node: the (u, v) box it covers, a sphere holding its control net and one cone for its u legs and one for
// its v legs. A leaf holds its Bezier patch (one counted library reference) until it is split.
struct KvgSurfaceProjectionNode {
    KvgSurfaceProjectionNode* left = nullptr;
    KvgSurfaceProjectionNode* right = nullptr;
    KvgBox2d box;
    KvgVector3d centre;
    KvgVector3d uAxis; // unit, or zero
    KvgVector3d vAxis;
    double radius = 0.0;
    double uAngle = 0.0; // half-angles, radians
    double vAngle = 0.0;
    Geom_BezierSurface* patch = nullptr;

    KvgSurfaceProjectionNode() = default;
    KvgSurfaceProjectionNode(const KvgSurfaceProjectionNode&) = delete;
    KvgSurfaceProjectionNode& operator=(const KvgSurfaceProjectionNode&) = delete;
    // Frees the left subtree, the right subtree, then the patch reference.
    ~KvgSurfaceProjectionNode();

    bool IsLeaf() const { return left == nullptr && right == nullptr; }
    // Replaces the patch (reference moved to the new one).
    void SetPatch(Geom_BezierSurface* newPatch);
};

// Built once from the surface as it is; searches split leaves lazily, and the nearest-point query keeps the four
// boundary curves of the last box asked for (u = u min, u = u max, v = v min, v = v max) with a curve tree each,
// counted in the estimate. Results carry the B-spline surface's (u, v); tolerances are distances.
class KvgProjectPointOnBSurface : public KvgProjectionTree {
public:
    // Estimated bytes of the tree object and of each node; a leaf's patch adds 16 (du + 2)(dv + 2) + 320.
    static constexpr std::uint32_t kTreeBytes = 136;
    static constexpr std::uint32_t kNodeBytes = 152;
    static std::uint32_t PatchBytes(int uDegree, int vDegree);
    // A boundary curve's estimate: 48 poles + 12 knots + 8 flat knots + 492, and 16 poles + 16 when rational.
    static std::uint32_t BoundaryCurveBytes(const Geom_BSplineCurve& curve);

    ~KvgProjectPointOnBSurface() override;

    // A new tree (reference count 0) over the Bezier patches of the surface; a failing build (301 when the
    // library raises) gives its status and no tree.
    static KvStatus Create(const opencascade::handle<Geom_BSplineSurface>& surface, KvgProjectPointOnBSurface*& tree);

    // Every local foot point the search reaches within the range, kind 2, appended to the results; target
    // distance and failures as for curve trees (303 when a patch has no normal at a point reached).
    KvStatus FindLocalFootPoints(const KvgVector3d& point, double tolerance, const KvgBox2d* range,
                                 const double* targetDistance, const double* targetTolerance,
                                 KvgArrayOfSurfaceProjection& results);
    // The points at smallest distance (within the tolerance of it), interior foot points and border points (kind
    // 0) found through the boundary curve trees, duplicates dropped. Appended to the results at the end only.
    KvStatus FindNearestPoints(const KvgVector3d& point, double tolerance, const KvgBox2d* range,
                               const double* targetDistance, const double* targetTolerance,
                               KvgArrayOfSurfaceProjection& results);

    const KvgSurfaceProjectionNode* GetRoot() const { return m_root; }
    KvgSurfaceProjectionNode* GetRoot() { return m_root; }
    Geom_BSplineSurface* GetSurface() const { return m_surface; }
    // The box of the boundary curves; empty until the first nearest-point query.
    const KvgBox2d& GetBoundaryBox() const { return m_boundaryBox; }
    // Boundary curve k (0 to 3) and its tree; null until the first nearest-point query.
    Geom_BSplineCurve* GetBoundaryCurve(int k) const { return m_boundaryCurves[k]; }
    const KvgProjectPointOnBCurve* GetBoundaryTree(int k) const { return m_boundaryTrees[k]; }

private:
    struct SearchSteps;

    KvgProjectPointOnBSurface();
    KvStatus SplitLeaf(KvgSurfaceProjectionNode& leaf);
    // Refills the boundary curves and their trees for the box when it differs from the kept one.
    KvStatus UpdateBoundary(const KvgBox2d& box);
    // Builds, once, the iso curves and trees of the creases: interior knots of multiplicity at least the degree.
    KvStatus MakeCreases();
    // The nearest points on the creases inside the box where the distance falls towards the crease from both
    // sides (kind 0), searched with the shared best distance.
    KvStatus FindCreaseCandidates(const KvgVector3d& point, double tolerance, const KvgBox2d& box, bool ranged,
                                  const double* targetDistance, const double* targetTolerance, double& best,
                                  KvgArrayOfSurfaceProjection& found);

    KvgSurfaceProjectionNode* m_root = nullptr;
    Geom_BSplineSurface* m_surface = nullptr;
    KvgBox2d m_boundaryBox;
    Geom_BSplineCurve* m_boundaryCurves[4] = {nullptr, nullptr, nullptr, nullptr};
    KvgProjectPointOnBCurve* m_boundaryTrees[4] = {nullptr, nullptr, nullptr, nullptr};
    struct Creases;
    Creases* m_creases = nullptr;
};

// The leaf holding (u, v): from the root, left while the left child's box holds it (ends included), else right.
// 0 with the leaf and the local (s, t) in it; -1 when the leaf's box does not hold (u, v).
KvStatus FindSurfaceProjectionLeaf(KvgSurfaceProjectionNode* root, const KvgVector2d& uv,
                                   KvgSurfaceProjectionNode*& leaf, KvgVector2d& local);
// Appends the record unless the list holds one whose point lies closer than tol and whose u and v differ by less
// than hu and hv.
void AppendDistinctSurfaceProjection(KvgArrayOfSurfaceProjection& list, const KvgSurfaceProjection& record, double tol,
                                     double hu, double hv);
