// The B-spline surface's boxes: axis-aligned from the library's bounding, oriented along the control net.
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurfaceBoxes.h"

#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgOrientedBox.h"
#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/base/KvBoundingBox.h"

#include <BndLib_AddSurface.hxx>
#include <Bnd_Box.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>

#include <algorithm>
#include <cmath>

namespace {

// Side samples are added where the bound puts a side's image this far from the surface's own edge.
constexpr double kSideGapMin = 1e-9;
constexpr double kSideGapMax = 1e-5;
constexpr int kSideSamples = 10;

} // namespace

KvStatus RestrictedControlNet(const KvgBSplineSurface& surface, const KvgBox2d& box, KvgArrayOfVector3d& poles, int& nU,
                              int& nV, KvgArrayOfVector3d& extra) {
    const Geom_BSplineSurface* library = surface.GetLibrarySurface();
    if (!library)
        return kKvNullPointer;
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    KvStatus status = CallGuarded([&]() -> KvStatus {
        library->Bounds(u1, u2, v1, v2);
        double a = u1, b = u2, c = v1, d = v2;
        if (box.uMin - u1 > 1e-12)
            a = box.uMin;
        if (u2 - box.uMax > 1e-12)
            b = box.uMax;
        if (box.vMin - v1 > 1e-12)
            c = box.vMin;
        if (v2 - box.vMax > 1e-12)
            d = box.vMax;
        Handle(Geom_BSplineSurface) net(const_cast<Geom_BSplineSurface*>(library));
        if (a != u1 || b != u2 || c != v1 || d != v2) {
            net = Handle(Geom_BSplineSurface)::DownCast(library->Copy());
            net->Segment(a, b, c, d);
        }
        nU = net->NbUPoles();
        nV = net->NbVPoles();
        poles.Resize(static_cast<std::uint32_t>(nU * nV));
        for (int i = 0; i < nU; ++i) {
            for (int j = 0; j < nV; ++j) {
                const gp_Pnt& p = net->Pole(i + 1, j + 1);
                poles[i * nV + j] = KvgVector3d{p.X(), p.Y(), p.Z()};
            }
        }
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    for (int side = 1; side <= 4; ++side) {
        const bool inU = side <= 2;
        const double c = side == 1 ? box.uMin : side == 2 ? box.uMax : side == 3 ? box.vMin : box.vMax;
        const double bound = side == 1 ? u1 : side == 2 ? u2 : side == 3 ? v1 : v2;
        const bool inside = side % 2 == 1 ? !IsNearlyLessOrEqual(c, bound) : !IsNearlyGreaterOrEqual(c, bound);
        if (!inside)
            continue;
        double derivative = 0.0;
        status = surface.BoundaryDerivativeBound(side, derivative);
        if (status != kKvOk)
            return status;
        const double gap = std::fabs(bound - c) * derivative;
        if (!(gap > kSideGapMin && gap <= kSideGapMax))
            continue;
        const double from = inU ? box.vMin : box.uMin;
        const double to = inU ? box.vMax : box.uMax;
        for (int i = 0; i < kSideSamples; ++i) {
            const double t = from + (to - from) * (double(i) / (kSideSamples - 1));
            KvgVector3d p;
            status = surface.EvaluateDerivatives(inU ? KvgVector2d{c, t} : KvgVector2d{t, c}, 0, 1e-12, true, &p, true,
                                                 true);
            if (status != kKvOk)
                return status;
            extra.Append(p);
        }
    }
    return kKvOk;
}

KvStatus KvgBSplineSurface::BoundaryDerivativeBound(int side, double& bound) const {
    if (side < 1 || side > 4)
        return kKvSevere;
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights;
    KvgArrayOfDouble uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    unsigned int uDegree = 0, vDegree = 0;
    const KvStatus status = GetDefinition(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree);
    if (status != kKvOk)
        return status;
    const int nU = static_cast<int>(GetPoleCount(true));
    const int nV = static_cast<int>(GetPoleCount(false));
    const bool inU = side <= 2;
    const bool atStart = side % 2 == 1;
    const KvgArrayOfDouble& knots = inU ? uKnots : vKnots;
    const int nk = static_cast<int>(knots.GetCount());
    if (nk < 2 || nU < 2 || nV < 2 || poles.GetCount() != std::uint32_t(nU * nV))
        return kKvSevere;
    const double span = atStart ? knots[1] - knots[0] : knots[nk - 1] - knots[nk - 2];
    const double degree = inU ? uDegree : vDegree;
    const bool rational = !weights.IsEmpty();
    // The library's poles are already Euclidean; the end derivative of a rational net scales each difference by
    // the ratio of its two weights.
    double largest = 0.0;
    const int across = inU ? nV : nU;
    for (int k = 0; k < across; ++k) {
        int inner = 0;
        int edge = 0;
        if (inU) {
            edge = (atStart ? 0 : nU - 1) * nV + k;
            inner = (atStart ? 1 : nU - 2) * nV + k;
        } else {
            edge = k * nV + (atStart ? 0 : nV - 1);
            inner = k * nV + (atStart ? 1 : nV - 2);
        }
        const double ratio = rational ? weights[inner] / weights[edge] : 1.0;
        largest = std::max(largest, (poles[inner] - poles[edge]).Length() * ratio);
    }
    bound = largest * degree / span;
    return kKvOk;
}

KvStatus KvgBSplineSurface::GetBoundingBox(const KvgBox2d& box, KvBoundingBox& out) const {
    out.Reset();
    if (!m_surface)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
        m_surface->Bounds(u1, u2, v1, v2);
        const double a = std::max(box.uMin, u1), b = std::min(box.uMax, u2);
        const double c = std::max(box.vMin, v1), d = std::min(box.vMax, v2);
        if (a > b || c > d)
            return kKvOk;
        const GeomAdaptor_Surface adaptor(Handle(Geom_BSplineSurface)(m_surface), a, b, c, d);
        Bnd_Box bounded;
        BndLib_AddSurface::Add(adaptor, a, b, c, d, 1e-12, bounded);
        if (bounded.IsVoid())
            return kKvOk;
        double x0, y0, z0, x1, y1, z1;
        bounded.Get(x0, y0, z0, x1, y1, z1);
        out.AddPoint(KvgVector3d{x0, y0, z0}, false);
        out.AddPoint(KvgVector3d{x1, y1, z1}, true);
        return kKvOk;
    });
}

