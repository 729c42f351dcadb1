/*
 * Finds the points of a B-spline surface that are nearest to a given point, or its local foot
 * points, by searching a binary tree whose leaves are Bezier patches. Building cuts the surface
 * into patches and bounds them from the leaves up. The shared search then walks the tree through
 * the static steps defined here and may halve leaves on the way, so a query changes both the tree
 * and its memory estimate. A nearest-point query passes one falling best distance through the
 * patches, the four border curves and the creases, and filters the gathered candidates against it
 * at the end. Border curves and creases are built on first need and kept for later queries.
 */
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"

#include "KvKernel/KvKGeom/bspline/KvgBezierFootPoint.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectionBounds.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectionTreeSearch.h"
#include "KvKernel/base/KvHandle.h"

#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_Curve.hxx>
#include <TColStd_Array1OfReal.hxx>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The cones of a patch start a tenth of a degree wide.
constexpr double kLeafStartAngle = 0.0017453292519943296;

KvgVector3d PoleOf(const Geom_BezierSurface& patch, int i, int j) {
    const gp_Pnt p = patch.Pole(i, j);
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

// The largest angle of a unit leg with the axis, from the start angle.
double WidenAngle(double angle, KvgVector3d leg, const KvgVector3d& axis) {
    // Two coinciding poles give a zero leg, which has no direction and leaves the angle as it was.
    // The clamp keeps a dot product that rounding pushed just past 1 inside the domain of acos.
    if (leg.Normalize())
        angle = std::max(angle, std::acos(ClampUnit(leg.Dot(axis))));
    return angle;
}

// Sphere and the two cones of a patch from its control net.
void BoundPatch(KvgSurfaceProjectionNode& leaf, const Geom_BezierSurface& patch) {
    // Two passes are needed, because the radius and angles are measured against the mean pole and
    // mean leg directions of the first. A Bezier patch lies in the hull of its poles, so a sphere
    // around the poles holds the patch too. For four poles at (0,0,0), (2,0,0), (0,2,0) and
    // (2,2,0) the centre is (1,1,0), the radius about 1.414, and both angles stay at the start
    // angle because the legs are parallel.
    const int nu = patch.NbUPoles();
    const int nv = patch.NbVPoles();
    KvgVector3d centre;
    KvgVector3d uLegs;
    KvgVector3d vLegs;
    for (int i = 1; i <= nu; ++i) {
        for (int j = 1; j <= nv; ++j) {
            const KvgVector3d p = PoleOf(patch, i, j);
            centre = centre + p;
            if (i >= 2)
                uLegs = uLegs + (p - PoleOf(patch, i - 1, j));
            if (j >= 2)
                vLegs = vLegs + (p - PoleOf(patch, i, j - 1));
        }
    }
    centre = (1.0 / (nu * nv)) * centre;
    // The legs of a closed net can cancel out. The axis is then set to zero outright, and every
    // non-zero leg measures acos(0), a right angle, in the second pass.
    if (!uLegs.Normalize())
        uLegs = KvgVector3d{};
    if (!vLegs.Normalize())
        vLegs = KvgVector3d{};
    double radius = 0.0;
    double uAngle = kLeafStartAngle;
    double vAngle = kLeafStartAngle;
    for (int i = 1; i <= nu; ++i) {
        for (int j = 1; j <= nv; ++j) {
            const KvgVector3d p = PoleOf(patch, i, j);
            radius = std::max(radius, (p - centre).Length());
            if (i >= 2)
                uAngle = WidenAngle(uAngle, p - PoleOf(patch, i - 1, j), uLegs);
            if (j >= 2)
                vAngle = WidenAngle(vAngle, p - PoleOf(patch, i, j - 1), vLegs);
        }
    }
    leaf.centre = centre;
    leaf.uAxis = uLegs;
    leaf.vAxis = vLegs;
    leaf.radius = radius;
    leaf.uAngle = uAngle;
    leaf.vAngle = vAngle;
}

// The caller owns the returned node. The local owner frees it if bounding raises, and the node
// takes its own reference to the patch, so it does not depend on the handle passed in. The
// estimate grows by node and patch together: for degrees 3 by 3 that is 152 + 720 = 872 bytes.
KvgSurfaceProjectionNode* MakeLeaf(const Handle(Geom_BezierSurface) & patch, const KvgBox2d& box,
                                   std::uint64_t& estimate) {
    auto leaf = std::make_unique<KvgSurfaceProjectionNode>();
    leaf->box = box;
    leaf->SetPatch(patch.get());
    BoundPatch(*leaf, *patch);
    estimate += KvgProjectPointOnBSurface::kNodeBytes +
                KvgProjectPointOnBSurface::PatchBytes(patch->UDegree(), patch->VDegree());
    return leaf.release();
}

// Both children must be bounded already, since everything here is derived from their boxes,
// spheres and cones and not from poles.
void BoundInner(KvgSurfaceProjectionNode& node) {
    node.box = node.left->box;
    (void)node.box.Add(node.right->box); // an empty box adds nothing
    UniteSpheres(node.left->centre, node.left->radius, node.right->centre, node.right->radius, node.centre,
                 node.radius);
    UniteCones(node.left->uAxis, node.left->uAngle, node.right->uAxis, node.right->uAngle, node.uAxis, node.uAngle);
    UniteCones(node.left->vAxis, node.left->vAngle, node.right->vAxis, node.right->vAngle, node.vAxis, node.vAngle);
}

// Patch numbers count from 1 and both ends are included, so a range of one patch has equal low and
// high ends.
struct PatchIndexBox {
    int uLo, uHi, vLo, vHi;
};

// Halves the patch range along its longer side until one patch is left, which keeps the tree
// shallow and the boxes compact. For 3 by 2 patches the first cut is in u with mid = 1 + 2 / 2 =
// 2, giving u patches 1 to 2 and 3 to 3.
KvStatus BuildNodes(GeomConvert_BSplineSurfaceToBezierSurface& conversion, const Geom_BSplineSurface& surface,
                    const PatchIndexBox& range, std::uint64_t& estimate, KvgSurfaceProjectionNode*& out) {
    out = nullptr;
    if (range.uLo == range.uHi && range.vLo == range.vHi) {
        return CallGuarded([&]() -> KvStatus {
            // Patch numbers start at 1, but the knots that bound the domain start at the first
            // knot index, which need not be 1. Patch i therefore spans knots fu - 1 + i to fu + i;
            // with fu = 3, patch 2 lies between knots 4 and 5. The box takes its lower corner
            // first, then its upper one.
            const int fu = surface.FirstUKnotIndex();
            const int fv = surface.FirstVKnotIndex();
            const int i = range.uLo;
            const int j = range.vLo;
            const Handle(Geom_BezierSurface) patch = conversion.Patch(i, j);
            const KvgBox2d box(surface.UKnot(fu - 1 + i), surface.VKnot(fv - 1 + j), surface.UKnot(fu + i),
                               surface.VKnot(fv + j));
            out = MakeLeaf(patch, box, estimate);
            return kKvOk;
        });
    }
    PatchIndexBox first = range;
    PatchIndexBox second = range;
    // Equal lengths cut in u. The other branch is taken when v is strictly longer, so the range
    // being cut always has at least two patches and neither half is empty.
    if (range.uHi - range.uLo >= range.vHi - range.vLo) {
        const int mid = range.uLo + (range.uHi - range.uLo) / 2;
        first.uHi = mid;
        second.uLo = mid + 1;
    } else {
        const int mid = range.vLo + (range.vHi - range.vLo) / 2;
        first.vHi = mid;
        second.vLo = mid + 1;
    }
    // The flag picks the half that each recursive call builds. Leaves add their own bytes to the
    // estimate, so the node size handed over here is for the joining node.
    return JoinProjectionSubtrees(
        [&](bool lower, KvgSurfaceProjectionNode*& child) {
            return BuildNodes(conversion, surface, lower ? first : second, estimate, child);
        },
        BoundInner, KvgProjectPointOnBSurface::kNodeBytes, estimate, out);
}

// The comparison is exact, with no slack, so a parameter one rounding step outside the box is not
// held. Callers with computed parameters must clamp them first.
bool BoxHolds(const KvgBox2d& box, const KvgVector2d& uv) {
    return !box.IsEmpty() && box.uMin <= uv.x && uv.x <= box.uMax && box.vMin <= uv.y && uv.y <= box.vMax;
}

bool SameBox(const KvgBox2d& a, const KvgBox2d& b) {
    return a.uMin == b.uMin && a.vMin == b.vMin && a.uMax == b.uMax && a.vMax == b.vMax;
}

} // namespace

