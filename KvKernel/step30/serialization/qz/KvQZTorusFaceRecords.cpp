// The reads and surface builds of the Ana and Iso torus records: the torus by arc length, the tube's seam on the
// side away from the face, and a spindle torus cut to the part of the tube that holds the face.
#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCircle.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgLine.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgVectorGeometry.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvEdge.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"
#include "KvKernel/step30/serialization/qz/KvQZFaceRecords.h"
#include "KvKernel/step30/serialization/qz/KvQZIsoFaceEdges.h"
#include "KvKernel/step30/serialization/qz/KvQZSurfaceBuildSupport.h"

#include <cmath>
#include <functional>

namespace {

constexpr double kPi = 3.14159265358979323846;
// From this format version the minor vector is stored as three PRC Doubles.
constexpr std::uint32_t kVersionMinorVectorDoubles = 5298;
// Points of a straight second edge closer than this make no cone.
constexpr double kShortestSegment = 1e-12;

// Whether the point lies inside the opposite tube, at the (u, v) of its nearest foot on the torus (the feet in
// u order may start with one on the other tube); a point that projects nowhere (or onto no finite foot) is an
// index failure.
bool InsideOppositeTube(const KvgTorus& torus, const KvgVector3d& point) {
    KvgArrayOfSurfaceProjection found;
    if (torus.ProjectPointAll(point, true, nullptr, 1e-8, false, found) != 0 || found.GetCount() == 0 ||
        !std::isfinite(found[0].distance))
        throw KvStrongAssertFailed();
    return torus.IsInsideOppositeTube(KvgVector2d{found[0].u, found[0].v});
}

// The shared domain step: arc length, the tube's seam moved to the inner equator for a face on the outer half
// (mean distance from the axis above R), and for a spindle the part of the tube the sample decision gives. The
// decision answers false when it cannot be taken. The torus is set on the face on success.
bool SetTorusWithDomain(KvFace& face, KvgTorus* made, double mean, bool meanKnown,
                        const std::function<bool(const KvgTorus&, bool&)>& decideInside) {
    const KvHandleT<KvgTorus> torus(made);
    const double major = torus->GetMajorRadius();
    const double minor = torus->GetMinorRadius();
    const double uLength = 2.0 * kPi * (major + minor);
    if (meanKnown && mean > major) {
        if (torus->RestrictDomain(KvgBox2d(0.0, 180.0, 360.0, 540.0)) != 0 ||
            torus->Reparameterize(KvgBox2d(0.0, kPi * minor, uLength, 3.0 * kPi * minor)) != 0)
            return false;
    } else if (torus->Reparameterize(KvgBox2d(0.0, 0.0, uLength, 2.0 * kPi * minor)) != 0) {
        return false;
    }
    if (std::fabs(minor) <= std::fabs(major)) {
        face.SetSurface(torus.Get());
        return true;
    }
    const double alpha = std::acos(std::fabs(major) / std::fabs(minor));
    bool inside = false;
    if (!decideInside(*torus, inside))
        return false;
    KvgBox2d domain;
    if (torus->GetDomain(domain) != 0)
        return false;
    const KvgBox2d cut = inside ? KvgBox2d(0.0, (kPi - alpha) * minor, domain.uMax, (kPi + alpha) * minor)
                                : KvgBox2d(0.0, (kPi + alpha) * minor, domain.uMax, (3.0 * kPi - alpha) * minor);
    // The cut must lie in the reparameterised domain: a face whose side of the opposite tube contradicts its mean
    // distance asks for a part the domain does not hold (the torus's own restriction would extend the domain).
    const double slack = 1e-9 * (1.0 + std::fabs(minor));
    if (cut.vMin < domain.vMin - slack || cut.vMax > domain.vMax + slack || torus->RestrictDomain(cut) != 0)
        return false;
    face.SetSurface(torus.Get());
    return true;
}

KvgVector3d Radial(const KvgVector3d& p, const KvgVector3d& origin, const KvgVector3d& axis) {
    const KvgVector3d d = p - origin;
    return d - d.Dot(axis) * axis;
}

// The curve's point at the fraction of its own range.
bool PointAlong(const KvgCurve& curve, double fraction, bool noRangeCheck, KvgVector3d& point) {
    KvgInterval range;
    if (curve.GetRange(range) != 0)
        return false;
    const double t = (1.0 - fraction) * range.min + fraction * range.max;
    return curve.Evaluate(t, 1e-8, noRangeCheck, point) == 0;
}

} // namespace

