/*
 * Wraps a library B-spline curve together with a parameter object and an entry in the projection
 * cache. Build checks a definition, lets the library construct it, repairs it once if that fails,
 * and hands the result to SetUpRange, which trims it to its usable range and installs the
 * parameter. Evaluation reads the library's arrays directly, while the getters copy them out.
 * Library calls that may throw run inside CallGuarded, which gives a status instead. A change of
 * the curve's range must also drop the cached projection tree.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineBuildRules.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineEvaluator.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBCurve.h"

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>

#include <cmath>

static_assert(sizeof(gp_Pnt) == 3 * sizeof(double), "the evaluator reads library poles as x, y, z triples");

namespace {

// The highest order the end extension carries (its local buffer holds five vectors).
constexpr unsigned int kMaxExtendedOrder = 4;

} // namespace

KvgBSplineCurve::KvgBSplineCurve() = default;

// Sets no parameter range; SetUpRange must follow, as in CreateFromLibraryCurve.
KvgBSplineCurve::KvgBSplineCurve(unsigned int dimension, const opencascade::handle<Geom_BSplineCurve>& curve)
    : KvgCurve(dimension) {
    SetLibraryCurve(curve.get());
}

// The library curve is duplicated because SetUpRange can segment it in place; a shared one would
// change under the other object.
KvgBSplineCurve::KvgBSplineCurve(const KvgBSplineCurve& other) : KvgCurve(other) {
    if (other.m_curve) {
        Handle(Geom_BSplineCurve) copy = Handle(Geom_BSplineCurve)::DownCast(other.m_curve->Copy());
        SetLibraryCurve(copy.get());
    }
}

// The cache entry is held in this object's name, so it is released first, while the library curve
// still exists.
KvgBSplineCurve::~KvgBSplineCurve() {
    (void)DropProjectionCacheEntry(); // nothing to report from a destructor
    SetLibraryCurve(nullptr);
}

std::uint32_t KvgBSplineCurve::GetClassId() const {
    return kClassId;
}

bool KvgBSplineCurve::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgCurve::IsKindOf(classId);
}

// If the copy throws, the assignment does not take place and *out stays null.
KvStatus KvgBSplineCurve::Clone(KvgCurve** out) const {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    return CallGuarded([&]() -> KvStatus {
        *out = new KvgBSplineCurve(*this);
        return *out ? kKvOk : kKvNullPointer;
    });
}

KvStatus KvgBSplineCurve::Evaluate(const double& t, const double& tolerance, bool noRangeCheck,
                                   KvgVector3d& point) const {
    const int order = 0;
    return EvaluateDerivatives(t, order, tolerance, noRangeCheck, &point, true, 0);
}

KvStatus KvgBSplineCurve::EvaluateDerivatives(const double& t, const int& requested, const double&, bool noRangeCheck,
                                              KvgVector3d* out, bool, int) const {
    if (!m_curve || !out)
        return kKvNullPointer;
    if (requested < 0)
        return kKvSevere;
    const unsigned int order = static_cast<unsigned int>(requested);
    // The ends are compared with the mapped parameter, since the library's bounds are in its own
    // parameter.
    const double s = MapParameter(t);
    double at = s;
    double beyond = 0.0;
    bool extended = false;
    if (noRangeCheck) {
        const double first = m_curve->FirstParameter();
        const double last = m_curve->LastParameter();
        if (s > last) {
            at = last;
            beyond = s - last;
            extended = true;
        } else if (s < first) {
            at = first;
            beyond = s - first;
            extended = true;
        }
    }
    // The limit applies to the extension alone: a plain evaluation writes to out, not to the five
    // local vectors.
    if (extended && order > kMaxExtendedOrder)
        return kKvSevere;
    // The extension needs the tangent even when the caller wants just the point. The result goes
    // through local then, because out may hold a single vector.
    const unsigned int k = extended && order == 0 ? 1 : order;

    // The evaluator gets bare pointers into the library's arrays, so nothing may alter m_curve
    // before it returns. The knot sequence is the flat one, with each knot repeated by its
    // multiplicity.
    const TColgp_Array1OfPnt& poles = m_curve->Poles();
    const TColStd_Array1OfReal* weights = m_curve->Weights();
    const TColStd_Array1OfReal& flat = m_curve->KnotSequence();
    KvgVector3d local[kMaxExtendedOrder + 1];
    KvgVector3d* target = extended ? local : out;
    const KvStatus status = EvaluateBSplineCurve(
        at, static_cast<int>(k), poles.Length(), reinterpret_cast<const double*>(&poles.First()),
        weights ? &weights->First() : nullptr, &flat.First(), flat.Length(), m_curve->Degree(), target);
    if (status != kKvOk)
        return status;
    if (extended) {
        out[0] = local[0] + beyond * local[1];
        if (order >= 1)
            out[1] = local[1];
        // Along a straight tangent the second and higher derivatives are zero.
        for (unsigned int i = 2; i <= order; ++i)
            out[i] = KvgVector3d{};
    }
    return kKvOk;
}

bool KvgBSplineCurve::IsNotBSpline() const {
    return false;
}

// The library gets the definition as given first; the repair runs after a refusal. The new curve
// is installed once an attempt has succeeded, and then SetUpRange finishes the object.
KvStatus KvgBSplineCurve::Build(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                                const KvgArrayOfDouble& knots, const KvgArrayOfUInt& mults, unsigned int degree,
                                unsigned int dimension, const bool* periodic) {
    if (const KvStatus values = CheckDefinitionValues(poles, weights, knots); values != kKvOk) {
        SetLibraryCurve(nullptr);
        return values;
    }
    const bool rational = weights && !weights->IsEmpty();
    KvgArrayOfDouble scaled;
    bool rescaled = false;
    if (rational) {
        const KvStatus status = CheckAndRescaleWeights(*weights, scaled, rescaled);
        if (status != kKvOk)
            return status;
    }
    // Both attempts and the merging of weights use this list, so a rescaled set is not mixed with
    // the caller's. An empty list counts as no weights.
    const KvgArrayOfDouble* used = rational ? (rescaled ? &scaled : weights) : nullptr;

    Handle(Geom_BSplineCurve) curve;
    KvStatus status = BuildLibraryCurve(poles, used, knots, mults, degree, dimension, curve);
    // A weight list of another length than the poles is refused as it is: the repair would cut it silently. The
    // repair removes one knot with each pole, so it can only succeed when the flat knots fit the poles; this also
    // keeps the flat sequence it expands as small as the pole list.
    const bool repairable = CountFlatKnots(mults) == std::uint64_t(poles.GetCount()) + degree + 1 &&
                            degree <= kKvgBSplineMaxDegree && (!used || used->GetCount() == poles.GetCount());
    // Degree 3 with 4 poles and multiplicities 4, 4 fits, as 8 = 4 + 3 + 1. With 5 poles it does
    // not, and the first status is returned.
    if (status != kKvOk && !repairable) {
        SetLibraryCurve(nullptr);
        return status;
    }
    if (status != kKvOk) {
        // One repair of the definition, then one more attempt.
        KvgArrayOfVector3d repairedPoles;
        KvgArrayOfDouble repairedWeights;
        KvgArrayOfDouble repairedKnots;
        KvgArrayOfUInt repairedMults;
        KvgArrayOfUInt merges;
        KvgArrayOfUInt drops;
        RepairKnotSequence(knots, mults, degree, repairedKnots, repairedMults, merges, drops);
        ReducePoles(
            poles.GetCount(), merges, drops,
            [&](std::uint32_t i) {
                repairedPoles.Append(poles[static_cast<int>(i)]);
                // A weight list of another length stays short: the retried build refuses it.
                if (used && i < used->GetCount())
                    repairedWeights.Append((*used)[static_cast<int>(i)]);
            },
            [&](std::uint32_t i) {
                const int last = static_cast<int>(repairedPoles.GetCount()) - 1;
                // Merges in a row average step by step: for degree 2 and multiplicities 3, 4, 3,
                // poles 2 and 3 go into pole 1, giving a quarter of poles 1 and 2 and half of pole
                // 3. Seven poles become five, matching the eight knots left.
                repairedPoles[last] = (repairedPoles[last] + poles[static_cast<int>(i)]) * 0.5;
                // The weight takes the same average as its pole, so both lists keep one length.
                const int lastWeight = static_cast<int>(repairedWeights.GetCount()) - 1;
                if (used && i < used->GetCount() && lastWeight >= 0)
                    repairedWeights[lastWeight] = (repairedWeights[lastWeight] + (*used)[static_cast<int>(i)]) * 0.5;
            });
        status = BuildLibraryCurve(repairedPoles, used ? &repairedWeights : nullptr, repairedKnots, repairedMults,
                                   degree, dimension, curve);
        if (status != kKvOk) {
            SetLibraryCurve(nullptr);
            return status;
        }
    }
    // The local handle ends with this method, so the member must hold the curve before the return.
    // SetUpRange reads m_curve and therefore comes after.
    SetLibraryCurve(curve.get());
    m_dimension = dimension;
    return SetUpRange(periodic);
}

KvStatus KvgBSplineCurve::CreateFromLibraryCurve(const opencascade::handle<Geom_BSplineCurve>& curve,
                                                 unsigned int dimension, KvgBSplineCurve** out) {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    if (curve.IsNull())
        return kKvNullPointer;
    KvgBSplineCurve* made = nullptr;
    const KvStatus allocated = CallGuarded([&]() -> KvStatus {
        made = new KvgBSplineCurve(dimension, curve);
        return made ? kKvOk : kKvNullPointer;
    });
    // An exception while wrapping is reported as a null pointer; other statuses pass through.
    if (allocated != kKvOk)
        return allocated == kKvException ? kKvNullPointer : allocated;
    // Null lets the geometry decide on periodicity. The object is not yet handed out, so a failure
    // here must delete it.
    const KvStatus status = made->SetUpRange(nullptr);
    if (status != kKvOk) {
        delete made;
        return status;
    }
    *out = made;
    return kKvOk;
}

// Needs m_curve in place. Curves whose knots already begin and end at the parameter bounds skip
// the trimming.
KvStatus KvgBSplineCurve::SetUpRange(const bool* periodic) {
    if (!m_curve)
        return kKvNullPointer;
    double first = 0.0;
    double last = 0.0;
    KvStatus status = CallGuarded([&]() -> KvStatus {
        first = m_curve->FirstParameter();
        last = m_curve->LastParameter();
        const TColStd_Array1OfReal& knots = m_curve->Knots();
        if (first == knots.First() && last == knots.Last())
            return kKvOk;
        // An unclamped curve gets here: degree 3 with simple knots 0 to 7 is defined on [3, 4]
        // alone. FindClampedRange yields these two knots and Segment cuts the curve to them.
        KvgArrayOfDouble kernelKnots;
        KvgArrayOfUInt kernelMults;
        KvStatus read = GetKnots(kernelKnots);
        if (read == kKvOk)
            read = GetMultiplicities(kernelMults);
        if (read != kKvOk)
            return read;
        // No knots keep the bounds.
        (void)FindClampedRange(kernelMults, kernelKnots, double(m_curve->Degree()), first, last);
        // The test must come before Segment, which changes the curve in place.
        if (SegmentMeetsNearKnot(kernelKnots, first, last))
            return kKvInvalidInput;
        m_curve->Segment(first, last);
        // Read again, because the parameter must carry the bounds the segmented curve really has.
        first = m_curve->FirstParameter();
        last = m_curve->LastParameter();
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    status = CallGuarded([&]() -> KvStatus {
        // The plain parameter goes in first, so that the closure test runs with the new range in
        // place. A periodic one then replaces it, with the length of the range as its period: 360
        // for [0, 360].
        AdoptParam1d(new KvgParam1d(KvgInterval{first, last}, 1.0, 0.0));
        const bool isPeriodic = periodic ? *periodic : IsSmoothlyClosed(nullptr);
        if (isPeriodic)
            AdoptParam1d(new KvgPeriodicParam1d(KvgInterval{first, last}, first, last < first ? 0.0 : last - first));
        return kKvOk;
    });
    if (status != kKvOk)
        return status;
    // A projection tree built for the former curve no longer fits, so its entry goes last, after
    // the curve and range are settled.
    return DropProjectionCacheEntry();
}

KvStatus KvgBSplineCurve::DropProjectionCacheEntry() {
    return ReleaseOwnedEntry(GetCurveProjectionCache(), this, m_cacheIndex);
}

// The tree belongs to the cache and is built on demand. The cache takes a non-const owner, hence
// the cast, and m_cacheIndex ties this object to its entry.
KvStatus KvgBSplineCurve::GetProjectionTree(KvgProjectPointOnBCurve*& tree) const {
    tree = nullptr;
    KvgProjectionCache* cache = GetCurveProjectionCache();
    if (!m_curve)
        return kKvNullPointer;
    return GetOrBuildOwnedTree(cache, const_cast<KvgBSplineCurve*>(this), m_cacheIndex, tree,
                               [&](KvgProjectPointOnBCurve*& built) {
                                   return KvgProjectPointOnBCurve::Create(Handle(Geom_BSplineCurve)(m_curve), built);
                               });
}

KvStatus KvgBSplineCurve::GetPoles(KvgArrayOfVector3d& out) const {
    if (!m_curve)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        CopyLibraryArray(m_curve->Poles(), out, [](const gp_Pnt& p) { return KvgVector3d{p.X(), p.Y(), p.Z()}; });
        return kKvOk;
    });
}

// A non-rational curve gives an empty list and kKvOk, not a list of ones. Build reads an empty
// list the same way, so the result can be fed back.
KvStatus KvgBSplineCurve::GetWeights(KvgArrayOfDouble& out) const {
    if (!m_curve)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        out.Resize(0);
        if (!m_curve->IsRational())
            return kKvOk;
        CopyLibraryArray(*m_curve->Weights(), out, [](double w) { return w; });
        return kKvOk;
    });
}

// Gives the distinct knots; GetMultiplicities has the matching repeat counts at the same indices.
KvStatus KvgBSplineCurve::GetKnots(KvgArrayOfDouble& out) const {
    if (!m_curve)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        CopyLibraryArray(m_curve->Knots(), out, [](double k) { return k; });
        return kKvOk;
    });
}

KvStatus KvgBSplineCurve::GetMultiplicities(KvgArrayOfUInt& out) const {
    if (!m_curve)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        CopyLibraryArray(m_curve->Multiplicities(), out, [](int m) { return static_cast<std::uint32_t>(m); });
        return kKvOk;
    });
}

unsigned int KvgBSplineCurve::GetDegree() const {
    return m_curve ? static_cast<unsigned int>(m_curve->Degree()) : 0;
}

bool KvgBSplineCurve::IsRational() const {
    return m_curve && m_curve->IsRational();
}

// Stops at the first getter that fails; the arrays may then be partly filled, while degree,
// dimension and periodic keep their old values.
KvStatus KvgBSplineCurve::GetDefinition(KvgArrayOfVector3d& poles, KvgArrayOfDouble& weights, KvgArrayOfDouble& knots,
                                        KvgArrayOfUInt& mults, unsigned int& degree, unsigned int& dimension,
                                        bool& periodic) const {
    KvStatus status = GetPoles(poles);
    if (status == kKvOk)
        status = GetWeights(weights);
    if (status == kKvOk)
        status = GetKnots(knots);
    if (status == kKvOk)
        status = GetMultiplicities(mults);
    if (status != kKvOk)
        return status;
    degree = GetDegree();
    dimension = m_dimension;
    // Periodicity is a matter of the parameter set by SetUpRange; BuildLibraryCurve makes its
    // library curves non-periodic.
    periodic = IsPeriodic(nullptr);
    return kKvOk;
}

// Callers pass pointers from local handles that soon end, so the reference taken here is what
// keeps the curve alive. Null lets the current one go.
void KvgBSplineCurve::SetLibraryCurve(Geom_BSplineCurve* curve) {
    ReplaceLibraryObject(m_curve, curve);
}

// Takes ownership and deletes the former parameter first, so the current one must not be passed in
// again.
void KvgBSplineCurve::AdoptParam1d(KvgParam1d* param) {
    delete m_param;
    m_param = param;
}

KvStatus BuildLibraryCurve(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                           const KvgArrayOfDouble& knots, const KvgArrayOfUInt& mults, unsigned int degree,
                           unsigned int dimension, opencascade::handle<Geom_BSplineCurve>& out) {
    return CallGuarded([&]() -> KvStatus {
        // Reports empty input with the status of a library exception; the arrays below need at
        // least one element.
        if (knots.IsEmpty() || mults.IsEmpty() || poles.IsEmpty())
            return kKvException;
        // Library arrays count from 1 and the kernel's from 0, hence the + 1 in each copy loop.
        TColStd_Array1OfReal libraryKnots(1, static_cast<int>(knots.GetCount()));
        for (std::uint32_t i = 0; i < knots.GetCount(); ++i)
            libraryKnots(static_cast<int>(i) + 1) = knots[static_cast<int>(i)];
        TColStd_Array1OfInteger libraryMults(1, static_cast<int>(mults.GetCount()));
        for (std::uint32_t i = 0; i < mults.GetCount(); ++i)
            libraryMults(static_cast<int>(i) + 1) = static_cast<int>(mults[static_cast<int>(i)]);
        TColgp_Array1OfPnt libraryPoles(1, static_cast<int>(poles.GetCount()));
        for (std::uint32_t i = 0; i < poles.GetCount(); ++i) {
            const KvgVector3d& p = poles[static_cast<int>(i)];
            // For a dimension other than 3 the z coordinate is dropped, so the library curve lies
            // in the plane z = 0.
            libraryPoles(static_cast<int>(i) + 1) = gp_Pnt(p.x, p.y, dimension == 3 ? p.z : 0.0);
        }
        if (weights && !weights->IsEmpty()) {
            TColStd_Array1OfReal libraryWeights(1, static_cast<int>(weights->GetCount()));
            for (std::uint32_t i = 0; i < weights->GetCount(); ++i)
                libraryWeights(static_cast<int>(i) + 1) = (*weights)[static_cast<int>(i)];
            // The constructor throws on inconsistent counts, knots or multiplicities, which leaves
            // out unassigned and starts the repair in Build. The last argument makes it test the
            // weights: equal ones, such as {2, 2, 2}, give a non-rational curve.
            out = new Geom_BSplineCurve(libraryPoles, libraryWeights, libraryKnots, libraryMults,
                                        static_cast<int>(degree), Standard_False, Standard_True);
        } else {
            out = new Geom_BSplineCurve(libraryPoles, libraryKnots, libraryMults, static_cast<int>(degree),
                                        Standard_False);
        }
        return kKvOk;
    });
}