// A crease: the iso curve at an interior knot where the surface is only continuous, and its curve tree.
struct KvgProjectPointOnBSurface::Creases {
    struct Crease {
        // Also selects the fixed parameter later on: for a u crease the knot gives u and the curve
        // parameter gives v, and the other way round for a v crease.
        bool inU = true; // the knot is a u knot: the curve runs in v
        // Index into the surface's knot table, counted from 1. It is kept beside the knot value
        // because the one-sided derivatives are asked for by knot span.
        int knotIndex = 0;
        double knot = 0.0;
        Handle(Geom_BSplineCurve) curve;
        KvHandleT<KvgProjectPointOnBCurve> tree;
    };
    std::vector<Crease> list;
};

// The surface tree's own parts of the shared search: a u and a v cone a node, the foot point of a Bezier patch,
// and with a best distance the child whose centre lies nearer first.
struct KvgProjectPointOnBSurface::SearchSteps {
    using Record = KvgSurfaceProjection;

    static const KvgBox2d& Domain(const KvgSurfaceProjectionNode& node) { return node.box; }
    static const Geom_BezierSurface* Piece(const KvgSurfaceProjectionNode& node) { return node.patch; }
    static void DropPiece(KvgSurfaceProjectionNode& node) { node.SetPatch(nullptr); }
    // At a foot point the vector to the query point is square to both the u and the v tangent, so
    // one cone that rules this out is enough to reject the node.
    static bool ConesAdmit(const KvgSurfaceProjectionNode& node, const KvgVector3d& v, double d, double alpha) {
        return ConeAdmitsFootPoint(node.uAxis, node.uAngle, v, d, alpha) &&
               ConeAdmitsFootPoint(node.vAxis, node.vAngle, v, d, alpha);
    }
    // Either cone being too wide counts, since a patch that is flat in u may still bend strongly
    // in v.
    static bool Turns(const KvgSurfaceProjectionNode& node) {
        return node.uAngle > kKvgProjectionSplitAngle || node.vAngle > kKvgProjectionSplitAngle;
    }
    KvStatus Split(KvgSurfaceProjectionNode& leaf) { return tree.SplitLeaf(leaf); }
    // The foot point on the leaf's patch from its middle, with the (u, v) of the surface.
    static KvStatus Answer(const KvgSurfaceProjectionNode& leaf, const KvgProjectionSearchWindow& window, bool& found,
                           KvgSurfaceProjection& record) {
        // The solver works in the patch's own 0 to 1 parameters, and the two reciprocals are the
        // rates ds/du and dt/dv that relate them to the surface's. For a box with u from 2 to 6
        // the rate is 0.25 and a local 0.5 becomes u = 4.
        const KvgBox2d& box = leaf.box;
        KvgVector2d st{0.5, 0.5};
        const KvStatus status =
            SolveFootPointOnBezierSurface(*leaf.patch, window.point, st, window.tolerance, found, record,
                                          1.0 / (box.uMax - box.uMin), 1.0 / (box.vMax - box.vMin));
        if (status != kKvOk || !found)
            return status;
        // A foot point outside the distance window is an ordinary miss, reported through the flag
        // with a good status. The surface parameters are filled in for accepted points alone.
        found = WindowAccepts(window, record.distance);
        if (!found)
            return kKvOk;
        const KvgVector2d uv = box.Interpolate(st.x, st.y);
        record.u = uv.x;
        record.v = uv.y;
        return kKvOk;
    }
    // Visiting the nearer child first tends to lower the best distance early, which leaves less
    // for the second child to offer. Without a best distance the order brings no gain and is left
    // alone, as it is on a tie.
    static void Order(const KvgProjectionSearchWindow& window, KvgSurfaceProjectionNode*& first,
                      KvgSurfaceProjectionNode*& second) {
        if (window.best && (second->centre - window.point).Length() < (first->centre - window.point).Length())
            std::swap(first, second);
    }

