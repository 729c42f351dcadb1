/*
 * Holds a B-spline surface as a Geom_BSplineSurface and answers evaluation, domain, projection and
 * definition requests from it. Create and Build share one path: the definition is checked, handed
 * to the library, repaired and tried once more if it is refused, and SetUpDomain then cuts
 * unclamped ends off and sets the parameters. Poles and weights run u-major, with row i and column
 * j at i * columns + j, while the library arrays built here count from 1. The periodicity answers
 * and the projection tree are caches tied to the current library surface, so replacing it in a
 * live object calls for ResetCaches and then SetUpDomain. Evaluation maps its parameters first and
 * can continue the surface linearly beyond its bounds.
 */
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"

#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/KvgProjectionCaches.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineBuildRules.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineEvaluator.h"
#include "KvKernel/KvKGeom/bspline/KvgLibraryCall.h"
#include "KvKernel/KvKGeom/bspline/KvgProjectPointOnBSurface.h"

#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Periodicity cache bits: the u answer is known, u is periodic, the v answer is known, v is periodic.
constexpr std::uint16_t kUKnown = 0x1;
constexpr std::uint16_t kUPeriodic = 0x2;
constexpr std::uint16_t kVKnown = 0x4;
constexpr std::uint16_t kVPeriodic = 0x8;

// The evaluation order the library gives in one call beyond which mixed derivatives are taken one by one.
constexpr unsigned int kMaxOrder = 4;
// Room for 5 * 5 = 25 vectors, since the widest stride EvaluateDerivatives uses is 5.
constexpr int kLocalSize = (kMaxOrder + 1) * (kMaxOrder + 1);

// Sums a direction's multiplicities in 64 bits.
std::int64_t PoleCount(const KvgArrayOfUInt& mults, unsigned int degree) {
    // A clamped cubic with the multiplicities 4, 1, 4 has 9 flat knots and 9 - 3 - 1 = 5 poles.
    // Too few knots give zero or a negative count, which CountsFit refuses.
    return static_cast<std::int64_t>(CountFlatKnots(mults)) - static_cast<std::int64_t>(degree) - 1;
}

// The pole counts of both directions fit the pole list (and their product fits 32 bits).
bool CountsFit(std::int64_t nU, std::int64_t nV, std::uint32_t poleCount) {
    if (nU <= 0 || nV <= 0 || nU > 0xFFFFFFFFll || nV > 0xFFFFFFFFll)
        return false;
    // Dividing first bounds the product before it is formed: 65536 by 65536 is refused because
    // 0xFFFFFFFF / 65536 is 65535.
    if (nU > static_cast<std::int64_t>(0xFFFFFFFFu / static_cast<std::uint64_t>(nV)))
        return false;
    return nU * nV == static_cast<std::int64_t>(poleCount);
}

// A direction asked to be periodic stays so only when its multiplicities give exactly its pole count under the
// library's periodic rule (equal end multiplicities at most the degree, interior ones 1 to the degree).
bool KeepsPeriodic(const bool* requested, const KvgArrayOfUInt& mults, unsigned int degree, std::int64_t poles) {
    if (!requested || !*requested || mults.GetCount() < 2)
        return false;
    const int last = static_cast<int>(mults.GetCount()) - 1;
    if (mults[0] != mults[last] || mults[0] > degree)
        return false;
    for (int i = 1; i < last; ++i) {
        if (mults[i] < 1 || mults[i] > degree)
            return false;
    }
    return static_cast<std::int64_t>(CountFlatKnots(mults)) - mults[last] == poles;
}

// The kernel arrays count from 0 and the library array made here from 1, hence the shift by one.
template <class T> T LibraryArray1(const KvgArrayOfDouble& values) {
    T out(1, static_cast<int>(values.GetCount()));
    for (std::uint32_t i = 0; i < values.GetCount(); ++i)
        out(static_cast<int>(i) + 1) = values[static_cast<int>(i)];
    return out;
}

TColStd_Array1OfInteger LibraryMults(const KvgArrayOfUInt& values) {
    TColStd_Array1OfInteger out(1, static_cast<int>(values.GetCount()));
    for (std::uint32_t i = 0; i < values.GetCount(); ++i)
        out(static_cast<int>(i) + 1) = static_cast<int>(values[static_cast<int>(i)]);
    return out;
}

