#include "KvKernel/KvKGeom/KvgAxis2Placement.h"
#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTessFields.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorInput.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"
#include "support/DelaunayTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

using UV = std::pair<double, double>;

// A face tessellation over a surface: loops and interior lines as stripes of samples evaluated on it.
struct SurfaceFace {
    KvHandleT<KvNormalizedPoolOfPoints> pool{new KvNormalizedPoolOfPoints()};
    KvHandleT<KvSolidFaceTessData> face{new KvSolidFaceTessData(pool.Get(), 1, KvSolidFaceTessData::kNoOuterLoop, 0)};
    const KvgSurface& surface;

    explicit SurfaceFace(const KvgSurface& s) : surface(s) { FaceTessFields::SetTolerances(*face, 1e-6, 1e-6); }

    KvHandleT<KvStripe> Stripe(const std::vector<UV>& samples) {
        KvHandleT<KvStripe> stripe(new KvStripe());
        for (const UV& uv : samples) {
            KvTessSample sample;
            sample.u = uv.first;
            sample.v = uv.second;
            EXPECT_EQ(surface.Evaluate(KvgVector2d{uv.first, uv.second}, sample.point), 0u);
            (void)KvStripe::AddSample(sample, *stripe, *pool);
        }
        return stripe;
    }
    void AddLoop(const std::vector<UV>& samples) {
        KvArrayOfStripes loop;
        loop.Append(Stripe(samples).Get());
        face->GetStripeArrayList().Append(loop);
        face->GetLoopBytes().Append(1);
        FaceTessFields::SetLoopOrientationKnown(*face, 1);
    }
    void AddInteriorLines(const std::vector<std::vector<UV>>& lines) {
        KvArrayOfStripes stripes;
        for (const auto& line : lines)
            stripes.Append(Stripe(line).Get());
        face->GetStripeList(3).Append(stripes);
    }

    KvgVector3d Point(std::uint32_t index) const {
        const KvgArrayOfFloat& c = pool->GetCoordinates();
        const int i = static_cast<int>(index);
        return {c[i], c[i + 1], c[i + 2]};
    }
};

// The output mesh by pool index: how often each edge is used, its vertex count and its 3D area.
struct MeshCount {
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    std::set<std::uint32_t> vertices;
    int triangles = 0;
    double area = 0.0;
};

MeshCount CountMesh(const SurfaceFace& f) {
    MeshCount m;
    const KvgArrayOfFaceTriangle& t = f.face->GetTriangles();
    for (std::uint32_t i = 0; i < t.GetCount(); ++i) {
        std::uint32_t p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = t[static_cast<int>(i)].values[2 * k];
            m.vertices.insert(p[k]);
        }
        for (int k = 0; k < 3; ++k) {
            std::uint32_t a = p[k], b = p[(k + 1) % 3];
            if (b < a)
                std::swap(a, b);
            ++m.edges[{a, b}];
        }
        ++m.triangles;
        const KvgVector3d a = f.Point(p[0]), b = f.Point(p[1]), c = f.Point(p[2]);
        const KvgVector3d e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        const KvgVector3d n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        m.area += 0.5 * std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    }
    return m;
}

int EdgesUsed(const MeshCount& m, int times) {
    int n = 0;
    for (const auto& [edge, count] : m.edges)
        n += count == times ? 1 : 0;
    return n;
}

std::vector<UV> Row(double v, int count, double from, double to, bool closing) {
    std::vector<UV> row;
    for (int i = 0; i <= count - (closing ? 0 : 1); ++i)
        row.push_back({from + (to - from) * i / count, v});
    return row;
}