    KvgProjectPointOnBSurface& tree;
};

KvgSurfaceProjectionNode::~KvgSurfaceProjectionNode() {
    delete left;
    delete right;
    SetPatch(nullptr);
}

void KvgSurfaceProjectionNode::SetPatch(Geom_BezierSurface* newPatch) {
    ReplaceLibraryObject(patch, newPatch);
}

std::uint32_t KvgProjectPointOnBSurface::PatchBytes(int uDegree, int vDegree) {
    // For degrees 3 and 2 this is 16 * 5 * 4 + 320 = 640. Splitting a leaf subtracts the same
    // figure that building it added, so both must come from this function.
    return 16u * static_cast<std::uint32_t>((uDegree + 2) * (vDegree + 2)) + 320u;
}

std::uint32_t KvgProjectPointOnBSurface::BoundaryCurveBytes(const Geom_BSplineCurve& curve) {
    const std::uint64_t poles = static_cast<std::uint64_t>(curve.NbPoles());
    const std::uint64_t knots = static_cast<std::uint64_t>(curve.NbKnots());
    const std::uint64_t flat = static_cast<std::uint64_t>(curve.KnotSequence().Length());
    // Summed in 64 bits and narrowed at the end, so that a very large curve saturates instead of
    // wrapping. A cubic with 4 poles, 2 knots and 8 flat knots counts 192 + 24 + 64 + 492 = 772,
    // or 852 when rational.
    std::uint64_t bytes = 48 * poles + 12 * knots + 8 * flat + 492;
    if (curve.IsRational())
        bytes += 16 * poles + 16;
    return SaturatedBytes(bytes);
}