// One attempt at the library surface.
KvStatus BuildLibrarySurface(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                             const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                             const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults, unsigned int uDegree,
                             unsigned int vDegree, const bool* uPeriodic, const bool* vPeriodic,
                             Handle(Geom_BSplineSurface) & out) {
    // An empty weight list means the same as no list: a polynomial surface.
    const bool rational = weights && !weights->IsEmpty();
    KvgArrayOfDouble scaled;
    bool rescaled = false;
    if (rational) {
        const KvStatus status = CheckAndRescaleWeights(*weights, scaled, rescaled);
        if (status != kKvOk)
            return status;
    }
    const std::int64_t nU = PoleCount(uMults, uDegree);
    const std::int64_t nV = PoleCount(vMults, vDegree);
    // The pole loops below index by rows and columns without a check of their own, so the counts
    // must agree with the list before they run.
    if (!CountsFit(nU, nV, poles.GetCount()))
        return kKvSevere;
    if (rational && weights->GetCount() != poles.GetCount())
        return kKvSevere;
    // Stays null for a surface without weights; it is read only in the rational branch.
    const KvgArrayOfDouble* used = rescaled ? &scaled : weights;
    const bool uKeeps = KeepsPeriodic(uPeriodic, uMults, uDegree, nU);
    const bool vKeeps = KeepsPeriodic(vPeriodic, vMults, vDegree, nV);
    // The library's constructor refuses an inconsistent definition by raising an exception, which
    // the guard turns into a status. out is assigned after the constructor has succeeded, so a
    // refusal leaves it as it was.
    return CallGuarded([&]() -> KvStatus {
        const int rows = static_cast<int>(nU), columns = static_cast<int>(nV);
        TColgp_Array2OfPnt libraryPoles(1, rows, 1, columns);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                // In a grid of 3 rows and 4 columns, pole 5 has i = 1 and j = 1 and goes to the
                // library's (2, 2).
                const KvgVector3d& p = poles[i * columns + j];
                libraryPoles(i + 1, j + 1) = gp_Pnt(p.x, p.y, p.z);
            }
        }
        const TColStd_Array1OfReal libraryUKnots = LibraryArray1<TColStd_Array1OfReal>(uKnots);
        const TColStd_Array1OfReal libraryVKnots = LibraryArray1<TColStd_Array1OfReal>(vKnots);
        if (!rational) {
            out = new Geom_BSplineSurface(libraryPoles, libraryUKnots, libraryVKnots, LibraryMults(uMults),
                                          LibraryMults(vMults), static_cast<int>(uDegree), static_cast<int>(vDegree),
                                          uKeeps, vKeeps);
            return kKvOk;
        }
        TColStd_Array2OfReal libraryWeights(1, rows, 1, columns);
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < columns; ++j)
                libraryWeights(i + 1, j + 1) = (*used)[i * columns + j];
        out = new Geom_BSplineSurface(libraryPoles, libraryWeights, libraryUKnots, libraryVKnots, LibraryMults(uMults),
                                      LibraryMults(vMults), static_cast<int>(uDegree), static_cast<int>(vDegree),
                                      uKeeps, vKeeps);
        return kKvOk;
    });
}

// A row-major grid of poles with optional weights, reduced by whole columns, then by whole rows.
struct PoleGrid {
    std::vector<KvgVector3d> poles;
    // Either empty or parallel to poles.
    std::vector<double> weights;
    // The row count from before the row reduction, whereas columns is the count left after the
    // column reduction.
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
};

// The repair of a definition the library refused: each direction's flat knots lose their extra copies, and the
// marked columns and rows are merged into their neighbours or dropped. -1 when the definition cannot be read.
KvStatus RepairSurface(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights, const KvgArrayOfDouble& uKnots,
                       const KvgArrayOfDouble& vKnots, const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults,
                       unsigned int uDegree, unsigned int vDegree, KvgArrayOfVector3d& outPoles,
                       KvgArrayOfDouble& outWeights, KvgArrayOfDouble& outUKnots, KvgArrayOfDouble& outVKnots,
                       KvgArrayOfUInt& outUMults, KvgArrayOfUInt& outVMults) {
    // Knots and multiplicities are read in pairs, so the lists must be equally long.
    if (uMults.GetCount() != uKnots.GetCount() || vMults.GetCount() != vKnots.GetCount())
        return kKvSevere;
    // Beyond the library's degrees no repair can be accepted; the bound also keeps the flat knots small.
    if (uDegree > kKvgBSplineMaxDegree || vDegree > kKvgBSplineMaxDegree)
        return kKvSevere;
    const std::int64_t nU = PoleCount(uMults, uDegree);
    const std::int64_t nV = PoleCount(vMults, vDegree);
    if (!CountsFit(nU, nV, poles.GetCount()))
        return kKvSevere;
    KvgArrayOfUInt vMerges, vDrops, uMerges, uDrops;
    // The v lists mark columns and the u lists mark rows. Both are in terms of the original
    // indices, which is why the column pass below must not change the number of rows.
    RepairKnotSequence(vKnots, vMults, vDegree, outVKnots, outVMults, vMerges, vDrops);
    RepairKnotSequence(uKnots, uMults, uDegree, outUKnots, outUMults, uMerges, uDrops);

    const bool rational = weights && !weights->IsEmpty();
    // A weight list of another length is handed on as it is: the retried build refuses it.
    const bool gridWeights = rational && weights->GetCount() == poles.GetCount();
    PoleGrid grid;
    grid.rows = static_cast<std::uint32_t>(nU);
    // The same lists apply to each row, so the rows all end with the same number of columns and it
    // does no harm that grid.columns is set again each time.
    for (std::uint32_t i = 0; i < grid.rows; ++i) {
        std::uint32_t written = 0;
        ReducePoles(
            static_cast<std::uint32_t>(nV), vMerges, vDrops,
            [&](std::uint32_t j) {
                const int index = static_cast<int>(i * nV + j);
                grid.poles.push_back(poles[index]);
                if (gridWeights)
                    grid.weights.push_back((*weights)[index]);
                ++written;
            },
            [&](std::uint32_t j) {
                const int index = static_cast<int>(i * nV + j);
                // back() is the pole kept last, so this relies on ReducePoles keeping a pole of
                // the row before it merges one. Repeated merges weigh later poles more: 0, 4 and 8
                // merged in turn give 2 and then 5, not the mean 4.
                grid.poles.back() = (grid.poles.back() + poles[index]) * 0.5;
                if (gridWeights)
                    grid.weights.back() = (grid.weights.back() + (*weights)[index]) * 0.5;
            });
        grid.columns = written;
    }
    // The row pass appends to these arrays and finds its merge target from their length, so they
    // must start empty.
    outPoles.Resize(0);
    outWeights.Resize(0);
    ReducePoles(
        grid.rows, uMerges, uDrops,
        [&](std::uint32_t i) {
            for (std::uint32_t j = 0; j < grid.columns; ++j) {
                outPoles.Append(grid.poles[i * grid.columns + j]);
                if (gridWeights)
                    outWeights.Append(grid.weights[i * grid.columns + j]);
            }
        },
        [&](std::uint32_t i) {
            // Start of the row kept last: with 4 columns and 12 poles written so far it is 8. A
            // merged row is averaged into it entry by entry.
            const std::uint32_t last = outPoles.GetCount() - grid.columns;
            for (std::uint32_t j = 0; j < grid.columns; ++j) {
                KvgVector3d& target = outPoles[static_cast<int>(last + j)];
                target = (target + grid.poles[i * grid.columns + j]) * 0.5;
                if (gridWeights) {
                    double& w = outWeights[static_cast<int>(last + j)];
                    w = (w + grid.weights[i * grid.columns + j]) * 0.5;
                }
            }
        });
    if (rational && !gridWeights)
        outWeights = *weights;
    return kKvOk;
}

