#include "KvKernel/step30/tessellator/SeamParameterAssignment.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/CoEdgeSampling.h"
#include "KvKernel/step30/tessellator/SeamTests.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kUnsetUV = 12345.0;

double& At(KvgVector2d& uv, int c) {
    return c == 0 ? uv.x : uv.y;
}

double At(const KvgVector2d& uv, int c) {
    return c == 0 ? uv.x : uv.y;
}

KvgVector2d Stored(const KvTessSample& s) {
    return KvgVector2d{s.u, s.v};
}

// Stores the (u,v) at float precision.
void StoreAsFloats(KvTessSample& s, const KvgVector2d& uv) {
    s.u = static_cast<float>(uv.x);
    s.v = static_cast<float>(uv.y);
}

double BaseTolerance() {
    return IsBodyToleranceUsed() ? *GetTessellationGranularity() : *GetTessellationThickness();
}

// The walk over one co-edge closed in direction c (0: u, 1: v).
class ClosedOneWalk {
public:
    ClosedOneWalk(bool reversed, bool loopReversed, double tolerance, const KvgSurface& surface, const KvgBox2d& box,
                  bool closedU, bool closedV, const KvgVector2d* previousUV, KvgArrayOfTessSample& samples,
                  bool sameSurface)
        : m_surface(surface), m_box(box), m_closedU(closedU), m_closedV(closedV), m_previous(previousUV),
          m_samples(samples), m_same(sameSurface), m_reversed(reversed), m_c(closedU ? 0 : 1),
          m_s(reversed == loopReversed ? 1.0 : -1.0), m_b(BaseTolerance()), m_t(tolerance) {
        m_lo = m_c == 0 ? box.uMin : box.vMin;
        m_hi = m_c == 0 ? box.uMax : box.vMax;
    }

    int Run(std::uint8_t& skipCrossings);

private:
    // The candidates of sample i: its own (u,v), or its point projected (from the start when given).
    int Candidates(std::uint32_t i, const KvgVector2d* start, KvgArrayOfVector2d& out) const {
        if (m_same) {
            out.Reset();
            out.Append(Stored(m_samples[int(i)]));
            return 0;
        }
        return ProjectPoint(m_samples[int(i)].point, start, out);
    }
    int ProjectPoint(const KvgVector3d& point, const KvgVector2d* start, KvgArrayOfVector2d& out) const {
        if (ProjectPointToFaceUV(m_surface, point, m_tp, 1, start, false, out) != 0 || out.IsEmpty())
            return -1;
        return 0;
    }
    bool OnSeam(const KvgArrayOfVector2d& candidates) const {
        return AnyPointOnSeam(candidates, m_closedU, m_closedV, m_box, 0.0, KvgVector2d{m_tu, m_tu});
    }
    // The bound by the sign of the travel times s: u max (v min) for >= 0, u min (v max) below.
    double BoundBySign(double x) const {
        const bool nonNegative = x * m_s >= 0.0;
        if (m_c == 0)
            return nonNegative ? m_hi : m_lo;
        return nonNegative ? m_lo : m_hi;
    }
    // The closed coordinate that the 3D midpoint of samples i and j decides when the nearer bound does not: the
    // midpoint's own off the seam; on it, its own within b of the travel reference, else the bound by the sign.
    // bySign tells whether the bound was taken.
    int MidpointCoordinate(std::uint32_t i, std::uint32_t j, const KvgVector2d& start, double reference, double& value,
                           bool& offSeam, bool& bySign) const {
        const KvgVector3d m = 0.5 * (m_samples[int(i)].point + m_samples[int(j)].point);
        KvgArrayOfVector2d candidates;
        if (ProjectPoint(m, &start, candidates) != 0)
            return -1;
        offSeam = !OnSeam(candidates);
        bySign = false;
        const double d = reference - At(candidates[0], 1 - m_c);
        if (offSeam || std::fabs(d) <= m_b) {
            value = At(candidates[0], m_c);
        } else {
            value = BoundBySign(d);
            bySign = true;
        }
        return 0;
    }
    int PredictLast(std::uint32_t i, KvgArrayOfVector2d& candidates, bool& projected, bool& accepted,
                    KvgVector2d& prediction);

