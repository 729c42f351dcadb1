// The exact bodies of the corpus files, read through the reader and tessellated by the face driver: every face a
// whole-domain rectangle whose sides follow their surface within the tolerances, checked by code of its own.
#include "CorpusBodies.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineCurve.h"
#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSingleWireBody.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvWireEdge.h"
#include "support/BrepGridBox.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

double Distance(const KvgVector3d& a, const KvgVector3d& b) {
    return std::sqrt((a - b).SquaredLength());
}

// An offset counts floats, not points: it names the x of a point, with y and z in the two places
// after it.
KvgVector3d PoolPoint(const KvPoolOfPoints& pool, std::uint32_t offset) {
    const KvgArrayOfFloat& c = pool.GetCoordinates();
    return KvgVector3d{c[int(offset)], c[int(offset + 1)], c[int(offset + 2)]};
}

// The clamp is needed because the (u,v) come from floats, which can round past the double domain:
// float(2 pi) is about 6.2831855, above 6.2831853.
KvgVector3d SurfaceAt(const KvgSurface& surface, const KvgBox2d& domain, double u, double v) {
    KvgVector3d p;
    EXPECT_EQ(surface.Evaluate(domain.ClampPoint(KvgVector2d{u, v}), p), 0u);
    return p;
}

// The distance of m from the line through a and b is within c, and the turn at m between a -> m and m -> b within
// the half angle (degrees). Offsets and half chords below the granularity pass the sampler's tests whatever they
// are: the granularity bounds the distance where it exceeds c, and such turns are not judged.
void ExpectMidpointWithin(const KvgVector3d& a, const KvgVector3d& m, const KvgVector3d& b, double c,
                          double halfAngle) {
    const double granularity = *GetTessellationGranularity();
    // Worked example: a = (0, 0), m = (1, 0.1), b = (2, 0) gives along = 1, a distance of 0.1 and
    // a turn of 11.4 degrees.
    const KvgVector3d ab = b - a;
    const KvgVector3d am = m - a;
    const KvgVector3d mb = b - m;
    // The ends must differ, or the next line divides by zero. Callers ensure this by skipping
    // chords no longer than twice the granularity.
    const double length = std::sqrt(ab.SquaredLength());
    const double along = am.Dot(ab) / length;
    // Pythagoras gives the distance; for m almost on the line rounding can make the difference
    // slightly negative, and the max keeps the root from becoming NaN.
    EXPECT_LE(std::sqrt(std::max(0.0, am.SquaredLength() - along * along)), std::max(c, granularity) * (1 + 1e-6));
    if (std::sqrt(am.SquaredLength()) <= granularity || std::sqrt(mb.SquaredLength()) <= granularity)
        return;
    // Rounding can also lift the cosine of a straight run just above 1, where acos has no value,
    // hence the min below.
    const double cosTurn = am.Dot(mb) / std::sqrt(am.SquaredLength() * mb.SquaredLength());
    EXPECT_LE(std::acos(std::min(1.0, cosTurn)) * 180.0 / kPi, halfAngle + 1e-6);
}

// Each run starts with its own array, and chord keeps the tolerance actually used, so that the
// check afterwards judges by the same figure.
struct BodyRun {
    std::uint32_t dropped = 0;
    KvHandleT<KvArrayOfTessData> array{new KvArrayOfTessData};
    double chord = 0.0;
};

// A chord of 0 or less means 1/600 of the body's diagonal: a body 60 across is meshed at 0.1. The
// granularity set here stays in force after the return, and CheckWholeDomainBody reads it back, so
// a body has to be checked before another one is tessellated.
BodyRun Tessellate(KvBrepData& body, double granularity, double chord) {
    BodyRun run;
    KvGraphicParameters parameters;
    parameters.angleDegrees = 40.0;
    run.chord = chord > 0 ? chord : GetBrepGridBoxDiagonal(body, 16) / 600.0;
    parameters.chordTolerance = run.chord;
    parameters.modeBits = 1;
    SetTessellationGranularity(granularity > 0 ? granularity : 0.001);
    run.dropped = body.TessellateFaces(parameters, run.array);
    return run;
}