// Copies a library 2D array (rows u, columns v) into a u-major kernel array, converting each entry.
template <class Out, class In, class Convert> void CopyLibraryGrid(const In& in, Out& out, Convert convert) {
    // In the library's 2D arrays ColLength is the number of rows and RowLength the number of
    // columns. The lower bounds are added below, so arrays that do not start at 1 work too.
    const int rows = in.ColLength(), columns = in.RowLength();
    out.Resize(static_cast<std::uint32_t>(rows * columns));
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j)
            out[i * columns + j] = convert(in(in.LowerRow() + i, in.LowerCol() + j));
}

KvgVector3d ToKernel(const gp_Vec& v) {
    return KvgVector3d{v.X(), v.Y(), v.Z()};
}

KvgVector3d ToKernel(const gp_Pnt& p) {
    return KvgVector3d{p.X(), p.Y(), p.Z()};
}

} // namespace

KvgBSplineSurface::KvgBSplineSurface() = default;

KvgBSplineSurface::KvgBSplineSurface(const opencascade::handle<Geom_BSplineSurface>& surface) {
    SetLibrarySurface(surface.get());
    // Must come before SetUpDomain, which asks IsPeriodic and could otherwise be answered from the
    // cache.
    ResetCaches();
    (void)SetUpDomain(); // a constructor cannot report; the domain stays unset
}

// The library surface is duplicated, because cutting a shared one in SetUpDomain would change both
// objects. The cache index is not taken over: the projection tree belongs to the original, and the
// copy gets its own on request.
KvgBSplineSurface::KvgBSplineSurface(const KvgBSplineSurface& other)
    : KvgSurface(other), m_periodicFlags(other.m_periodicFlags), m_uTolerance(other.m_uTolerance),
      m_vTolerance(other.m_vTolerance) {
    if (other.m_surface) {
        // The handle keeps the duplicate alive until SetLibrarySurface has taken it over.
        Handle(Geom_BSplineSurface) copy = Handle(Geom_BSplineSurface)::DownCast(other.m_surface->Copy());
        SetLibrarySurface(copy.get());
    }
}

// The projection cache is addressed with this object's address and index, so the entry has to go
// before the object does.
KvgBSplineSurface::~KvgBSplineSurface() {
    (void)ReleaseProjectionTree(); // nothing to report from a destructor
    SetLibrarySurface(nullptr);    //
}

std::uint32_t KvgBSplineSurface::GetClassId() const {
    return kClassId;
}

bool KvgBSplineSurface::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvgSurface::IsKindOf(classId);
}

KvStatus KvgBSplineSurface::Clone(KvgSurface** out) const {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    // An exception raised while copying becomes a status, and out then stays null.
    return CallGuarded([&]() -> KvStatus {
        *out = new KvgBSplineSurface(*this);
        return *out ? kKvOk : kKvNullPointer;
    });
}

// An answer found at one tolerance serves later calls with the same or a larger one; a smaller
// tolerance asks the base class again and replaces both the answer and the stored tolerance. A
// call without a tolerance stores 0, after which calls with non-negative tolerances are answered
// from the cache. The cache members change although the method is const.
bool KvgBSplineSurface::IsPeriodic(bool u, const double* tolerance) const {
    const double t = tolerance ? *tolerance : 0.0;
    const std::uint16_t known = u ? kUKnown : kVKnown;
    const std::uint16_t periodic = u ? kUPeriodic : kVPeriodic;
    double& stored = u ? m_uTolerance : m_vTolerance;
    if ((m_periodicFlags & known) && t >= stored)
        return (m_periodicFlags & periodic) != 0;
    const bool answer = KvgSurface::IsPeriodic(u, tolerance);
    // The old answer is cleared before the new one is set, and the two bits of the other direction
    // stay as they are.
    m_periodicFlags = static_cast<std::uint16_t>((m_periodicFlags & ~periodic) | known | (answer ? periodic : 0));
    stored = t;
    return answer;
}

