#include "KvKernel/step30/KvTessellationState.h"

#include "KvKernel/base/KvBoundingBox.h"

#include <algorithm>

namespace {

double g_granularity = 0.0;
double g_thickness = 0.0;
bool g_bodyTolerance = false;
KvBoundingBox g_box;

} // namespace

void SetTessellationGranularity(double value) {
    g_granularity = std::min(0.001, value);
}

void SetTessellationThickness(double value) {
    g_thickness = std::min(0.1, value);
}

double* GetTessellationGranularity() {
    return &g_granularity;
}

double* GetTessellationThickness() {
    return &g_thickness;
}

bool IsBodyToleranceUsed() {
    return g_bodyTolerance;
}

void SetBodyToleranceUsed(bool used) {
    g_bodyTolerance = used;
}

KvBoundingBox* GetTessellationBoundingBox() {
    return &g_box;
}

void ExtendTessellationBoundingBox(const KvgVector3d& point) {
    g_box.AddPoint(point, true);
}