KvgAxis2Placement Frame() {
    KvgAxis2Placement frame;
    EXPECT_EQ(frame.SetFromAxes({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, false), 0u);
    return frame;
}

// A cylinder band r = 1, v in [0, h]: the rims are its two loops (u up along the bottom, down along the top, each
// closing through the period), interior rows between them; classified by the marks and by parity walks along v.
TEST(PeriodicFaceTriangulationTest, CylinderBandHasNoSlitAtTheSeam) {
    const double h = 1.5;
    const int columns = 64;
    KvgCylinder cylinder(Frame(), 1.0);
    ASSERT_EQ(cylinder.SetDomain(KvgBox2d(0.0, 0.0, kTwoPi, h)), 0u);
    for (std::uint8_t known : {1, 0}) {
        SCOPED_TRACE(known);
        SurfaceFace f(cylinder);
        f.AddLoop(Row(0.0, columns, 0.0, kTwoPi, true));
        f.AddLoop(Row(h, columns, kTwoPi, 0.0, true));
        std::vector<std::vector<UV>> rows;
        for (int j = 1; j < 6; ++j)
            rows.push_back(Row(h * j / 6, columns, 0.37, 0.37 + kTwoPi, false));
        f.AddInteriorLines(rows);
        FaceTessFields::SetLoopOrientationKnown(*f.face, known);
        ASSERT_EQ(TriangulateFace(*f.face, cylinder), 0);
        const MeshCount m = CountMesh(f);
        // Every edge is used twice but the rims' 2 x 64; V - E + F = 0 (an annulus); no doubled column at the seam.
        EXPECT_EQ(EdgesUsed(m, 1), 2 * columns);
        EXPECT_EQ(EdgesUsed(m, 1) + EdgesUsed(m, 2), static_cast<int>(m.edges.size()));
        EXPECT_EQ(static_cast<int>(m.vertices.size()) - static_cast<int>(m.edges.size()) + m.triangles, 0);
        EXPECT_EQ(m.vertices.size(), 7u * columns);
        EXPECT_NEAR(m.area / (kTwoPi * h), 1.0, 0.002);
        // Every corner's normal is the cylinder's outward one at its point.
        const KvgArrayOfFloat& normals = f.pool->GetNormals();
        const KvgArrayOfFaceTriangle& t = f.face->GetTriangles();
        for (std::uint32_t i = 0; i < t.GetCount(); ++i)
            for (int k = 0; k < 3; ++k) {
                const KvgVector3d p = f.Point(t[static_cast<int>(i)].values[2 * k]);
                const int n = static_cast<int>(t[static_cast<int>(i)].values[2 * k + 1]);
                ASSERT_GE(n, 0);
                EXPECT_NEAR(normals[n] * p.x + normals[n + 1] * p.y, 1.0, 1e-5);
            }
    }
}

// A bottom loop whose samples lie far apart, down to v = 0 only at u = 3.45: its segment from u = 5.9 to u = 1.0
// at v = 0.3 runs through the seam and is no edge of the build beside the dense row just below. It is flipped into
// the triangulation whole, as the face sharing that boundary has it; only when another constraint crosses its middle
// is it completed by midpoints, the first of them across the seam at the mean 3D point.
TEST(PeriodicFaceTriangulationTest, ASegmentThroughTheSeamIsRecoveredWholeOrByAMidpointAcrossIt) {
    const double h = 1.0;
    KvgCylinder cylinder(Frame(), 1.0);
    ASSERT_EQ(cylinder.SetDomain(KvgBox2d(0.0, 0.0, kTwoPi, h)), 0u);
    KvgVector3d a, b;
    ASSERT_EQ(cylinder.Evaluate(KvgVector2d{5.9, 0.3}, a), 0u);
    ASSERT_EQ(cylinder.Evaluate(KvgVector2d{1.0, 0.3}, b), 0u);
    const KvgVector3d mean{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "a constraint across its middle" : "nothing on the way");
        SurfaceFace f(cylinder);
        if (blocked)
            f.AddLoop({{0.25, 0.25}, {0.45, 0.25}, {0.35, 0.35}, {0.25, 0.25}});
        f.AddLoop({{1.0, 0.3}, {3.45, 0.0}, {5.9, 0.3}, {1.0, 0.3}});
        f.AddLoop(Row(h, 48, kTwoPi, 0.0, true));
        f.AddInteriorLines({Row(0.27, 96, 0.01, 0.01 + kTwoPi, false), Row(0.6, 48, 0.0, kTwoPi, false)});
        const std::uint32_t before = f.pool->GetCoordinates().GetCount();
        ASSERT_EQ(TriangulateFace(*f.face, cylinder), 0);
        bool found = false;
        const MeshCount m = CountMesh(f);
        for (std::uint32_t index : m.vertices) {
            const KvgVector3d p = f.Point(index);
            found = found ||
                    (std::fabs(p.x - mean.x) < 1e-6 && std::fabs(p.y - mean.y) < 1e-6 && std::fabs(p.z - 0.3) < 1e-6);
        }
        EXPECT_EQ(found, blocked);
        EXPECT_EQ(EdgesUsed(m, 1) + EdgesUsed(m, 2), static_cast<int>(m.edges.size()));
        if (!blocked) {
            EXPECT_EQ(f.pool->GetCoordinates().GetCount(), before) << "no point added";
            // The segment's two ends are joined by a mesh edge, and the mesh is still one band: V - E + F = 0.
            const KvArrayOfStripes& loop = f.face->GetStripeArrayList()[0];
            const std::uint32_t e1 = loop.GetStripe(0)->GetOffsets()[2], e2 = loop.GetStripe(0)->GetOffsets()[0];
            EXPECT_EQ(m.edges.count({std::min(e1, e2), std::max(e1, e2)}), 1u);
            EXPECT_EQ(static_cast<int>(m.vertices.size()) - static_cast<int>(m.edges.size()) + m.triangles, 0);
        }
    }
}