// out must have room for (order + 1) squared vectors. The derivative taken i times in u and j
// times in v goes to (order + 1) * i + j, and entries with i + j above order are left untouched.
// For order 1 this puts S at 0, Sv at 1 and Su at 2.
KvStatus KvgBSplineSurface::EvaluateDerivatives(const KvgVector2d& uv, int order, double, bool extend, KvgVector3d* out,
                                                bool uSide, bool vSide) const {
    if (!m_surface || !out)
        return kKvNullPointer;
    if (order < 0 || order > static_cast<int>(kMaxOrder))
        return kKvSevere;
    const unsigned int n = static_cast<unsigned int>(order);
    const KvgVector2d own = MapUV(uv, true);
    double u = own.x, v = own.y;
    double U1 = 0, U2 = 0, V1 = 0, V2 = 0;
    const KvStatus bounds = CallGuarded([&]() -> KvStatus {
        m_surface->Bounds(U1, U2, V1, V2);
        return kKvOk;
    });
    if (bounds != kKvOk)
        return bounds;

    // The signed overshoot beyond the bounds: u = 1.2 with U2 = 1 gives du = 0.2 and an evaluation
    // at 1.
    double du = 0.0, dv = 0.0;
    bool uOutside = false, vOutside = false;
    // Without extension a parameter outside the bounds is answered at the nearest edge, and the
    // overshoot stays 0.
    if (!extend) {
        u = std::min(std::max(u, U1), U2);
        v = std::min(std::max(v, V1), V2);
    } else {
        if (u > U2) {
            du = u - U2;
            u = U2;
            uOutside = true;
        } else if (u < U1) {
            du = u - U1;
            u = U1;
            uOutside = true;
        }
        if (v > V2) {
            dv = v - V2;
            v = V2;
            vOutside = true;
        } else if (v < V1) {
            dv = v - V1;
            v = V1;
            vOutside = true;
        }
    }
    // A and B tell whether the result comes from the linear extension in u and in v.
    bool A = uOutside, B = vOutside;
    if (n > 0) {
        // On the edge itself the side flag chooses whose derivatives count: uSide set at U1, or
        // not set at U2, takes those of the extension with an overshoot of 0. The position is the
        // same from both sides, so order 0 skips this.
        if (!uOutside && ((u == U1 && uSide) || (u == U2 && !uSide))) {
            A = true;
            du = 0.0;
        }
        if (!vOutside && ((v == V1 && vSide) || (v == V2 && !vSide))) {
            B = true;
            dv = 0.0;
        }
    }
    unsigned int m = n;
    // The extension multiplies the overshoot by one further derivative, so it needs order n + 1: S
    // + du * Su for n = 0, Svv + du * Suvv for n = 2. A corner also needs Suv, which makes it 2
    // instead of 1 for n = 0.
    if (A || B)
        m = (n == 0 && A && B) ? 2 : n + 1;
    // An extended result can therefore have order 3 at most; order 4 is answered only where
    // neither direction is extended.
    if (m > kMaxOrder)
        return kKvSevere;

    // The two arrays have different strides once an extension raises the order: for n = 1 and m =
    // 2, Su is at local[3] but belongs at out[2]. Without an extension m equals n and the library
    // results go straight to out.
    KvgVector3d local[kLocalSize];
    KvgVector3d* target = (A || B) ? local : out;
    const int w = static_cast<int>(m) + 1;
    const KvStatus evaluated = CallGuarded([&]() -> KvStatus {
        gp_Pnt P;
        gp_Vec D1U, D1V, D2U, D2V, D2UV, D3U, D3V, D3UUV, D3UVV;
        // D3 stops at total order 3, so the five derivatives of total order 4 come from DN. The
        // default case below still fills the lower ones.
        if (m == 4) {
            const int mixed[5][2] = {{4, 0}, {0, 4}, {2, 2}, {3, 1}, {1, 3}};
            for (const auto& ij : mixed)
                target[w * ij[0] + ij[1]] = ToKernel(m_surface->DN(u, v, ij[0], ij[1]));
        }
        switch (m) {
        case 0:
            m_surface->D0(u, v, P);
            break;
        case 1:
            m_surface->D1(u, v, P, D1U, D1V);
            break;
        case 2:
            m_surface->D2(u, v, P, D1U, D1V, D2U, D2V, D2UV);
            break;
        default:
            m_surface->D3(u, v, P, D1U, D1V, D2U, D2V, D2UV, D3U, D3V, D3UUV, D3UVV);
            break;
        }
        target[0] = ToKernel(P);
        if (m >= 1) {
            target[w] = ToKernel(D1U);
            target[1] = ToKernel(D1V);
        }
        if (m >= 2) {
            target[2 * w] = ToKernel(D2U);
            target[2] = ToKernel(D2V);
            target[w + 1] = ToKernel(D2UV);
        }
        if (m >= 3) {
            target[3 * w] = ToKernel(D3U);
            target[3] = ToKernel(D3V);
            target[2 * w + 1] = ToKernel(D3UUV);
            target[w + 2] = ToKernel(D3UVV);
        }
        return kKvOk;
    });
    if (evaluated != kKvOk || !(A || B))
        return evaluated;

    // The exact derivatives of the linear extension built on the clamped point: along u E = S + du Su, along v
    // E = S + dv Sv, at a corner E = S + du Su + dv Sv + du dv Suv.
    const auto L = [&](unsigned int i, unsigned int j) { return local[w * static_cast<int>(i) + static_cast<int>(j)]; };
    const int stride = static_cast<int>(n) + 1;
    for (unsigned int i = 0; i <= n; ++i) {
        for (unsigned int j = 0; i + j <= n; ++j) {
            // Entries that no branch sets keep this initial value, because an extension linear in
            // a direction has no second derivative in it.
            KvgVector3d value{};
            if (A && B) {
                if (i == 0 && j == 0)
                    value = L(0, 0) + du * L(1, 0) + dv * L(0, 1) + (du * dv) * L(1, 1);
                else if (i == 1 && j == 0)
                    value = L(1, 0) + dv * L(1, 1);
                else if (i == 0 && j == 1)
                    value = L(0, 1) + du * L(1, 1);
                else if (i == 1 && j == 1)
                    value = L(1, 1);
            } else if (A) {
                // Extended in u alone, the surface keeps its full shape in v: j runs up to n while
                // i has values only for 0 and 1.
                if (i == 0)
                    value = L(0, j) + du * L(1, j);
                else if (i == 1)
                    value = L(1, j);
            } else {
                if (j == 0)
                    value = L(i, 0) + dv * L(i, 1);
                else if (j == 1)
                    value = L(i, 1);
            }
            out[stride * static_cast<int>(i) + static_cast<int>(j)] = value;
        }
    }
    return kKvOk;
}

