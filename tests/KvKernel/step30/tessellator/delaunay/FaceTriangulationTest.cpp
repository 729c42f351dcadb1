/*
 * Triangulates small faces on the plane z = 0 whose outlines are known, then checks the result by
 * geometry instead of against a stored triangle list. PlaneFace collects loops as sampled stripes
 * whose points go into its pool. TriangulateFace fills the face's triangle list and stores normals
 * in the same pool, and Triangles reads the corners back as (u,v) pairs. ExpectLWithHole judges
 * those by centroid, total area and boundary coverage. Loops and flags have to be in place before
 * the triangulation call; three tests run with the loop orientation flag at 1 and at 0 and expect
 * the same outcome.
 */
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "KvKernel/KvKGeom/KvgBlendXt.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvFaceTessellator.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTessFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace {

using UV = std::pair<double, double>;

// A face on the plane z = 0 whose (u,v) are its x and y: each loop one stripe, its corners subdivided.
struct PlaneFace {
    // Must stay declared ahead of face: members are built in declaration order, and the
    // constructor hands pool.Get() to the new face.
    KvHandleT<KvNormalizedPoolOfPoints> pool{new KvNormalizedPoolOfPoints()};
    KvHandleT<KvSolidFaceTessData> face;
    KvHandleT<KvgPlane> plane{new KvgPlane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0})};

    explicit PlaneFace(std::uint8_t sameSense = 1)
        : face(new KvSolidFaceTessData(pool.Get(), sameSense, KvSolidFaceTessData::kNoOuterLoop, 0)) {
        FaceTessFields::SetTolerances(*face, 1e-6, 1e-6);
    }

    // Each side emits its start corner and the points after it but not its end corner, which the
    // next side emits, so the loop is closed without a repeated sample. With 4 subdivisions
    // kOuterL gives 6 * 4 = 24 samples, and its first side yields u = 0, 0.5, 1 and 1.5.
    void AddLoop(const std::vector<UV>& corners, std::uint8_t orientationByte, int subdivisions = 4) {
        KvHandleT<KvStripe> stripe(new KvStripe());
        for (std::size_t c = 0; c < corners.size(); ++c) {
            const UV a = corners[c];
            const UV b = corners[(c + 1) % corners.size()];
            for (int k = 0; k < subdivisions; ++k) {
                const double f = double(k) / subdivisions;
                KvTessSample sample;
                sample.u = a.first + f * (b.first - a.first);
                sample.v = a.second + f * (b.second - a.second);
                sample.point = KvgVector3d{sample.u, sample.v, 0.0};
                (void)KvStripe::AddSample(sample, *stripe, *pool);
            }
        }
        KvArrayOfStripes loop;
        loop.Append(stripe.Get());
        face->GetStripeArrayList().Append(loop);
        face->GetLoopBytes().Append(orientationByte);
    }
};

// The outline runs counterclockwise and encloses 3; the hole runs clockwise and encloses 0.25. At
// 4 subdivisions all samples are multiples of 1/8, which a float holds exactly, so the area check
// can be as tight as 1e-12.
const std::vector<UV> kOuterL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
const std::vector<UV> kHole = {{0.25, 0.25}, {0.25, 0.75}, {0.75, 0.75}, {0.75, 0.25}};

// The 2 by 2 square without its upper right quadrant. The comparisons are strict, so a point on
// the outer border counts as outside; that suits centroids, which lie strictly inside a proper
// triangle.
bool InsideL(double u, double v) {
    return u > 0 && v > 0 && u < 2 && v < 2 && (u < 1 || v < 1);
}

bool InsideHole(double u, double v) {
    return u > 0.25 && u < 0.75 && v > 0.25 && v < 0.75;
}

struct Tri {
    UV p[3];
};

// The even slots of values hold the corners' positions as offsets into the flat float array, so
// index is x and index + 1 is y, with no multiplication by 3. Since the plane maps (u,v) to (x,y),
// these are also the parameters.
std::vector<Tri> Triangles(PlaneFace& f, std::uint32_t from = 0) {
    std::vector<Tri> out;
    const KvgArrayOfFloat& c = f.pool->GetCoordinates();
    const KvgArrayOfFaceTriangle& t = f.face->GetTriangles();
    for (std::uint32_t i = from; i < t.GetCount(); ++i) {
        Tri tri;
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t index = t[static_cast<int>(i)].values[2 * k];
            tri.p[k] = {c[static_cast<int>(index)], c[static_cast<int>(index) + 1]};
        }
        out.push_back(tri);
    }
    return out;
}