    const KvgSurface& m_surface;
    const KvgBox2d& m_box;
    bool m_closedU, m_closedV;
    const KvgVector2d* m_previous;
    KvgArrayOfTessSample& m_samples;
    bool m_same, m_reversed;
    int m_c;
    double m_s, m_b, m_t;
    double m_lo = 0.0, m_hi = 0.0;
    double m_tu = 0.0, m_tp = 0.0;
    KvgVector2d m_first;
    std::vector<bool> m_onSeam;
    std::vector<KvgVector2d> m_chosen;
};

int ClosedOneWalk::PredictLast(std::uint32_t i, KvgArrayOfVector2d& candidates, bool& projected, bool& accepted,
                               KvgVector2d& prediction) {
    accepted = projected = false;
    const int o = 1 - m_c;
    KvgVector2d r = (i - 2 == 0 && !m_onSeam[0]) ? m_first : Stored(m_samples[int(i - 2)]);
    if (r.x == kUnsetUV && r.y == kUnsetUV && m_samples.GetCount() == 3 && m_onSeam[0] && m_onSeam[1]) {
        At(r, m_c) = At(Stored(m_samples[1]), m_c);
        At(r, o) = At(m_first, o);
    }
    if (r.x == kUnsetUV || r.y == kUnsetUV)
        return 0;
    const KvgVector2d p = Stored(m_samples[int(i - 1)]);
    const KvgVector2d direction{p.x - r.x, p.y - r.y};
    double entry = 0.0;
    double exit = 1.0;
    (void)IntersectLineWithBox2d(m_box, p, direction, &entry, &exit);
    prediction = m_box.ClampPoint(KvgVector2d{p.x + exit * direction.x, p.y + exit * direction.y});
    KvgVector3d x;
    const KvStatus status = m_surface.Evaluate(prediction, x);
    if (status != kKvOk)
        return static_cast<int>(status);
    const KvgVector3d& point = m_samples[int(i)].point;
    const double dp = (x - point).Length();
    if (dp <= *GetTessellationGranularity()) {
        accepted = true;
        return 0;
    }
    if (Candidates(i, &m_chosen[i - 1], candidates) != 0)
        return -1;
    projected = true;
    for (const KvgVector2d& c : candidates) {
        KvgVector3d y;
        if (m_surface.Evaluate(c, y) == kKvOk && 2.0 * (y - point).Length() - dp > -1e-8) {
            accepted = true;
            break;
        }
    }
    return 0;
}