// Everything the driver promises of a body of whole-domain faces. Sides whose ends are one pool point are counted.
void CheckWholeDomainBody(KvBrepData& body, const BodyRun& run, std::uint32_t& collapsedSides) {
    const std::uint32_t n = body.GetFaceCount();
    // The array has one entry per face, in face order, which is what allows GetEntry(g) to be
    // paired with GetFace(g). A failed ASSERT leaves this function only; the caller goes on to the
    // next body.
    ASSERT_EQ(run.array->GetTessData().GetCount(), n);
    ASSERT_EQ(run.dropped, 0u);
    auto* pool = static_cast<KvPoolOfPoints*>(run.array->GetSharedPool());
    ASSERT_NE(pool, nullptr);
    EXPECT_TRUE(pool->IsKindOf(KvNormalizedPoolOfPoints::kClassId));
    EXPECT_EQ(pool->m_value1, pool->GetCoordinates().GetCount());
    EXPECT_EQ(pool->m_value2, 0xFFFFFFFFu);
    const double diagonal = GetBrepGridBoxDiagonal(body, 16);
    const double granularity = *GetTessellationGranularity();
    for (std::uint32_t g = 0; g < n; ++g) {
        SCOPED_TRACE(g);
        KvTessData* data = run.array->GetEntry(int(g));
        ASSERT_NE(data, nullptr);
        ASSERT_TRUE(data->IsKindOf(KvSolidFaceTessData::kClassId));
        auto& record = static_cast<KvSolidFaceTessData&>(*data);
        // The faces share the pool of the array, so offsets of different faces index the same
        // coordinates.
        EXPECT_EQ(record.GetPoolOfPoints(), pool);
        EXPECT_EQ(record.GetOuterLoopIndex(), 0);
        // A whole-domain face has a single loop, the outer one, made of four sides.
        ASSERT_EQ(record.GetStripeArrayList().GetCount(), 1u);
        EXPECT_EQ(record.IsStripeListSameSense(0), 1);
        const KvArrayOfStripes& sides = record.GetStripeArrayList()[0];
        ASSERT_EQ(sides.GetCount(), 4u);
        const KvgSurface& surface = *body.GetFace(g, nullptr, nullptr)->GetSurface();
        KvgBox2d domain;
        ASSERT_EQ(surface.GetDomain(domain), 0u);
        // Each side runs from its corner to the next one, a side collapsed to a point too.
        const float corners[5][2] = {{float(domain.uMin), float(domain.vMin)},
                                     {float(domain.uMax), float(domain.vMin)},
                                     {float(domain.uMax), float(domain.vMax)},
                                     {float(domain.uMin), float(domain.vMax)},
                                     {float(domain.uMin), float(domain.vMin)}};
        // Points at the offsets of the side before, which live in the record, so it stays valid
        // from one pass to the next.
        const KvgArrayOfUInt* previous = nullptr;
        for (int s = 0; s < 4; ++s) {
            const KvStripe& stripe = *sides.GetStripe(s);
            EXPECT_EQ(stripe.GetKind(), 1);
            const KvgArrayOfUInt& offsets = stripe.GetOffsets();
            const KvgArrayOfUVPair& uv = stripe.GetUV();
            ASSERT_GE(offsets.GetCount(), 2u);
            const int end = int(offsets.GetCount()) - 1;
            // Exact comparison is right here: the corners were rounded to float in the same way as
            // the stored (u,v).
            EXPECT_EQ(uv[0].u, corners[s][0]) << s;
            EXPECT_EQ(uv[0].v, corners[s][1]) << s;
            EXPECT_EQ(uv[end].u, corners[s + 1][0]) << s;
            EXPECT_EQ(uv[end].v, corners[s + 1][1]) << s;
            // Both ends at one pool index means that the side has no extent in space although its
            // (u,v) still runs from corner to corner.
            if (offsets[0] == offsets[end])
                ++collapsedSides;
            if (previous) {
                // Neighbouring sides meet in the same pool index, not merely at equal coordinates;
                // otherwise the outline would have a gap in its topology.
                EXPECT_EQ(offsets[0], (*previous)[int(previous->GetCount()) - 1]);
            }
            previous = &offsets;
            for (int i = 0; i < int(offsets.GetCount()); ++i) {
                const KvgVector3d p = PoolPoint(*pool, offsets[i]);
                // The pool holds floats: their rounding adds to the allowance.
                const double rounding = 1.2e-7 * std::sqrt(p.SquaredLength());
                // Ties the two stored descriptions together: the surface evaluated at the stored
                // (u,v) has to land on the stored point. The allowance scales with the body, so
                // large and small ones are judged alike.
                EXPECT_LE(Distance(p, SurfaceAt(surface, domain, uv[i].u, uv[i].v)), 1e-6 * diagonal + rounding)
                    << s << " " << i;
                if (i == 0)
                    continue;
                const KvgVector3d a = PoolPoint(*pool, offsets[i - 1]);
                // A new pool point differs from the one before it; a repeated one is the same index.
                if (offsets[i] != offsets[i - 1]) {
                    EXPECT_NE(a, p) << s << " " << i;
                }
                // Such a chord has halves at or below the granularity, where the sampler stops
                // refining; skipping it also covers collapsed sides, whose length is zero.
                if (Distance(a, p) <= 2 * granularity)
                    continue;
                // Widened to double before adding, so that the midpoint is not rounded to float a
                // second time.
                const KvgVector3d m = SurfaceAt(surface, domain, (double(uv[i - 1].u) + uv[i].u) / 2,
                                                (double(uv[i - 1].v) + uv[i].v) / 2);
                // The 20 degrees are half of the 40 allowed per chord in Tessellate; changing one
                // calls for changing the other.
                ExpectMidpointWithin(a, m, p, run.chord, 20.0);
            }
        }
        // The one corner that is not shared: side 3 ends at the same (u,v) as side 0 begins, but
        // under a pool index of its own. Code that looks for a closed ring of indices will not
        // find one here.
        const KvStripe& last = *sides.GetStripe(3);
        const std::uint32_t closing = last.GetOffsets()[int(last.GetPointCount()) - 1];
        EXPECT_NE(closing, sides.GetStripe(0)->GetOffsets()[0]);
        EXPECT_EQ(last.GetUV()[int(last.GetPointCount()) - 1].u, float(domain.uMin));
        EXPECT_EQ(last.GetUV()[int(last.GetPointCount()) - 1].v, float(domain.vMin));
        for (const KvArrayOfStripes& list : record.GetStripeArrayList())
            for (std::uint32_t k = 0; k < list.GetCount(); ++k)
                for (std::uint32_t offset : list.GetStripe(int(k))->GetOffsets())
                    EXPECT_LT(offset + 2, pool->GetCoordinates().GetCount());
    }
}

} // namespace

