// The interior and iso-parameter lines the face driver's two passes add to sampled faces: the exact bodies of the
// corpus files, and small faces built in memory where the cutting by loops shows.
#include "CorpusBodies.h"

#include "KvKernel/KvKGeom/KvgArrayOfBox2d.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgIntersectionCurve.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/bspline/KvgBSplineSurface.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvSolidFaceTessDataLClosed.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/tessellator/KvFaceInteriorLines.h"
#include "KvKernel/step30/tessellator/KvFaceIsoLines.h"
#include "KvKernel/step30/tessellator/SurfacePointProjection.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "support/BrepGridBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// The file's B-rep bodies.
std::vector<KvBrepData*> Breps(const CorpusBodies& read) {
    // The pointers are borrowed and take no reference, so the CorpusBodies they come from must
    // outlive the returned vector. The callers keep it in a local named read for as long as they
    // use the bodies. Bodies of other kinds are skipped, and a file without B-rep bodies gives an
    // empty vector.
    std::vector<KvBrepData*> out;
    for (KvBody* body : read.bodies)
        if (body->IsKindOf(KvBrepData::kClassId))
            out.push_back(static_cast<KvBrepData*>(body));
    return out;
}

// Result of one sampling run. The handle keeps the records and their shared pool alive while a
// test walks them, and chord and diagonal are kept because the checks need the tolerance and size
// the run really used, not the 0 a test may have passed.
struct LinesRun {
    KvHandleT<KvArrayOfTessData> array{new KvArrayOfTessData};
    std::uint32_t dropped = 0;
    double chord = 0.0;
    double diagonal = 0.0;
};

// The driver's sampling pass with the given flags, angle 40 and the chord (the box diagonal / 600 when 0).
LinesRun Tessellate(KvBrepData& body, double granularity, double chord, std::uint32_t flags) {
    LinesRun run;
    KvGraphicParameters parameters;
    parameters.angleDegrees = 40.0;
    run.diagonal = GetBrepGridBoxDiagonal(body, 16);
    // A body with a box diagonal of 6 gets a chord of 0.01 when the caller passes 0, so files of
    // different scale are sampled about equally finely.
    run.chord = chord > 0 ? chord : run.diagonal / 600.0;
    parameters.chordTolerance = run.chord;
    parameters.modeBits = flags;
    // The granularity is not part of the parameters but is set through a free function, so it has
    // to be set before the faces are sampled. Setting it on each run also keeps the value of an
    // earlier file from carrying over; a file that gives none, or a negative one, falls back to
    // 0.001.
    SetTessellationGranularity(granularity > 0 ? granularity : 0.001);
    run.dropped = body.TessellateFaces(parameters, run.array);
    return run;
}

// Entry g of the array belongs to face g of the body. The result is null when the entry is empty
// or holds another kind of tessellation data, so a caller has to test it before use.
KvSolidFaceTessData* Record(const LinesRun& run, std::uint32_t g) {
    KvTessData* data = run.array->GetEntry(int(g));
    return data && data->IsKindOf(KvSolidFaceTessData::kClassId) ? static_cast<KvSolidFaceTessData*>(data) : nullptr;
}

// The offset counts floats, not points: the point at offset 6 is made of coordinates 6, 7 and 8.
// Nothing is checked here, so the offset and the two places after it must lie in the pool.
KvgVector3d PoolPoint(const KvPoolOfPoints& pool, std::uint32_t offset) {
    const KvgArrayOfFloat& c = pool.GetCoordinates();
    return KvgVector3d{c[int(offset)], c[int(offset + 1)], c[int(offset + 2)]};
}

// Unlike the squared length it is built on, this is in model units and can be compared directly
// with a chord tolerance.
double Distance(const KvgVector3d& a, const KvgVector3d& b) {
    return std::sqrt((a - b).SquaredLength());
}

// For records whose stripes give a single (u,v) box. The checks are EXPECT and not ASSERT because
// a fatal assertion cannot be used in a function that returns a value; with no box the caller gets
// a default one and the test is already marked as failed.
KvgBox2d StripeBox(KvSolidFaceTessData& record, const KvgSurface& surface) {
    KvgArrayOfBox2d boxes;
    EXPECT_EQ(ComputeStripeBoxes(record, surface, boxes), 0);
    EXPECT_EQ(boxes.GetCount(), 1u);
    return boxes.GetCount() ? boxes[0] : KvgBox2d();
}

// Every point of the lines equals its surface at its (u,v) and lies in the face's box; every index is in the pool.
void ExpectLinesOnSurface(KvSolidFaceTessData& record, const KvgSurface& surface, KvgArrayOfArrayOfStripes& lines,
                          double diagonal) {
    // The indices and array sizes are checked with ASSERT before they are used to read, while
    // wrong positions are only EXPECTed, so one run reports each bad point. A failing ASSERT
    // leaves this function but not the calling test.
    const KvPoolOfPoints& pool = *record.GetPoolOfPoints();
    const KvgBox2d box = StripeBox(record, surface);
    KvgBox2d domain;
    ASSERT_EQ(surface.GetDomain(domain), 0u);
    for (const KvArrayOfStripes& line : lines)
        for (std::uint32_t s = 0; s < line.GetCount(); ++s) {
            const KvStripe& stripe = *line.GetStripe(int(s));
            // Offsets and (u,v) pairs are parallel arrays read with the same index i below, so
            // their lengths must agree first.
            ASSERT_EQ(stripe.GetUV().GetCount(), stripe.GetPointCount());
            for (std::uint32_t i = 0; i < stripe.GetPointCount(); ++i) {
                const std::uint32_t offset = stripe.GetOffsets()[int(i)];
                // PoolPoint reads three floats from the offset on; testing the last of them covers
                // the other two.
                ASSERT_LT(offset + 2, pool.GetCoordinates().GetCount());
                const KvUVPair uv = stripe.GetUV()[int(i)];
                EXPECT_TRUE(box.ContainsPoint(KvgVector2d{uv.u, uv.v}, false)) << uv.u << " " << uv.v;
                KvgVector3d expected;
                // The stored parameters are floats and may round to just past the domain: 2 pi
                // becomes 6.2831855 as a float, above the double 6.2831853. Clamping brings such a
                // value back before the surface is evaluated.
                ASSERT_EQ(surface.Evaluate(domain.ClampPoint(KvgVector2d{uv.u, uv.v}), expected), 0u);
                const KvgVector3d p = PoolPoint(pool, offset);
                // The allowance has two parts: one for the size of the body and one for the
                // rounding of float coordinates, which grows with the distance from the origin. A
                // point 1000 units out is allowed about 1.2e-4 from the second part alone, however
                // small the body is.
                EXPECT_LE(Distance(p, expected), 1e-6 * diagonal + 1.2e-7 * std::sqrt(p.SquaredLength()));
            }
        }
}

} // namespace

