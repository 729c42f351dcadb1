/*
 * Triangulates one face in the (u,v) plane and leaves the kept triangles in the face.
 * TriangulateFace is the guard: it asks the budget, runs the attempt, handles the failures it
 * catches and tidies up. RunFace carries the steps, which pass most of their results on through
 * the shared TriangulatorState. Their order matters: the surface's closure gives the periods, the
 * periods steer the scaling, and the scaling must stand before a vertex is placed. Building,
 * constraints, classification, refinement, numbering and output follow.
 */
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationBudget.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayClassification.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayConstraints.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayOutput.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayRefinement.h"
#include "KvKernel/step30/tessellator/delaunay/DelaunayTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTessFields.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorInput.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

constexpr std::uint32_t kSphereClassId = 15036;
constexpr std::uint32_t kBlendXtClassId = 15039;
constexpr std::uint16_t kCountNotGiven = 0xFFFF;

// Empties the lists that carry one face's chains; made on first use.
void EmptyFaceLists() {
    TriangulatorState& s = GetTriangulatorState();
    if (s.vertexList)
        s.vertexList->Resize(0);
    if (s.segmentList)
        s.segmentList->Resize(0);
    if (s.subsegmentLengthList)
        s.subsegmentLengthList->Resize(0);
}

// Puts the face's triangle count back where it stood, so that a failed face keeps no half-written triangles.
void DropTrianglesFrom(KvSolidFaceTessData& face, std::uint32_t count) {
    KvgArrayOfFaceTriangle& triangles = face.GetTriangles();
    if (triangles.GetCount() > count)
        triangles.Resize(count);
}

// The exception object is built only for its Report and is never thrown; the null message selects
// the default text.
void ReportKernelFailure() {
    KvDelaunayException(nullptr).Report();
}

// Brings the kept triangles within the chord tolerance set for the refinement, when one is set.
void RefineFace(KvSolidFaceTessData& face, const KvgSurface& surface) {
    using namespace FaceTessFields;
    const FaceRefinementSettings& settings = GetFaceRefinement();
    KvPoolOfPoints* pool = face.GetPoolOfPoints();
    // Written as a negated comparison so that a NaN tolerance also skips the refinement.
    if (!(settings.tolerance > 0.0) || !pool)
        return;
    const std::int32_t budget =
        FaceRefinementBudget(GetTriangulatorState().vertexPool.items, settings.maxInsertionsPerFace);
    (void)RefineTriangulation(surface, *pool, GetUVOffset(face, 0), GetUVOffset(face, 1), settings.tolerance,
                              settings.pointScale, budget);
}

// Steps of one attempt up to the output; its result is the face's.
std::int32_t RunFace(KvSolidFaceTessData& face, const KvgSurface& surface) {
    using namespace FaceTessFields;
    TriangulatorState& s = GetTriangulatorState();
    // Sizes the pool blocks for the most vertices the stripes can give, and resets the vertex
    // count and the vertex box that the insertions below fill.
    InitTriangulator(CountStripeVertices(face));
    s.recentTriangle = {};
    if (!s.vertexList)
        s.vertexList = new TriangulatorSerialList();
    if (!s.segmentList)
        s.segmentList = new TriangulatorSerialList();
    // Leaves the periods unscaled, as ComputeUVScaling and FindVertexAt both expect them.
    DetectPeriodicity(surface, GetTolerance(face));
    ComputeUVScaling(surface, face, GetUSampleCount(face), GetVSampleCount(face));
    // The boundary pass comes first because it alone prepares the vertex grid, with a bound that
    // already covers the interior lines of the second pass.
    InsertStripeVertices(face, true, *s.vertexList);
    InsertStripeVertices(face, false, *s.vertexList);
    CollectConstraintSegments(face, *s.segmentList);
    // Waits until every stripe vertex and pole run is in: it scales the stored periods in place,
    // while FindVertexAt multiplies them by the scale itself and would then apply it twice.
    ApplyPeriodicDomain(surface);
    (void)BuildDelaunayTriangulation();
    // An empty triangulation counts as success: the face gets no triangles and the caller sees 0.
    if (IsTriangulationEmpty())
        return 0;
    s.constraintConflict = 0;
    InsertSegments(*face.GetPoolOfPoints(), *s.segmentList, *s.vertexList);
    const bool byMarks = GetLoopOrientationKnown(face) != 0 && !surface.IsKindOf(kBlendXtClassId);
    ClassifyOutsideTriangles(byMarks, false, GetTolerance(face), GetMaxVertexTolerance(face));
    RefineFace(face, surface);
    // Gives the live vertices the serials 1, 2, 3 and so on in pool order, after the last step
    // before the output that may add vertices.
    NumberVertices();
    const bool withNormals = (GetTessFlags(face) & 0x20) == 0;
    const std::int32_t result = OutputTriangles(surface, withNormals, GetUVOffset(face, 0), GetUVOffset(face, 1), face);
    if (GetSameSense(face) == 0)
        ReverseFaceTriangles(face);
    return result;
}