TEST(FaceDriverCorpus, ExactBodiesBecomeWholeDomainRectangles) {
    struct FileCase {
        const char* name;
        // Faces of the plain bodies and of the compressed ones.
        std::uint32_t faces;
        std::uint32_t compressedFaces;
    } files[] = {
        {"asy_sphere_analytic.prc", 3, 0},        {"asy_cylinder_disk.prc", 3, 0},
        {"asy_nurbs_surface.prc", 1, 0},          {"asy_sphere_nurbs.prc", 4, 0},
        {"asy_cube_tessellated.prc", 6, 0},       {"asy_patches_exact.prc", 64, 0},
        {"asy_large_nurbs.prc", 3600, 0},         {"prclib_analytic_surfaces.prc", 9, 0},
        {"asy_dots_pixels.prc", 12, 0},           {"asy_groups_nested.prc", 12, 6},
        {"asy_materials_transparency.prc", 9, 6}, {"asy_patches_compressed.prc", 0, 64},
        {"asy_large_patches.prc", 0, 10000},      {"asy_labels_text.prc", 0, 180},
        {"prclib_groups_transforms.prc", 1, 2},
    };
    // Summed over all files, since a given file may well have no collapsed side.
    std::uint32_t collapsedSides = 0;
    for (const FileCase& file : files) {
        SCOPED_TRACE(file.name);
        CorpusBodies read = ReadBodies(file.name);
        std::uint32_t faces = 0;
        std::uint32_t compressedFaces = 0;
        for (KvBody* body : read.bodies) {
            if (!body->IsKindOf(KvBrepData::kClassId))
                continue;
            auto& brep = static_cast<KvBrepData&>(*body);
            // Chord 0 selects the size-dependent tolerance, so one setting suits files of very
            // different scale.
            const BodyRun run = Tessellate(brep, read.granularity, 0.0);
            if (brep.GetFaceCount() == 0) {
                // A body without faces is answered with the all-ones value instead of a count, and
                // with an empty array. It has to be sorted out first, because CheckWholeDomainBody
                // demands a count of 0 and a pool.
                EXPECT_EQ(run.dropped, 0xFFFFFFFFu);
                EXPECT_EQ(run.array->GetTessData().GetCount(), 0u);
                continue;
            }
            (brep.IsFromCompressedData() ? compressedFaces : faces) += brep.GetFaceCount();
            CheckWholeDomainBody(brep, run, collapsedSides);
        }
        // Fixed totals guard against a reader that loses bodies: the checks above would pass with
        // nothing to look at.
        EXPECT_EQ(faces, file.faces);
        EXPECT_EQ(compressedFaces, file.compressedFaces);
    }
    // The poles of the B-spline spheres and the apex of the cone are such sides.
    EXPECT_GT(collapsedSides, 0u);
}