// A whole torus has no loop: with nothing to classify by, every triangle is kept, and the mesh is closed.
TEST(PeriodicFaceTriangulationTest, FullTorusIsClosedAndKeepsEveryTriangle) {
    const double R = 1.0, r = 0.3;
    KvgTorus torus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, R, r);
    for (const auto& [columns, rows] : std::vector<std::pair<int, int>>{{72, 24}, {9, 5}}) {
        SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
        SurfaceFace f(torus);
        std::vector<std::vector<UV>> lines;
        for (int j = 0; j < rows; ++j)
            lines.push_back(Row(kTwoPi * j / rows, columns, 0.0, kTwoPi, false));
        f.AddInteriorLines(lines);
        ASSERT_EQ(TriangulateFace(*f.face, torus), 0);
        const MeshCount m = CountMesh(f);
        EXPECT_EQ(m.triangles, 2 * columns * rows);
        EXPECT_EQ(EdgesUsed(m, 2), static_cast<int>(m.edges.size()));
        EXPECT_EQ(static_cast<int>(m.vertices.size()) - static_cast<int>(m.edges.size()) + m.triangles, 0);
        if (columns > 50) {
            EXPECT_NEAR(m.area / (4 * M_PI * M_PI * R * r), 1.0, 0.01);
        }
    }
}

// Few or badly spread samples on a torus: the face ends, triangulated or failed (-1, no triangles), never hangs.
TEST(PeriodicFaceTriangulationTest, SparseTorusFacesEnd) {
    KvgTorus torus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3);
    for (int count = 3; count <= 8; ++count)
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::to_string(count) + " samples, seed " + std::to_string(seed));
            std::mt19937 random(seed * 7 + count);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            const double spread = seed % 2 ? kTwoPi : 0.3;
            std::vector<UV> samples;
            for (int i = 0; i < count; ++i)
                samples.push_back({spread * unit(random), spread * unit(random)});
            SurfaceFace f(torus);
            f.AddInteriorLines({samples});
            const std::int32_t result = TriangulateFace(*f.face, torus);
            // A torus of V vertices has 2V triangles; with few vertices some repeat a pool point and are dropped.
            if (result != 0) {
                EXPECT_EQ(f.face->GetTriangles().GetCount(), 0u);
            } else {
                const MeshCount m = CountMesh(f);
                EXPECT_LE(m.triangles, 2 * static_cast<int>(m.vertices.size()));
            }
        }
}

} // namespace

namespace {

// A whole-domain face as the face driver makes it: one loop of the domain's four sides, the two sides along v
// folding onto the seam, where the loop runs up and down the same vertices (a doubly inserted constraint that
// starts no flood).
TEST(PeriodicFaceTriangulationTest, WholeDomainRectangleOfACylinder) {
    KvgCylinder cylinder(Frame(), 1.0);
    ASSERT_EQ(cylinder.SetDomain(KvgBox2d(0.0, 0.0, kTwoPi, 1.0)), 0u);
    SurfaceFace f(cylinder);
    KvArrayOfStripes loop;
    loop.Append(f.Stripe(Row(0.0, 32, 0.0, kTwoPi, true)).Get());
    loop.Append(f.Stripe({{kTwoPi, 0.0}, {kTwoPi, 0.5}, {kTwoPi, 1.0}}).Get());
    loop.Append(f.Stripe(Row(1.0, 32, kTwoPi, 0.0, true)).Get());
    loop.Append(f.Stripe({{0.0, 1.0}, {0.0, 0.5}, {0.0, 0.0}}).Get());
    f.face->GetStripeArrayList().Append(loop);
    f.face->GetLoopBytes().Append(1);
    FaceTessFields::SetLoopOrientationKnown(*f.face, 1);
    ASSERT_EQ(TriangulateFace(*f.face, cylinder), 0);
    // An annulus of 64 rim vertices and the one seam vertex between them: 2 x 1 + 64 triangles, none dropped.
    EXPECT_EQ(f.face->GetTriangles().GetCount(), 66u);
}

} // namespace