KvStatus KvgBSplineSurface::GetOrientedBox(const KvgBox2d& box, KvgOrientedBox& out) const {
    out = KvgOrientedBox();
    KvgArrayOfVector3d poles;
    KvgArrayOfVector3d extra;
    int nU = 0;
    int nV = 0;
    KvStatus status = RestrictedControlNet(*this, box, poles, nU, nV, extra);
    if (status != kKvOk)
        return status;
    if (nU < 1 || nV < 1)
        return kKvSevere;
    const KvgVector3d a = poles[0];
    const KvgVector3d b = poles[(nU - 1) * nV];
    const KvgVector3d c = poles[nV - 1];
    const KvgVector3d d = poles[(nU - 1) * nV + nV - 1];
    const KvgVector3d du = (a - b) + (c - d);
    const KvgVector3d dv = (a - c) + (b - d);
    if (du.SquaredLength() > 1e-12) {
        KvgAxis2Placement frame;
        // A v sum parallel to the u sum builds no frame: the unit axes stay.
        if (frame.SetFromAxes(a, du, dv, false) == kKvOk)
            // A frame's axes are unit.
            (void)out.SetAxes(frame.GetXDirection(), frame.GetYDirection(), frame.GetZDirection());
    }
    for (const KvgVector3d& p : poles)
        (void)out.AddPoint(p); // adding a point cannot fail
    for (const KvgVector3d& p : extra)
        (void)out.AddPoint(p); // adding a point cannot fail
    return kKvOk;
}