KvgProjectPointOnBSurface::KvgProjectPointOnBSurface() : KvgProjectionTree(kTreeBytes) {}

// The border trees are reference counted, so each gives back the reference taken when it was
// stored and is not deleted directly. The nodes and the crease list have this tree as their single
// owner.
KvgProjectPointOnBSurface::~KvgProjectPointOnBSurface() {
    delete m_root;
    delete m_creases;
    ReplaceLibraryObject(m_surface, static_cast<Geom_BSplineSurface*>(nullptr));
    for (int k = 0; k < 4; ++k) {
        ReplaceLibraryObject(m_boundaryCurves[k], static_cast<Geom_BSplineCurve*>(nullptr));
        if (m_boundaryTrees[k])
            m_boundaryTrees[k]->RemoveReference();
    }
}

KvStatus KvgProjectPointOnBSurface::Create(const opencascade::handle<Geom_BSplineSurface>& surface,
                                           KvgProjectPointOnBSurface*& tree) {
    tree = nullptr;
    if (surface.IsNull())
        return kKvNullPointer;
    return CreateProjectionTree(tree, [&](std::unique_ptr<KvgProjectPointOnBSurface>& made) -> KvStatus {
        GeomConvert_BSplineSurfaceToBezierSurface conversion(surface);
        const int nu = conversion.NbUPatches();
        const int nv = conversion.NbVPatches();
        if (nu < 1 || nv < 1)
            return kKvSevere;
        // The tree object exists before its nodes, so the root is written straight into an object
        // that already has an owner when a later step fails.
        made.reset(new KvgProjectPointOnBSurface());
        std::uint64_t estimate = kTreeBytes;
        const KvStatus built = BuildNodes(conversion, *surface, PatchIndexBox{1, nu, 1, nv}, estimate, made->m_root);
        if (built != kKvOk)
            return built;
        // The surface itself is kept because borders and creases are cut from it at query time,
        // while the patches were taken at build time. It must not be altered in between, or the
        // two would describe different shapes.
        ReplaceLibraryObject(made->m_surface, surface.get());
        made->m_memoryEstimate = SaturatedBytes(estimate);
        return kKvOk;
    });
}

// Halves the patch in the direction where its control net is longer, so that pieces become rounder
// and their spheres tighter. The length of a direction is that of its longest pole polyline, which
// still sees the extent when an opposite edge has shrunk to a point.
KvStatus KvgProjectPointOnBSurface::SplitLeaf(KvgSurfaceProjectionNode& leaf) {
    return SplitProjectionLeaf<SearchSteps>(
        leaf, m_memoryEstimate,
        [&](std::unique_ptr<KvgSurfaceProjectionNode>& left, std::unique_ptr<KvgSurfaceProjectionNode>& right,
            std::uint64_t& estimate) -> KvStatus {
            const Geom_BezierSurface& patch = *leaf.patch;
            const int nu = patch.NbUPoles();
            const int nv = patch.NbVPoles();
            double lengthU = 0.0;
            double lengthV = 0.0;
            for (int i = 1; i <= nu; ++i) {
                double row = 0.0;
                for (int j = 2; j <= nv; ++j)
                    row += (PoleOf(patch, i, j) - PoleOf(patch, i, j - 1)).Length();
                lengthV = std::max(lengthV, row);
            }
            for (int j = 1; j <= nv; ++j) {
                double column = 0.0;
                for (int i = 2; i <= nu; ++i)
                    column += (PoleOf(patch, i, j) - PoleOf(patch, i - 1, j)).Length();
                lengthU = std::max(lengthU, column);
            }
            // Cutting a patch to a segment changes it in place, so each half starts from its own
            // copy and the leaf's patch stays whole if a step fails.
            const Handle(Geom_BezierSurface) first = Handle(Geom_BezierSurface)::DownCast(patch.Copy());
            const Handle(Geom_BezierSurface) second = Handle(Geom_BezierSurface)::DownCast(patch.Copy());
            if (first.IsNull() || second.IsNull())
                return kKvSevere;
            const KvgBox2d& box = leaf.box;
            const KvgVector2d mid = box.Interpolate(0.5, 0.5);
            KvgBox2d firstBox = box;
            KvgBox2d secondBox = box;
            // Segment takes the patch's 0 to 1 parameters while the boxes are in surface
            // parameters, so 0.5 on one side must match the box middle on the other. A net of
            // length 10 in u and 4 in v is cut in u; equal lengths are cut in u as well.
            if (lengthU < lengthV) {
                first->Segment(0.0, 1.0, 0.0, 0.5);
                second->Segment(0.0, 1.0, 0.5, 1.0);
                firstBox.vMax = mid.y;
                secondBox.vMin = mid.y;
            } else {
                first->Segment(0.0, 0.5, 0.0, 1.0);
                second->Segment(0.5, 1.0, 0.0, 1.0);
                firstBox.uMax = mid.x;
                secondBox.uMin = mid.x;
            }
            left.reset(MakeLeaf(first, firstBox, estimate));
            right.reset(MakeLeaf(second, secondBox, estimate));
            // The split leaf stays as a node but gives up its patch, so the patch bytes alone are
            // taken off. For degrees 3 by 3 the estimate grows by 2 * 872 - 720 = 1024.
            estimate -= PatchBytes(patch.UDegree(), patch.VDegree());
            return kKvOk;
        });
}