// Gives the direction of Su x Sv where both tangents are usable and not parallel. Elsewhere the
// second derivatives stand in for what the first ones fail to show. normal is written only on
// success.
KvStatus KvgBSplineSurface::EvaluateNormal(const KvgVector2d& uv, double, bool, KvgVector3d& normal) const {
    if (!m_surface)
        return kKvNullPointer;
    // For the direct library call further down. EvaluateDerivatives maps the parameters itself and
    // must get the unmapped uv.
    const KvgVector2d own = MapUV(uv, true);
    KvgVector3d d[4];
    if (EvaluateDerivatives(uv, 1, 0.0, true, d, true, true) != kKvOk)
        return kKvSevere;
    const KvgVector3d& P = d[0];
    // Order 1 has a stride of 2, so Su is at index 2 and Sv at index 1.
    const KvgVector3d Su = d[2], Sv = d[1];
    // A tangent counts as vanished relative to the size of the point: with a largest coordinate of
    // 99 the limit is 100 * 1e-12 = 1e-10.
    const double t = (std::max({std::fabs(P.x), std::fabs(P.y), std::fabs(P.z)}) + 1.0) * 1e-12;
    const bool suDegenerate = Su.Length() < t;
    const bool svDegenerate = Sv.Length() < t;
    KvgVector3d nu, nv, n;
    const bool normalised = NormalizeVector3d(Su, nu, nullptr, 1e-24) && NormalizeVector3d(Sv, nv, nullptr, 1e-24) &&
                            NormalizeVector3d(nu.Cross(nv), n, nullptr, 1e-24);
    if (normalised && !suDegenerate && !svDegenerate) {
        normal = n;
        return kKvOk;
    }
    // With both tangents gone there is no first derivative left to cross the mixed one with, so
    // this has a status of its own.
    if (suDegenerate && svDegenerate)
        return kKvNoSolution;

    gp_Pnt p;
    gp_Vec D1U, D1V, D2U, D2V, D2UV;
    double U1 = 0, U2 = 0, V1 = 0, V2 = 0;
    const KvStatus evaluated = CallGuarded([&]() -> KvStatus {
        m_surface->D2(own.x, own.y, p, D1U, D1V, D2U, D2V, D2UV);
        m_surface->Bounds(U1, U2, V1, V2);
        return kKvOk;
    });
    if (evaluated != kKvOk)
        return evaluated;
    const double u = own.x, v = own.y;
    KvgVector3d first, second, result;
    if (suDegenerate) {
        // Where Su vanishes on an edge, as at the pole of a sphere, Su just inside is about (v -
        // V1) * Suv near V1 and -(V2 - v) * Suv near V2. Su x Sv then points along -(Sv x Suv)
        // near V1 and along Sv x Suv near V2, so the nearer edge gives the sign.
        const double s = std::fabs(v - V2) > std::fabs(v - V1) ? -1.0 : 1.0;
        if (!NormalizeVector3d(ToKernel(D1V), first, nullptr, 1e-24) ||
            !NormalizeVector3d(ToKernel(D2UV), second, nullptr, 1e-24))
            return kKvSevere;
        first = s * first;
    } else if (svDegenerate) {
        // The mirror case: Sv just inside is about (u - U1) * Suv near U1, so Su x Sv follows Su x
        // Suv there and its opposite near U2.
        const double s = std::fabs(u - U2) > std::fabs(u - U1) ? 1.0 : -1.0;
        if (!NormalizeVector3d(ToKernel(D1U), first, nullptr, 1e-24) ||
            !NormalizeVector3d(ToKernel(D2UV), second, nullptr, 1e-24))
            return kKvSevere;
        first = s * first;
    } else {
        // Parallel tangents (a cusp line): the second derivatives give the turning direction.
        first = ToKernel(D2UV) + 0.5 * (ToKernel(D2U) + ToKernel(D2V));
        // first now holds half the second derivative along the diagonal direction (1, 1), which is
        // (Suu + 2 Suv + Svv) / 2. It is not normalised, since the cross product below is.
        if (!NormalizeVector3d(Sv, second, nullptr, 1e-24))
            return kKvSevere;
    }
    if (!NormalizeVector3d(first.Cross(second), result, nullptr, 1e-24))
        return kKvSevere;
    normal = result;
    return kKvOk;
}