// Positive for counterclockwise corners: (0,0), (1,0), (0,1) gives 0.5, and swapping two of them
// gives -0.5.
double SignedArea(const Tri& t) {
    return 0.5 * ((t.p[1].first - t.p[0].first) * (t.p[2].second - t.p[0].second) -
                  (t.p[2].first - t.p[0].first) * (t.p[1].second - t.p[0].second));
}

// Every boundary segment of the polygon is covered by triangle edges lying along it.
double CoveredLength(const std::vector<Tri>& tris, UV a, UV b) {
    std::set<std::pair<UV, UV>> edges;
    for (const Tri& t : tris)
        for (int k = 0; k < 3; ++k) {
            // Ordering the ends makes an edge shared by two triangles one entry in the set;
            // otherwise its length would be counted twice.
            UV p = t.p[k], q = t.p[(k + 1) % 3];
            if (q < p)
                std::swap(p, q);
            edges.insert({p, q});
        }
    const double lx = b.first - a.first, ly = b.second - a.second;
    const double len = std::hypot(lx, ly);
    double covered = 0;
    for (const auto& e : edges) {
        auto onLine = [&](UV p) {
            // The cross product is the distance from the line times len, while along is the
            // fraction of the way from a to b. An edge counts only if both its ends pass, so one
            // that merely touches or crosses the segment adds nothing.
            const double cross = (p.first - a.first) * ly - (p.second - a.second) * lx;
            const double along = ((p.first - a.first) * lx + (p.second - a.second) * ly) / (len * len);
            return std::fabs(cross) < 1e-6 && along > -1e-6 && along < 1 + 1e-6;
        };
        if (onLine(e.first) && onLine(e.second))
            covered += std::hypot(e.second.first - e.first.first, e.second.second - e.first.second);
    }
    return covered;
}

// The three checks complement each other: centroids catch triangles in the hole or the notch, the
// area catches gaps and overlaps, and coverage catches triangles that cut across a boundary. Areas
// are taken absolute, so winding is left to the callers. A failed ASSERT leaves only this helper,
// not the calling test.
void ExpectLWithHole(PlaneFace& f) {
    const std::vector<Tri> tris = Triangles(f);
    ASSERT_FALSE(tris.empty());
    double area = 0;
    for (const Tri& t : tris) {
        area += std::fabs(SignedArea(t));
        const double cu = (t.p[0].first + t.p[1].first + t.p[2].first) / 3;
        const double cv = (t.p[0].second + t.p[1].second + t.p[2].second) / 3;
        EXPECT_TRUE(InsideL(cu, cv) && !InsideHole(cu, cv)) << cu << " " << cv;
    }
    // The L's 3 less the hole's 0.25.
    EXPECT_NEAR(area, 2.75, 2.75 * 1e-12);
    for (const auto* loop : {&kOuterL, &kHole})
        for (std::size_t c = 0; c < loop->size(); ++c) {
            const UV a = (*loop)[c], b = (*loop)[(c + 1) % loop->size()];
            EXPECT_NEAR(CoveredLength(tris, a, b), std::hypot(b.first - a.first, b.second - a.second), 1e-9);
        }
}

TEST(FaceTriangulationTest, LShapeWithHoleByMarksAndByParity) {
    for (std::uint8_t known : {1, 0}) {
        SCOPED_TRACE(known);
        PlaneFace f;
        f.AddLoop(kOuterL, 1);
        f.AddLoop(kHole, 1);
        FaceTessFields::SetLoopOrientationKnown(*f.face, known);
        ASSERT_EQ(TriangulateFace(*f.face, *f.plane), 0);
        ExpectLWithHole(f);
        // Every corner has the plane's normal.
        const KvgArrayOfFloat& n = f.pool->GetNormals();
        for (std::uint32_t i = 0; i < f.face->GetTriangles().GetCount(); ++i)
            for (int k = 0; k < 3; ++k) {
                // The odd slots are float offsets into the normal array. An unset index,
                // 0xFFFFFFFF, turns into -1 here and stops at the ASSERT before it can be used as
                // a subscript.
                const int index = static_cast<int>(f.face->GetTriangles()[static_cast<int>(i)].values[2 * k + 1]);
                ASSERT_GE(index, 0);
                EXPECT_EQ(n[index + 2], 1.0f);
                // Kept triangles run counterclockwise in (u,v), as the plane's normal sees them.
            }
        for (const Tri& t : Triangles(f))
            EXPECT_GT(SignedArea(t), 0.0);
    }
}

