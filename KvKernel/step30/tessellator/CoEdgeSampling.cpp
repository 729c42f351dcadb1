#include "KvKernel/step30/tessellator/CoEdgeSampling.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/step30/KvCoEdge.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/SeamTests.h"
#include "KvKernel/step30/tessellator/SurfacePointProjection.h"

#include <cmath>

int ProjectPointToFaceUV(const KvgSurface& surface, const KvgVector3d& point, double tolerance, std::uint8_t flag,
                         const KvgVector2d* start, bool useStart, KvgArrayOfVector2d& candidates) {
    if (useStart && start) {
        candidates.Reset();
        candidates.Reserve(1);
        candidates.Append(*start);
        return 0;
    }
    const int status = ProjectPointOnSurfaceUV(surface, point, tolerance, start, candidates, flag);
    if (status == 0)
        return 0;
    return ProjectPointOnSurfaceUV(surface, point, 10.0 * tolerance, start, candidates, flag);
}

int EvaluateUVCurveAtSample(std::uint32_t i, const KvgCurve& uvCurve, bool forward, const KvgInterval& interval,
                            const KvgBox2d&, const KvgArrayOfTessSample& samples, KvgVector2d& uv) {
    const double t0 = samples[0].parameter;
    const double denominator = samples[int(samples.GetCount() - 1)].parameter - t0;
    if (denominator == 0.0)
        return -1;
    const double f = (samples[int(i)].parameter - t0) / denominator;
    const double span = interval.max - interval.min;
    const double t = forward ? interval.min + span * f : interval.max - span * f;
    KvgVector3d point;
    const KvStatus status = uvCurve.Evaluate(t, KvgSurface::kDefaultTolerance, false, point);
    if (status != kKvOk)
        return static_cast<int>(status);
    uv = KvgVector2d{point.x, point.y};
    return 0;
}

namespace {

// Coordinate c (0: u, 1: v) of a sample's (u,v).
double& Coordinate(KvTessSample& s, int c) {
    return c == 0 ? s.u : s.v;
}

double BoxLow(const KvgBox2d& box, int c) {
    return c == 0 ? box.uMin : box.vMin;
}

double BoxHigh(const KvgBox2d& box, int c) {
    return c == 0 ? box.uMax : box.vMax;
}

// The (u,v) the next co-edge of the loop starts the seam walk with: its end or its start point, as the closed
// direction's rule asks. False without a next co-edge or a point.
bool NextCoEdgePoint(const KvCoEdge& coedge, int c, KvgVector2d& point) {
    const KvCoEdge* next = coedge.GetNextInLoop();
    if (!next)
        return false;
    bool atEnd;
    if (c == 0) {
        const std::uint8_t orientation = next->GetUVCurve() ? next->GetUVOrientation() : next->GetOrientationWithLoop();
        atEnd = orientation == 1;
    } else {
        atEnd = next->GetUVCurve() ? next->GetOrientationWithLoop() == next->GetUVOrientation()
                                   : next->GetOrientationWithLoop() == 1;
    }
    return (atEnd ? next->GetUVEndPoint(point) : next->GetUVStartPoint(point)) == 0;
}

// The seam rules in the closed direction c; false when the co-edge lies on the seam with too short a travel, which
// ends the placing.
bool PlaceInDirection(const KvCoEdge& coedge, int c, double s, double ts, const KvgBox2d& box,
                      const KvgVector2d* previousUV, KvgArrayOfTessSample& samples) {
    const int o = 1 - c;
    const std::uint32_t n = samples.GetCount();
    const double lo = BoxLow(box, c);
    const double hi = BoxHigh(box, c);
    const double width = std::fabs(hi - lo);
    auto onSeam = [&](std::uint32_t k) {
        const KvTessSample& t = samples[int(k)];
        return IsOnSeam(KvgVector2d{t.u, t.v}, c == 0, c == 1, box, 20.0 * ts);
    };
    std::uint32_t front = n;
    for (std::uint32_t k = 0; k < n && front == n; ++k)
        if (!onSeam(k))
            front = k;
    if (front < n) {
        std::uint32_t back = front;
        for (std::uint32_t k = n; k-- > front;)
            if (!onSeam(k)) {
                back = k;
                break;
            }
        for (std::uint32_t k = front; k >= 1; --k) {
            KvTessSample& here = samples[int(k)];
            KvTessSample& before = samples[int(k - 1)];
            if (std::fabs(Coordinate(here, c) - Coordinate(before, c)) > 0.75 * width) {
                Coordinate(before, c) = NearerBound(Coordinate(here, c), lo, hi);
                Coordinate(before, o) = Coordinate(here, o);
            }
        }
        for (std::uint32_t k = back; k + 1 < n; ++k) {
            KvTessSample& here = samples[int(k)];
            KvTessSample& after = samples[int(k + 1)];
            if (std::fabs(Coordinate(after, c) - Coordinate(here, c)) > 0.75 * width) {
                Coordinate(after, c) = NearerBound(Coordinate(here, c), lo, hi);
                Coordinate(after, o) = Coordinate(here, o);
            }
        }
        return true;
    }

    // The whole co-edge lies on the seam: its travel in the other direction picks the bound.
    const double d = Coordinate(samples[int(n / 2)], o) - Coordinate(samples[0], o);
    if (std::fabs(d) < *GetTessellationThickness())
        return false;
    const double side = c == 0 ? (d * s >= 0.0 ? hi : lo) : (d * s >= 0.0 ? lo : hi);
    bool move = false;
    if (c == 0 && previousUV) {
        move = std::fabs(previousUV->x - side) < 0.5 * width;
    } else {
        KvgVector2d next;
        if (NextCoEdgePoint(coedge, c, next)) {
            double x = c == 0 ? next.x : next.y;
            if (x < lo)
                x += width;
            if (x > hi)
                x -= width;
            const double shift = x <= 0.5 * width ? width : -width;
            move = std::fabs(x - side) < 0.5 * width || std::fabs(x + shift - side) < ts;
        }
    }
    if (move) {
        for (KvTessSample& t : samples)
            Coordinate(t, c) = side;
    }
    return true;
}

} // namespace

int PlaceSeamEdgeSamples(const KvCoEdge& coedge, bool reversed, bool loopReversed, double tolerance,
                         const KvgSurface& surface, const KvgBox2d& box, bool closedU, bool closedV, bool seamFlag,
                         const KvgVector2d* previousUV, KvgArrayOfTessSample& samples) {
    if (!seamFlag || samples.IsEmpty())
        return 0;
    const double ts = ComputeSeamTolerance(surface, tolerance, closedU, closedV, samples);
    const double s = reversed == loopReversed ? 1.0 : -1.0;
    if (closedU && !PlaceInDirection(coedge, 0, s, ts, box, previousUV, samples))
        return 0;
    if (closedV)
        PlaceInDirection(coedge, 1, s, ts, box, previousUV, samples);
    return 0;
}