KvStatus KvgBSplineSurface::GetDomain(KvgBox2d& box) const {
    if (!m_surface)
        return KvgSurface::GetDomain(box);
    double U1 = 0, U2 = 0, V1 = 0, V2 = 0;
    m_surface->Bounds(U1, U2, V1, V2);
    // The box takes both lower bounds first and then both upper ones, unlike the order in which
    // Bounds returns them.
    box = KvgBox2d(U1, V1, U2, V2);
    return kKvOk;
}

bool KvgBSplineSurface::UsesNumericProjection() const {
    return true;
}

// The definition is tried as given first, so that one the library accepts is not altered. The
// repair is made once, and the status of the second attempt is final.
KvStatus KvgBSplineSurface::BuildWithRepair(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                                            const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                                            const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults,
                                            unsigned int uDegree, unsigned int vDegree, const bool* uPeriodic,
                                            const bool* vPeriodic, opencascade::handle<Geom_BSplineSurface>& out) {
    KvStatus status = CheckDefinitionValues(poles, weights, uKnots);
    // The poles and weights were checked together with the u knots, so this call passes none and
    // looks at the v knots alone.
    if (status == kKvOk)
        status = CheckDefinitionValues(KvgArrayOfVector3d(), nullptr, vKnots);
    if (status != kKvOk)
        return status;
    status = BuildLibrarySurface(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree, uPeriodic, vPeriodic,
                                 out);
    if (status == kKvOk)
        return kKvOk;
    KvgArrayOfVector3d repairedPoles;
    KvgArrayOfDouble repairedWeights, repairedUKnots, repairedVKnots;
    KvgArrayOfUInt repairedUMults, repairedVMults;
    status = CallGuarded([&]() -> KvStatus {
        return RepairSurface(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree, repairedPoles,
                             repairedWeights, repairedUKnots, repairedVKnots, repairedUMults, repairedVMults);
    });
    if (status != kKvOk)
        return status;
    // The repair leaves the weights empty for a polynomial surface, and they are passed on as no
    // weights.
    return BuildLibrarySurface(repairedPoles, repairedWeights.IsEmpty() ? nullptr : &repairedWeights, repairedUKnots,
                               repairedVKnots, repairedUMults, repairedVMults, uDegree, vDegree, uPeriodic, vPeriodic,
                               out);
}

KvStatus KvgBSplineSurface::Create(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                                   const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                                   const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults, unsigned int uDegree,
                                   unsigned int vDegree, const bool* uPeriodic, const bool* vPeriodic,
                                   KvgBSplineSurface** out) {
    if (!out)
        return kKvNullPointer;
    *out = nullptr;
    Handle(Geom_BSplineSurface) library;
    const KvStatus status = BuildWithRepair(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree, uPeriodic,
                                            vPeriodic, library);
    if (status != kKvOk)
        return status;
    KvgBSplineSurface* surface = nullptr;
    // The constructor runs SetUpDomain but cannot report its status; the call at the end of this
    // method repeats it and does.
    const KvStatus wrapped = CallGuarded([&]() -> KvStatus {
        surface = new KvgBSplineSurface(library);
        return surface ? kKvOk : kKvNullPointer;
    });
    if (wrapped != kKvOk)
        return wrapped == kKvException ? kKvNullPointer : wrapped;
    // Set after construction, because the ResetCaches in the constructor clears the flags. The
    // caller's word counts as an answer found at tolerance 0, so IsPeriodic returns it for
    // tolerances from 0 up, and the SetUpDomain below gives this direction a periodic parameter.
    if (uPeriodic && *uPeriodic) {
        surface->m_periodicFlags |= kUKnown | kUPeriodic;
        surface->m_uTolerance = 0.0;
    }
    if (vPeriodic && *vPeriodic) {
        surface->m_periodicFlags |= kVKnown | kVPeriodic;
        surface->m_vTolerance = 0.0;
    }
    *out = surface;
    // out is already set here, so the caller can receive a surface together with an error status
    // and owns it in either case.
    return surface->SetUpDomain();
}

KvStatus KvgBSplineSurface::Build(const KvgArrayOfVector3d& poles, const KvgArrayOfDouble* weights,
                                  const KvgArrayOfDouble& uKnots, const KvgArrayOfDouble& vKnots,
                                  const KvgArrayOfUInt& uMults, const KvgArrayOfUInt& vMults, unsigned int uDegree,
                                  unsigned int vDegree, const bool* uPeriodic, const bool* vPeriodic) {
    // The new surface is built aside, so a refused definition leaves this object as it was.
    Handle(Geom_BSplineSurface) library;
    const KvStatus status = BuildWithRepair(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree, uPeriodic,
                                            vPeriodic, library);
    if (status != kKvOk)
        return status;
    SetLibrarySurface(library.get());
    // The cached answers and the tree describe the former surface and must go before SetUpDomain
    // asks IsPeriodic.
    ResetCaches();
    return SetUpDomain();
}