namespace {

struct SideFigures {
    std::uint32_t points[4];
    std::uint32_t poolPoints;
};

// The point count of each side of the face's rectangle and the pool points the face added.
SideFigures Figures(const KvSolidFaceTessData& record) {
    SideFigures out{};
    // The cast is there because the list is reached through a non-const getter; nothing is
    // modified.
    const KvArrayOfStripes& sides = const_cast<KvSolidFaceTessData&>(record).GetStripeArrayList()[0];
    std::vector<std::uint32_t> offsets;
    for (int s = 0; s < 4; ++s) {
        out.points[s] = sides.GetStripe(s)->GetPointCount();
        for (std::uint32_t o : sides.GetStripe(s)->GetOffsets())
            offsets.push_back(o);
    }
    // std::unique drops only adjacent duplicates, so the offsets must be sorted first. Corners
    // shared by two sides then count once.
    std::sort(offsets.begin(), offsets.end());
    out.poolPoints = std::uint32_t(std::unique(offsets.begin(), offsets.end()) - offsets.begin());
    return out;
}

// The (u or v) steps between the consecutive points of a side.
void ExpectSteps(const KvStripe& stripe, bool alongU, double step) {
    // The absolute value makes the direction irrelevant, as sides 2 and 3 run towards the lower
    // bounds. The 1e-5 leaves room for the float rounding of the stored (u,v).
    for (int i = 1; i < int(stripe.GetPointCount()); ++i) {
        const KvUVPair& a = stripe.GetUV()[i - 1];
        const KvUVPair& b = stripe.GetUV()[i];
        EXPECT_NEAR(std::fabs(alongU ? b.u - a.u : b.v - a.v), step, 1e-5) << i;
    }
}

} // namespace