// Each surface kind has its own rule for interior lines and sample counts, so the test branches on
// the class id after the checks common to all kinds. As the counters show, 15033 is a cone, 15034
// a cylinder, 15035 a torus and 15036 a sphere.
TEST(FaceLinesCorpus, InteriorLinesFollowTheSurfaceKind) {
    struct FileCase {
        const char* name;
        double chord;
    } files[] = {{"asy_sphere_analytic.prc", 0.005},    {"asy_cylinder_disk.prc", 0.005},
                 {"prclib_analytic_surfaces.prc", 0.0}, {"asy_nurbs_surface.prc", 0.0},
                 {"asy_sphere_nurbs.prc", 0.0},         {"asy_patches_exact.prc", 0.0}};
    std::uint32_t spheres = 0, cylinders = 0, cones = 0, splines = 0, tori = 0;
    for (const FileCase& file : files) {
        SCOPED_TRACE(file.name);
        CorpusBodies read = ReadBodies(file.name);
        for (KvBrepData* body : Breps(read)) {
            // Flags 5 ask for interior lines; the test on triangles further down runs with 1 to
            // get the same faces without them.
            const LinesRun run = Tessellate(*body, read.granularity, file.chord, 5);
            auto* pool = static_cast<KvPoolOfPoints*>(run.array->GetSharedPool());
            ASSERT_NE(pool, nullptr);
            // After the run m_value2 has to equal the number of floats in the pool, which is three
            // times the number of points.
            EXPECT_EQ(pool->m_value2, pool->GetCoordinates().GetCount());
            // The same angle and chord as in Tessellate, so that ComputeGridParameters below
            // arrives at the grid the driver used. Changing one place without the other would make
            // the spline checks compare different grids.
            KvGraphicParameters parameters;
            parameters.angleDegrees = 40.0;
            parameters.chordTolerance = run.chord;
            for (std::uint32_t g = 0; g < body->GetFaceCount(); ++g) {
                SCOPED_TRACE(g);
                KvSolidFaceTessData* record = Record(run, g);
                const KvgSurface& surface = *body->GetFace(g, nullptr, nullptr)->GetSurface();
                // A face without a record is passed over here without a failure; the totals after
                // the loops are what notice that a face has gone missing.
                if (!record)
                    continue;
                KvgArrayOfArrayOfStripes& lines = record->GetInteriorLineList();
                ExpectLinesOnSurface(*record, surface, lines, run.diagonal);
                const bool swapped = surface.IsUVSwapped();
                const std::uint32_t id = surface.GetClassId();
                const KvgBox2d box = StripeBox(*record, surface);
                if (id == 15035) {
                    // A whole-domain torus: one box, whose own doubled counts the record takes.
                    ++tori;
                    EXPECT_GT(lines.GetCount(), 4u);
                    EXPECT_GE(record->uSampleCount, 4);
                    EXPECT_GE(record->vSampleCount, 4);
                } else if (id == 15034 || id == 15033) {
                    // Cylinders and cones get no interior lines, just a very uneven pair of
                    // counts: 1000 in one direction and 1 in the other. Which direction gets the
                    // 1000 depends on whether the surface reports u and v as exchanged.
                    ++(id == 15034 ? cylinders : cones);
                    EXPECT_EQ(lines.GetCount(), 0u);
                    EXPECT_EQ(record->uSampleCount, swapped ? 1 : 1000);
                    EXPECT_EQ(record->vSampleCount, swapped ? 1000 : 1);
                } else if (id == 15036) {
                    ++spheres;
                    EXPECT_EQ(record->uSampleCount, 1);
                    EXPECT_EQ(record->vSampleCount, 1);
                    // The first line of a sphere is special: a single stripe of two points, at the
                    // middle u of the box and at its lowest and highest v. More lines have to
                    // follow it.
                    ASSERT_GT(lines.GetCount(), 1u);
                    ASSERT_EQ(lines[0].GetCount(), 1u);
                    const KvStripe& poles = *lines[0].GetStripe(0);
                    ASSERT_EQ(poles.GetPointCount(), 2u);
                    // The stored pair is float while the box is double, so the expected value is
                    // worked out in double and then rounded once. Without the cast, a midpoint
                    // that has no exact float form would fail the comparison.
                    EXPECT_EQ(poles.GetUV()[0].u, float(0.5 * (box.uMin + box.uMax)));
                    EXPECT_EQ(poles.GetUV()[0].v, float(box.vMin));
                    EXPECT_EQ(poles.GetUV()[1].v, float(box.vMax));
                } else if (id == KvgBSplineSurface::kClassId) {
                    ++splines;
                    std::uint32_t uCount = 0, vCount = 0;
                    KvgArrayOfDouble uAt, vAt;
                    ASSERT_EQ(ComputeGridParameters(surface, box, parameters, uCount, vCount, uAt, vAt), 0);
                    // The lines are laid across the direction that needs more divisions. With
                    // uCount 12 and vCount 3 they run at constant u, one for each value in uAt;
                    // with equal counts they run at constant v, one for each value in vAt.
                    const bool constantU = vCount < uCount;
                    EXPECT_EQ(lines.GetCount(), constantU ? uAt.GetCount() : vAt.GetCount());
                    for (const KvArrayOfStripes& line : lines) {
                        ASSERT_EQ(line.GetCount(), 1u);
                        const KvStripe& stripe = *line.GetStripe(0);
                        const KvUVPair first = stripe.GetUV()[0];
                        const KvUVPair last = stripe.GetUV()[int(stripe.GetPointCount()) - 1];
                        // The fixed coordinate has to be the same at both ends of the stripe,
                        // which shows that the line follows the direction chosen above.
                        EXPECT_EQ(constantU ? first.u : first.v, constantU ? last.u : last.v);
                        // The two end samples on the box's sides are left out.
                        if (stripe.GetPointCount() > 1) {
                            EXPECT_NE(constantU ? first.v : first.u, float(constantU ? box.vMin : box.uMin));
                        }
                    }
                }
            }
        }
    }
    // Two unit spheres and a hemisphere, two unit cylinders, and the analytic file's spheres, cylinder and tori.
    EXPECT_EQ(spheres, 5u);
    // Exact totals keep the test from passing with nothing checked: if a face lost its record, or
    // a file gave fewer bodies, its branch would not run and a count would fall short.
    EXPECT_EQ(cylinders, 3u);
    EXPECT_EQ(cones, 1u);
    EXPECT_EQ(tori, 2u);
    // A lower bound and not an exact count; the 64 bicubic faces of asy_patches_exact.prc make up
    // most of it.
    EXPECT_GE(splines, 66u);
}

