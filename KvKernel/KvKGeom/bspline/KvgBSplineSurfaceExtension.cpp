/*
 * Grows the parameter domain of a B-spline surface to a larger box by adding rows of poles and
 * knots, then rebuilds the same object in place. ExtendDomain picks one of two ways from the
 * extension type: a ruled strip glued to each side that has to move, or every pole column
 * continued as a curve. Both helpers work in u only; the v sides are reached by swapping u and v,
 * running the same helper with an exchanged box, and swapping back. A Definition carries the data:
 * it is read from the surface, used as plain arrays and built back at the end, so each later step
 * has to read the surface afresh.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCreators.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include <memory>
#include <vector>

namespace {

// Absolute margin, in parameter units, by which the box must pass the domain before a side counts
// as moved. With a domain ending at 1, a bound of 1 + 1e-13 is ignored and 1 + 1e-9 is not, so
// rounding noise does not lead to a strip between two nearly equal knots.
constexpr double kSideGap = 1e-12;

// Poles are stored with v running fastest: pole (i, j) sits at i * nV + j, and its weight has the
// same index. An empty weights array means the surface is not rational.
struct Definition {
    KvgArrayOfVector3d poles;
    KvgArrayOfDouble weights, uKnots, vKnots;
    KvgArrayOfUInt uMults, vMults;
    unsigned int uDegree = 0, vDegree = 0;

    KvStatus Read(const KvgBSplineSurface& s) {
        return s.GetDefinition(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree);
    }
    // Rebuilds an existing surface instead of creating one, which is how the helpers change the
    // very object ExtendDomain was called on.
    KvStatus BuildInto(KvgBSplineSurface& s) const {
        const bool no = false;
        return s.Build(poles, weights.IsEmpty() ? nullptr : &weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree,
                       &no, &no);
    }
};

// The box constructor takes both minima first and then both maxima, so the exchange happens within
// each pair: u [0, 2], v [5, 9] becomes u [5, 9], v [0, 2].
KvgBox2d Exchanged(const KvgBox2d& b) {
    return KvgBox2d(b.vMin, b.uMin, b.vMax, b.uMax);
}

// Glues a tangent strip to the low (or high) u side of the surface, out to the box's u bound.
KvStatus ExtendSideByTangentStrip(KvgBSplineSurface& surface, const KvgBox2d& box, bool high) {
    // Read from the surface on every call, because an earlier call for the other side may already
    // have rebuilt it.
    KvgBox2d domain;
    KvStatus status = surface.GetDomain(domain);
    if (status != kKvOk)
        return status;
    Definition def;
    status = def.Read(surface);
    if (status != kKvOk)
        return status;
    const unsigned int p = def.uDegree;
    const std::uint32_t nU = surface.GetPoleCount(true);
    const std::uint32_t nV = surface.GetPoleCount(false);
    const std::uint32_t knots = def.uKnots.GetCount();
    // The end tangent needs two pole rows and one knot span. With a single row the unsigned nU - 2
    // would wrap around, and with p = 0 the pole step s would be zero.
    if (nU < 2 || knots < 2 || p == 0)
        return kKvSevere;
    // Only a clamped end continues along its tangent plane.
    if ((high ? def.uMults[int(knots - 1)] : def.uMults[0]) != p + 1)
        return kKvSevere;
    const bool rational = !def.weights.IsEmpty();
    const std::uint32_t edge = high ? nU - 1 : 0;
    const std::uint32_t inner = high ? nU - 2 : 1;
    // The number of end legs of the control net by which the edge pole moves. With p = 3, a last
    // knot span of 0.5 and 0.25 to add, s = 3 * 0.25 / 0.5 = 1.5. On the low side the numerator is
    // negative, which turns the inward leg outwards.
    const double s = high ? p * (box.uMax - domain.uMax) / (def.uKnots[int(knots - 1)] - def.uKnots[int(knots - 2)])
                          : p * (box.uMin - domain.uMin) / (def.uKnots[1] - def.uKnots[0]);
    KvgArrayOfVector3d strip;
    KvgArrayOfDouble stripWeights;
    // Rows must follow growing u, so the moved row is the second one on the high side and the
    // first one on the low side. The other row repeats the surface's edge poles.
    for (int row = 0; row < 2; ++row) {
        const bool moved = high ? row == 1 : row == 0;
        for (std::uint32_t j = 0; j < nV; ++j) {
            const KvgVector3d& r0 = def.poles[int(edge * nV + j)];
            const KvgVector3d& r1 = def.poles[int(inner * nV + j)];
            // The clamped end's u tangent is p / (k1 - k0) (R1 - R0), pointing inwards at the low side.
            strip.Append(moved ? (high ? r0 + (r0 - r1) * s : r0 + (r1 - r0) * s) : r0);
            // Both strip rows take the edge weights, so the weights match at the joint and do not
            // vary along u within the strip.
            if (rational)
                stripWeights.Append(def.weights[int(edge * nV + j)]);
        }
    }
    KvgArrayOfDouble stripKnots;
    // The knots must ascend, so the domain edge comes first on the high side and last on the low
    // side.
    stripKnots.Append(high ? def.uKnots[int(knots - 1)] : box.uMin);
    stripKnots.Append(high ? box.uMax : def.uKnots[0]);
    KvgArrayOfUInt two;
    // Multiplicity 2 is degree 1 plus 1, which clamps both ends: four knots in total for two rows
    // of poles.
    two.Append(2);
    two.Append(2);
    KvgBSplineSurface* made = nullptr;
    status = KvgBSplineSurface::Create(strip, rational ? &stripWeights : nullptr, stripKnots, def.vKnots, two,
                                       def.vMults, 1, def.vDegree, nullptr, nullptr, &made);
    if (status != kKvOk)
        return status;
    if (!made)
        return kKvNullPointer;
    // Owned from here on, so that each early return below frees the strip.
    std::unique_ptr<KvgBSplineSurface> piece(made);
    // A surface has a single u degree, so the linear strip must reach degree p before its rows can
    // join the others. Its one span then has p + 1 rows: with p = 3, two rows become four.
    if (p > 1) {
        status = piece->IncreaseDegree(true, p);
        if (status != kKvOk)
            return status;
    }
    KvgArrayOfVector3d piecePoles;
    KvgArrayOfDouble pieceWeights;
    status = piece->GetPoles(piecePoles);
    if (status == kKvOk)
        status = piece->GetWeights(pieceWeights);
    if (status != kKvOk)
        return status;
    const std::uint32_t rows = piece->GetPoleCount(true);
    // Poles and weights must stay the same length for appendRows, so a strip that reports no
    // weights gets ones.
    if (rational && pieceWeights.IsEmpty()) {
        pieceWeights.Resize(piecePoles.GetCount());
        for (double& w : pieceWeights)
            w = 1.0;
    }

    // The strip's boundary row replaces the surface's; the joint knot keeps multiplicity p (C0 there).
    Definition glued;
    glued.vKnots = def.vKnots;
    glued.vMults = def.vMults;
    glued.uDegree = p;
    glued.vDegree = def.vDegree;
    // Copies the rows r0 up to but not including r1. The shared index r * nV + j holds for both
    // sources because the strip was created with the surface's own v knots, multiplicities and
    // degree.
    const auto appendRows = [&](const KvgArrayOfVector3d& from, const KvgArrayOfDouble& w, std::uint32_t r0,
                                std::uint32_t r1) {
        for (std::uint32_t r = r0; r < r1; ++r) {
            for (std::uint32_t j = 0; j < nV; ++j) {
                glued.poles.Append(from[int(r * nV + j)]);
                if (rational)
                    glued.weights.Append(w[int(r * nV + j)]);
            }
        }
    };
    // Dropping the old edge row keeps the counts consistent. With p = 3, four old rows and knots
    // of multiplicity 4, 4, the result has 3 + 4 = 7 rows and multiplicities 4, 3, 4, whose sum 11
    // equals 7 + 3 + 1.
    if (high) {
        appendRows(def.poles, def.weights, 0, nU - 1);
        appendRows(piecePoles, pieceWeights, 0, rows);
        for (std::uint32_t k = 0; k < knots; ++k) {
            glued.uKnots.Append(def.uKnots[int(k)]);
            glued.uMults.Append(k + 1 == knots ? p : def.uMults[int(k)]);
        }
        glued.uKnots.Append(box.uMax);
        glued.uMults.Append(p + 1);
    } else {
        // Mirrored order: the strip's last row is already the joint, so the surface's rows start
        // at 1.
        appendRows(piecePoles, pieceWeights, 0, rows);
        appendRows(def.poles, def.weights, 1, nU);
        glued.uKnots.Append(box.uMin);
        glued.uMults.Append(p + 1);
        for (std::uint32_t k = 0; k < knots; ++k) {
            glued.uKnots.Append(def.uKnots[int(k)]);
            glued.uMults.Append(k == 0 ? p : def.uMults[int(k)]);
        }
    }
    // The surface is changed only here; a failure in an earlier step leaves it as it was.
    return glued.BuildInto(surface);
}

// Every pole column (fixed v index) continued as a curve over the box's u range, the surface rebuilt from them.
KvStatus ExtendColumnsByCurves(KvgBSplineSurface& surface, const KvgBox2d& box, std::uint16_t type) {
    // This works because all columns of a tensor-product surface share one u basis: a column
    // together with the surface's u knots and degree is a curve of its own.
    Definition def;
    KvStatus status = def.Read(surface);
    if (status != kKvOk)
        return status;
    const std::uint32_t nU = surface.GetPoleCount(true);
    const std::uint32_t nV = surface.GetPoleCount(false);
    const bool rational = !def.weights.IsEmpty();
    Definition next;
    next.vKnots = def.vKnots;
    next.vMults = def.vMults;
    next.uDegree = def.uDegree;
    next.vDegree = def.vDegree;
    std::uint32_t rows = 0;
    std::vector<KvgArrayOfVector3d> columns(nV);
    std::vector<KvgArrayOfDouble> columnWeights(nV);
    for (std::uint32_t j = 0; j < nV; ++j) {
        KvgArrayOfVector3d poles;
        KvgArrayOfDouble weights;
        for (std::uint32_t i = 0; i < nU; ++i) {
            poles.Append(def.poles[int(i * nV + j)]);
            if (rational)
                weights.Append(def.weights[int(i * nV + j)]);
        }
        KvgBSplineCurve* made = nullptr;
        const bool no = false;
        status = CreateBSplineCurve(poles, rational ? &weights : nullptr, def.uKnots, def.uMults, def.uDegree, 3, &no,
                                    &made);
        if (status != kKvOk)
            return status;
        std::unique_ptr<KvgBSplineCurve> curve(made);
        status = curve->ExtendRange(KvgInterval(box.uMin, box.uMax), &type);
        if (status == kKvOk)
            status = curve->GetPoles(columns[j]);
        if (status == kKvOk && rational)
            status = curve->GetWeights(columnWeights[j]);
        KvgArrayOfDouble knots;
        KvgArrayOfUInt mults;
        if (status == kKvOk)
            status = curve->GetKnots(knots);
        if (status == kKvOk)
            status = curve->GetMultiplicities(mults);
        if (status != kKvOk)
            return status;
        // The rebuilt surface can have only one u knot vector, so the first column supplies it. A
        // later column with another pole count could not form a grid with the first and ends the
        // extension.
        if (j == 0) {
            rows = columns[0].GetCount();
            next.uKnots = knots;
            next.uMults = mults;
        } else if (columns[j].GetCount() != rows) {
            return kKvSevere;
        }
    }
    // Turns the columns back into row storage. With two columns, entry 1 of each lands at indices
    // 2 and 3.
    for (std::uint32_t i = 0; i < rows; ++i) {
        for (std::uint32_t j = 0; j < nV; ++j) {
            next.poles.Append(columns[j][int(i)]);
            if (rational)
                next.weights.Append(columnWeights[j].IsEmpty() ? 1.0 : columnWeights[j][int(i)]);
        }
    }
    return next.BuildInto(surface);
}

struct Sides {
    bool lowU = false, highU = false, lowV = false, highV = false;
    bool U() const { return lowU || highU; }
    bool V() const { return lowV || highV; }
};

// Each side is judged on its own, so a box that lies inside the domain moves none of them.
Sides SidesToMove(const KvgBox2d& domain, const KvgBox2d& box) {
    Sides s;
    s.lowU = domain.uMin - kSideGap > box.uMin;
    s.highU = box.uMax > domain.uMax + kSideGap;
    s.lowV = domain.vMin - kSideGap > box.vMin;
    s.highV = box.vMax > domain.vMax + kSideGap;
    return s;
}

} // namespace

KvStatus KvgBSplineSurface::ExtendDomain(const KvgBox2d& box, const std::uint16_t* extendInfo) {
    // A null extendInfo means the type stored with the surface. Types other than 4, 6, 2 and 12
    // are refused before anything is changed.
    const std::uint16_t type = extendInfo ? *extendInfo : GetExtendInfo();
    const bool strips = type == 4 || type == 6;
    const bool rows = type == 2 || type == 12;
    if (!strips && !rows)
        return kKvSevere;
    KvgBox2d domain;
    KvStatus status = GetDomain(domain);
    if (status != kKvOk)
        return status;
    const Sides sides = SidesToMove(domain, box);

    if (strips) {
        if (!sides.U() && !sides.V())
            return kKvOk;
        // The sides are worked one after the other, each on the result of the one before. If the
        // high side fails, the strip already glued to the low side stays.
        if (sides.lowU)
            status = ExtendSideByTangentStrip(*this, box, false);
        if (status == kKvOk && sides.highU)
            status = ExtendSideByTangentStrip(*this, box, true);
        if (status != kKvOk)
            return status;
        if (sides.V()) {
            // The v sides are worked as u sides of the exchanged surface.
            status = SwapUV();
            if (status != kKvOk)
                return status;
            const KvgBox2d exchanged = Exchanged(box);
            if (sides.lowV)
                status = ExtendSideByTangentStrip(*this, exchanged, false);
            if (status == kKvOk && sides.highV)
                status = ExtendSideByTangentStrip(*this, exchanged, true);
            // Swapped back even when a strip failed, since the caller would otherwise be left with
            // u and v exchanged. The strip's error takes precedence over one from this swap.
            const KvStatus back = SwapUV();
            if (status != kKvOk)
                return status;
            if (back != kKvOk)
                return back;
        }
        // Reached only if at least one side moved; otherwise the early return above leaves the
        // surface untouched.
        return SetDomain(box);
    }

    // Row extension: the u pass, then the v pass once on the exchanged surface. (Letting the v pass call this
    // operation again would recurse without end on a surface closed in both directions.)
    if (sides.U() || IsClosed(false)) {
        status = ExtendColumnsByCurves(*this, box, type);
        if (status != kKvOk)
            return status;
    }
    // The u pass may have rebuilt the surface, so the v decision is made from a fresh domain and
    // not from the earlier one.
    status = GetDomain(domain);
    if (status != kKvOk)
        return status;
    const Sides after = SidesToMove(domain, box);
    if (after.V() || IsClosed(true)) {
        status = SwapUV();
        if (status != kKvOk)
            return status;
        status = ExtendColumnsByCurves(*this, Exchanged(box), type);
        const KvStatus back = SwapUV();
        if (status != kKvOk)
            return status;
        if (back != kKvOk)
            return back;
    }
    return kKvOk;
}