// Asks the budget about the face's sampled points and the triangles they may give (a triangulation of n points
// has fewer than 2n triangles).
bool FitsBudget(KvSolidFaceTessData& face, KvTessellationBudget& budget) {
    // An upper estimate, since samples that fall on one vertex are counted separately: 500 points
    // ask for room for 1000 triangles.
    const std::uint64_t points = CountStripeVertices(face);
    if (budget.AllowFace(points, 2 * points))
        return true;
    // The count has 64 bits but the format takes an unsigned, so a larger count is printed as
    // 0xFFFFFFFF.
    GetReportTable().printWarning(nullptr,
                                  u"A face of %u sampled points is left without triangles: they do not fit in "
                                  u"what the import may still use.\n",
                                  static_cast<unsigned>(std::min<std::uint64_t>(points, 0xFFFFFFFFu)));
    return false;
}

} // namespace

std::int32_t TriangulateFace(KvSolidFaceTessData& face, const KvgSurface& surface, KvTessellationBudget* budget) {
    // A refusal returns before the triangulator state is touched, so there is nothing to release.
    if (budget && !FitsBudget(face, *budget))
        return -1;
    TriangulatorState& s = GetTriangulatorState();
    const std::uint32_t trianglesBefore = face.GetTriangles().GetCount();
    std::int32_t result = -1;
    try {
        result = RunFace(face, surface);
    } catch (const KvDelaunayException& e) {
        e.Report();
        result = -1;
        DropTrianglesFrom(face, trianglesBefore);
        // A strongly stretched scaling gets a second attempt without any. A ratio of 1e8, held as
        // scaleU 1e4 and scaleV 1e-4, passes this test. With noScaling set, ComputeUVScaling
        // leaves both scales at 1.0, so a failure after that step has ratio 1 and is not tried
        // again.
        if (s.scaleU / s.scaleV > 1e6) {
            ReleaseTriangulatorWork();
            s.noScaling = 1;
            // The lists still hold serials of the first attempt, and InsertStripeVertices would
            // append the new chains behind them.
            EmptyFaceLists();
            // No budget is passed: the face has already been admitted and must not be charged a
            // second time.
            result = TriangulateFace(face, surface);
            try {
                // The result is settled by now, so a failure to set up again is swallowed and does
                // not change it.
                InitTriangulator(CountStripeVertices(face));
            } catch (const KvDelaunayException&) {
            }
            s.noScaling = 0;
        }
    } catch (const KvStrongAssertFailed&) {
        // A kernel failure inside the face is its failure alone: the next face starts clean.
        ReportKernelFailure();
        result = -1;
        DropTrianglesFrom(face, trianglesBefore);
    } catch (const KvgMallocException&) {
        KvDelaunayException(GetTriangulatorMemoryMessage()).Report();
        result = -1;
        DropTrianglesFrom(face, trianglesBefore);
    }
    // Reached after success and after each caught failure alike, so the next face on this state
    // does not inherit periods, chains or the extra pool blocks of a large face.
    s.periodicU = 0;
    s.periodicV = 0;
    EmptyFaceLists();
    ReleaseTriangulatorWork();
    return result != 0 ? -1 : 0;
}