namespace {

// Which directions close, the periods, and the scaled domain the periodic build works in: a direction is periodic
// exactly when the surface closes over its own domain, and its period is then scaled with the samples.
TEST(PeriodicFaceTriangulationTest, PeriodicDomainFollowsTheSurfaceAndItsScaling) {
    KvgCylinder cylinder(Frame(), 1.0);
    ASSERT_EQ(cylinder.SetDomain(KvgBox2d(0.0, 0.0, kTwoPi, 1.5)), 0u);
    const KvgSphere sphere({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0);
    const KvgTorus torus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3);
    KvgTorus halfTorus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.2);
    ASSERT_EQ(halfTorus.SetDomain(KvgBox2d(0.0, 0.0, M_PI, kTwoPi)), 0u);
    const KvgPlane plane(KvgVector3d{0, 0, 0}, KvgVector3d{1, 0, 0}, KvgVector3d{0, 1, 0});
    struct Case {
        const char* name;
        const KvgSurface& surface;
        bool closedU, closedV;
    } cases[] = {
        {"cylinder", cylinder, true, false},    {"sphere", sphere, true, false}, {"torus", torus, true, true},
        {"half torus", halfTorus, false, true}, {"plane", plane, false, false},
    };
    TriangulatorState& s = GetTriangulatorState();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KvgBox2d d;
        ASSERT_EQ(c.surface.GetDomain(d), 0u);
        DetectPeriodicity(c.surface, 1e-6);
        EXPECT_EQ(s.periodicU != 0, c.closedU);
        EXPECT_EQ(s.periodicV != 0, c.closedV);
        EXPECT_EQ(s.periodU, c.closedU ? d.uMax - d.uMin : 0.0);
        EXPECT_EQ(s.periodV, c.closedV ? d.vMax - d.vMin : 0.0);
        // The samples spanned a smaller box; the periodic directions take the whole scaled domain.
        s.scaleU = 2.0;
        s.scaleV = 0.5;
        s.vertexBox[0] = 0.1;
        s.vertexBox[1] = 0.2;
        s.vertexBox[2] = 0.3;
        s.vertexBox[3] = 0.4;
        ApplyPeriodicDomain(c.surface);
        EXPECT_EQ(s.periodU, c.closedU ? 2.0 * (d.uMax - d.uMin) : 0.0);
        EXPECT_EQ(s.periodV, c.closedV ? 0.5 * (d.vMax - d.vMin) : 0.0);
        EXPECT_EQ(s.parameterDomain[0], c.closedU ? 2.0 * d.uMin : 0.1);
        EXPECT_EQ(s.parameterDomain[2], c.closedU ? 2.0 * d.uMax : 0.2);
        EXPECT_EQ(s.parameterDomain[1], c.closedV ? 0.5 * d.vMin : 0.3);
        EXPECT_EQ(s.parameterDomain[3], c.closedV ? 0.5 * d.vMax : 0.4);
    }
    s.periodicU = s.periodicV = 0;
    s.scaleU = s.scaleV = 1.0;
}

// Samples outside a closed direction's domain are folded into it before they become vertices, so that a sample at
// the upper bound and one at the lower bound are one vertex, and the samples of a loop that runs past the seam land
// one period back.
TEST(PeriodicFaceTriangulationTest, SamplesFoldIntoTheClosedDomain) {
    const KvgTorus torus({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 0.3);
    ScopedTriangulatorFace scope;
    TriangulatorState& s = GetTriangulatorState();
    DetectPeriodicity(torus, 1e-6);
    s.scaleU = s.scaleV = 1.0;
    SurfaceFace f(torus);
    const float upper = static_cast<float>(kTwoPi);
    f.AddLoop({{0.0, 1.0}, {upper, 1.0}, {-0.5, 1.0}, {upper + 0.25, 1.0}, {1.0, upper}, {1.0, -0.75}, {1.0, 0.0}});
    TriangulatorSerialList vertices;
    InsertStripeVertices(*f.face, true, vertices);
    // Group byte, then the seven samples' serials and the first again.
    ASSERT_EQ(vertices.GetCount(), 9u);
    EXPECT_EQ(vertices[2], vertices[1]);
    EXPECT_EQ(vertices[7], vertices[5]);
    EXPECT_EQ(s.vertexCount, 5);
    const double period = static_cast<float>(kTwoPi);
    EXPECT_NEAR(GetVertexBySerial(vertices[3])->x, -0.5 + period, 1e-6);
    EXPECT_NEAR(GetVertexBySerial(vertices[4])->x, upper + 0.25f - period, 1e-6);
    EXPECT_EQ(GetVertexBySerial(vertices[5])->y, 0.0);
    EXPECT_NEAR(GetVertexBySerial(vertices[6])->y, -0.75 + period, 1e-6);
    EXPECT_EQ(GetVertexBySerial(vertices[7])->y, 0.0);
    for (std::uint32_t i = 1; i < vertices.GetCount(); ++i) {
        const DelaunayVertex* v = GetVertexBySerial(vertices[static_cast<int>(i)]);
        EXPECT_TRUE(v->x >= 0.0 && v->x < kTwoPi && v->y >= 0.0 && v->y < kTwoPi) << i;
    }
    s.periodicU = s.periodicV = 0;
}

} // namespace
