/*
 * Gives the samples of one co-edge their (u,v) on a closed face and decides which of the two
 * bounds a sample on a seam takes. Each entry function builds a short-lived walk object and runs
 * it once: ClosedOneWalk for a single closed direction, ClosedBothWalk for two. A walk first
 * derives its parameter tolerance, then moves forward through the samples; each choice leans on
 * the sample before it, so the order matters. Sample 0 has no predecessor, so its (u,v) is kept
 * aside and written last, once the second sample is known. Bound tests and picks come from
 * SeamTests, candidates from ProjectPointToFaceUV.
 */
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

// PredictLast treats a stored coordinate equal to this as not yet assigned. The exact comparison
// works because 12345 is representable without rounding as float and as double.
constexpr double kUnsetUV = 12345.0;

// Picks a coordinate by direction index, 0 for u and anything else for v, so the same code serves
// both directions; the other direction of c is 1 - c.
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
    // Rounding can make the stored value differ slightly from the computed one, so the walks read
    // it back with Stored before using it as the next start.
    s.u = static_cast<float>(uv.x);
    s.v = static_cast<float>(uv.y);
}

// The settled first sample keeps its full precision.
void StoreFullPrecision(KvTessSample& s, const KvgVector2d& uv) {
    s.u = uv.x;
    s.v = uv.y;
}

double BaseTolerance() {
    return IsBodyToleranceUsed() ? *GetTessellationGranularity() : *GetTessellationThickness();
}

// The walk over one co-edge closed in direction c (0: u, 1: v).
class ClosedOneWalk {
public:
    // The closed direction is taken from closedU alone, so exactly one closure must be set;
    // AssignSampleParametersClosedOne checks that. m_s is +1 when the co-edge and loop reversals
    // agree, and -1 swaps the bound that BoundBySign picks. Surface, box and samples are held by
    // reference and must outlive the walk.
    ClosedOneWalk(const KvCoEdgeUVRules& rules, double tolerance, const KvgSurface& surface, const KvgBox2d& box,
                  const KvgVector2d* previousUV, KvgArrayOfTessSample& samples)
        : m_surface(surface), m_box(box), m_closedU(rules.closedU), m_closedV(rules.closedV), m_previous(previousUV),
          m_samples(samples), m_same(rules.sameSurface), m_reversed(rules.reversed), m_c(rules.closedU ? 0 : 1),
          m_s(rules.reversed == rules.loopReversed ? 1.0 : -1.0), m_b(BaseTolerance()), m_t(tolerance) {
        m_lo = m_c == 0 ? box.uMin : box.vMin;
        m_hi = m_c == 0 ? box.uMax : box.vMax;
    }