int ClosedOneWalk::Run(std::uint8_t& skipCrossings) {
    const std::uint32_t n = m_samples.GetCount();
    if (n == 0)
        return 0;
    const int o = 1 - m_c;
    m_tu = ComputeParameterTolerance(m_surface, m_t, m_box, m_closedU, m_closedV);
    m_tp = m_t;
    if (n >= 2 && n < 4 && m_t / m_b < 2.0) {
        const double d = (m_samples[0].point - m_samples[1].point).Length();
        if (d < 0.1)
            m_tp = std::max(1e-12, m_t * d);
    }

    KvgArrayOfVector2d candidates;
    if (Candidates(0, nullptr, candidates) != 0)
        return -1;
    bool onSeam = OnSeam(candidates);
    if (candidates.GetCount() > 4) {
        // Scattered candidates: the point lies on the seam (an axis point); start at the lower bound.
        const KvgVector2d size = m_box.GetSize();
        for (int d = 0; d < 2; ++d) {
            if (!(d == 0 ? m_closedU : m_closedV))
                continue;
            for (std::uint32_t k = 1; k < candidates.GetCount(); ++k) {
                const KvgVector2d& a = candidates[int(k)];
                const KvgVector2d& b = candidates[0];
                if (std::hypot(a.x - b.x, a.y - b.y) > 0.5 * At(size, d)) {
                    onSeam = true;
                    At(candidates[0], d) = d == 0 ? m_box.uMin : m_box.vMin;
                    break;
                }
            }
        }
    }
    m_first = candidates[0];
    m_onSeam.assign(n, false);
    m_chosen.assign(n, KvgVector2d{});
    m_onSeam[0] = onSeam;
    m_chosen[0] = m_first;
    bool previousOnSeam = onSeam;
    std::uint32_t counted = onSeam ? 1 : 0;
    KvgVector2d lastChosen = m_first;

    for (std::uint32_t i = 1; i < n; ++i) {
        const KvgVector2d q = m_chosen[i - 1];
        bool projected = false;
        if (i == n - 1 && i >= 2) {
            bool accepted = false;
            KvgVector2d prediction;
            const int status = PredictLast(i, candidates, projected, accepted, prediction);
            if (status != 0)
                return status;
            if (accepted) {
                StoreAsFloats(m_samples[int(i)], prediction);
                m_chosen[i] = Stored(m_samples[int(i)]);
                lastChosen = m_chosen[i];
                continue;
            }
        }
        if (!projected && Candidates(i, &q, candidates) != 0)
            return -1;
        const bool here = OnSeam(candidates);
        KvgVector2d chosen = candidates[0];
        if (!here) {
            if (i == n - 1 && m_previous && !m_reversed) {
                bool u1 = false, v1 = false, u2 = false, v2 = false;
                DetectPeriodJump(q, candidates[0], m_box, u1, v1);
                DetectPeriodJump(chosen, *m_previous, m_box, u2, v2);
                if (u1 && u2)
                    chosen.x = NearerBound(m_previous->x, m_box.uMin, m_box.uMax);
                else if (v1 && v2)
                    chosen.y = NearerBound(m_previous->y, m_box.vMin, m_box.vMax);
            }
        } else {
            ++counted;
            const double d = At(candidates[0], o) - At(q, o);
            double value = 0.0;
            if (!previousOnSeam) {
                if (!PickNearerBound(At(q, m_c), m_lo, m_hi, m_tu, value)) {
                    bool offSeam = false, bySign = false;
                    if (MidpointCoordinate(i, i - 1, q, At(candidates[0], o), value, offSeam, bySign) != 0)
                        return -1;
                    if (bySign) {
                        // The previous sample goes to the same bound.
                        if (i - 1 == 0) {
                            At(m_first, m_c) = value;
                        } else {
                            KvgVector2d moved = Stored(m_samples[int(i - 1)]);
                            At(moved, m_c) = value;
                            StoreAsFloats(m_samples[int(i - 1)], moved);
                        }
                    }
                }
            } else if (std::fabs(d) <= (m_c == 1 ? 10.0 * m_b : m_b)) {
                value = NearerBound(At(q, m_c), m_lo, m_hi);
            } else {
                value = BoundBySign(d);
            }
            At(chosen, m_c) = value;
        }
        StoreAsFloats(m_samples[int(i)], chosen);
        m_chosen[i] = Stored(m_samples[int(i)]);
        m_onSeam[i] = here;
        previousOnSeam = here;
        lastChosen = m_chosen[i];
    }

    // Settlement of the first sample, at full precision.
    KvgVector2d f = m_first;
    if (m_onSeam[0] && n >= 2) {
        const KvgVector2d w = Stored(m_samples[1]);
        if (m_previous && counted == n && n >= 3) {
            At(f, m_c) = At(w, m_c);
        } else if (IsOnSeamPerDirection(w, m_closedU, m_closedV, m_box, 0.0, KvgVector2d{m_tu, m_tu})) {
            At(f, m_c) = At(w, m_c);
        } else {
            double value = 0.0;
            if (PickNearerBound(At(w, m_c), m_lo, m_hi, m_tu, value)) {
                At(f, m_c) = value;
            } else {
                const double reference = At(m_chosen[n >= 2 ? n - 2 : 0], o);
                bool offSeam = false, bySign = false;
                if (MidpointCoordinate(0, 1, lastChosen, reference, value, offSeam, bySign) != 0)
                    return -1;
                if (offSeam)
                    skipCrossings = 1;
                At(f, m_c) = value;
            }
        }
    }
    m_samples[0].u = f.x;
    m_samples[0].v = f.y;
    return 0;
}

} // namespace

int AssignSampleParametersClosedOne(bool reversed, bool loopReversed, double tolerance, const KvgSurface& surface,
                                    const KvgBox2d& box, bool closedU, bool closedV, const KvgVector2d* previousUV,
                                    KvgArrayOfTessSample& samples, std::uint8_t& skipCrossings, bool sameSurface) {
    if (closedU == closedV)
        return -1;
    ClosedOneWalk walk(reversed, loopReversed, tolerance, surface, box, closedU, closedV, previousUV, samples,
                       sameSurface);
    return walk.Run(skipCrossings);
}
