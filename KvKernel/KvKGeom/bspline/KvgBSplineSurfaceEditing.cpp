// The operations that change or derive a B-spline surface: placement, iso-curves, restriction, reversal,
// reparameterisation, u/v exchange, degree elevation, knot insertion, compatibility, joining and extrusion.
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/KvKGeom/bspline/KvgKnotMerge.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"

#include <GeomConvert.hxx>
#include <GeomConvert_BSplineSurfaceToBezierSurface.hxx>
#include <GeomConvert_CompBezierSurfacesToBSplineSurface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <TColGeom_Array2OfBezierSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <gp_Dir.hxx>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Relative part of the knot snap of a restriction's ends.
constexpr double kKnotSnap = 100.0 * 1e-12;

// Maps the knots linearly onto [a, b] unless both ends already agree to rounding.
void MapKnots(TColStd_Array1OfReal& knots, double a, double b) {
    const int first = knots.Lower();
    const int last = knots.Upper();
    const double k0 = knots(first);
    const double kn = knots(last);
    if (IsNearlyEqual(k0, a) && IsNearlyEqual(kn, b))
        return;
    for (int i = first + 1; i < last; ++i)
        knots(i) = (knots(i) - k0) * (b - a) / (kn - k0) + a;
    knots(first) = a;
    knots(last) = b;
}

} // namespace