    int Run(std::uint8_t& skipCrossings);

private:
    // The candidates of sample i: its own (u,v), or its point projected (from the start when given).
    int Candidates(std::uint32_t i, const KvgVector2d* start, KvgArrayOfVector2d& out) const {
        // With the same surface the sample's own (u,v) is the single candidate: no projection
        // runs, the start is ignored and the call cannot fail.
        if (m_same) {
            out.Reset();
            out.Append(Stored(m_samples[int(i)]));
            return 0;
        }
        return ProjectPoint(m_samples[int(i)].point, start, out);
    }
    int ProjectPoint(const KvgVector3d& point, const KvgVector2d* start, KvgArrayOfVector2d& out) const {
        // An empty result counts as a failure, which lets callers read candidates[0] without a
        // check of their own.
        if (ProjectPointToFaceUV(m_surface, point, m_tp, 1, start, false, out) != 0 || out.IsEmpty())
            return -1;
        return 0;
    }
    // One candidate near a bound is enough, even when candidates[0] lies elsewhere. Run must set
    // m_tu first: with its initial 0.0 the strict comparison would match nothing.
    bool OnSeam(const KvgArrayOfVector2d& candidates) const {
        return AnyPointOnSeam(candidates, m_closedU, m_closedV, m_box, 0.0, KvgVector2d{m_tu, m_tu});
    }
    // The bound by the sign of the travel times s: u max (v min) for >= 0, u min (v max) below.
    double BoundBySign(double x) const {
        // x is the travel in the other direction. With s = +1 the box interior lies to the left of
        // the travel: moving towards +v along the u seam gives u max, moving towards +u along the
        // v seam gives v min.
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
        // The chord's midpoint is generally off the surface; its projection shows where the step
        // runs when the two samples leave the side open.
        const KvgVector3d m = 0.5 * (m_samples[int(i)].point + m_samples[int(j)].point);
        KvgArrayOfVector2d candidates;
        if (ProjectPoint(m, &start, candidates) != 0)
            return -1;
        offSeam = !OnSeam(candidates);
        bySign = false;
        // Example with u closed on 0..10, s = +1 and b = 0.01: a midpoint on the seam at v = 2
        // with the reference at v = 5 gives d = 3 and the bound 10; with the reference at v = 1, d
        // = -1 gives the bound 0.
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
    // May be null; the choices that compare with it are then skipped.
    const KvgVector2d* m_previous;
    KvgArrayOfTessSample& m_samples;
    bool m_same, m_reversed;
    int m_c;
    double m_s, m_b, m_t;
    double m_lo = 0.0, m_hi = 0.0;
    // m_tu is a distance in parameter space for the seam tests, m_tp the tolerance handed to the
    // projections. Both are set at the start of Run, before the first candidate is asked for.
    double m_tu = 0.0, m_tp = 0.0;
    // Sample 0 as it stands during the walk; the sample itself is written only at the end of Run.
    KvgVector2d m_first;
    std::vector<bool> m_onSeam;
    std::vector<KvgVector2d> m_chosen;
};

// Continues the step from sample i-2 to i-1 up to the box and offers that point for the last
// sample, so i must be at least 2. The prediction is accepted when its 3D point is within the
// granularity of the sample's, or when projecting does not do clearly better. If it is not
// accepted, projected tells Run whether the candidates are already filled.
int ClosedOneWalk::PredictLast(std::uint32_t i, KvgArrayOfVector2d& candidates, bool& projected, bool& accepted,
                               KvgVector2d& prediction) {
    accepted = projected = false;
    const int o = 1 - m_c;
    // Sample 0 is still unwritten here, so off the seam its value comes from m_first. On the seam
    // the stored value is read, which may still be unset.
    KvgVector2d r = (i - 2 == 0 && !m_onSeam[0]) ? m_first : Stored(m_samples[int(i - 2)]);
    // With three samples and the first two on the seam, sample 0 is placed on sample 1's bound so
    // that the step runs straight along the seam. With u closed, a first sample (0, 1) and a
    // second (10, 2) give r = (10, 1) and the direction (0, 1).
    if (r.x == kUnsetUV && r.y == kUnsetUV && m_samples.GetCount() == 3 && m_onSeam[0] && m_onSeam[1]) {
        At(r, m_c) = At(Stored(m_samples[1]), m_c);
        At(r, o) = At(m_first, o);
    }
    // Without a usable step nothing is accepted or projected, and Run goes on with an ordinary
    // projection.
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
    // A single candidate at no less than about half the prediction's distance is enough to keep
    // the prediction. With dp = 0.04, a candidate at 0.03 gives 0.06 - 0.04 = 0.02 and accepts;
    // one at 0.01 gives -0.02 and does not.
    for (const KvgVector2d& c : candidates) {
        KvgVector3d y;
        if (m_surface.Evaluate(c, y) == kKvOk && 2.0 * (y - point).Length() - dp > -1e-8) {
            accepted = true;
            break;
        }
    }
    return 0;
}

// On a failure the samples already visited keep their new (u,v) while sample 0 is still unwritten,
// so the list must not be used after a non-zero return.
int ClosedOneWalk::Run(std::uint8_t& skipCrossings) {
    const std::uint32_t n = m_samples.GetCount();
    if (n == 0)
        return 0;
    const int o = 1 - m_c;
    m_tu = ComputeParameterTolerance(m_surface, m_t, m_box, m_closedU, m_closedV);
    m_tp = m_t;
    // Two or three samples whose first two points are closer than 0.1 are projected with a
    // tolerance scaled by that distance: t = 0.001 and d = 0.05 give 0.00005, with 1e-12 as the
    // floor. m_tu was derived from the unscaled t and stays as it is.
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
    // A last sample taken from the prediction is not counted, so counted == n means that each
    // sample was tested and found on the seam.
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
        // PredictLast projects from the same start, so its candidates can be reused.
        if (!projected && Candidates(i, &q, candidates) != 0)
            return -1;
        const bool here = OnSeam(candidates);
        KvgVector2d chosen = candidates[0];
        if (!here) {
            // When both the step into the last sample and the step on to the previous (u,v) jump a
            // period, the sample is pulled to the bound on their side. With u on 0..10, q at 9,
            // the candidate at 0.5 and the previous (u,v) at 9.5, u becomes 10.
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
            // Coming from inside the box, the bound nearer to the previous sample keeps the chain
            // continuous. The midpoint is asked only when both bounds are equally far within m_tu.
            if (!previousOnSeam) {
                if (!PickNearerBound(At(q, m_c), m_lo, m_hi, m_tu, value)) {
                    bool offSeam = false, bySign = false;
                    if (MidpointCoordinate(i, i - 1, q, At(candidates[0], o), value, offSeam, bySign) != 0)
                        return -1;
                    // The travel's sign alone chose this bound while the previous sample lies
                    // about midway between the two; left there, the step would span half the box.
                    if (bySign) {
                        // The previous sample goes to the same bound.
                        if (i - 1 == 0) {
                            At(m_first, m_c) = value;
                        } else {
                            // m_chosen keeps the old closed coordinate of this sample. That does
                            // no harm, because later reads of the entry use only the other
                            // coordinate, which does not change.
                            KvgVector2d moved = Stored(m_samples[int(i - 1)]);
                            At(moved, m_c) = value;
                            StoreAsFloats(m_samples[int(i - 1)], moved);
                        }
                    }
                }
            } else if (std::fabs(d) <= (m_c == 1 ? 10.0 * m_b : m_b)) {
                // Both samples are on the seam with hardly any travel along it, so the bound
                // already taken is kept.
                value = NearerBound(At(q, m_c), m_lo, m_hi);
            } else {
                // Real travel along the seam decides by its direction, even when the previous
                // sample took the opposite bound.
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
    // A first sample off the seam, or a lone sample, keeps m_first as it is.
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
                // The flag is only set here and never cleared, so the caller has to initialise it.
                if (offSeam)
                    skipCrossings = 1;
                At(f, m_c) = value;
            }
        }
    }
    StoreFullPrecision(m_samples[0], f);
    return 0;
}

} // namespace