void KvgBSplineSurface::ResetCaches() {
    // With the known bits cleared the next IsPeriodic call asks the base class, whatever tolerance
    // it brings.
    m_periodicFlags = 0;
    m_uTolerance = m_vTolerance = DBL_MAX;
    (void)ReleaseProjectionTree(); // a tree not cached is released already
}

// Works in three steps: cut the surface to its clamped range, set plain parameters over that
// range, then put periodic ones where IsPeriodic says so. The steps share U1 to V2, so the
// parameters describe the surface as it is after the cut. A failing step ends the method and
// leaves the earlier ones done.
KvStatus KvgBSplineSurface::SetUpDomain() {
    if (!m_surface)
        return kKvNullPointer;
    double U1 = 0, U2 = 0, V1 = 0, V2 = 0;
    const KvStatus segmented = CallGuarded([&]() -> KvStatus {
        m_surface->Bounds(U1, U2, V1, V2);
        KvgArrayOfDouble uKnots, vKnots;
        KvgArrayOfUInt uMults, vMults;
        KvStatus status = GetKnots(true, uKnots, &uMults);
        if (status == kKvOk)
            status = GetKnots(false, vKnots, &vMults);
        if (status != kKvOk)
            return status;
        bool recomputed = false;
        // The bounds differ from the end knots when an end is not clamped. A quadratic direction
        // with the knots 0 to 5, each of multiplicity 1, has the bounds 2 and 3, so its outer
        // spans are to be cut off.
        if (!(U1 == uKnots[0] && U2 == uKnots[static_cast<int>(uKnots.GetCount()) - 1])) {
            (void)FindClampedRange(uMults, uKnots, double(m_surface->UDegree()), U1, U2); // no knots keep the bounds
            recomputed = true;
        }
        if (!(V1 == vKnots[0] && V2 == vKnots[static_cast<int>(vKnots.GetCount()) - 1])) {
            (void)FindClampedRange(vMults, vKnots, double(m_surface->VDegree()), V1, V2); // no knots keep the bounds
            recomputed = true;
        }
        if (!recomputed)
            return kKvOk;
        // Tested before Segment runs, so that a refusal leaves the library surface uncut. If just
        // one direction was recomputed, the other goes in with its full bounds.
        if (SegmentMeetsNearKnot(uKnots, U1, U2) || SegmentMeetsNearKnot(vKnots, V1, V2))
            return kKvInvalidInput;
        m_surface->Segment(U1, U2, V1, V2);
        return kKvOk;
    });
    if (segmented != kKvOk)
        return segmented;
    // Plain parameters go in first, so the periodicity question below meets a surface whose domain
    // is already set.
    const KvStatus set = CallGuarded([&]() -> KvStatus {
        return GetParam2d().SetParams(KvgParam1d(KvgInterval{U1, U2}, 1.0, 0.0),
                                      KvgParam1d(KvgInterval{V1, V2}, 1.0, 0.0));
    });
    if (set != kKvOk)
        return set;
    // Without a tolerance the question is put at 0. Both answers remain in the cache for later
    // calls.
    const bool uPeriodic = IsPeriodic(true, nullptr);
    const bool vPeriodic = IsPeriodic(false, nullptr);
    if (!uPeriodic && !vPeriodic)
        return kKvOk;
    return CallGuarded([&]() -> KvStatus {
        // The period is the length of the range, such as 3 for bounds 1 and 4, or 0 if the bounds
        // are reversed.
        const KvgPeriodicParam1d uPeriodicParam(KvgInterval{U1, U2}, U1, U2 < U1 ? 0.0 : U2 - U1);
        const KvgPeriodicParam1d vPeriodicParam(KvgInterval{V1, V2}, V1, V2 < V1 ? 0.0 : V2 - V1);
        const KvgParam1d uPlain(KvgInterval{U1, U2}, 1.0, 0.0);
        const KvgParam1d vPlain(KvgInterval{V1, V2}, 1.0, 0.0);
        // The directions are chosen independently: a surface closed in u alone gets uPeriodicParam
        // with vPlain.
        return GetParam2d().SetParams(uPeriodic ? static_cast<const KvgParam1d&>(uPeriodicParam) : uPlain,
                                      vPeriodic ? static_cast<const KvgParam1d&>(vPeriodicParam) : vPlain);
    });
}

KvStatus KvgBSplineSurface::ReleaseProjectionTree() {
    return ReleaseOwnedEntry(GetSurfaceProjectionCache(), this, m_cacheIndex);
}

// The tree is built on the first request and then served from the shared cache. The caller must
// not keep the pointer beyond ReleaseProjectionTree, which runs in Build and in the destructor.
// tree is null when the surface is missing.
KvStatus KvgBSplineSurface::GetProjectionTree(KvgProjectPointOnBSurface*& tree) const {
    tree = nullptr;
    KvgProjectionCache* cache = GetSurfaceProjectionCache();
    if (!m_surface)
        return kKvNullPointer;
    // The cache takes a non-const owner and records the index in m_cacheIndex, though asking for
    // the tree leaves the surface's shape alone.
    return GetOrBuildOwnedTree(
        cache, const_cast<KvgBSplineSurface*>(this), m_cacheIndex, tree, [&](KvgProjectPointOnBSurface*& built) {
            // The tree receives a handle of its own to the library surface instead of a pointer to
            // this object.
            return KvgProjectPointOnBSurface::Create(Handle(Geom_BSplineSurface)(m_surface), built);
        });
}