TEST(FaceTriangulationTest, BlendSurfaceIsClassifiedByParityWhateverTheByteSays) {
    // Loop bytes that would turn the classification by marks inside out.
    PlaneFace f;
    // Apart from the bytes, the surface type and the 0x20 flag, the setup equals the marks case of
    // the L-shape test, so the same expected shape shows that the bytes had no say.
    f.AddLoop(kOuterL, 0);
    f.AddLoop(kHole, 0);
    FaceTessFields::SetLoopOrientationKnown(*f.face, 1);
    f.face->tessFlags |= 0x20;
    KvHandleT<KvgBlendXt> blend(new KvgBlendXt());
    ASSERT_EQ(TriangulateFace(*f.face, *blend), 0);
    ExpectLWithHole(f);
}

TEST(FaceTriangulationTest, OppositeSenseSwapsCornersAndNegatesOnlyNewNormals) {
    PlaneFace same;
    same.AddLoop(kOuterL, 1);
    ASSERT_EQ(TriangulateFace(*same.face, *same.plane), 0);
    PlaneFace f(0);
    f.AddLoop(kOuterL, 1);
    // Seeds the pool with the normal (0,1,0) in floats 0 to 2. Normals made by the triangulation
    // start at float 3, which lets the test tell old ones from new.
    f.pool->GetNormals().Append(0.0f);
    f.pool->GetNormals().Append(1.0f);
    f.pool->GetNormals().Append(0.0f);
    ASSERT_EQ(TriangulateFace(*f.face, *f.plane), 0);
    const KvgArrayOfFaceTriangle& a = same.face->GetTriangles();
    const KvgArrayOfFaceTriangle& b = f.face->GetTriangles();
    ASSERT_EQ(a.GetCount(), b.GetCount());
    // Both pools received the same samples in the same order, so position indices can be compared
    // directly. Exchanging slots 0 and 4 while keeping slot 2 reverses the winding: (p, q, r)
    // becomes (r, q, p).
    for (std::uint32_t i = 0; i < a.GetCount(); ++i) {
        EXPECT_EQ(a[static_cast<int>(i)].values[0], b[static_cast<int>(i)].values[4]);
        EXPECT_EQ(a[static_cast<int>(i)].values[2], b[static_cast<int>(i)].values[2]);
        EXPECT_EQ(a[static_cast<int>(i)].values[4], b[static_cast<int>(i)].values[0]);
    }
    const KvgArrayOfFloat& n = f.pool->GetNormals();
    EXPECT_EQ(n[1], 1.0f);
    for (std::uint32_t i = 3; i < n.GetCount(); i += 3)
        EXPECT_EQ(n[static_cast<int>(i) + 2], -1.0f);
    // Without this, the loop above would pass with no new normal at all.
    EXPECT_GT(n.GetCount(), 3u);
}

