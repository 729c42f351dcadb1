#include "KvKernel/step30/KvTessellationState.h"

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvImportBudget.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/KvTessellationRun.h"
#include "KvKernel/step30/KvTopoContext.h"

#include <algorithm>
#include <cmath>

namespace {

// The triangulator's first blocks of vertices, triangles and subsegments, taken for every face.
constexpr std::uint64_t kTriangulatorBlockBytes = std::uint64_t(1) << 20;
// Per sample: about 220 working bytes, then 180 kept (a normal, two triangles and their face records in the kernel;
// a position, a normal and two triangles with their normal indices in the host).
constexpr std::uint64_t kBytesPerSample = 400;
// The smallest face counted for a body: a few dozen samples.
constexpr std::uint64_t kSmallestFaceSamples = 64;

} // namespace

void SetTessellationGranularity(double value) {
    GetCurrentTessellationRun().granularity = std::min(0.001, value);
}

void SetTessellationThickness(double value) {
    GetCurrentTessellationRun().thickness = std::min(0.1, value);
}

double* GetTessellationGranularity() {
    return &GetCurrentTessellationRun().granularity;
}

double* GetTessellationThickness() {
    return &GetCurrentTessellationRun().thickness;
}

bool IsBodyToleranceUsed() {
    return GetCurrentTessellationRun().bodyToleranceUsed;
}

void SetBodyToleranceUsed(bool used) {
    GetCurrentTessellationRun().bodyToleranceUsed = used;
}

KvBoundingBox* GetTessellationBoundingBox() {
    return &GetCurrentTessellationRun().box;
}

void ExtendTessellationBoundingBox(const KvgVector3d& point) {
    GetCurrentTessellationRun().box.AddPoint(point, true);
}

std::uint64_t EstimateFaceTessellationBytes(std::uint64_t samples) {
    const std::uint64_t limit = (UINT64_MAX - kTriangulatorBlockBytes) / kBytesPerSample;
    return kTriangulatorBlockBytes + std::min(samples, limit) * kBytesPerSample;
}

std::uint64_t EstimateBodyTessellationBytes(std::uint64_t faces) {
    const std::uint64_t face = kSmallestFaceSamples * kBytesPerSample;
    const std::uint64_t limit = (UINT64_MAX - kTriangulatorBlockBytes) / face;
    return kTriangulatorBlockBytes + std::min(faces, limit) * face;
}

bool FaceFitsImportBudget(std::uint64_t samples) {
    return ImportBudgetFitsOptionalWork(EstimateFaceTessellationBytes(samples));
}

void ReplaceUnusableContextTolerances(KvTopoContext& context) {
    // The values a context starts with.
    auto check = [](double& value, double fallback, const char16_t* field) {
        if (std::isfinite(value) && value >= 0.0)
            return;
        GetReportTable().printWarning(nullptr, u"The %s of a topology context (%g) is out of range: %g is used\n",
                                      field, value, fallback);
        value = fallback;
    };
    check(context.granularity, 0.001, u"granularity");
    check(context.tolerance, 0.001, u"tolerance");
    check(context.smallestFaceThickness, 0.1, u"smallest face thickness");
}