bool KvQZAnaTorus::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    if (!KvQZFace::Read(qz, body, face, orientation))
        return false;
    if (!qz.ReadQuantisedVector(centre) || !qz.ReadQuantisedVector(majorVector))
        return false;
    if (qz.GetFormatVersion() >= kVersionMinorVectorDoubles)
        return qz.ReadDouble(minorVector.x) && qz.ReadDouble(minorVector.y) && qz.ReadDouble(minorVector.z);
    return qz.ReadQuantisedVector(minorVector);
}

bool KvQZAnaTorus::BuildSurface(KvFace* face) {
    KvgVector3d b;
    if (!NormalizeVector3d(majorVector, b, nullptr, kQZNormalizeGuard)) {
        // No major radius: the sphere of the tube about the centre.
        KvgAxis2Placement scratch;
        if (scratch.SetOriginAndDirection(centre, minorVector) != 0)
            return false;
        KvgAxis2Placement frame;
        if (frame.SetFromAxes(centre, scratch.GetYDirection(), minorVector, false) != 0)
            return false;
        KvgSphere* sphere = nullptr;
        const KvStatus made = KvgSphere::Create(frame, minorVector.Length(), &sphere);
        const KvHandleT<KvgSphere> held(sphere);
        if (made != 0 || !sphere)
            return false;
        face->SetSurface(sphere);
        return true;
    }
    KvgVector3d c;
    if (!NormalizeVector3d(minorVector, c, nullptr, kQZNormalizeGuard))
        return false;
    // Major and minor vector parallel leave no axis (the frame would be NaN).
    KvgVector3d n = b.Cross(c);
    if (n.Length() < 1e-12)
        return false;
    n = QZNormalizedOrZero(n);

    KvgArrayOfHandle coedges;
    GetQZFaceCoEdges(*face, coedges);
    const std::uint32_t count = coedges.GetCount();
    // The u seam goes opposite the face: X leans away from the face's vertices and edge middles.
    KvgVector3d x = b;
    const auto away = [&](const KvgVector3d& p) {
        const KvgVector3d r = Radial(p, centre, n);
        if (r.SquaredLength() > kQZNormalizeGuard)
            x = x - QZNormalizedOrZero(r);
    };
    const KvgCurve* firstCurve = nullptr;
    for (std::uint32_t k = 0; k < count; ++k) {
        KvCoEdge& coedge = QZCoEdgeAt(coedges, k);
        KvHandleT<KvgCurve> curve;
        coedge.GetEdgeCurve(curve);
        if (!curve) {
            if (count == 1)
                return false;
            continue;
        }
        if (!firstCurve)
            firstCurve = curve.Get();
        away(QZEdgeStartPoint(coedge));
        KvEdge* edge = coedge.GetEdge();
        KvgInterval interval;
        edge->GetInterval(interval);
        KvgVector3d middle;
        if (curve->Evaluate(0.5 * interval.min + 0.5 * interval.max, edge->GetTolerance() / 100.0, true, middle) == 0)
            away(middle);
    }
    if (x.SquaredLength() < kQZNormalizeGuard)
        x = majorVector;
    x = QZNormalizedOrZero(x);
    const KvgVector3d y = QZNormalizedOrZero(n.Cross(x));
    KvgAxis2Placement frame;
    if (frame.SetFromAxes(centre, x, y, false) != 0)
        return false;
    KvgTorus* torus = nullptr;
    if (KvgTorus::Create(frame, majorVector.Length(), minorVector.Length(), &torus) != 0 || !torus) {
        const KvHandleT<KvgTorus> held(torus);
        return false;
    }
    double sum = 0.0;
    for (std::uint32_t k = 0; k < count; ++k)
        sum += Radial(QZEdgeStartPoint(QZCoEdgeAt(coedges, k)), centre, n).Length();
    const double mean = count ? sum / double(count) : 0.0;

    const auto decide = [&](const KvgTorus& surface, bool& inside) {
        const bool inside0 = InsideOppositeTube(surface, QZEdgeStartPoint(QZCoEdgeAt(coedges, 0)));
        KvgVector3d s1;
        if (firstCurve) {
            if (!PointAlong(*firstCurve, 0.5, false, s1))
                return false;
        } else if (hasExtraPoint) {
            s1 = extraPoint;
        } else {
            return false;
        }
        const bool inside1 = InsideOppositeTube(surface, s1);
        if (hasExtraPoint || inside1 == inside0) {
            inside = hasExtraPoint ? inside1 : inside0;
            return true;
        }
        // The two samples disagree: a third decides.
        KvgVector3d s2;
        if (count <= 2) {
            if (!firstCurve || !PointAlong(*firstCurve, 0.25, true, s2))
                return false;
        } else {
            KvHandleT<KvgCurve> second;
            QZCoEdgeAt(coedges, 1).GetEdgeCurve(second);
            // Without a curve on the second edge there is no third sample: the build fails.
            if (!second || !PointAlong(*second, 0.5, true, s2))
                return false;
        }
        inside = InsideOppositeTube(surface, s2);
        return true;
    };
    return SetTorusWithDomain(*face, torus, mean, count > 0, decide);
}