TEST(FaceTriangulationTest, NoNormalFlagLeavesNormalIndicesUnset) {
    PlaneFace f;
    f.AddLoop(kOuterL, 1);
    f.face->tessFlags |= 0x20;
    ASSERT_EQ(TriangulateFace(*f.face, *f.plane), 0);
    EXPECT_EQ(f.pool->GetNormals().GetCount(), 0u);
    // Slots 1, 3 and 5 hold the normal indices.
    for (std::uint32_t i = 0; i < f.face->GetTriangles().GetCount(); ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(f.face->GetTriangles()[static_cast<int>(i)].values[2 * k + 1], 0xFFFFFFFFu);
}

TEST(FaceTriangulationTest, DefaultTessellatorTriangulatesSampledFaces) {
    PlaneFace f;
    f.AddLoop(kOuterL, 1);
    f.AddLoop(kHole, 1);
    FaceTessFields::SetLoopOrientationKnown(*f.face, 1);
    EXPECT_EQ(GetFaceTessellator().TriangulateFace(f.face.Get(), f.plane.Get(), 0), 0);
    ExpectLWithHole(f);
    // A null surface is reported as -1.
    EXPECT_EQ(GetFaceTessellator().TriangulateFace(f.face.Get(), nullptr, 0), -1);
}

// A pole inside a square: its ten-vertex chain is doubly constrained, so it neither starts a flood nor counts in a
// parity walk. Of the 34 triangles (26 vertices, 16 on the hull) the 18 along the chain repeat the pole's pool
// point and are not written; the other 16 are all kept.
TEST(FaceTriangulationTest, PoleChainStartsNoFloodAndCountsInNoWalk) {
    for (std::uint8_t known : {1, 0}) {
        SCOPED_TRACE(known);
        PlaneFace f;
        f.AddLoop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1);
        KvHandleT<KvStripe> pole(new KvStripe());
        KvTessSample sample;
        sample.u = 0.3;
        sample.v = 0.5;
        sample.point = KvgVector3d{0.5, 0.5, 0.0};
        (void)KvStripe::AddSample(sample, *pole, *f.pool);
        // Only u moves; the 3D point stays the same, which is what makes the stripe a pole.
        sample.u = 0.7;
        (void)KvStripe::AddSample(sample, *pole, *f.pool);
        KvArrayOfStripes loop;
        loop.Append(pole.Get());
        f.face->GetStripeArrayList().Append(loop);
        f.face->GetLoopBytes().Append(1);
        FaceTessFields::SetLoopOrientationKnown(*f.face, known);
        ASSERT_EQ(TriangulateFace(*f.face, *f.plane), 0);
        // 26 points with 16 on the hull give 2 * 26 - 2 - 16 = 34 triangles. The chain's nine
        // links have two triangles each, so 34 - 18 = 16 remain.
        EXPECT_EQ(f.face->GetTriangles().GetCount(), 16u);
    }
}

// A seven-pointed star, its corners only, over a dense grid of interior points: most loop segments are not
// Delaunay edges and must be recovered through vertices and flips.
TEST(FaceTriangulationTest, StarOverDenseInteriorGridKeepsExactlyTheStar) {
    for (std::uint8_t known : {1, 0}) {
        SCOPED_TRACE(known);
        PlaneFace f;
        std::vector<UV> star;
        for (int k = 0; k < 14; ++k) {
            // Tips at radius 1 alternate with notches at 0.3, counterclockwise, so the shoelace
            // sum below is positive, about 0.911.
            const double r = k % 2 ? 0.3 : 1.0;
            const double a = 2 * M_PI * k / 14 + 0.1;
            star.push_back({r * std::cos(a), r * std::sin(a)});
        }
        f.AddLoop(star, 1, 1);
        FaceTessFields::SetLoopOrientationKnown(*f.face, known);
        KvArrayOfStripes lines;
        for (int i = 0; i < 23; ++i) {
            KvHandleT<KvStripe> line(new KvStripe());
            for (int j = 0; j < 23; ++j) {
                KvTessSample sample;
                // The 529 points span about -0.97 to 0.95 in u, so many fall between the star's
                // arms, and the triangles they make there must be dropped.
                sample.u = -1.0 + 2.0 * (i + 0.37) / 23;
                sample.v = -1.0 + 2.0 * (j + 0.61) / 23;
                sample.point = KvgVector3d{sample.u, sample.v, 0.0};
                (void)KvStripe::AddSample(sample, *line, *f.pool);
            }
            lines.Append(line.Get());
        }
        f.face->GetStripeList(3).Append(lines);
        ASSERT_EQ(TriangulateFace(*f.face, *f.plane), 0);
        double expected = 0;
        for (std::size_t k = 0; k < star.size(); ++k) {
            const UV a = star[k], b = star[(k + 1) % star.size()];
            expected += 0.5 * (a.first * b.second - b.first * a.second);
        }
        double area = 0;
        const std::vector<Tri> tris = Triangles(f);
        for (const Tri& t : tris)
            area += SignedArea(t);
        // Looser than for the L because these corners are rounded when stored as floats. The sum
        // is signed, so a flipped triangle would lower it.
        EXPECT_NEAR(area, expected, expected * 1e-6);
        for (std::size_t k = 0; k < star.size(); ++k) {
            const UV a = star[k], b = star[(k + 1) % star.size()];
            EXPECT_NEAR(CoveredLength(tris, a, b), std::hypot(b.first - a.first, b.second - a.second), 1e-6);
        }
    }
}

} // namespace