// Takes the closure of the surface as periodicity and the width of its domain as the period: a
// closed u range of 0 to 6.28 gives periodU 6.28, an open one gives 0.
void DetectPeriodicity(const KvgSurface& surface, double tolerance) {
    TriangulatorState& s = GetTriangulatorState();
    KvgBox2d domain;
    (void)surface.GetDomain(domain); // a surface always has its domain
    // The order here is uMin, vMin, uMax, vMax, whereas vertexBox holds uMin, uMax, vMin, vMax.
    // The values are unscaled until ApplyPeriodicDomain rewrites them.
    s.parameterDomain[0] = domain.uMin;
    s.parameterDomain[1] = domain.vMin;
    s.parameterDomain[2] = domain.uMax;
    s.parameterDomain[3] = domain.vMax;
    // The face's domain is the surface's own here, so the closure over it is the surface's closure.
    const double* tol = tolerance > 0.0 ? &tolerance : nullptr;
    s.periodicU = surface.IsClosed(true, tol) ? 1 : 0;
    s.periodicV = surface.IsClosed(false, tol) ? 1 : 0;
    s.periodU = s.periodicU ? domain.uMax - domain.uMin : 0.0;
    s.periodV = s.periodicV ? domain.vMax - domain.vMin : 0.0;
}

// Picks the factors that bring sample steps in u and v to similar length and keep the face large
// enough for the vertex merging distance. The scales are set to 1.0 first, so each early return
// leaves a usable pair.
void ComputeUVScaling(const KvgSurface& surface, KvSolidFaceTessData& face, std::uint16_t uCount,
                      std::uint16_t vCount) {
    TriangulatorState& s = GetTriangulatorState();
    s.scaleU = 1.0;
    s.scaleV = 1.0;
    KvgArrayOfArrayOfStripes& lists = face.GetStripeArrayList();
    if (s.noScaling || lists.GetCount() == 0)
        return;
    double uMin = DBL_MAX, uMax = -DBL_MAX, vMin = DBL_MAX, vMax = -DBL_MAX;
    float cu = 0.0f, cv = 0.0f;
    bool seen = false;
    // Moves a periodic sample by one period when it lies more than half a period from the centre
    // of the box so far, so that a face across the seam is not measured as a full turn. With
    // period 6.28 and a centre of 0.1, a sample at 6.2 is taken as -0.08. The centre follows each
    // sample, so the order of the samples matters.
    auto take = [&](float u, float v) {
        if (seen && s.periodicU) {
            const double d = static_cast<float>(u - cu);
            if (d > 0.5 * s.periodU)
                u = static_cast<float>(u - s.periodU);
            else if (-s.periodU * 0.5 > d)
                u = static_cast<float>(u + s.periodU);
        }
        if (seen && s.periodicV) {
            const double d = static_cast<float>(v - cv);
            if (d > 0.5 * s.periodV)
                v = static_cast<float>(v - s.periodV);
            else if (-s.periodV * 0.5 > d)
                v = static_cast<float>(v + s.periodV);
        }
        seen = true;
        uMin = std::fmin(uMin, u);
        uMax = std::fmax(uMax, u);
        vMin = std::fmin(vMin, v);
        vMax = std::fmax(vMax, v);
        cu = static_cast<float>((uMax + uMin) * 0.5);
        cv = static_cast<float>((vMax + vMin) * 0.5);
    };
    for (std::uint32_t l = 0; l < lists.GetCount(); ++l) {
        const KvArrayOfStripes& loop = lists[static_cast<int>(l)];
        for (std::uint32_t k = 0; k < loop.GetCount(); ++k) {
            const KvgArrayOfUVPair& uv = loop.GetStripe(static_cast<int>(k))->GetUV();
            for (std::uint32_t i = 0; i < uv.GetCount(); ++i)
                take(uv[static_cast<int>(i)].u, uv[static_cast<int>(i)].v);
        }
    }
    if (!seen)
        return;
    const double du = uMax - uMin;
    const double dv = vMax - vMin;
    // The general case is the v step over the u step. With du 2 in 10 counts and dv 100 in 20
    // counts, r is 5 / 0.2 = 25, and scaling u by 25 makes its step 5 as well. A zero extent forms
    // no ratio and both scales stay 1.0.
    double r = 1.0;
    bool formed = true;
    // A count of 0 beside one not given counts as not given: the ratio would be 0 or infinite.
    if (uCount == kCountNotGiven)
        r = vCount == kCountNotGiven ? 1.0 / 65535.0 : (vCount == 0 ? 1.0 : vCount);
    else if (vCount == kCountNotGiven)
        r = uCount == 0 ? 1.0 : 1.0 / uCount;
    else if (surface.IsKindOf(kSphereClassId))
        r = 1.0;
    else if (du == 0.0 || dv == 0.0)
        formed = false;
    else if (uCount != 0 && vCount != 0)
        r = (dv / vCount) / (du / uCount);
    else
        r = dv / du;
    if (formed) {
        s.scaleU = r;
        // An extreme ratio is shared between both directions: r = 10000 becomes scaleU 100 and
        // scaleV 0.01, whose quotient is still 10000.
        if (r > 100.0 || r < 0.01) {
            const double l = std::log10(r);
            s.scaleU = std::pow(10.0, l * 0.5);
            s.scaleV = std::pow(10.0, -l * 0.5);
        }
    }
    const double m =
        std::fmax(std::fmax(std::fabs(uMin), std::fabs(uMax)), std::fmax(std::fabs(vMin), std::fabs(vMax)));
    // Enlarges a face that lies close to the origin, by the same factor in both directions: a
    // largest coordinate of 0.003 gives f = 333. The threshold keeps the division away from zero.
    if (m > 1e-12) {
        const double f = std::floor(1.0 / m);
        if (f > 1.0) {
            s.scaleU *= f;
            s.scaleV *= f;
        }
    }
    // FindVertexAt merges points closer than 1e-6, so a very thin face would collapse. A scaled
    // width of 2e-6 gives k = 50 and becomes 1e-4; v takes the same factor to keep the ratio.
    if (du > 0.0 && s.scaleU * du < 1e-5) {
        const double k = 0.0001 / (s.scaleU * du);
        s.scaleU *= k;
        s.scaleV *= k;
    }
    // The factor here is above 10, so it can only widen the u extent secured just before.
    if (dv > 0.0 && s.scaleV * dv < 1e-5) {
        const double k = 0.0001 / (s.scaleV * dv);
        s.scaleU *= k;
        s.scaleV *= k;
    }
}