KvStatus KvgBSplineSurface::Transform(const KvgTransform& transform, const KvgVector3d* scale) {
    if (!m_surface)
        return kKvNullPointer;
    if (!scale && transform.IsIdentity())
        return kKvOk;
    const KvgVector3d o = transform.GetOrigin();
    const KvgVector3d x = transform.GetXDirection();
    const KvgVector3d y = transform.GetYDirection();
    const KvgVector3d z = transform.GetZDirection();
    Handle(Geom_BSplineSurface) moved;
    const KvStatus status = CallGuarded([&]() -> KvStatus {
        moved = Handle(Geom_BSplineSurface)::DownCast(m_surface->Copy());
        if (moved.IsNull())
            return kKvException;
        for (int i = 1; i <= moved->NbUPoles(); ++i) {
            for (int j = 1; j <= moved->NbVPoles(); ++j) {
                const gp_Pnt& p = moved->Pole(i, j);
                KvgVector3d q{p.X(), p.Y(), p.Z()};
                if (scale)
                    q = KvgVector3d{q.x * scale->x, q.y * scale->y, q.z * scale->z};
                q = o + q.x * x + q.y * y + q.z * z;
                moved->SetPole(i, j, gp_Pnt(q.x, q.y, q.z));
            }
        }
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    SetLibrarySurface(moved.get());
    return ReleaseProjectionTree();
}

KvStatus KvgBSplineSurface::GetIsoCurve(double value, double, bool uDirection, KvgCurve** curve) const {
    if (!curve)
        return kKvNullPointer;
    *curve = nullptr;
    if (!m_surface)
        return kKvNullPointer;
    Handle(Geom_BSplineCurve) iso;
    const KvStatus status = CallGuarded([&]() -> KvStatus {
        iso = Handle(Geom_BSplineCurve)::DownCast(uDirection ? m_surface->UIso(value) : m_surface->VIso(value));
        return iso.IsNull() ? kKvNullPointer : kKvOk;
    });
    if (status != kKvOk)
        return status;
    KvgBSplineCurve* made = nullptr;
    const KvStatus wrapped = KvgBSplineCurve::CreateFromLibraryCurve(iso, 3, &made);
    if (wrapped == kKvOk)
        *curve = made;
    return wrapped;
}

KvStatus KvgBSplineSurface::RestrictDomain(const KvgBox2d& box) {
    if (!m_surface)
        return kKvNullPointer;
    KvgBox2d domain;
    KvStatus status = GetDomain(domain);
    if (status != kKvOk)
        return status;
    if (domain.Contains(box, false) && box.Contains(domain, false))
        return kKvOk;
    if (box.uMin >= box.uMax || box.vMin >= box.vMax)
        return kKvSevere;
    KvgBox2d snapped = box;
    status = CallGuarded([&]() -> KvStatus {
        const auto snap = [](double& end, double knot) {
            if (std::fabs(knot - end) < (std::fabs(end) + 1.0) * kKnotSnap)
                end = knot;
        };
        // The tolerances are those of the asked ends; a later matching knot wins.
        const double u0 = box.uMin, u1 = box.uMax, v0 = box.vMin, v1 = box.vMax;
        for (int i = m_surface->FirstUKnotIndex(); i <= m_surface->LastUKnotIndex(); ++i) {
            const double k = m_surface->UKnot(i);
            double a = u0, b = u1;
            snap(a, k);
            snap(b, k);
            if (a != u0)
                snapped.uMin = a;
            if (b != u1)
                snapped.uMax = b;
        }
        for (int i = m_surface->FirstVKnotIndex(); i <= m_surface->LastVKnotIndex(); ++i) {
            const double k = m_surface->VKnot(i);
            double a = v0, b = v1;
            snap(a, k);
            snap(b, k);
            if (a != v0)
                snapped.vMin = a;
            if (b != v1)
                snapped.vMax = b;
        }
        m_surface->Segment(snapped.uMin, snapped.uMax, snapped.vMin, snapped.vMax);
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    return FinishSegment(domain, snapped);
}

KvStatus KvgBSplineSurface::Segment(const KvgBox2d& box) {
    if (!m_surface)
        return kKvNullPointer;
    if (box.uMin >= box.uMax || box.vMin >= box.vMax)
        return kKvSevere;
    KvgBox2d domain;
    KvStatus status = GetDomain(domain);
    if (status != kKvOk)
        return status;
    status = CallGuarded([&]() -> KvStatus {
        m_surface->Segment(box.uMin, box.uMax, box.vMin, box.vMax);
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    return FinishSegment(domain, box);
}

KvStatus KvgBSplineSurface::FinishSegment(const KvgBox2d& before, const KvgBox2d& box) {
    if (box.uMin != before.uMin || box.uMax != before.uMax || box.vMin != before.vMin || box.vMax != before.vMax) {
        m_periodicFlags = 0;
        m_uTolerance = m_vTolerance = DBL_MAX;
        const KvStatus status = ReleaseProjectionTree();
        if (status != kKvOk)
            return status;
    }
    return SetUpDomain();
}

KvStatus KvgBSplineSurface::ReverseDirection(bool uDirection) {
    if (!m_surface)
        return kKvNullPointer;
    const KvStatus status = CallGuarded([&]() -> KvStatus {
        if (uDirection)
            m_surface->UReverse();
        else
            m_surface->VReverse();
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    return ReleaseProjectionTree();
}

KvStatus KvgBSplineSurface::Reparameterize(const KvgBox2d& box) {
    if (!m_surface)
        return kKvNullPointer;
    KvStatus status = CallGuarded([&]() -> KvStatus {
        TColStd_Array1OfReal uKnots(m_surface->UKnots());
        TColStd_Array1OfReal vKnots(m_surface->VKnots());
        MapKnots(uKnots, box.uMin, box.uMax);
        MapKnots(vKnots, box.vMin, box.vMax);
        m_surface->SetUKnots(uKnots);
        m_surface->SetVKnots(vKnots);
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    status = ReleaseProjectionTree();
    if (status != kKvOk)
        return status;
    return SetUpDomain();
}

KvStatus KvgBSplineSurface::SwapUV() {
    if (!m_surface)
        return kKvNullPointer;
    Handle(Geom_BSplineSurface) swapped;
    KvStatus status = CallGuarded([&]() -> KvStatus {
        swapped = Handle(Geom_BSplineSurface)::DownCast(m_surface->Copy());
        if (swapped.IsNull())
            return kKvException;
        swapped->ExchangeUV();
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    SetLibrarySurface(swapped.get());
    // The u bits (known, periodic) are the low pair, the v bits the next pair.
    m_periodicFlags = static_cast<std::uint16_t>((m_periodicFlags & ~0xFu) | ((m_periodicFlags & 0x3u) << 2) |
                                                 ((m_periodicFlags >> 2) & 0x3u));
    std::swap(m_uTolerance, m_vTolerance);
    status = ReleaseProjectionTree();
    if (status != kKvOk)
        return status;
    return SetUpDomain();
}

bool KvgBSplineSurface::IsDegenerateAt(const KvgVector2d& uv, bool* inU, const double* tolerance) const {
    KvgVector3d d[4];
    (void)EvaluateDerivatives(uv, 1, 1e-12, false, d, true, true); // a point not evaluated reads as not degenerate
    const KvgVector3d& su = d[2];
    const KvgVector3d& sv = d[1];
    const double t = tolerance ? *tolerance : 0.0;
    KvgBox2d domain;
    if (GetDomain(domain) != kKvOk)
        return false;
    const double wu = domain.uMax - domain.uMin;
    const double wv = domain.vMax - domain.vMin;
    const double lu = su.Length() * wu;
    const double lv = sv.Length() * wv;
    if (t * t > su.SquaredLength()) {
        const bool collapsed = lv * 1e-6 > lu || lu < 1e-10;
        if (collapsed && inU)
            *inU = true;
        return collapsed;
    }
    if (t * t > sv.SquaredLength()) {
        const bool collapsed = lu * 1e-6 > lv || lv < 1e-10;
        if (collapsed && inU)
            *inU = false;
        return collapsed;
    }
    return false;
}

KvStatus KvgBSplineSurface::IncreaseDegree(bool u, unsigned int degree) {
    if (!m_surface)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        const int d = static_cast<int>(degree);
        m_surface->IncreaseDegree(u ? d : m_surface->UDegree(), u ? m_surface->VDegree() : d);
        return kKvOk;
    });
}

KvStatus KvgBSplineSurface::InsertKnot(bool u, const double* knot, unsigned int multiplicity) {
    if (!m_surface || !knot)
        return kKvNullPointer;
    if (multiplicity == 0)
        return kKvInvalidInput;
    return CallGuarded([&]() -> KvStatus {
        if (u)
            m_surface->InsertUKnot(*knot, static_cast<int>(multiplicity), 1e-12, Standard_True);
        else
            m_surface->InsertVKnot(*knot, static_cast<int>(multiplicity), 1e-12, Standard_True);
        return kKvOk;
    });
}

KvStatus KvgBSplineSurface::MakeCompatible(bool u, KvgBSplineSurface& other) {
    KvgBox2d a;
    KvgBox2d b;
    KvStatus status = GetDomain(a);
    if (status == kKvOk)
        status = other.GetDomain(b);
    if (status != kKvOk)
        return status;
    const KvgInterval ra = u ? a.GetURange() : a.GetVRange();
    const KvgInterval rb = u ? b.GetURange() : b.GetVRange();
    if (ra.min != rb.min || ra.max != rb.max) {
        const double lo = std::min(ra.min, rb.min);
        const double hi = std::max(ra.max, rb.max);
        KvgBox2d ta = a;
        KvgBox2d tb = b;
        if (u) {
            ta.uMin = tb.uMin = lo;
            ta.uMax = tb.uMax = hi;
        } else {
            ta.vMin = tb.vMin = lo;
            ta.vMax = tb.vMax = hi;
        }
        status = Reparameterize(ta);
        if (status == kKvOk)
            status = other.Reparameterize(tb);
        if (status != kKvOk)
            return status;
    }
    const unsigned int da = GetDegree(u);
    const unsigned int db = other.GetDegree(u);
    if (da < db)
        status = IncreaseDegree(u, db);
    else if (db < da)
        status = other.IncreaseDegree(u, da);
    if (status != kKvOk)
        return status;
    KvgArrayOfDouble ka;
    KvgArrayOfDouble kb;
    KvgArrayOfUInt ma;
    KvgArrayOfUInt mb;
    status = GetKnots(u, ka, &ma);
    if (status == kKvOk)
        status = other.GetKnots(u, kb, &mb);
    if (status != kKvOk)
        return status;
    KvgArrayOfDouble merged;
    KvgArrayOfUInt mergedMults;
    MergeKnotVectors(ka, ma, kb, mb, merged, mergedMults);
    const auto fill = [&](KvgBSplineSurface& surface, const KvgArrayOfDouble& knots,
                          const KvgArrayOfUInt& mults) -> KvStatus {
        for (std::uint32_t m = 0; m < merged.GetCount(); ++m) {
            const double knot = merged[static_cast<int>(m)];
            const unsigned int wanted = mergedMults[static_cast<int>(m)];
            unsigned int has = 0;
            for (std::uint32_t k = 0; k < knots.GetCount(); ++k) {
                if (IsNearlyEqual(knots[static_cast<int>(k)], knot)) {
                    has = mults[static_cast<int>(k)];
                    break;
                }
            }
            if (has < wanted) {
                const KvStatus inserted = surface.InsertKnot(u, &knot, wanted - has);
                if (inserted != kKvOk)
                    return inserted;
            }
        }
        return kKvOk;
    };
    status = fill(*this, ka, ma);
    if (status != kKvOk)
        return status;
    return fill(other, kb, mb);
}

KvStatus KvgBSplineSurface::Join(const KvgSurface& other, bool u, KvgBSplineSurface** result) const {
    if (!result)
        return kKvNullPointer;
    *result = nullptr;
    // The composite conversion below is polynomial: rational patches would lose their weights.
    if (!other.IsKindOf(kClassId) || IsRational() || static_cast<const KvgBSplineSurface&>(other).IsRational())
        return kKvInvalidInput;
    KvgSurface* first = nullptr;
    KvStatus status = Clone(&first);
    if (status != kKvOk)
        return status;
    const std::unique_ptr<KvgBSplineSurface> a(static_cast<KvgBSplineSurface*>(first));
    KvgSurface* second = nullptr;
    status = other.Clone(&second);
    if (status != kKvOk)
        return status;
    const std::unique_ptr<KvgBSplineSurface> b(static_cast<KvgBSplineSurface*>(second));
    status = a->MakeCompatible(!u, *b);
    if (status != kKvOk)
        return status;
    // The composite conversion wants one degree throughout: raise the lower one in the joining direction too.
    const unsigned int da = a->GetDegree(u);
    const unsigned int db = b->GetDegree(u);
    if (da < db)
        status = a->IncreaseDegree(u, db);
    else if (db < da)
        status = b->IncreaseDegree(u, da);
    if (status != kKvOk)
        return status;
    Handle(Geom_BSplineSurface) joined;
    status = CallGuarded([&]() -> KvStatus {
        GeomConvert_BSplineSurfaceToBezierSurface splitA(Handle(Geom_BSplineSurface)(a->m_surface));
        GeomConvert_BSplineSurfaceToBezierSurface splitB(Handle(Geom_BSplineSurface)(b->m_surface));
        const int nuA = splitA.NbUPatches(), nvA = splitA.NbVPatches();
        const int nuB = splitB.NbUPatches(), nvB = splitB.NbVPatches();
        if ((u && nvA != nvB) || (!u && nuA != nuB))
            return kKvSevere;
        TColGeom_Array2OfBezierSurface patchesA(1, nuA, 1, nvA);
        TColGeom_Array2OfBezierSurface patchesB(1, nuB, 1, nvB);
        splitA.Patches(patchesA);
        splitB.Patches(patchesB);
        TColGeom_Array2OfBezierSurface grid(1, u ? nuA + nuB : nuA, 1, u ? nvA : nvA + nvB);
        for (int i = 1; i <= nuA; ++i)
            for (int j = 1; j <= nvA; ++j)
                grid(i, j) = patchesA(i, j);
        for (int i = 1; i <= nuB; ++i)
            for (int j = 1; j <= nvB; ++j)
                grid(u ? nuA + i : i, u ? j : nvA + j) = patchesB(i, j);
        GeomConvert_CompBezierSurfacesToBSplineSurface compose(grid);
        if (!compose.IsDone())
            return kKvSevere;
        joined = new Geom_BSplineSurface(compose.Poles()->Array2(), compose.UKnots()->Array1(),
                                         compose.VKnots()->Array1(), compose.UMultiplicities()->Array1(),
                                         compose.VMultiplicities()->Array1(), compose.UDegree(), compose.VDegree());
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    return CallGuarded([&]() -> KvStatus {
        *result = new KvgBSplineSurface(joined);
        return *result ? kKvOk : kKvNullPointer;
    });
}

KvStatus CreateExtrusionBSplineSurface(const KvgBSplineCurve& curve, const double direction[3], const double vRange[2],
                                       KvgBSplineSurface** surface) {
    if (!surface || !direction || !vRange)
        return kKvNullPointer;
    *surface = nullptr;
    if (!curve.GetLibraryCurve())
        return kKvNullPointer;
    KvgInterval range;
    const KvStatus status = curve.GetRange(range);
    if (status != kKvOk)
        return status;
    return CallGuarded([&]() -> KvStatus {
        const gp_Dir along(direction[0], direction[1], direction[2]);
        Handle(Geom_SurfaceOfLinearExtrusion) extrusion =
            new Geom_SurfaceOfLinearExtrusion(Handle(Geom_BSplineCurve)(curve.GetLibraryCurve()), along);
        Handle(Geom_RectangularTrimmedSurface) trimmed =
            new Geom_RectangularTrimmedSurface(extrusion, range.min, range.max, vRange[0], vRange[1]);
        Handle(Geom_BSplineSurface) converted = GeomConvert::SurfaceToBSplineSurface(trimmed);
        if (converted.IsNull())
            return kKvException;
        *surface = new KvgBSplineSurface(converted);
        return *surface ? kKvOk : kKvNullPointer;
    });
}