int AssignSampleParametersClosedOne(const KvCoEdgeUVRules& rules, double tolerance, const KvgSurface& surface,
                                    const KvgBox2d& box, const KvgVector2d* previousUV, KvgArrayOfTessSample& samples,
                                    std::uint8_t& skipCrossings) {
    // None or both directions closed is refused, because the walk handles a single closed
    // direction.
    if (rules.closedU == rules.closedV)
        return -1;
    ClosedOneWalk walk(rules, tolerance, surface, box, previousUV, samples);
    return walk.Run(skipCrossings);
}

namespace {

// The walk over one co-edge on a face closed in u and in v.
class ClosedBothWalk {
public:
    ClosedBothWalk(const KvCoEdgeUVRules& rules, double tolerance, const KvgSurface& surface, const KvgBox2d& box,
                   const KvgVector2d* previousUV, KvgArrayOfTessSample& samples)
        : m_surface(surface), m_box(box), m_previous(previousUV), m_samples(samples), m_same(rules.sameSurface),
          m_s(rules.reversed == rules.loopReversed ? 1.0 : -1.0), m_t(tolerance), m_size(box.GetSize()) {}

    int Run();

private:
    // Both flags set means a corner, or several candidates that lie on different seams.
    struct Seams {
        std::uint8_t u = 0;
        std::uint8_t v = 0;
        bool Any() const { return u || v; }
    };
    int Candidates(const KvgVector3d& point, const KvgVector2d* own, const KvgVector2d* start, KvgArrayOfVector2d& out,
                   Seams& seams) const {
        // A non-null own (u,v) takes the place of the projection; the seam flags are found the
        // same way in both cases.
        if (own) {
            out.Reset();
            out.Append(*own);
        } else if (ProjectPointToFaceUV(m_surface, point, m_t, 1, start, false, out) != 0 || out.IsEmpty()) {
            return -1;
        }
        FindPointsOnBoxBoundary(out, m_box, seams.u, seams.v, m_tu);
        return 0;
    }
    int SampleCandidates(std::uint32_t i, const KvgVector2d* start, KvgArrayOfVector2d& out, Seams& seams) const {
        const KvgVector2d own = Stored(m_samples[int(i)]);
        return Candidates(m_samples[int(i)].point, m_same ? &own : nullptr, start, out, seams);
    }
    // The travel across the period of the other direction, from the previous candidate to this one (c: the closed
    // direction whose seam the sample lies on).
    double Travel(int c, const KvgVector2d& previous, const Seams& previousSeams, const KvgVector2d& current,
                  const Seams& seams) const {
        const int o = 1 - c;
        const double period = At(m_size, o);
        const bool onOther = o == 0 ? seams.u : seams.v;
        const bool previousOnOther = o == 0 ? previousSeams.u : previousSeams.v;
        if (!onOther)
            return PeriodShift(period, At(previous, o), At(current, o));
        // With both samples on the other seam, the bound each candidate shows says nothing about
        // movement, so no travel is reported.
        if (previousOnOther)
            return 0.0;
        // The current sample may show either bound of the other direction, so its coordinate is
        // mirrored when it is on the previous sample's side. With bounds 0 and 10, previous 1 and
        // current 0 give y = 10 and a travel of -10; previous 9 and current 0 keep y = 0 and give
        // +10. The signs match the short way round.
        const double y =
            std::fabs(At(previous, o) - At(current, o)) <= 0.5 * period ? period - At(current, o) : At(current, o);
        return PeriodShift(period, At(previous, o), y);
    }
    // The bound of c by the sign of the travel times s: u max (v min) for >= 0, u min (v max) below.
    double BoundBySign(int c, double x) const {
        const bool nonNegative = x * m_s >= 0.0;
        if (c == 0)
            return nonNegative ? m_box.uMax : m_box.uMin;
        return nonNegative ? m_box.vMin : m_box.vMax;
    }
    // The midpoint of samples i and j projected from the start decides c: its own off that seam, else the bound
    // by the sign of its travel to the reference (its own for no travel).
    int FromMidpoint(int c, std::uint32_t i, std::uint32_t j, const KvgVector2d& start, double reference,
                     double& value) const {
        const KvgVector3d m = 0.5 * (m_samples[int(i)].point + m_samples[int(j)].point);
        KvgArrayOfVector2d candidates;
        Seams seams;
        if (Candidates(m, nullptr, &start, candidates, seams) != 0)
            return -1;
        const int o = 1 - c;
        const double own = At(candidates[0], c);
        if (!(c == 0 ? seams.u : seams.v)) {
            value = own;
            return 0;
        }
        // The sign of the shift follows the short way round the period, so a midpoint and a
        // reference on opposite sides of the other seam still give the right direction.
        const double x = PeriodShift(At(m_size, o), At(candidates[0], o), reference);
        value = std::fabs(x) <= 1e-12 ? own : BoundBySign(c, x);
        return 0;
    }