namespace {

// What MeasureTriangles finds for one face. The value of largest is HUGE_VAL when some centroid
// could not be projected onto the surface, and both measures stay 0 for a face without triangles,
// so the callers test the number of triangles too.
struct Deviation {
    double largest = 0.0;
    double area = 0.0;
    std::uint32_t triangles = 0;
};

// The largest distance from a triangle's centroid to the surface, and the triangles' area.
Deviation MeasureTriangles(KvSolidFaceTessData& record, const KvgSurface& surface) {
    Deviation out;
    const KvPoolOfPoints& pool = *record.GetPoolOfPoints();
    const KvgArrayOfFaceTriangle& triangles = record.GetTriangles();
    out.triangles = triangles.GetCount();
    for (const KvFaceTriangle& t : triangles) {
        // Entries 0, 2 and 4 of a triangle are the pool offsets of its corners; the entries
        // between them are not needed here.
        const KvgVector3d a = PoolPoint(pool, t.values[0]);
        const KvgVector3d b = PoolPoint(pool, t.values[2]);
        const KvgVector3d c = PoolPoint(pool, t.values[4]);
        const KvgVector3d ab = b - a, ac = c - a;
        // The cross product of two edges, whose length is twice the triangle's area: edges (1,0,0)
        // and (0,1,0) give (0,0,1) and so an area of 0.5.
        const KvgVector3d n{ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x};
        out.area += 0.5 * std::sqrt(n.SquaredLength());
        // The corners are sampled points and lie on the surface whatever the mesh is like, so they
        // say nothing about its quality. The centroid is where a flat triangle over a curved
        // surface shows its gap.
        const KvgVector3d centroid{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        KvgArrayOfVector2d solutions;
        if (ProjectPointOnSurfaceUV(surface, centroid, 1e-8, nullptr, solutions, 0) != 0 || !solutions.GetCount()) {
            // A failed projection must not pass for a good triangle. HUGE_VAL exceeds any
            // tolerance, and the later std::max calls cannot lower it again. The triangle's area
            // has been added by then and stays counted.
            out.largest = HUGE_VAL;
            continue;
        }
        // The nearest of the feet found.
        double nearest = HUGE_VAL;
        // A point can have several feet. One at 0.9 from the centre of a unit sphere has a near
        // foot 0.1 away and another on the far side 1.9 away; taking the first one found could
        // report a large error for a good triangle.
        for (const KvgVector2d& uv : solutions) {
            KvgVector3d foot;
            EXPECT_EQ(surface.Evaluate(uv, foot), 0u);
            nearest = std::min(nearest, Distance(centroid, foot));
        }
        out.largest = std::max(out.largest, nearest);
    }
    return out;
}

} // namespace

// Each body is run twice, with interior lines and without, and the resulting triangles are
// measured against the surface. The second run is the control: it shows that the lines are what
// brings the triangles close, and that the measure can tell the difference.
TEST(FaceLinesCorpus, InteriorLinesBringTrianglesOntoCurvedSurfaces) {
    struct FileCase {
        const char* name;
        double chord;
    } files[] = {{"asy_sphere_analytic.prc", 0.005},
                 {"asy_cylinder_disk.prc", 0.005},
                 {"prclib_analytic_surfaces.prc", 0.0},
                 {"asy_nurbs_surface.prc", 0.0},
                 {"asy_sphere_nurbs.prc", 0.0}};
    std::uint32_t fullUnitSpheres = 0, measured = 0, measuredWithoutLines = 0;
    for (const FileCase& file : files) {
        SCOPED_TRACE(file.name);
        CorpusBodies read = ReadBodies(file.name);
        for (KvBrepData* body : Breps(read)) {
            for (std::uint32_t flags : {5u, 1u}) {
                const LinesRun run = Tessellate(*body, read.granularity, file.chord, flags);
                for (std::uint32_t g = 0; g < body->GetFaceCount(); ++g) {
                    SCOPED_TRACE(testing::Message() << "face " << g << " flags " << flags);
                    KvSolidFaceTessData* record = Record(run, g);
                    const KvgSurface& surface = *body->GetFace(g, nullptr, nullptr)->GetSurface();
                    const std::uint32_t id = surface.GetClassId();
                    // Spheres and tori curve in both directions, so triangles that span from
                    // boundary to boundary must cut through them. Cylinders and splines are also
                    // measured, but nothing is demanded of them without lines; cones are left out
                    // altogether.
                    const bool round = id == 15035 || id == 15036;
                    if (!record || !(round || id == 15034 || id == KvgBSplineSurface::kClassId))
                        continue;
                    // This fills the record's triangles, which MeasureTriangles then reads, so the
                    // order of the two calls matters.
                    ASSERT_EQ(TriangulateFace(*record, surface), 0);
                    const Deviation d = MeasureTriangles(*record, surface);
                    ASSERT_GT(d.triangles, 0u);
                    if (flags == 5) {
                        // Three chords leave room for the difference between a bound on sampled
                        // lines and the gap inside a triangle: with a chord of 0.005 a centroid
                        // may be 0.015 off.
                        EXPECT_LE(d.largest, 3 * run.chord) << d.triangles;
                    } else if (round) {
                        EXPECT_GT(d.largest, 3 * run.chord) << d.triangles;
                    }
                    const KvgBox2d box = StripeBox(*record, surface);
                    // Picks out the spheres that run from pole to pole, whose v range is close to
                    // pi, and leaves out the hemisphere. The given chord limits this to the first
                    // two files, whose spheres have radius 1 and so a known area.
                    if (flags == 5 && id == 15036 && box.vMax - box.vMin > 3.1 && file.chord > 0) {
                        ++fullUnitSpheres;
                        // The area of a unit sphere is 4 pi, about 12.566, and one percent allows
                        // about 0.126. A hole or a doubled patch larger than that would show here
                        // even if each triangle lay close to the surface.
                        EXPECT_NEAR(d.area, 4 * kPi, 0.01 * 4 * kPi);
                    }
                    ++(flags == 5 ? measured : measuredWithoutLines);
                }
            }
        }
    }
    EXPECT_EQ(fullUnitSpheres, 2u);
    // Both runs have to yield a record for the same number of faces; a face dropped in one of them
    // would otherwise go unnoticed.
    EXPECT_EQ(measured, measuredWithoutLines);
    EXPECT_GE(measured, 10u);
}

namespace {

// A closed loop of one stripe through the (u,v) corners of a face on the plane z = 0, each point at (u, v, 0).
KvArrayOfStripes SquareLoop(KvPoolOfPoints& pool, float u0, float v0, float u1, float v1) {
    // Five samples for four corners: the last repeats the first, which is what closes the loop.
    // Each call adds its own points to the pool, so several loops can share one.
    auto* stripe = new KvStripe;
    const KvUVPair corners[5] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
    for (const KvUVPair& c : corners) {
        KvTessSample s;
        // The point matches the plane used with these loops. On the arch and the blends it does
        // not lie on the surface in general; there the loop serves to give the face its (u,v)
        // extent, and the checks look at the added lines instead.
        s.point = {c.u, c.v, 0};
        s.u = c.u;
        s.v = c.v;
        KvStripe::AddSample(s, *stripe, pool);
    }
    KvArrayOfStripes loop;
    loop.Append(stripe);
    return loop;
}

// The mode bits are left at their default, so a test that wants the refined blend sections has to
// set them itself.
KvGraphicParameters Tolerances(double chord) {
    KvGraphicParameters parameters;
    parameters.angleDegrees = 40.0;
    parameters.chordTolerance = chord;
    return parameters;
}

} // namespace

// The face is the square from 0 to 10 with a hole from 4 to 6. A line at u = 5 meets loops at v =
// 0, 4, 6 and 10, and the stretch from 4 to 6 lies in the hole, so two pieces remain. The pieces
// are expected in rising order, whichever way the ends are given.
TEST(FaceLines, IsoLinesAreCutByTheLoopsOfASquareWithAHole) {
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    KvHandleT<KvgSurface> plane(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    const KvGraphicParameters parameters = Tolerances(0.01);
    struct Case {
        const char* what;
        KvUVPair start, end;
        // The (along) ends of the kept pieces.
        std::vector<std::pair<float, float>> pieces;
    } cases[] = {
        {"a constant-u line through the hole keeps the pieces on either side", {5, 0}, {5, 10}, {{0, 4}, {6, 10}}},
        {"the ends given the other way round", {5, 10}, {5, 0}, {{0, 4}, {6, 10}}},
        {"a constant-v line through the hole", {0, 5}, {10, 5}, {{0, 4}, {6, 10}}},
        {"a line beside the hole is one piece", {2, 0}, {2, 10}, {{0, 10}}},
        {"a line beyond the box is clipped to it", {3, -5}, {3, 20}, {{0, 10}}},
        {"a line along the box's edge yields nothing", {0, 0}, {0, 10}, {}},
        {"a line outside the box yields nothing", {12, 0}, {12, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hole is the first list, so that the containing list of an inside piece is list 1.
        KvHandleT<KvSolidFaceTessData> record(
            new KvSolidFaceTessData(pool.Get(), 1, KvSolidFaceTessData::kNoOuterLoop, 0));
        // A fresh record for each case, because AddIsoLine may store an outer-loop index in it and
        // the next case would then start from that index.
        record->GetStripeArrayList().Append(SquareLoop(*pool, 4, 4, 6, 6));
        record->GetStripeArrayList().Append(SquareLoop(*pool, 0, 0, 10, 10));
        KvArrayOfStripes line;
        ASSERT_EQ(AddIsoLine(*record, *plane, c.start, c.end, parameters, line, true), 0);
        ASSERT_EQ(line.GetCount(), c.pieces.size());
        const bool constantU = c.start.u == c.end.u;
        for (std::uint32_t i = 0; i < line.GetCount(); ++i) {
            const KvStripe& piece = *line.GetStripe(int(i));
            ASSERT_GE(piece.GetPointCount(), 2u);
            const KvUVPair first = piece.GetUV()[0];
            const KvUVPair last = piece.GetUV()[int(piece.GetPointCount()) - 1];
            // Exact comparison works because the loops' corners are whole numbers, which floats
            // hold without rounding.
            EXPECT_EQ(constantU ? first.v : first.u, c.pieces[i].first);
            EXPECT_EQ(constantU ? last.v : last.u, c.pieces[i].second);
            EXPECT_EQ(constantU ? first.u : first.v, constantU ? c.start.u : c.start.v);
        }
        // The index is found from a kept piece. A line along the edge or outside the box leaves no
        // piece, so there is nothing to learn from and the index stays unset.
        EXPECT_EQ(record->GetOuterLoopIndex(), c.pieces.empty() ? KvSolidFaceTessData::kNoOuterLoop : 1);
    }
    // An outer-loop index already known stays.
    KvHandleT<KvSolidFaceTessData> known(new KvSolidFaceTessData(pool.Get(), 1, 0, 0));
    known->GetStripeArrayList().Append(SquareLoop(*pool, 4, 4, 6, 6));
    known->GetStripeArrayList().Append(SquareLoop(*pool, 0, 0, 10, 10));
    KvArrayOfStripes line;
    ASSERT_EQ(AddIsoLine(*known, *plane, {5, 0}, {5, 10}, parameters, line, true), 0);
    EXPECT_EQ(line.GetCount(), 2u);
    // Index 0 is the hole here, while the search in the cases above arrives at 1. That 0 is still
    // there shows that a known index is not worked out again, and the cutting into two pieces does
    // not depend on it.
    EXPECT_EQ(known->GetOuterLoopIndex(), 0);
}

// The line is u = 1. The segment from (0,0) to (2,4) reaches it half way, at (1,2). An end that is
// off by 1e-13 counts as lying on the line and comes back unchanged, not moved to exactly 1.
TEST(FaceLines, IsoLineCrossingsWithBoundarySegments) {
    struct Case {
        const char* what;
        KvgVector2d a, b;
        std::vector<KvgVector2d> found;
    } cases[] = {
        {"a crossing", {0, 0}, {2, 4}, {{1, 2}}},
        {"both ends on one side", {2, 0}, {3, 1}, {}},
        {"an end on the line is taken as it is", {1 + 1e-13, 5}, {3, 1}, {{1 + 1e-13, 5}}},
        {"a segment along the line gives both ends", {1, 0}, {1, 3}, {{1, 0}, {1, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value no case expects, so a call that found nothing but did not write its
        // count would fail. The array has room for two points, which is what a segment lying along
        // the line gives.
        std::uint32_t count = 7;
        KvgVector2d points[2];
        IntersectIsoLineWithSegment(KvgVector2d{1, -100}, true, c.a, c.b, count, points);
        ASSERT_EQ(count, c.found.size());
        for (std::uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(points[i].x, c.found[i].x);
            EXPECT_EQ(points[i].y, c.found[i].y);
        }
        // The same with u and v exchanged on a constant-v line.
        IntersectIsoLineWithSegment(KvgVector2d{-100, 1}, false, KvgVector2d{c.a.y, c.a.x}, KvgVector2d{c.b.y, c.b.x},
                                    count, points);
        ASSERT_EQ(count, c.found.size());
        // On a constant-v line u is the coordinate that varies, so x here has to match the y of
        // the first run.
        for (std::uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(points[i].x, c.found[i].y);
    }
}

// Asks for given numbers of iso lines on the two cylinders of the file and checks how many appear,
// where they lie and how finely they are sampled.
TEST(FaceLines, IsoLineCountsPlaceLinesOnTheCorpusCylinder) {
    CorpusBodies read = ReadBodies("asy_cylinder_disk.prc");
    struct Case {
        std::uint32_t uLines, vLines;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}};
    std::uint32_t cylinders = 0;
    for (const Case& c : cases) {
        // The order of the arguments is v first, then u, the reverse of the fields in Case. The
        // case {2, 0} tells the two apart: it must give two u lines and no v line.
        SetIsoLineCounts(c.vLines, c.uLines);
        for (KvBrepData* body : Breps(read)) {
            const LinesRun run = Tessellate(*body, read.granularity, 0.005, 3);
            for (std::uint32_t g = 0; g < body->GetFaceCount(); ++g) {
                KvSolidFaceTessData* record = Record(run, g);
                const KvgSurface& surface = *body->GetFace(g, nullptr, nullptr)->GetSurface();
                if (!record || surface.GetClassId() != 15034)
                    continue;
                ++cylinders;
                const KvgBox2d box = StripeBox(*record, surface);
                KvgArrayOfArrayOfStripes& u = record->GetUIsoLineList();
                KvgArrayOfArrayOfStripes& v = record->GetVIsoLineList();
                EXPECT_EQ(record->GetInteriorLineList().GetCount(), 0u);
                ASSERT_EQ(u.GetCount(), c.uLines);
                ASSERT_EQ(v.GetCount(), c.vLines);
                ExpectLinesOnSurface(*record, surface, u, run.diagonal);
                ExpectLinesOnSurface(*record, surface, v, run.diagonal);
                // The largest u is float(2 pi), past the domain: the box is open in u, lines at i / (n + 1).
                for (std::uint32_t i = 0; i < c.uLines; ++i) {
                    ASSERT_EQ(u[int(i)].GetCount(), 1u);
                    const KvStripe& line = *u[int(i)].GetStripe(0);
                    // A line at constant u runs straight along the cylinder, so three points are
                    // enough, whereas a line at constant v goes round it and takes 33 below.
                    EXPECT_EQ(line.GetPointCount(), 3u);
                    // The lines divide the box evenly without touching its sides: one line sits at
                    // 1/2, two lines at 1/3 and 2/3.
                    const double t = (i + 1.0) / (c.uLines + 1.0);
                    EXPECT_EQ(line.GetUV()[0].u, float((1 - t) * box.uMin + t * box.uMax));
                }
                if (c.vLines == 1) {
                    ASSERT_EQ(v[0].GetCount(), 1u);
                    // The 33 points span 32 intervals of a full turn. On a unit circle each bows 1
                    // - cos(pi / 32), about 0.0048, just under the chord of 0.005; with 16
                    // intervals it would be about 0.019.
                    EXPECT_EQ(v[0].GetStripe(0)->GetPointCount(), 33u);
                    EXPECT_EQ(v[0].GetStripe(0)->GetUV()[0].v, 0.5f);
                }
            }
        }
    }
    // The counts are set outside any object and outlast this test, so they go back to 0 to leave
    // later tests without iso lines.
    SetIsoLineCounts(0, 0);
    // Two cylinders in each of the three cases; fewer would mean that a face was passed over for
    // want of a record.
    EXPECT_EQ(cylinders, 6u);
}

TEST(FaceLines, StepCountsOfDegenerateAndLargeFaces) {
    // The accumulated counts less 2; a count below 2 leaves 0 (not a wrapped 65534 or 65535, which would read as
    // "unscaled"), a large one saturates; a count already set stays.
    struct Case {
        std::uint64_t accumulated;
        std::uint16_t before, after;
    } cases[] = {{0, 0, 0},       {1, 0, 0},         {2, 0, 0},         {3, 0, 1},
                 {1002, 0, 1000}, {65537, 0, 65534}, {65539, 0, 65534}, {1ull << 40, 0, 65534},
                 {50, 7, 7},      {50, 65535, 65535}};
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accumulated);
        KvHandleT<KvSolidFaceTessData> record(new KvSolidFaceTessData(pool.Get(), 1, 0, 0));
        record->uSampleCount = c.before;
        record->vSampleCount = c.before;
        // The v direction is given 3 steps each time, so it ends at 1 unless a count was already
        // set. In u, 1002 becomes 1000, while 65537 would become 65535, the reserved value, and is
        // held at 65534.
        ApplyAccumulatedStepCounts(*record, c.accumulated, 3);
        EXPECT_EQ(record->uSampleCount, c.after);
        EXPECT_EQ(record->vSampleCount, c.before ? c.before : 1);
    }

    // A plane gets nothing; a general face whose stripes sit at one (u,v) point gets no lines and counts 0.
    KvHandleT<KvgSurface> plane(new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0}));
    // An arch: a parabola along u, straight along v.
    KvgArrayOfVector3d poles;
    // Three poles along u and two along v, with v running fastest. The middle pair is at height 2,
    // and since the middle pole of a parabola weighs 1/2 at u = 0.5, the arch is 1 high there.
    for (KvgVector3d p : {KvgVector3d{0, 0, 0}, KvgVector3d{0, 1, 0}, KvgVector3d{1, 0, 2}, KvgVector3d{1, 1, 2},
                          KvgVector3d{2, 0, 0}, KvgVector3d{2, 1, 0}})
        poles.Append(p);
    KvgArrayOfDouble knots;
    KvgArrayOfUInt uMults, vMults;
    knots.Append(0.0);
    knots.Append(1.0);
    // Full multiplicity at both ends: 3 + 3 knots for three poles of degree 2 in u, and 2 + 2 for
    // two poles of degree 1 in v. Both directions share the knot values 0 and 1.
    uMults.Append(3);
    uMults.Append(3);
    vMults.Append(2);
    vMults.Append(2);
    KvgBSplineSurface* patch = nullptr;
    ASSERT_EQ(KvgBSplineSurface::Create(poles, nullptr, knots, knots, uMults, vMults, 2, 1, nullptr, nullptr, &patch),
              0u);
    KvHandleT<KvgSurface> arch(patch);
    for (const KvgSurface* surface : {plane.Get(), arch.Get()}) {
        for (bool point : {true, false}) {
            SCOPED_TRACE(testing::Message() << surface->GetClassId() << (point ? " point" : " square"));
            KvHandleT<KvSolidFaceTessData> record(new KvSolidFaceTessData(pool.Get(), 1, 0, 0));
            // With all corners equal the box has no extent, so there is nothing to divide; the
            // call must still succeed and leave the record without lines.
            if (point)
                record->GetStripeArrayList().Append(SquareLoop(*pool, 0.5f, 0.5f, 0.5f, 0.5f));
            else
                record->GetStripeArrayList().Append(SquareLoop(*pool, 0, 0, 1, 1));
            ASSERT_EQ(BuildInteriorLines(*surface, Tolerances(0.001), *record), 0);
            const bool lines = !point && surface == arch.Get();
            // The arch's lines run across the curvature, at constant u, each the inner samples of a straight line;
            // the straight direction gets the smaller count.
            const KvgArrayOfArrayOfStripes& list = record->GetInteriorLineList();
            EXPECT_EQ(list.GetCount() > 4, lines);
            for (const KvArrayOfStripes& line : list) {
                ASSERT_EQ(line.GetCount(), 1u);
                const KvStripe& stripe = *line.GetStripe(0);
                ASSERT_GE(stripe.GetPointCount(), 1u);
                // The straight direction needs hardly any samples, and the ones on the sides of
                // the box are left out, so one or two inner points remain on each line.
                EXPECT_LE(stripe.GetPointCount(), 2u);
                for (const KvUVPair& uv : stripe.GetUV())
                    EXPECT_EQ(uv.u, stripe.GetUV()[0].u);
            }
            EXPECT_EQ(record->uSampleCount > 0, lines);
            EXPECT_LE(record->vSampleCount, lines ? 1 : 0);
            if (lines) {
                EXPECT_GT(record->uSampleCount, 4);
            }
        }
    }
}

namespace {

// A blend whose sections run straight across, of width |u - 4| / 4: the contact points meet at u = 4.
class PinchedBlend : public KvgBlendXt {
public:
    KvStatus Evaluate(const KvgVector2d& uv, KvgVector3d& point) const override {
        // At u = 2 a section is 0.5 wide, at u = 8 it is 1. At u = 4 the factor is 0 and each v
        // gives the same point (4, 0, 0), so the section has no length.
        point = KvgVector3d{uv.x, uv.y * std::fabs(uv.x - 4.0) / 4.0, 0.0};
        return 0;
    }
    KvStatus GetDomain(KvgBox2d& domain) const override {
        domain = KvgBox2d(0, 0, 12, 1);
        return 0;
    }
};

} // namespace

// Without refinement a blend gets one section across it for each chart point of its spine that
// lies in the box. With u from 1 to 7 these are the points at 2, 4 and 6; those at 0, 8 and 10
// fall outside.
TEST(FaceLines, RollingBallBlendSectionsAtTheSpinesChartPoints) {
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    KvHandleT<PinchedBlend> blend(new PinchedBlend);
    auto* spine = new KvgIntersectionCurve;
    for (double t : {0.0, 2.0, 4.0, 6.0, 8.0, 10.0}) {
        KvgChartPoint chart;
        chart.parameter = t;
        // The parameter is the one field of the chart point that is set; as the expected sections
        // show, it is read as the blend's u.
        spine->chartPoints.Append(chart);
    }
    blend->spine.object = KvHandleT<KvgGeometry>(spine);
    struct Case {
        const char* what;
        float u0, u1;
        std::vector<std::pair<float, std::uint32_t>> sections;
        // Both counts stay 0 when sections were added. With no section, as for the box from 10.5
        // to 11.5, they are set instead: 6 for the spine's chart points and 8 for the points of a
        // section.
        std::uint16_t uCount, vCount;
    } cases[] = {
        {"three chart points in the box, the pinched one with its two ends", 1, 7, {{2, 8}, {4, 2}, {6, 8}}, 0, 0},
        {"bounds included", 2, 6, {{2, 8}, {4, 2}, {6, 8}}, 0, 0},
        {"no chart point in the box: the spine's and a section's counts", 10.5f, 11.5f, {}, 6, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<KvSolidFaceTessData> record(new KvSolidFaceTessData(pool.Get(), 1, 0, 0));
        record->GetStripeArrayList().Append(SquareLoop(*pool, c.u0, 0, c.u1, 1));
        ASSERT_EQ(BuildInteriorLines(*blend, Tolerances(0.01), *record), 0);
        KvgArrayOfArrayOfStripes& lines = record->GetInteriorLineList();
        ASSERT_EQ(lines.GetCount(), c.sections.size());
        for (std::uint32_t i = 0; i < lines.GetCount(); ++i) {
            const KvStripe& section = *lines[int(i)].GetStripe(0);
            // A normal section has 8 points from v = 0 to v = 1. At the pinch just its two ends
            // are kept, which fall on the same point in space but keep their different v.
            ASSERT_EQ(section.GetPointCount(), c.sections[i].second);
            EXPECT_EQ(section.GetUV()[0].u, c.sections[i].first);
            EXPECT_EQ(section.GetUV()[0].v, 0.0f);
            EXPECT_EQ(section.GetUV()[int(section.GetPointCount()) - 1].v, 1.0f);
        }
        ExpectLinesOnSurface(*record, *blend, lines, 10.0);
        EXPECT_EQ(record->uSampleCount, c.uCount);
        EXPECT_EQ(record->vSampleCount, c.vCount);
    }
}

namespace {

// A spine with chart points at 0, 2, .., 10 whose tangent turns by the rate per unit of parameter: a unit circle
// for rate 1, a line for rate 0; beyond the cusp the line runs back.
class TurningSpine : public KvgIntersectionCurve {
public:
    // With the default cusp the test t > m_cusp does not hold for any finite parameter, so the
    // spine does not turn back unless a test asks for it.
    explicit TurningSpine(double rate, double cusp = HUGE_VAL) : m_rate(rate), m_cusp(cusp) {
        for (double t : {0.0, 2.0, 4.0, 6.0, 8.0, 10.0}) {
            KvgChartPoint chart;
            chart.parameter = t;
            chartPoints.Append(chart);
        }
    }
    KvStatus EvaluateDerivatives(const double& t, const int&, const double&, bool, KvgVector3d* out, bool,
                                 int) const override {
        const double a = m_rate * t;
        // The circle has radius 1 / rate and is run through at unit speed, so its tangent has
        // length 1 and turns by rate radians per unit of t. A rate of 0 would divide by zero and
        // takes the straight line instead.
        out[0] = m_rate > 0 ? KvgVector3d{std::cos(a) / m_rate, std::sin(a) / m_rate, 0} : KvgVector3d{t, 0, 0};
        out[1] = m_rate > 0 ? KvgVector3d{-std::sin(a), std::cos(a), 0} : KvgVector3d{1, 0, 0};
        // Beyond the cusp the results are replaced by a line running back. The position is
        // continuous there, since 2 * cusp - t equals the cusp at t = cusp, but the tangent jumps
        // from +1 to -1, and no amount of splitting makes that turn smaller.
        if (t > m_cusp) {
            out[0] = KvgVector3d{2 * m_cusp - t, 0, 0};
            out[1] = KvgVector3d{-1, 0, 0};
        }
        return 0;
    }

private:
    double m_rate;
    double m_cusp;
};

} // namespace

// With the extra mode bit the intervals between chart points are split until the spine turns and
// bows little enough. The cases set a spine that needs this against one that does not, each with a
// wide box and with one that holds no chart point.
TEST(FaceLines, AdaptiveBlendSectionsRefineWhereTheSpineTurns) {
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    struct Case {
        const char* what;
        double rate;
        float u0, u1;
        // The sections run from the first to the last at this step; 0 for the chart points alone.
        double first, last, step;
    } cases[] = {
        // A quarter-radian step turns by 14 degrees and bows 0.008 from the chord, below the tolerances; the
        // splits beyond the box are clamped onto it and stop there.
        {"a circular spine is split to quarter radians", 1.0, 1, 7, 1, 7, 0.25},
        {"a box inside one chart interval", 1.0, 2.5f, 3.5f, 2.5, 3.5, 0.25},
        {"a straight spine keeps its chart points", 0.0, 1, 7, 2, 6, 2},
        {"a box inside one interval of a straight spine is split once at its middle", 0.0, 2.5f, 3.5f, 3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KvHandleT<PinchedBlend> blend(new PinchedBlend);
        blend->spine.object = KvHandleT<KvgGeometry>(new TurningSpine(c.rate));
        KvHandleT<KvSolidFaceTessData> record(new KvSolidFaceTessData(pool.Get(), 1, 0, 0));
        record->GetStripeArrayList().Append(SquareLoop(*pool, c.u0, 0, c.u1, 1));
        KvGraphicParameters parameters = Tolerances(0.01);
        // The bit 16 is what sets this run apart from the test on chart points above. The results
        // differ too: here the counts are filled in although sections were added.
        parameters.modeBits = 5 | 16;
        ASSERT_EQ(BuildInteriorLines(*blend, parameters, *record), 0);
        KvgArrayOfArrayOfStripes& lines = record->GetInteriorLineList();
        // One more section than there are steps: from 1 to 7 by 0.25 gives 25, from 2 to 6 by 2
        // gives 3, and equal ends give 1. Rounding keeps a quotient slightly below a whole number
        // from losing a section.
        const std::uint32_t expected = std::uint32_t(std::lround((c.last - c.first) / c.step)) + 1;
        ASSERT_EQ(lines.GetCount(), expected);
        for (std::uint32_t i = 0; i < expected; ++i) {
            const KvStripe& section = *lines[int(i)].GetStripe(0);
            // The steps are quarters or whole numbers, which a float holds exactly, so the
            // parameters can be compared without a tolerance.
            const float u = float(c.first + c.step * i);
            EXPECT_EQ(section.GetUV()[0].u, u);
            // The contact points meet at u = 4.
            EXPECT_EQ(section.GetPointCount(), u == 4.0f ? 2u : 8u) << u;
        }
        ExpectLinesOnSurface(*record, *blend, lines, 10.0);
        EXPECT_EQ(record->uSampleCount, expected);
        EXPECT_EQ(record->vSampleCount, 8);
    }

    // A spine that turns back at u = 10 / 3, which no split reaches: the splits close in on it and stop at depth
    // 10, the forced one at 3 and nine more.
    KvHandleT<PinchedBlend> blend(new PinchedBlend);
    // The box lies between the chart points 2 and 4. Halving that interval gives values of the
    // form 2 + k / 2^n, and 10 / 3 is not one of them, so there is a sharp turn inside some
    // interval at each depth and just the depth limit ends the splitting.
    blend->spine.object = KvHandleT<KvgGeometry>(new TurningSpine(0.0, 10.0 / 3.0));
    KvHandleT<KvSolidFaceTessData> record(new KvSolidFaceTessData(pool.Get(), 1, 0, 0));
    record->GetStripeArrayList().Append(SquareLoop(*pool, 2.5f, 0, 3.5f, 1));
    KvGraphicParameters parameters = Tolerances(0.01);
    parameters.modeBits = 5 | 16;
    ASSERT_EQ(BuildInteriorLines(*blend, parameters, *record), 0);
    EXPECT_EQ(record->GetInteriorLineList().GetCount(), 10u);
    EXPECT_EQ(record->uSampleCount, 10);
}

// A closed face is bounded by the regions named in its outer ids, not by its loops. The loop from
// 5 to 6 and the third region, which no id names, would both give extra boxes if they were read.
TEST(FaceLines, BoxesOfAFaceClosedThroughAPeriodComeFromItsOuterRegions) {
    KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints);
    KvHandleT<PinchedBlend> surface(new PinchedBlend);
    KvHandleT<KvSolidFaceTessDataLClosed> record(
        new KvSolidFaceTessDataLClosed(pool.Get(), 1, KvSolidFaceTessData::kNoOuterLoop, 0));
    // The loops themselves are not read for the boxes.
    record->GetLoopStripeLists().Append(SquareLoop(*pool, 5, 0, 6, 1));
    KvgArrayOfArrayOfStripes& regions = record->GetRegions();
    regions.Append(SquareLoop(*pool, -0.5f, 0.2f, 3, 0.8f));
    regions.Append(SquareLoop(*pool, 11, -1, 12, 1.0000005f));
    regions.Append(SquareLoop(*pool, 1, 0.4f, 2, 0.6f));
    for (std::uint32_t id : {0u, 1u, 7u})
        record->GetOuterIds().Append(id);
    KvgArrayOfBox2d boxes;
    ASSERT_EQ(ComputeStripeBoxes(*record, *surface, boxes), 0);
    // One box per outer region (an id past the regions names none); an edge beyond the domain by more than 1e-6
    // is moved onto it, one within it stays.
    const KvgBox2d expected[2] = {KvgBox2d(0, 0.2f, 3, 0.8f), KvgBox2d(11, 0, 12, 1.0000005f)};
    ASSERT_EQ(boxes.GetCount(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i].uMin, expected[i].uMin);
        EXPECT_EQ(boxes[i].vMin, expected[i].vMin);
        EXPECT_EQ(boxes[i].uMax, expected[i].uMax);
        EXPECT_EQ(boxes[i].vMax, expected[i].vMax);
    }
    // The plain record unites every list, unclipped.
    KvHandleT<KvSolidFaceTessData> plain(new KvSolidFaceTessData(pool.Get(), 1, 0, 0));
    plain->GetStripeArrayList().Append(SquareLoop(*pool, -0.5f, 0.2f, 3, 0.8f));
    plain->GetStripeArrayList().Append(SquareLoop(*pool, 11, -1, 12, 1));
    // The array still holds the two boxes from the call above, so the single box expected next
    // also shows that the earlier contents are replaced and not added to.
    ASSERT_EQ(ComputeStripeBoxes(*plain, *surface, boxes), 0);
    ASSERT_EQ(boxes.GetCount(), 1u);
    // The same two loops as above, but joined into one box, with sides at -0.5 and -1 that lie
    // outside the surface's domain.
    EXPECT_EQ(boxes[0].uMin, -0.5);
    EXPECT_EQ(boxes[0].vMin, -1.0);
    EXPECT_EQ(boxes[0].uMax, 12.0);
    EXPECT_EQ(boxes[0].vMax, 1.0);
}

// Compares the summed triangle area of the whole file with a reference from another geometry
// library. Gaps, overlaps and missing faces all change the sum, even where each single triangle
// lies on its surface.
TEST(FaceLinesCorpus, BicubicPatchesMeshToTheSurfaceArea) {
    // asy_patches_exact.prc: 64 loop-less bicubic faces; BRepGProp::SurfaceProperties on faces of the file's poles
    // gives 38149.888.
    CorpusBodies read = ReadBodies("asy_patches_exact.prc");
    double area = 0.0;
    std::uint32_t faces = 0;
    for (KvBrepData* body : Breps(read)) {
        const LinesRun run = Tessellate(*body, read.granularity, 0.1, 5);
        EXPECT_EQ(run.dropped, 0u);
        for (std::uint32_t g = 0; g < body->GetFaceCount(); ++g) {
            SCOPED_TRACE(g);
            KvSolidFaceTessData* record = Record(run, g);
            // Unlike the tests that skip faces without a record, each face has to be there, since
            // a missing one would make the sum too small.
            ASSERT_NE(record, nullptr);
            const KvgSurface& surface = *body->GetFace(g, nullptr, nullptr)->GetSurface();
            ASSERT_EQ(TriangulateFace(*record, surface), 0);
            const Deviation d = MeasureTriangles(*record, surface);
            ASSERT_GT(d.triangles, 0u);
            area += d.area;
            ++faces;
        }
    }
    EXPECT_EQ(faces, 64u);
    // A tenth of a percent is about 38 units of area. It covers what flat triangles lose against
    // the curved patches, but not a whole patch of average size, which is about 596.
    EXPECT_NEAR(area, 38149.888, 0.001 * 38149.888);
}

// A division count comes from a ratio of doubles: a value that is not a number fails (0) instead of slipping past
// the doubling loop's comparison, an infinite or vanishing one stops at the cap.
TEST(FaceLines, AnalyticDivisionsOfDamagedValues) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double turn = 2.0 * 3.141592653589793;
    struct Case {
        double extent, period, step;
        // Besides ordinary results two values are special: 0 reports a failure and 1000 is the
        // cap. In the first case half a turn in steps of 0.1 needs 31.4 divisions, and doubling
        // reaches 32.
        std::uint32_t divisions;
    } cases[] = {
        {3.141592653589793, turn, 0.1, 32},
        {1.0, turn, 0.0, 1000},
        {inf, turn, 0.1, 1000},
        {1e300, 1e-300, 1e-300, 1000},
        {1.0, 0.0, 0.1, 1000},
        {1.0, turn, -1.0, 1000},
        {nan, turn, 0.1, 0},
        {1.0, nan, 0.1, 0},
        {1.0, turn, nan, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.extent << " " << c.period << " " << c.step);
        EXPECT_EQ(ComputeAnalyticDivisions(c.extent, c.period, c.step, nullptr), c.divisions);
    }
}

// The driver's run with an angle tolerance that is not a number: the faces whose analytic grids would count their
// divisions from it are dropped and counted, the run ends; with a chord tolerance of 1e300 every face is sampled
// and every sampled point is finite.
TEST(FaceLinesCorpus, DamagedTolerancesDropFacesOrStayBounded) {
    // The flag dropped says whether any face of the file is expected to fail; the exact number is
    // not fixed.
    struct Case {
        const char* name;
        double angle, chord;
        bool dropped;
    } cases[] = {
        {"asy_sphere_analytic.prc", std::numeric_limits<double>::quiet_NaN(), 0.005, true},
        {"asy_sphere_analytic.prc", 40.0, 1e300, false},
        {"prclib_analytic_surfaces.prc", std::numeric_limits<double>::quiet_NaN(), 0.01, true},
        {"prclib_analytic_surfaces.prc", 1e300, 1e300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.angle << " " << c.chord);
        CorpusBodies read = ReadBodies(c.name);
        std::uint32_t dropped = 0;
        for (KvBrepData* body : Breps(read)) {
            // The run is set up by hand because Tessellate fixes the angle at 40 and replaces a
            // chord that is not positive, while here the unusual values have to reach the driver
            // as they are.
            KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
            KvGraphicParameters parameters;
            parameters.angleDegrees = c.angle;
            parameters.chordTolerance = c.chord;
            parameters.modeBits = 5;
            SetTessellationGranularity(read.granularity > 0 ? read.granularity : 0.001);
            const std::uint32_t failed = body->TessellateFaces(parameters, array);
            // The return value is either a number of dropped faces or this marker for a body
            // refused as a whole. The marker has to be ruled out before the value is added to the
            // sum.
            ASSERT_NE(failed, kKvBodyRefused);
            dropped += failed;
            const auto* pool = static_cast<const KvPoolOfPoints*>(array->GetSharedPool());
            ASSERT_NE(pool, nullptr);
            for (float x : pool->GetCoordinates())
                ASSERT_TRUE(std::isfinite(x));
        }
        EXPECT_EQ(dropped > 0, c.dropped) << dropped;
    }
}

// One pole of the corpus NURBS surface moved far past the range of floats (the surface build refuses 1e300 and
// NaN, but takes these): its points have no float form, so the face fails in sampling and is dropped instead of
// filling the pool with infinities; the unchanged surface still samples.
TEST(FaceLinesCorpus, APoleBeyondTheRangeOfFloatsDropsTheFace) {
    // The value 0.0 does not move a pole to zero; it stands for the unchanged surface and checks
    // that the face samples normally when nothing is moved.
    for (const double pole : {0.0, 1e60, -1e70}) {
        SCOPED_TRACE(pole);
        // The file is read anew for each value because the surface is rebuilt in place inside the
        // body, and a moved pole would otherwise still be there in the next round.
        CorpusBodies read = ReadBodies("asy_nurbs_surface.prc");
        std::vector<KvBrepData*> bodies = Breps(read);
        ASSERT_EQ(bodies.size(), 1u);
        KvBrepData& body = *bodies[0];
        ASSERT_EQ(body.GetFaceCount(), 1u);
        auto* surface = static_cast<KvgBSplineSurface*>(body.GetFace(0, nullptr, nullptr)->GetSurface());
        ASSERT_TRUE(surface->IsKindOf(KvgBSplineSurface::kClassId));
        if (pole != 0.0) {
            KvgArrayOfVector3d poles;
            KvgArrayOfDouble weights, uKnots, vKnots;
            KvgArrayOfUInt uMults, vMults;
            unsigned int uDegree = 0, vDegree = 0;
            ASSERT_EQ(surface->GetDefinition(poles, weights, uKnots, vKnots, uMults, vMults, uDegree, vDegree), 0u);
            // Just the y of the middle pole changes. The largest float is about 3.4e38, so 1e60
            // and -1e70 are ordinary doubles that have no finite float.
            poles[int(poles.GetCount() / 2)].y = pole;
            // An empty weight array means a surface without weights, which Build is told by a null
            // pointer. Knots, multiplicities and degrees go back as they were read, so the pole is
            // the single difference.
            ASSERT_EQ(surface->Build(poles, weights.IsEmpty() ? nullptr : &weights, uKnots, vKnots, uMults, vMults,
                                     uDegree, vDegree, nullptr, nullptr),
                      0u);
        }
        const LinesRun run = Tessellate(body, read.granularity, 0.0, 5);
        EXPECT_EQ(run.dropped, pole != 0.0 ? 1u : 0u);
        const auto* pool = static_cast<const KvPoolOfPoints*>(run.array->GetSharedPool());
        ASSERT_NE(pool, nullptr);
        // Checked for the dropped face as well: a face that fails part of the way through must not
        // leave infinities or NaN in the pool.
        for (float x : pool->GetCoordinates())
            ASSERT_TRUE(std::isfinite(x));
        if (pole == 0.0) {
            ASSERT_NE(Record(run, 0), nullptr);
            EXPECT_EQ(TriangulateFace(*Record(run, 0), *surface), 0);
            EXPECT_GT(Record(run, 0)->GetTriangles().GetCount(), 100u);
        }
    }
}
