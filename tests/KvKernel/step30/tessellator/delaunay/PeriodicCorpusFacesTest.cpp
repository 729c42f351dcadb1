// The closed surfaces of three corpus files (spheres, hemispheres, cylinders, tori, a cone), read through the reader,
// sampled by the face driver as whole-domain faces with its interior lines, and triangulated as periodic faces.
#include "ModelFileRead.h"

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/KvKGeom/KvgCone.h"
#include "KvKernel/KvKGeom/KvgCylinder.h"
#include "KvKernel/KvKGeom/KvgSphere.h"
#include "KvKernel/KvKGeom/KvgSurface.h"
#include "KvKernel/KvKGeom/KvgSurfaceProjection.h"
#include "KvKernel/KvKGeom/KvgTorus.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/KvTessellationState.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/tessellator/KvBrepFaceTessellation.h"
#include "KvKernel/step30/tessellator/delaunay/FaceTriangulation.h"
#include "support/CorpusDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The radius that bounds the surface's curvature, and that of its u circles (0 when u is straight).
struct Radii {
    double smallest = 0.0;
    double u = 0.0;
    double v = 0.0;
};

Radii RadiiOf(const KvgSurface& s) {
    if (s.IsKindOf(KvgTorus::kClassId)) {
        const auto& t = static_cast<const KvgTorus&>(s);
        const double R = std::fabs(t.GetMajorRadius()), r = std::fabs(t.GetMinorRadius());
        return {r, R + r, r};
    }
    if (s.IsKindOf(KvgSphere::kClassId)) {
        const double r = std::fabs(static_cast<const KvgSphere&>(s).GetRadius());
        return {r, r, r};
    }
    if (s.IsKindOf(KvgCylinder::kClassId)) {
        const double r = std::fabs(static_cast<const KvgCylinder&>(s).GetRadius());
        return {r, r, 0.0};
    }
    if (s.IsKindOf(KvgCone::kClassId)) {
        const double r = std::fabs(static_cast<const KvgCone&>(s).GetRadius());
        return {r, r, 0.0};
    }
    return {};
}

// The face's triangles with their corners merged where their points coincide within 1e-6.
struct MergedMesh {
    std::map<std::pair<int, int>, int> edges;
    int vertices = 0;
    int triangles = 0;
    int openEdges = 0;
    bool manifold = true;
    double area = 0.0;
    double offSurface = 0.0;
    double widestTurn = 0.0; // the largest turn about the surface's axis (or a torus's tube) that a triangle spans
};

// The turn that angles span on a circle: a full turn less their widest gap.
double SpannedTurn(std::vector<double> angles) {
    if (angles.size() < 2)
        return 0.0;
    std::sort(angles.begin(), angles.end());
    double gap = angles.front() + 2 * kPi - angles.back();
    for (std::size_t k = 1; k < angles.size(); ++k)
        gap = std::max(gap, angles[k] - angles[k - 1]);
    return 2 * kPi - gap;
}

MergedMesh Merge(const KvSolidFaceTessData& record, const KvgSurface& surface) {
    MergedMesh m;
    const double majorRadius =
        surface.IsKindOf(KvgTorus::kClassId) ? std::fabs(static_cast<const KvgTorus&>(surface).GetMajorRadius()) : 0.0;
    const KvPoolOfPoints& pool = *const_cast<KvSolidFaceTessData&>(record).GetPoolOfPoints();
    const KvgArrayOfFloat& c = pool.GetCoordinates();
    std::map<std::uint32_t, int> ids;
    std::vector<KvgVector3d> points;
    std::vector<KvgVector3d> localPoints;
    auto id = [&](std::uint32_t offset) {
        const auto found = ids.find(offset);
        if (found != ids.end())
            return found->second;
        const KvgVector3d p{c[int(offset)], c[int(offset) + 1], c[int(offset) + 2]};
        int k = 0;
        while (k < int(points.size()) && (points[k] - p).SquaredLength() > 1e-12)
            ++k;
        if (k == int(points.size())) {
            // Areas are measured in the surface's own frame, as the expected ones are.
            KvgVector3d local = p;
            if (surface.HasTransform())
                surface.GetTransform().InverseTransformPoint(p, local);
            points.push_back(p);
            localPoints.push_back(local);
            KvgArrayOfSurfaceProjection feet;
            if (surface.ProjectPointAll(p, true, nullptr, 1e-9, false, feet) == 0 && feet.GetCount() > 0)
                m.offSurface = std::max(m.offSurface, feet[0].distance);
            else
                m.offSurface = 1e30;
        }
        ids[offset] = k;
        return k;
    };
    const KvgArrayOfFaceTriangle& t = const_cast<KvSolidFaceTessData&>(record).GetTriangles();
    for (std::uint32_t i = 0; i < t.GetCount(); ++i) {
        int corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = id(t[int(i)].values[2 * k]);
        if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2])
            continue;
        ++m.triangles;
        for (int k = 0; k < 3; ++k)
            ++m.edges[{std::min(corner[k], corner[(k + 1) % 3]), std::max(corner[k], corner[(k + 1) % 3])}];
        const KvgVector3d e1 = localPoints[corner[1]] - localPoints[corner[0]];
        const KvgVector3d e2 = localPoints[corner[2]] - localPoints[corner[0]];
        // The turn about the axis (local z) that the triangle spans, and on a torus the turn about the tube.
        std::vector<double> turns, tubeTurns;
        for (const int k : corner) {
            const double rho = std::hypot(localPoints[k].x, localPoints[k].y);
            if (rho > 1e-9)
                turns.push_back(std::atan2(localPoints[k].y, localPoints[k].x));
            if (majorRadius > 0.0)
                tubeTurns.push_back(std::atan2(localPoints[k].z, rho - majorRadius));
        }
        m.widestTurn = std::max({m.widestTurn, SpannedTurn(turns), SpannedTurn(tubeTurns)});
        const KvgVector3d n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        m.area += 0.5 * std::sqrt(n.SquaredLength());
    }
    m.vertices = int(points.size());
    for (const auto& [edge, count] : m.edges) {
        m.openEdges += count == 1 ? 1 : 0;
        m.manifold = m.manifold && count <= 2;
    }
    return m;
}