KvStatus KvgProjectPointOnBSurface::FindLocalFootPoints(const KvgVector3d& point, double tolerance,
                                                        const KvgBox2d* range, const double* targetDistance,
                                                        const double* targetTolerance,
                                                        KvgArrayOfSurfaceProjection& results) {
    // No best distance is handed to the search, so a foot point already found does not shut out
    // farther ones. Leaves may still be split on the way, which is why the steps carry a reference
    // to this tree.
    SearchSteps steps{*this};
    return SearchProjectionNode(
        m_root, MakeProjectionSearch(point, tolerance, range, targetDistance, targetTolerance, nullptr, results), 0,
        steps);
}

KvStatus KvgProjectPointOnBSurface::UpdateBoundary(const KvgBox2d& box) {
    // The box is compared exactly, so repeated queries with the same range reuse the four curves
    // and the splits their trees have gained.
    if (SameBox(box, m_boundaryBox))
        return kKvOk;
    // A refill that fails part-way leaves no box, so that the next query refills again.
    m_boundaryBox.SetEmpty();
    const KvStatus status = CallGuarded([&]() -> KvStatus {
        // The order of these four values fixes the meaning of side k for the nearest-point query:
        // 0 and 1 hold u fixed and run in v, 2 and 3 hold v fixed and run in u.
        const double values[4] = {box.uMin, box.uMax, box.vMin, box.vMax};
        for (int k = 0; k < 4; ++k) {
            const Handle(Geom_Curve) iso = k < 2 ? m_surface->UIso(values[k]) : m_surface->VIso(values[k]);
            const Handle(Geom_BSplineCurve) curve = Handle(Geom_BSplineCurve)::DownCast(iso);
            if (curve.IsNull())
                return kKvSevere;
            // Signed and wider than the stored estimate, because the old parts come off before the
            // new ones go on. The stored value may have been saturated, so the difference can fall
            // below zero and is cut off there.
            std::int64_t estimate = m_memoryEstimate;
            if (m_boundaryCurves[k])
                estimate -= BoundaryCurveBytes(*m_boundaryCurves[k]);
            ReplaceLibraryObject(m_boundaryCurves[k], curve.get());
            estimate += BoundaryCurveBytes(*curve);
            KvgProjectPointOnBCurve* tree = nullptr;
            const KvStatus status = KvgProjectPointOnBCurve::Create(curve, tree);
            // At this point the new curve is in place but the old tree is still there. The
            // estimate is stored in that state, so that the next refill subtracts what is really
            // held.
            if (status != kKvOk) {
                m_memoryEstimate = SaturatedBytes(static_cast<std::uint64_t>(std::max<std::int64_t>(estimate, 0)));
                return status;
            }
            // A new tree starts with a count of 0 and needs this reference to be held. The old
            // tree comes off the estimate at its present size, which includes the growth added
            // after earlier queries.
            tree->AddReference();
            if (m_boundaryTrees[k]) {
                estimate -= m_boundaryTrees[k]->GetMemoryEstimate();
                m_boundaryTrees[k]->RemoveReference();
            }
            m_boundaryTrees[k] = tree;
            estimate += tree->GetMemoryEstimate();
            m_memoryEstimate = SaturatedBytes(static_cast<std::uint64_t>(std::max<std::int64_t>(estimate, 0)));
        }
        return kKvOk;
    });
    // The box is recorded once all four sides match it, which makes a non-empty box the sign that
    // curves and trees are complete.
    if (status == kKvOk)
        m_boundaryBox = box;
    return status;
}