// The expected counts follow from the chord height 1 - cos(step / 2) on a unit circle. A step of
// pi/16 gives 0.0048, within the chord of 0.005, while pi/8 gives 0.0192 and is too coarse. Half a
// turn is thus 16 steps or 17 points, and a full turn 32 steps or 33 points.
TEST(FaceDriverCorpus, UnitSpheresAndCylindersAtAFixedChordGiveKnownSides) {
    {
        CorpusBodies read = ReadBodies("asy_sphere_analytic.prc");
        std::vector<SideFigures> full;
        std::vector<SideFigures> half;
        for (KvBody* body : read.bodies) {
            // The cast is unchecked, so the file must hold nothing but B-rep bodies; the
            // corpus-wide test filters by class instead.
            auto& brep = static_cast<KvBrepData&>(*body);
            const BodyRun run = Tessellate(brep, read.granularity, 0.005);
            ASSERT_EQ(run.dropped, 0u);
            for (std::uint32_t g = 0; g < brep.GetFaceCount(); ++g) {
                const auto& record = static_cast<KvSolidFaceTessData&>(*run.array->GetEntry(int(g)));
                KvgBox2d d;
                ASSERT_EQ(brep.GetFace(g, nullptr, nullptr)->GetSurface()->GetDomain(d), 0u);
                // A v span of pi is a sphere from pole to pole; the remaining face covers less.
                const bool whole = std::fabs(d.vMax - d.vMin - kPi) < 1e-9;
                const KvArrayOfStripes& sides = const_cast<KvSolidFaceTessData&>(record).GetStripeArrayList()[0];
                if (whole) {
                    // Sides 1 and 3 run along v, at u max and u min; on a whole sphere sides 0 and
                    // 2 lie at the poles, so no step is checked there.
                    ExpectSteps(*sides.GetStripe(1), false, kPi / 16);
                    ExpectSteps(*sides.GetStripe(3), false, kPi / 16);
                    EXPECT_EQ(sides.GetStripe(1)->GetUV()[0].u, float(2 * kPi));
                    EXPECT_EQ(sides.GetStripe(3)->GetUV()[0].u, 0.0f);
                    full.push_back(Figures(record));
                } else {
                    ExpectSteps(*sides.GetStripe(0), true, kPi / 16);
                    half.push_back(Figures(record));
                }
            }
        }
        ASSERT_EQ(full.size(), 2u);
        // Must be an ASSERT, since half[0] is read below.
        ASSERT_EQ(half.size(), 1u);
        for (const SideFigures& f : full) {
            EXPECT_EQ(f.points[1], 17u);
            EXPECT_EQ(f.points[3], 17u);
        }
        EXPECT_EQ(half[0].points[0], 33u);
        // 9 points are 8 steps; at pi/16 each that is a quarter turn in v.
        EXPECT_EQ(half[0].points[1], 9u);
        EXPECT_EQ(half[0].points[3], 9u);
    }
    {
        CorpusBodies read = ReadBodies("asy_cylinder_disk.prc");
        std::uint32_t cylinders = 0;
        for (KvBody* body : read.bodies) {
            auto& brep = static_cast<KvBrepData&>(*body);
            const BodyRun run = Tessellate(brep, read.granularity, 0.005);
            for (std::uint32_t g = 0; g < brep.GetFaceCount(); ++g) {
                if (brep.GetFace(g, nullptr, nullptr)->GetSurface()->GetClassId() != 15034)
                    continue;
                // A dropped face leaves a null entry, which the cast and dereference in the next
                // line would not survive.
                ASSERT_NE(run.array->GetEntry(int(g)), nullptr);
                const SideFigures f = Figures(static_cast<KvSolidFaceTessData&>(*run.array->GetEntry(int(g))));
                EXPECT_EQ(f.points[0], 33u);
                // The straight sides need no refinement for the chord, yet they carry one point
                // between their ends.
                EXPECT_EQ(f.points[1], 3u);
                EXPECT_EQ(f.points[2], 33u);
                EXPECT_EQ(f.points[3], 3u);
                // The sides have 33 + 3 + 33 + 3 = 72 points. Three corners are shared between
                // neighbouring sides and the closing one is not, which leaves 72 - 3 = 69.
                EXPECT_EQ(f.poolPoints, 69u);
                ++cylinders;
            }
        }
        EXPECT_GE(cylinders, 1u);
    }
}