struct Expected {
    const char* kind; // sphere, hemisphere, cylinder, torus, half torus, cone
    double area;      // 0: not checked
    int euler;        // V - E + F
    bool closed;      // every edge used twice
};

// Which of the expected faces a surface and its domain are.
std::string KindOf(const KvgSurface& s) {
    KvgBox2d d;
    (void)s.GetDomain(d); // a surface always has its domain
    if (s.IsKindOf(KvgSphere::kClassId))
        return d.vMax - d.vMin > 3.0 ? "sphere" : "hemisphere";
    if (s.IsKindOf(KvgTorus::kClassId))
        return d.uMax - d.uMin > 6.0 ? "torus" : "half torus";
    if (s.IsKindOf(KvgCylinder::kClassId))
        return "cylinder";
    if (s.IsKindOf(KvgCone::kClassId))
        return "cone";
    return "";
}

void CheckFile(const char* name, const std::map<std::string, Expected>& expected, int faces) {
    SCOPED_TRACE(name);
    ModelFileReadOptions options;
    options.passContents = false;
    ModelFileReadResult read = ReadModelFileBytes(ReadWholeFile(FindCorpusFile(name)), options);
    ASSERT_EQ(read.result, 1) << read.printed;
    KvContextSerializationHelper& helper = read.top->GetContextByIndex(0)->GetContextHelper();
    int checked = 0;
    for (std::uint32_t k = 1; k <= helper.GetSerialDataCount(); ++k) {
        const KvContextSerialData& data = *helper.GetSerialData(k);
        for (std::uint32_t b = 1; b <= data.GetBodyTypeCount(); ++b) {
            KvBody* body = data.GetBody(b);
            if (!body || !body->IsKindOf(KvBrepData::kClassId))
                continue;
            auto& brep = static_cast<KvBrepData&>(*body);
            for (std::uint32_t g = 0; g < brep.GetFaceCount(); ++g) {
                const KvgSurface& surface = *brep.GetFace(g, nullptr, nullptr)->GetSurface();
                const std::string kind = KindOf(surface);
                const auto e = expected.find(kind);
                if (e == expected.end())
                    continue;
                SCOPED_TRACE(kind + " face " + std::to_string(g));
                // One face at a time, at a chord of a thousandth of its radius and 40 degrees.
                const double chord = 0.001 * RadiiOf(surface).smallest;
                KvGraphicParameters parameters;
                parameters.angleDegrees = 40.0;
                parameters.chordTolerance = chord;
                parameters.modeBits = kKvTessSampleFaces | kKvTessInteriorLines;
                SetTessellationGranularity(1e-7);
                KvHandleT<KvArrayOfTessData> array(new KvArrayOfTessData);
                ASSERT_EQ(brep.TessellateFaces(parameters, array), 0u);
                auto* record = static_cast<KvSolidFaceTessData*>(array->GetEntry(int(g)));
                ASSERT_NE(record, nullptr);
                ASSERT_EQ(TriangulateFace(*record, surface), 0);
                const MergedMesh m = Merge(*record, surface);
                EXPECT_TRUE(m.manifold);
                EXPECT_EQ(m.openEdges == 0, e->second.closed);
                EXPECT_EQ(m.vertices - int(m.edges.size()) + m.triangles, e->second.euler);
                if (e->second.area > 0.0) {
                    EXPECT_GE(m.area, 0.998 * e->second.area);
                    EXPECT_LE(m.area, 1.000001 * e->second.area);
                }
                EXPECT_LT(m.offSurface, 1e-6 * RadiiOf(surface).smallest + 1e-7);
                // No triangle spans half a turn in u or, on a torus, in v, as one wrapping the wrong way round a
                // period would.
                EXPECT_LT(m.widestTurn, 0.5 * kPi);
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, faces);
}

TEST(PeriodicCorpusFaces, SpheresOfTheAnalyticSphereFileAreClosed) {
    CheckFile("asy_sphere_analytic.prc",
              {{"sphere", {"sphere", 4 * kPi, 2, true}}, {"hemisphere", {"hemisphere", 2 * kPi, 1, false}}}, 3);
}

TEST(PeriodicCorpusFaces, CylindersOfTheCylinderFileAreOpenBands) {
    CheckFile("asy_cylinder_disk.prc", {{"cylinder", {"cylinder", 2 * kPi, 0, false}}}, 2);
}

TEST(PeriodicCorpusFaces, AnalyticSurfacesOfTheLibraryFile) {
    CheckFile("prclib_analytic_surfaces.prc",
              {{"torus", {"torus", 11.8435, 0, true}},
               {"half torus", {"half torus", 3.9478, 0, false}},
               {"cylinder", {"cylinder", 2 * kPi, 0, false}},
               {"sphere", {"sphere", 6.1575, 2, true}},
               {"hemisphere", {"hemisphere", 3.0788, 1, false}},
               {"cone", {"cone", 0.0, 1, false}}},
              6);
}

} // namespace