// Replaces the box of the samples by the scaled surface domain in each periodic direction and
// keeps the sample box in the others. It must run once per face, because it multiplies the periods
// in place: with scaleU 2, a period of 6.28 becomes 12.56.
void ApplyPeriodicDomain(const KvgSurface& surface) {
    TriangulatorState& s = GetTriangulatorState();
    KvgBox2d domain;
    (void)surface.GetDomain(domain); // a surface always has its domain
    if (s.periodicU) {
        s.vertexBox[0] = s.scaleU * domain.uMin;
        s.vertexBox[1] = s.scaleU * domain.uMax;
        s.periodU *= s.scaleU;
    }
    if (s.periodicV) {
        s.vertexBox[2] = s.scaleV * domain.vMin;
        s.vertexBox[3] = s.scaleV * domain.vMax;
        s.periodV *= s.scaleV;
    }
    // From here on parameterDomain is scaled too; the indices cross because the two arrays are
    // ordered differently.
    s.parameterDomain[0] = s.vertexBox[0];
    s.parameterDomain[1] = s.vertexBox[2];
    s.parameterDomain[2] = s.vertexBox[1];
    s.parameterDomain[3] = s.vertexBox[3];
}

void ReverseFaceTriangles(KvSolidFaceTessData& face) {
    KvgArrayOfFaceTriangle& triangles = face.GetTriangles();
    for (std::uint32_t i = 0; i < triangles.GetCount(); ++i) {
        KvFaceTriangle& t = triangles[static_cast<int>(i)];
        // Each corner takes two neighbouring values, and both move together. Corners A, B, C
        // become C, B, A, which turns the winding round while the middle corner stays.
        std::swap(t.values[0], t.values[4]);
        std::swap(t.values[1], t.values[5]);
    }
}