KvStatus KvgProjectPointOnBSurface::FindNearestPoints(const KvgVector3d& point, double tolerance, const KvgBox2d* range,
                                                      const double* targetDistance, const double* targetTolerance,
                                                      KvgArrayOfSurfaceProjection& results) {
    if (!m_root || !m_surface)
        return kKvNullPointer;
    // Each search below receives this value and may lower it, so the later ones start with a
    // tighter limit. Interior hits go to a list of their own, because a border or crease may still
    // beat them.
    double best = DBL_MAX;
    KvgArrayOfSurfaceProjection interior;
    SearchSteps steps{*this};
    KvStatus status = SearchProjectionNode(
        m_root, MakeProjectionSearch(point, tolerance, range, targetDistance, targetTolerance, &best, interior), 0,
        steps);
    if (status != kKvOk)
        return status;

    // The borders are those of the asked range within the domain: beyond it the iso curves would continue the
    // surface past its edges.
    KvgBox2d border;
    status = CallGuarded([&]() -> KvStatus {
        double u1 = 0.0, u2 = 0.0, v1 = 0.0, v2 = 0.0;
        m_surface->Bounds(u1, u2, v1, v2);
        border = KvgBox2d(u1, v1, u2, v2);
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    // A range that does not meet the domain ends the query with a good status and nothing
    // appended.
    if (range && border.Intersect(*range) != kKvOk)
        return kKvOk;
    status = UpdateBoundary(border);
    if (status != kKvOk)
        return status;

    const KvgInterval uRange = border.GetURange();
    const KvgInterval vRange = border.GetVRange();
    KvgArrayOfCurveProjection sides[4];
    for (int k = 0; k < 4; ++k) {
        // Sides 0 and 1 run in v and so are limited by the v range, sides 2 and 3 by the u range.
        // Without an asked range each curve is searched over its full length.
        const KvgInterval* sideRange = range ? (k < 2 ? &vRange : &uRange) : nullptr;
        // The boundary tree's growth by splits joins this tree's estimate, which its replacement subtracts.
        const std::uint32_t before = m_boundaryTrees[k]->GetMemoryEstimate();
        status = m_boundaryTrees[k]->FindNearestPoints(point, tolerance, sideRange, targetDistance, targetTolerance,
                                                       sides[k], &best);
        m_memoryEstimate =
            SaturatedBytes(std::uint64_t(m_memoryEstimate) + m_boundaryTrees[k]->GetMemoryEstimate() - before);
        if (status != kKvOk)
            return status;
    }
    KvgArrayOfSurfaceProjection creases;
    status = FindCreaseCandidates(point, tolerance, border, range != nullptr, targetDistance, targetTolerance, best,
                                  creases);
    if (status != kKvOk)
        return status;
    // Half the range in each direction tells a true duplicate from two parameter pairs of one
    // point. On a surface closed in u from 0 to 1, hits at u = 0 and u = 1 coincide in space but
    // differ by 1, more than 0.5, so both are kept.
    const double hu = 0.5 * (border.uMax - border.uMin);
    const double hv = 0.5 * (border.vMax - border.vMin);
    RemoveFartherThanBest(interior, best, tolerance);
    // The order of appending matters, because the first of two duplicates stays. Creases go in
    // first, then borders, then interior points, so a foot point lying on the border is reported
    // as a border point.
    for (const KvgSurfaceProjection& record : creases)
        if (std::fabs(record.distance - best) <= tolerance)
            AppendDistinctSurfaceProjection(results, record, tolerance, hu, hv);

    const KvgBox2d& domain = m_root->box;
    for (int k = 0; k < 4; ++k) {
        for (const KvgCurveProjection& side : sides[k]) {
            if (std::fabs(side.distance - best) > tolerance)
                continue;
            KvgVector2d uv;
            switch (k) {
            case 0:
                uv = KvgVector2d{border.uMin, side.parameter};
                break;
            case 1:
                uv = KvgVector2d{border.uMax, side.parameter};
                break;
            case 2:
                uv = KvgVector2d{side.parameter, border.vMin};
                break;
            default:
                uv = KvgVector2d{side.parameter, border.vMax};
                break;
            }
            // The parameter comes from a curve search and may miss the domain by rounding, which
            // the exact leaf lookup would refuse.
            uv.x = std::clamp(uv.x, domain.uMin, domain.uMax);
            uv.y = std::clamp(uv.y, domain.vMin, domain.vMax);
            KvgSurfaceProjectionNode* leaf = nullptr;
            KvgVector2d st;
            if (FindSurfaceProjectionLeaf(m_root, uv, leaf, st) != kKvOk || !leaf->patch)
                return kKvSevere;
            const KvgBox2d& box = leaf->box;
            bool found = false;
            KvgVector2d step;
            KvgSurfaceProjection record;
            // Tests whether the border point is a minimum of the surface and not just of the
            // border curve. It stays if the solver finds a foot point from it, if the step leads
            // out over this side, or if the solver fails. On side 1, a step of +0.2 in u points
            // past the edge and keeps the point, while -0.2 leads back inside, where the distance
            // still falls, and drops it.
            const KvStatus solved =
                SolveFootPointOnBezierSurface(*leaf->patch, point, st, tolerance, found, record,
                                              1.0 / (box.uMax - box.uMin), 1.0 / (box.vMax - box.vMin), &step);
            const bool outward = (k == 0 && step.x < 0.0) || (k == 1 && step.x > 0.0) || (k == 2 && step.y < 0.0) ||
                                 (k == 3 && step.y > 0.0);
            if (solved == kKvOk && !found && !outward)
                continue;
            // Clears what an unsuccessful solve may have left in the record. After a successful
            // one its other results stay, and the position and distance are replaced below by
            // those of the border curve.
            if (solved != kKvOk || !found)
                record = KvgSurfaceProjection{};
            record.distance = side.distance;
            record.kind = 0;
            record.u = uv.x;
            record.v = uv.y;
            record.point = side.point;
            AppendDistinctSurfaceProjection(results, record, tolerance, hu, hv);
            best = std::min(best, side.distance);
        }
    }
    // Tested again because the best distance may have dropped while the border points were added.
    for (const KvgSurfaceProjection& record : interior)
        if (std::fabs(record.distance - best) <= tolerance)
            AppendDistinctSurfaceProjection(results, record, tolerance, hu, hv);
    return kKvOk;
}

KvStatus KvgProjectPointOnBSurface::MakeCreases() {
    // A surface without creases still gets an empty list, so its knots are scanned once.
    if (m_creases)
        return kKvOk;
    auto made = std::make_unique<Creases>();
    std::uint64_t added = 0;
    const KvStatus status = CallGuarded([&]() -> KvStatus {
        const Geom_BSplineSurface& surface = *m_surface;
        for (int direction = 0; direction < 2; ++direction) {
            const bool inU = direction == 0;
            const int count = inU ? surface.NbUKnots() : surface.NbVKnots();
            const int degree = inU ? surface.UDegree() : surface.VDegree();
            // The first and last knots are left out, as they do not lie between two spans.
            for (int i = 2; i < count; ++i) {
                // A B-spline of degree p is p - m times continuously differentiable at a knot of
                // multiplicity m. In a cubic, multiplicity 3 leaves plain continuity and makes a
                // crease, while multiplicity 2 keeps the first derivative and is skipped. In
                // degree 1 every interior knot is a crease.
                if ((inU ? surface.UMultiplicity(i) : surface.VMultiplicity(i)) < degree)
                    continue;
                Creases::Crease crease;
                crease.inU = inU;
                crease.knotIndex = i;
                crease.knot = inU ? surface.UKnot(i) : surface.VKnot(i);
                crease.curve =
                    Handle(Geom_BSplineCurve)::DownCast(inU ? surface.UIso(crease.knot) : surface.VIso(crease.knot));
                if (crease.curve.IsNull())
                    return kKvSevere;
                KvgProjectPointOnBCurve* tree = nullptr;
                const KvStatus built = KvgProjectPointOnBCurve::Create(crease.curve, tree);
                if (built != kKvOk)
                    return built;
                crease.tree = tree;
                added += BoundaryCurveBytes(*crease.curve) + tree->GetMemoryEstimate();
                made->list.push_back(crease);
            }
        }
        return kKvOk;
    });
    // The finished creases are released with the local list and the member stays null, so the next
    // query tries again.
    if (status != kKvOk)
        return status;
    m_creases = made.release();
    m_memoryEstimate = SaturatedBytes(std::uint64_t(m_memoryEstimate) + added);
    return kKvOk;
}

KvStatus KvgProjectPointOnBSurface::FindCreaseCandidates(const KvgVector3d& point, double tolerance,
                                                         const KvgBox2d& box, bool ranged, const double* targetDistance,
                                                         const double* targetTolerance, double& best,
                                                         KvgArrayOfSurfaceProjection& found) {
    // The cones of the patches on either side of a crease need not admit its nearest point, which is no foot point
    // of either patch; the crease's own curve tree finds it.
    KvStatus status = MakeCreases();
    if (status != kKvOk)
        return status;
    const KvgInterval uRange = box.GetURange();
    const KvgInterval vRange = box.GetVRange();
    for (Creases::Crease& crease : m_creases->list) {
        const KvgInterval& across = crease.inU ? uRange : vRange;
        // A crease lying exactly on an edge of the box is left out, because the border curve there
        // already covers it.
        if (crease.knot <= across.min || crease.knot >= across.max)
            continue;
        KvgArrayOfCurveProjection along;
        const std::uint32_t before = crease.tree->GetMemoryEstimate();
        status = crease.tree->FindNearestPoints(point, tolerance, ranged ? (crease.inU ? &vRange : &uRange) : nullptr,
                                                targetDistance, targetTolerance, along, &best);
        // The curve tree may have split leaves during its search. That growth is added here, even
        // when the search failed.
        m_memoryEstimate = SaturatedBytes(std::uint64_t(m_memoryEstimate) + crease.tree->GetMemoryEstimate() - before);
        if (status != kKvOk)
            return status;
        status = CallGuarded([&]() -> KvStatus {
            const Geom_BSplineSurface& surface = *m_surface;
            const int lastU = surface.NbUKnots();
            const int lastV = surface.NbVKnots();
            for (const KvgCurveProjection& r : along) {
                if (std::fabs(r.distance - best) > tolerance)
                    continue;
                const double u = crease.inU ? crease.knot : r.parameter;
                const double v = crease.inU ? r.parameter : crease.knot;
                // The derivatives across the crease on the spans of its two sides; the other parameter's span
                // is located among all.
                const int k = crease.knotIndex;
                gp_Pnt at;
                gp_Vec du, dv, duAfter, dvAfter;
                // Naming the span forces the derivative of that side: spans k - 1 to k give the
                // one before the knot, k to k + 1 the one after. An ordinary evaluation at the
                // knot would return a single value and hide the bend.
                if (crease.inU) {
                    surface.LocalD1(u, v, k - 1, k, 1, lastV, at, du, dv);
                    surface.LocalD1(u, v, k, k + 1, 1, lastV, at, duAfter, dvAfter);
                } else {
                    surface.LocalD1(u, v, 1, lastU, k - 1, k, at, du, dv);
                    surface.LocalD1(u, v, 1, lastU, k, k + 1, at, duAfter, dvAfter);
                }
                const gp_Vec before = crease.inU ? du : dv;
                const gp_Vec after = crease.inU ? duAfter : dvAfter;
                const KvgVector3d v3{point.x - r.point.x, point.y - r.point.y, point.z - r.point.z};
                // Keeps the point if moving up to the crease brings the surface closer, or no
                // farther, and moving on beyond it does not. Seen from (0,0,5), the ridge z = -|x|
                // has tangents (1,0,1) and (1,0,-1), giving 5 and -5, and is kept. The valley z =
                // |x| gives -5 on the first side and is dropped, since its flanks rise towards the
                // point.
                if (v3.Dot(KvgVector3d{before.X(), before.Y(), before.Z()}) < 0.0 ||
                    v3.Dot(KvgVector3d{after.X(), after.Y(), after.Z()}) > 0.0)
                    continue;
                KvgSurfaceProjection record;
                record.distance = r.distance;
                record.u = u;
                record.v = v;
                record.point = r.point;
                found.Append(record);
                best = std::min(best, r.distance);
            }
            return kKvOk;
        });
        if (status != kKvOk)
            return status;
    }
    return kKvOk;
}

KvStatus FindSurfaceProjectionLeaf(KvgSurfaceProjectionNode* root, const KvgVector2d& uv,
                                   KvgSurfaceProjectionNode*& leaf, KvgVector2d& local) {
    leaf = nullptr;
    local = KvgVector2d{};
    KvgSurfaceProjectionNode* node = root;
    if (!node)
        return kKvSevere;
    // Relies on inner nodes having both children. The right child is taken without a test of its
    // box, so the check after the loop is what catches parameters outside the tree.
    while (!node->IsLeaf())
        node = BoxHolds(node->left->box, uv) ? node->left : node->right;
    if (!BoxHolds(node->box, uv))
        return kKvSevere;
    leaf = node;
    const KvgBox2d& box = node->box;
    // Maps the box linearly to 0 to 1: with u from 2 to 6, u = 3 gives 0.25. This is the parameter
    // range the leaf's patch uses, so the result can serve as a start value for the solver.
    local = KvgVector2d{(uv.x - box.uMin) / (box.uMax - box.uMin), (uv.y - box.vMin) / (box.vMax - box.vMin)};
    return kKvOk;
}

void AppendDistinctSurfaceProjection(KvgArrayOfSurfaceProjection& list, const KvgSurfaceProjection& record, double tol,
                                     double hu, double hv) {
    // All three conditions must hold for a duplicate, and the record already in the list is left
    // unchanged, so callers choose which one survives by the order of their calls.
    for (const KvgSurfaceProjection& kept : list)
        if ((kept.point - record.point).Length() < tol && std::fabs(kept.u - record.u) < hu &&
            std::fabs(kept.v - record.v) < hv)
            return;
    list.Append(record);
}