    const KvgSurface& m_surface;
    const KvgBox2d& m_box;
    const KvgVector2d* m_previous;
    KvgArrayOfTessSample& m_samples;
    bool m_same;
    double m_s, m_t;
    KvgVector2d m_size;
    double m_tu = 0.0;
};

int ClosedBothWalk::Run() {
    const std::uint32_t n = m_samples.GetCount();
    if (n == 0)
        return 0;
    // Needed before the first SampleCandidates call, whose seam flags depend on it.
    m_tu = ComputeParameterTolerance(m_surface, m_t, m_box, true, true);
    KvgArrayOfVector2d candidates;
    Seams seams;
    if (SampleCandidates(0, nullptr, candidates, seams) != 0)
        return -1;
    const Seams firstSeams = seams;
    KvgVector2d first = candidates[0];
    if (seams.Any()) {
        if (seams.u && seams.v && n >= 2) {
            // A corner: the next sample tells which bound of the other direction it belongs to.
            KvgArrayOfVector2d next;
            Seams nextSeams;
            if (SampleCandidates(1, &candidates[0], next, nextSeams) != 0)
                return -1;
            // The neighbour lies on one seam only, so its free coordinate tells the corner's side
            // in that direction: with v on 0..10 and the neighbour at v = 1, the corner takes v =
            // 0.
            if (nextSeams.u && !nextSeams.v)
                candidates[0].y = NearerBound(next[0].y, m_box.vMin, m_box.vMax);
            else if (nextSeams.v && !nextSeams.u)
                candidates[0].x = NearerBound(next[0].x, m_box.uMin, m_box.uMax);
        }
        // first may still switch to the second candidate when that is closer to the previous
        // (u,v); candidates[0] stays the reference for measuring travel.
        first = candidates[0];
        if (m_previous && candidates.GetCount() >= 2) {
            auto distance = [this](const KvgVector2d& a) {
                return std::hypot(a.x - m_previous->x, a.y - m_previous->y);
            };
            if (distance(candidates[1]) < distance(candidates[0]))
                first = candidates[1];
        }
    }
    // The candidates before any move to a bound; the settlement of sample 0 takes its reference
    // from here.
    std::vector<KvgVector2d> rawFirst(n);
    rawFirst[0] = candidates[0];
    KvgVector2d previousCandidate = candidates[0];
    Seams previousSeams = seams;
    KvgVector2d q = first;
    for (std::uint32_t i = 1; i < n; ++i) {
        if (SampleCandidates(i, &q, candidates, seams) != 0)
            return -1;
        const KvgVector2d c0 = candidates[0];
        KvgVector2d chosen = c0;
        const bool previousOnSeam = previousSeams.Any();
        // A sample on both seams passes through twice. Travel is measured between unmoved
        // candidates, so the bound set in the first pass does not affect the second.
        for (int c = 0; c < 2; ++c) {
            if (!(c == 0 ? seams.u : seams.v))
                continue;
            const double lo = c == 0 ? m_box.uMin : m_box.vMin;
            const double hi = c == 0 ? m_box.uMax : m_box.vMax;
            const double x = Travel(c, previousCandidate, previousSeams, c0, seams);
            double value = 0.0;
            if (!previousOnSeam) {
                if (!PickNearerBound(At(q, c), lo, hi, m_tu, value) &&
                    FromMidpoint(c, i, i - 1, q, At(c0, 1 - c), value) != 0)
                    return -1;
            } else {
                // Negligible travel stays on the bound nearest to the previous sample's chosen
                // value; otherwise the direction of travel decides.
                value = std::fabs(x) <= m_t ? NearerBound(At(q, c), lo, hi) : BoundBySign(c, x);
            }
            At(chosen, c) = value;
        }
        StoreAsFloats(m_samples[int(i)], chosen);
        q = Stored(m_samples[int(i)]);
        rawFirst[i] = c0;
        previousCandidate = c0;
        previousSeams = seams;
    }

    // Settlement of the first sample by the second one.
    if (firstSeams.Any() && n >= 2) {
        const KvgVector2d w = Stored(m_samples[1]);
        const KvgVector2d reference = rawFirst[n >= 2 ? n - 2 : 0];
        // Only directions in which sample 0 lay on a seam are settled; the other coordinate keeps
        // its candidate.
        for (int c = 0; c < 2; ++c) {
            if (!(c == 0 ? firstSeams.u : firstSeams.v))
                continue;
            const double lo = c == 0 ? m_box.uMin : m_box.vMin;
            const double hi = c == 0 ? m_box.uMax : m_box.vMax;
            double value = 0.0;
            if (!PickNearerBound(At(w, c), lo, hi, m_tu, value) &&
                FromMidpoint(c, 0, 1, q, At(reference, 1 - c), value) != 0)
                return -1;
            At(first, c) = value;
        }
    }
    StoreFullPrecision(m_samples[0], first);
    return 0;
}

} // namespace

// The closure flags in the rules are not read here: both directions are taken as closed, so the
// caller must have established that.
int AssignSampleParametersClosedBoth(const KvCoEdgeUVRules& rules, double tolerance, const KvgSurface& surface,
                                     const KvgBox2d& box, const KvgVector2d* previousUV,
                                     KvgArrayOfTessSample& samples) {
    ClosedBothWalk walk(rules, tolerance, surface, box, previousUV, samples);
    return walk.Run();
}