bool KvQZIsoTorus::Read(KvQZDeserialization& qz, KvQZBrepDataReader* body, KvFace* face, std::uint8_t& orientation) {
    if (!qz.ReadBoolean(meridianChoice))
        return false;
    return KvQZFace::Read(qz, body, face, orientation);
}

bool KvQZIsoTorus::BuildSurface(KvFace* face) {
    QZIsoEdgeCurves edges;
    if (!TakeQZIsoEdgeCurves(*face, edges))
        return false;
    const KvgCurve* curve0 = edges.curve0;
    const KvgCurve* curve1 = edges.curve1;
    const bool circle0 = edges.circle0;
    const bool circle1 = edges.circle1;
    if (!circle0 || !circle1) {
        const KvgCurve* other = circle0 ? curve1 : circle1 ? curve0 : nullptr;
        KvgVector3d p, q;
        if (other && other->IsKindOf(KvgLine::kClassId) && other->GetEndPoints(p, q) == 0 &&
            (q - p).Length() > kShortestSegment)
            return BuildQZIsoConeOn(*face);
        return BuildQZIsoPlaneFallback(*face);
    }
    const KvgCurve& meridian = meridianChoice ? *curve1 : *curve0;
    const KvgCurve& parallel = meridianChoice ? *curve0 : *curve1;
    double parallelRadius = 0.0;
    double minor = 0.0;
    const KvgAxis2Placement section = QZCircleFrame(parallel, parallelRadius);
    const KvgVector3d b = QZCircleFrame(meridian, minor).GetOrigin();
    const KvgVector3d a = section.GetOrigin();
    const KvgVector3d za = section.GetZDirection();
    const KvgVector3d o = a + (b - a).Dot(za) * za;
    KvgAxis2Placement frame;
    if (frame.SetFromAxes(o, section.GetXDirection(), section.GetYDirection(), false) != 0)
        return false;
    KvgTorus* torus = nullptr;
    if (KvgTorus::Create(frame, (o - b).Length(), minor, &torus) != 0 || !torus) {
        const KvHandleT<KvgTorus> held(torus);
        return false;
    }
    const KvCoEdge& first = QZCoEdgeAt(edges.coedges, 0);
    const KvCoEdge& second = QZCoEdgeAt(edges.coedges, 1);
    const KvgVector3d samples[3] = {QZEdgeStartPoint(first), QZEdgeEndPoint(first), QZEdgeEndPoint(second)};
    double sum = 0.0;
    for (const KvgVector3d& s : samples)
        sum += Radial(s, o, za).Length();
    const auto decide = [&samples](const KvgTorus& surface, bool& inside) {
        const bool inside0 = InsideOppositeTube(surface, samples[0]);
        const bool inside1 = InsideOppositeTube(surface, samples[1]);
        inside = inside0 == inside1 ? inside0 : InsideOppositeTube(surface, samples[2]);
        return true;
    };
    return SetTorusWithDomain(*face, torus, sum / 3.0, true, decide);
}
