/*
 * Walks every face record of a decoded tessellation into a flat triangle list and tests it with
 * gtest expectations against the mesh it was encoded from. The walk yields offsets into the
 * coordinate and normal arrays, and the encoding's point-to-vertex table leads from a coordinate
 * offset back to the source mesh. The cube checks take their expected direction from the source
 * points, so decoding error cannot shift the reference they compare with.
 */
#include "QZTessMeshChecks.h"

#include "KvKernel/step30/KvTessDataIteratorTriangleNormal.h"
#include "KvKernel/step30/KvTessEntityKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

std::vector<QZWalked> WalkQZTess(const Kv3DTessData& tess) {
    std::vector<QZWalked> out;
    std::uint32_t count = 0;
    const KvFaceTessData* faces = tess.GetFaceTessDataArray(count);
    for (std::uint32_t f = 0; f < count; ++f) {
        KvTessDataIteratorTriangleNormal walk(&faces[f], tess, KvTessDataIterator::kFaceStyle, 1);
        std::uint32_t values[6];
        // Set once per face record, not per triangle: a slot the walk leaves unwritten keeps its
        // earlier value, at first 0xFFFFFFFF.
        std::uint32_t textures[3] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        const std::uint8_t* colours[3];
        while (walk.NextTriangleTextured(values, textures, colours) == 0) {
            // The six values alternate coordinate and normal offset per corner, so even slots fill
            // p and odd slots fill n. Colours are copied as pointers only; the result does not own
            // the bytes.
            QZWalked w{f,
                       {values[0], values[2], values[4]},
                       {values[1], values[3], values[5]},
                       {textures[0], textures[1], textures[2]},
                       {colours[0], colours[1], colours[2]}};
            out.push_back(w);
        }
    }
    return out;
}

QZVec QZPoint(const Kv3DTessData& tess, std::uint32_t offset) {
    // The offset counts floats, not points: point 4 starts at offset 12.
    const float* c = tess.GetCoordinates().GetData() + offset;
    return {c[0], c[1], c[2]};
}

QZVec QZNormal(const Kv3DTessData& tess, std::uint32_t offset) {
    const float* n = tess.GetNormalCoordinates() + offset;
    return {n[0], n[1], n[2]};
}

double QZAngleBetween(const QZVec& a, const QZVec& b) {
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN, hence
    // the clamp.
    return std::acos(std::max(-1.0, std::min(1.0, qzvec::Dot(a, b) / (qzvec::Length(a) * qzvec::Length(b)))));
}

std::uint32_t QZMeshVertex(const QZTestEncoding& encoding, std::uint32_t offset) {
    return encoding.meshVertexOfPoint.at(offset / 3);
}

void ExpectQZPointsNearMesh(const QZTestEncoding& encoding, const Kv3DTessData& tess, const QZTestMesh& mesh,
                            double tolerance) {
    const KvgArrayOfFloat& c = tess.GetCoordinates();
    // Fatal, because the loop below indexes meshVertexOfPoint by decoded point.
    ASSERT_EQ(c.GetCount(), 3 * encoding.meshVertexOfPoint.size());
    for (std::uint32_t p = 0; p < c.GetCount() / 3; ++p) {
        const QZVec& want = mesh.points[encoding.meshVertexOfPoint[p]];
        EXPECT_LE(qzvec::Length(qzvec::Sub(QZPoint(tess, 3 * p), want)), tolerance) << "point " << p;
    }
}

QZVec QZCubeAxis(const QZTestEncoding& encoding, const QZTestMesh& mesh, const QZWalked& w) {
    QZVec centre{0, 0, 0};
    for (std::uint32_t p : w.p) {
        const QZVec& v = mesh.points[QZMeshVertex(encoding, p)];
        for (int i = 0; i < 3; ++i)
            centre[i] += v[i] / 3;
    }
    QZVec axis{0, 0, 0};
    int best = 0;
    for (int i = 0; i < 3; ++i) {
        // On a unit cube, corners (0,0,1), (1,0,1), (1,1,1) have centre (2/3, 1/3, 1). Its
        // distances from 0.5 are 1/6, 1/6 and 1/2, so z wins and the axis is +z.
        if (std::fabs(centre[i] - 0.5) > std::fabs(centre[best] - 0.5))
            best = i;
    }
    axis[best] = centre[best] > 0.5 ? 1 : -1;
    return axis;
}