KvStatus KvgBSplineSurface::GetPoles(KvgArrayOfVector3d& out) const {
    if (!m_surface)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        // The order is the one Create takes, so the result can be passed back to it.
        CopyLibraryGrid(m_surface->Poles(), out, [](const gp_Pnt& p) { return ToKernel(p); });
        return kKvOk;
    });
}

KvStatus KvgBSplineSurface::GetWeights(KvgArrayOfDouble& out) const {
    if (!m_surface)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        out.Resize(0);
        // The library's Weights returns a null pointer for a polynomial surface, so this test must
        // stand before the dereference. The caller then gets an empty list and success, which
        // Create reads as no weights.
        if (!IsRational())
            return kKvOk;
        CopyLibraryGrid(*m_surface->Weights(), out, [](double w) { return w; });
        return kKvOk;
    });
}

KvStatus KvgBSplineSurface::GetKnots(bool u, KvgArrayOfDouble& knots, KvgArrayOfUInt* mults) const {
    if (!m_surface)
        return kKvNullPointer;
    return CallGuarded([&]() -> KvStatus {
        // These are the distinct knots; their repeats appear only in the multiplicities, which run
        // parallel to them.
        CopyLibraryArray(u ? m_surface->UKnots() : m_surface->VKnots(), knots, [](double k) { return k; });
        if (mults)
            CopyLibraryArray(u ? m_surface->UMultiplicities() : m_surface->VMultiplicities(), *mults,
                             [](int m) { return static_cast<std::uint32_t>(m); });
        return kKvOk;
    });
}

unsigned int KvgBSplineSurface::GetDegree(bool u) const {
    // 0 can stand for a missing surface because the library's degrees start at 1.
    return m_surface ? static_cast<unsigned int>(u ? m_surface->UDegree() : m_surface->VDegree()) : 0;
}

unsigned int KvgBSplineSurface::GetPoleCount(bool u) const {
    return m_surface ? static_cast<unsigned int>(u ? m_surface->NbUPoles() : m_surface->NbVPoles()) : 0;
}

bool KvgBSplineSurface::IsRational() const {
    // The library answers for each direction separately, and the weights matter as soon as one of
    // them is rational.
    return m_surface && (m_surface->IsURational() || m_surface->IsVRational());
}

KvStatus KvgBSplineSurface::GetDefinition(KvgArrayOfVector3d& poles, KvgArrayOfDouble& weights,
                                          KvgArrayOfDouble& uKnots, KvgArrayOfDouble& vKnots, KvgArrayOfUInt& uMults,
                                          KvgArrayOfUInt& vMults, unsigned int& uDegree, unsigned int& vDegree) const {
    // The first failure ends the reading, so after an error some outputs can hold new values and
    // others their old ones.
    KvStatus status = GetPoles(poles);
    if (status != kKvOk)
        return status;
    uDegree = GetDegree(true);
    vDegree = GetDegree(false);
    status = GetKnots(true, uKnots, &uMults);
    if (status == kKvOk)
        status = GetKnots(false, vKnots, &vMults);
    if (status == kKvOk)
        status = GetWeights(weights);
    return status;
}

KvStatus KvgBSplineSurface::GetNonPeriodicDefinition(KvgArrayOfVector3d& poles, KvgArrayOfDouble& weights,
                                                     KvgArrayOfDouble& uKnots, KvgArrayOfDouble& vKnots,
                                                     KvgArrayOfUInt& uMults, KvgArrayOfUInt& vMults,
                                                     unsigned int& uDegree, unsigned int& vDegree, bool& uPeriodic,
                                                     bool& vPeriodic) const {
    if (!m_surface)
        return kKvNullPointer;
    // The two flags tell what the held surface is, although the definition returned with them has
    // been made non-periodic.
    uPeriodic = m_surface->IsUPeriodic();
    vPeriodic = m_surface->IsVPeriodic();
    if (!uPeriodic && !vPeriodic)
        return GetDefinition(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree);
    // SetUNotPeriodic and SetVNotPeriodic rewrite knots and poles in place, so they work on a copy
    // and the held surface stays periodic.
    Handle(Geom_BSplineSurface) copy;
    const KvStatus made = CallGuarded([&]() -> KvStatus {
        copy = Handle(Geom_BSplineSurface)::DownCast(m_surface->Copy());
        if (uPeriodic)
            copy->SetUNotPeriodic();
        if (vPeriodic)
            copy->SetVNotPeriodic();
        return kKvOk;
    });
    if (made != kKvOk)
        return made;
    // Default construction followed by SetLibrarySurface leaves SetUpDomain out, so the opened
    // surface is read as the library gives it and is not cut first. temporary also lets go of the
    // copy when it ends.
    KvgBSplineSurface temporary;
    temporary.SetLibrarySurface(copy.get());
    return temporary.GetDefinition(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree);
}

// Changes the library surface and nothing else. The caches are left to the caller: Build and the
// constructor from a handle call ResetCaches afterwards.
void KvgBSplineSurface::SetLibrarySurface(Geom_BSplineSurface* surface) {
    ReplaceLibraryObject(m_surface, surface);
}
