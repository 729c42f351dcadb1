// Test-only faces for the surface builds of compressed face records (one loop through given points, each co-edge
// along its edge), and the read of a whole compressed body.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvBrepData.h"
#include "KvKernel/step30/KvFace.h"
#include "KvKernel/step30/KvTopoContext.h"

#include <cstdint>
#include <vector>

// A face of one loop (orientation with surface 1) through the points, edge k from point k to point k + 1 (the last
// back to the first), co-edges of orientation 1, edge tolerance 0.01. Edge k gets curves[k] when given and not
// null, else the straight line between its vertices; withCurves false leaves every edge without a curve.
KvHandleT<KvFace> QZTestLoopFace(const std::vector<KvgVector3d>& points, bool withCurves = true,
                                 const std::vector<KvHandleT<KvgCurve>>& curves = {});

// A compressed body read through the body entry point at a version (authoring and legacy), with a current topology
// context.
struct QZTestBodyRead {
    bool read = false;
    std::uint32_t status = 0;
    KvHandleT<KvBrepData> body{new KvBrepData};
    KvHandleT<KvTopoContext> current{new KvTopoContext(5)};
    // The body's face k in shell order.
    const KvFace* Face(std::uint32_t k = 0) const;
};
void ReadQZTestBody(const std::vector<std::uint8_t>& bytes, QZTestBodyRead& out, std::uint32_t version = 6300);