TEST(FaceDriverCorpus, WireCurvesOfTheExactCurveFilePassTheChordAndTurnCheck) {
    CorpusBodies read = ReadBodies("asy_curves_exact.prc");
    // Has to come before the sampling, which goes by this setting, as does the midpoint check
    // further down.
    SetTessellationGranularity(read.granularity > 0 ? read.granularity : 0.001);
    std::uint32_t curves = 0;
    std::uint32_t nurbs = 0;
    std::uint32_t checked = 0;
    for (KvBody* body : read.bodies) {
        if (!body->IsKindOf(KvSingleWireBody::kClassId))
            continue;
        const KvWireEdge* edge = static_cast<KvSingleWireBody*>(body)->GetWireEdge();
        ASSERT_NE(edge, nullptr);
        const KvgCurve* curve = edge->GetCurve();
        ASSERT_NE(curve, nullptr);
        SCOPED_TRACE(curve->GetClassId());
        KvgInterval range;
        // The edge's own interval, not the curve's full domain, limits both the box and the
        // sampling.
        edge->GetInterval(range);
        ++curves;
        if (curve->IsKindOf(KvgBSplineCurve::kClassId))
            ++nurbs;
        // The chord is 1/600 of the curve's own box, from 65 points.
        KvBoundingBox box;
        // The first failed evaluation ends the loop. Its point may already be in the box, but the
        // curve is then skipped, so that box is not used.
        bool evaluates = true;
        for (int i = 0; i <= 64 && evaluates; ++i) {
            KvgVector3d p;
            // i = 0 gives range.min and i = 64 gives range.max, so both ends count towards the
            // box.
            evaluates = curve->Evaluate(range.min + (range.max - range.min) * i / 64.0, 1e-9, false, p) == 0;
            box.AddPoint(p, true);
        }
        if (!evaluates)
            continue;
        ++checked;
        KvGraphicParameters parameters;
        parameters.chordTolerance = Distance(box.min, box.max) / 600.0;
        KvgArrayOfTessSample samples;
        ASSERT_EQ(GetFaceTessellator().SampleWireCurve(curve, &range, parameters, samples), 0);
        // One of the polylines is a single point: its two ends.
        ASSERT_GE(samples.GetCount(), 2u);
        // The end parameters must be the interval's bounds exactly, not values reached by adding
        // up steps.
        EXPECT_EQ(samples[0].parameter, range.min);
        EXPECT_EQ(samples[int(samples.GetCount()) - 1].parameter, range.max);
        const double granularity = *GetTessellationGranularity();
        for (int i = 1; i < int(samples.GetCount()); ++i) {
            const KvgVector3d& a = samples[i - 1].point;
            const KvgVector3d& b = samples[i].point;
            if (Distance(a, b) <= 2 * granularity)
                continue;
            KvgVector3d m;
            // Halfway in parameter, which need not be halfway along the chord; the check measures
            // the distance from the line, so this does not matter.
            ASSERT_EQ(curve->Evaluate((samples[i - 1].parameter + samples[i].parameter) / 2, 1e-9, false, m), 0u);
            ExpectMidpointWithin(a, m, b, parameters.chordTolerance, 20.0);
        }
    }
    // 13 wire bodies: the four NURBS curves and the polylines, every one of which evaluates.
    EXPECT_EQ(curves, 13u);
    EXPECT_EQ(nurbs, 4u);
    // Equal to the number of curves: without this, curves that fail to evaluate would be skipped
    // unnoticed.
    EXPECT_EQ(checked, 13u);
}
