// Named access to the working values of a face tessellation that the face triangulation reads.
#pragma once

#include "KvKernel/step30/KvSolidFaceTessData.h"

#include <cstdint>
#include <cstring>

// The stripe sampling fills these; the triangulation only reads them. The counts weigh u against v in the
// scaling (0xFFFF: not given), the offset turns stripe (u,v) into surface parameters, the two tolerances size the
// outside classification, and the oriented-loop byte allows the classification by constraint marks.
namespace FaceTessFields {

inline std::uint8_t GetTessFlags(const KvSolidFaceTessData& f) {
    return f.tessFlags;
}
inline std::uint8_t GetSameSense(const KvSolidFaceTessData& f) {
    return f.GetFlag();
}
inline std::uint16_t GetUSampleCount(const KvSolidFaceTessData& f) {
    return f.uSampleCount;
}
inline std::uint16_t GetVSampleCount(const KvSolidFaceTessData& f) {
    return f.vSampleCount;
}
inline void SetSampleCounts(KvSolidFaceTessData& f, std::uint16_t u, std::uint16_t v) {
    f.uSampleCount = u;
    f.vSampleCount = v;
}
inline double GetDouble64(const std::uint64_t& word) {
    double d;
    std::memcpy(&d, &word, sizeof d);
    return d;
}
inline void SetDouble64(std::uint64_t& word, double d) {
    std::memcpy(&word, &d, sizeof d);
}
inline double GetUVOffset(const KvSolidFaceTessData& f, int k) {
    return f.uvOffset[k];
}
inline void SetUVOffset(KvSolidFaceTessData& f, double u, double v) {
    f.uvOffset[0] = u;
    f.uvOffset[1] = v;
}
inline double GetTolerance(const KvSolidFaceTessData& f) {
    return f.tolerance;
}
inline double GetMaxVertexTolerance(const KvSolidFaceTessData& f) {
    return f.maxVertexTolerance;
}
inline void SetTolerances(KvSolidFaceTessData& f, double tolerance, double maxVertexTolerance) {
    f.tolerance = tolerance;
    f.maxVertexTolerance = maxVertexTolerance;
}
inline std::uint8_t GetLoopOrientationKnown(const KvSolidFaceTessData& f) {
    return f.loopOrientationKnown;
}
inline void SetLoopOrientationKnown(KvSolidFaceTessData& f, std::uint8_t known) {
    f.loopOrientationKnown = known;
}

} // namespace FaceTessFields