void ExpectQZCubeFacesAndWinding(const QZTestEncoding& encoding, const Kv3DTessData& tess, const QZTestMesh& mesh) {
    ASSERT_EQ(tess.GetFaces().GetCount(), 6u);
    const std::vector<QZWalked> walked = WalkQZTess(tess);
    ASSERT_EQ(walked.size(), 12u);
    std::uint32_t perFace[6] = {};
    for (const QZWalked& w : walked) {
        ++perFace[w.face];
        // The face record is the mesh face of the triangle's points.
        std::set<std::uint32_t> corners;
        // Comparing sets ignores the starting corner and direction; the cross product below tests
        // the winding.
        for (std::uint32_t p : w.p)
            corners.insert(QZMeshVertex(encoding, p));
        bool found = false;
        for (const auto& t : mesh.triangles)
            found =
                found || (t.face == std::int32_t(w.face) && std::set<std::uint32_t>(t.v.begin(), t.v.end()) == corners);
        EXPECT_TRUE(found) << "face " << w.face;
        const QZVec a = qzvec::Sub(QZPoint(tess, w.p[1]), QZPoint(tess, w.p[0]));
        const QZVec b = qzvec::Sub(QZPoint(tess, w.p[2]), QZPoint(tess, w.p[1]));
        // Half a unit face gives a cross product of length 1, so the dot product is near 1
        // outwards and near -1 inwards.
        EXPECT_GT(qzvec::Dot(qzvec::Cross(a, b), QZCubeAxis(encoding, mesh, w)), 0.5) << "face " << w.face << " wound inwards";
    }
    for (std::uint32_t f = 0; f < 6; ++f) {
        // The total of 12 alone would also accept three triangles on one face and one on another.
        EXPECT_EQ(perFace[f], 2u) << f;
        EXPECT_EQ(tess.GetFaces()[f].GetUsedEntities(), kKvTessTriangles);
    }
}

void ExpectQZCubeStoredNormals(const QZTestEncoding& encoding, const Kv3DTessData& tess, const QZTestMesh& mesh,
                               std::uint32_t angleBits) {
    EXPECT_FALSE(tess.MustRecalculateNormals());
    // With 10 bits the step is (pi/2) / 1023, about 0.0015 radians. angleBits must be from 1 to 31
    // for the divisor and the shift to hold.
    const double step = 1.5707963267948966 / ((1u << angleBits) - 1);
    for (const QZWalked& w : WalkQZTess(tess)) {
        for (std::uint32_t n : w.n)
            EXPECT_LE(QZAngleBetween(QZNormal(tess, n), QZCubeAxis(encoding, mesh, w)), step) << "face " << w.face;
    }
}

void ExpectQZCubeRecalculatedNormals(const QZTestEncoding& encoding, const Kv3DTessData& tess, const QZTestMesh& mesh) {
    EXPECT_TRUE(tess.MustRecalculateNormals());
    for (const QZWalked& w : WalkQZTess(tess)) {
        const QZVec n0 = QZNormal(tess, w.n[0]);
        // Compared exactly, without tolerance, since the corners should hold copies of one vector.
        EXPECT_EQ(n0, QZNormal(tess, w.n[1]));
        EXPECT_EQ(n0, QZNormal(tess, w.n[2]));
        EXPECT_LT(QZAngleBetween(n0, QZCubeAxis(encoding, mesh, w)), 1e-3) << "the geometric normal, turned outwards";
        // Not normalised: its length is the triangle's doubled area seen from the edge's midpoint.
        EXPECT_NEAR(qzvec::Length(n0), 1.0, 1e-2);
    }
}
