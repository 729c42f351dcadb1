// Test-only meshing of a whole B-rep body through the face driver and the triangulation, with the figures that
// judge the mesh: mesh edges by pool offset with their triangle counts, and the area.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvBrepData.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

struct BodyMesh {
    KvHandleT<KvArrayOfTessData> array{new KvArrayOfTessData};
    std::uint32_t dropped = 0;
    // Per face in body order: the triangulation's status, -2 for a face without a record.
    std::vector<std::int32_t> triangulated;
    // Mesh edges as (smaller, larger) pool offsets, with the number of triangles using each.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edgeUses;
    std::uint32_t triangles = 0;
    double area = 0.0;
    // The pool point at a triangle's offset.
    KvgVector3d Point(std::uint32_t offset) const;
};

// The body's faces sampled at the chord tolerance and angle (degrees), with interior lines, and triangulated.
BodyMesh MeshBody(KvBrepData& body, double chord, double angleDegrees = 40.0);
