// Checks of a decoded compressed tessellation against the known mesh the test encoder wrote: the triangle walk's
// corners, points within the tolerance, the cube's faces, winding and normals.
#pragma once

#include "tests/support/QZTessTestEncoder.h"
#include "tests/support/QZTestVectors.h"

#include "KvKernel/step30/Kv3DTessData.h"

#include <array>
#include <cstdint>
#include <vector>

using QZVec = qzvec::Vec;

// One triangle of the walk: its face record and, per corner, the coordinate, normal and texture offsets
// (0xFFFFFFFF without a texture) and the colour pointer.
struct QZWalked {
    std::uint32_t face;
    std::uint32_t p[3];
    std::uint32_t n[3];
    std::uint32_t t[3];
    const std::uint8_t* colour[3];
};

// Every triangle of every face record, through the triangle walk.
std::vector<QZWalked> WalkQZTess(const Kv3DTessData& tess);

QZVec QZPoint(const Kv3DTessData& tess, std::uint32_t offset);
QZVec QZNormal(const Kv3DTessData& tess, std::uint32_t offset);
double QZAngleBetween(const QZVec& a, const QZVec& b);

// The mesh vertex of a coordinate offset.
std::uint32_t QZMeshVertex(const QZTestEncoding& encoding, std::uint32_t offset);

// Every decoded point lies within the tolerance of its mesh vertex.
void ExpectQZPointsNearMesh(const QZTestEncoding& encoding, const Kv3DTessData& tess, const QZTestMesh& mesh,
                            double tolerance);

// The outward axis of the cube face that holds the walked triangle.
QZVec QZCubeAxis(const QZTestEncoding& encoding, const QZTestMesh& mesh, const QZWalked& w);

// Six face records of two triangles each, each record the mesh face of its triangles' points, every triangle wound
// so that (P1 - P0) x (P2 - P1) points out of the cube.
void ExpectQZCubeFacesAndWinding(const QZTestEncoding& encoding, const Kv3DTessData& tess, const QZTestMesh& mesh);

// Stored normals: every corner's normal within one angle step (pi/2 / (2^bits - 1)) of its face's axis.
void ExpectQZCubeStoredNormals(const QZTestEncoding& encoding, const Kv3DTessData& tess, const QZTestMesh& mesh,
                               std::uint32_t angleBits);

// Normals recalculated: per triangle three copies of the geometric normal, parallel to the outward axis.
void ExpectQZCubeRecalculatedNormals(const QZTestEncoding& encoding, const Kv3DTessData& tess, const QZTestMesh& mesh);
