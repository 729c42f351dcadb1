// The settings and results of a tessellation run.
#pragma once

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvArrayOfTessData.h"

#include <cstdint>

class KvGraphicParameters : public KvMemoryManageableObject {
public:
    // Size ratio 600, an empty box, chord tolerance 0 (derived), tolerances 40, 10 and 0.5, mode bits 1 and a new
    // empty tessellation-data array.
    KvGraphicParameters();
    // Size ratio, angle and mode bits as given, tolerance 3 10, tolerance 4 1, a new empty array; the rest as the
    // default constructor.
    KvGraphicParameters(double ratio, double angle, std::uint32_t modes);
    // Every value copied, the three handles shared.
    KvGraphicParameters(const KvGraphicParameters& other);
    // Every value copied and the three handles re-pointed; assigning an object to itself changes nothing.
    KvGraphicParameters& operator=(const KvGraphicParameters& other);
    ~KvGraphicParameters() override;

    // A derived chord tolerance is the model box's diagonal divided by this.
    double sizeRatio = 600.0;
    // The model box the last run used or found.
    KvBoundingBox box;
    // 0 = derive it from the box.
    double chordTolerance = 0.0;
    // The angle tolerance in degrees of the face tessellator's samplers.
    double angleDegrees = 40.0;
    // Kept and copied; nothing here reads them.
    double tolerance3 = 10.0;
    double tolerance4 = 0.5;
    // Set by the B-rep tessellation: 1 when some faces were skipped.
    std::uint32_t resultCounter = 0;
    // kKvTess* bits: what the face tessellator runs.
    std::uint32_t modeBits = 1;
    // The iso-line counts handed to the face tessellator's SetIsoLineCounts, in that order.
    std::uint8_t vLineCount = 0;
    std::uint8_t uLineCount = 0;

    // The wireframe tessellation of a curve run.
    KvgCountedObject* GetResult() const { return m_result.Get(); }
    void SetResult(KvgCountedObject* result) { m_result.Assign(result); }
    // The face tessellations of a B-rep run.
    KvArrayOfTessData* GetTessData() const { return m_tessData.Get(); }
    void SetTessData(KvArrayOfTessData* data) { m_tessData.Assign(data); }
    // The part definition's edge-sample map, shared by the faces of one part.
    KvgCountedObject* GetEdgeMap() const { return m_edgeMap.Get(); }
    void SetEdgeMap(KvgCountedObject* map) { m_edgeMap.Assign(map); }

private:
    KvHandle m_result;
    KvHandleT<KvArrayOfTessData> m_tessData;
    KvHandle m_edgeMap;
};

// Bits of the mode word.
// The faces are sampled into stripes; without it, a rerun of the line passes on the records of an earlier run.
inline constexpr std::uint32_t kKvTessSampleFaces = 0x1;
// Iso lines of the faces.
inline constexpr std::uint32_t kKvTessIsoLines = 0x2;
// Interior lines of the faces.
inline constexpr std::uint32_t kKvTessInteriorLines = 0x4;
// Coedges share and reuse the samples of their edges.
inline constexpr std::uint32_t kKvTessShareEdges = 0x8;
// Blend interior lines refined where the section turns.
inline constexpr std::uint32_t kKvTessAdaptiveBlendLines = 0x10;

// The tessellation tolerances a file may set: the chord-height ratio (the size ratio: the model box's diagonal over
// the chord tolerance) and the angle in degrees (tolerance 2). A value outside the range the tessellation works with
// is replaced by its default (the values the default constructor gives).
inline constexpr double kKvDefaultSizeRatio = 600.0;
inline constexpr double kKvDefaultTessellationAngle = 40.0;
// From a thousandth to ten million: beyond, the chord is finer than the float coordinates the tessellation keeps;
// below, it is a thousand times the model and the division by it overflows on large models.
inline constexpr double kKvSmallestSizeRatio = 1e-3;
inline constexpr double kKvLargestSizeRatio = 1e7;
// From a thousandth of a degree to a full turn.
inline constexpr double kKvSmallestTessellationAngle = 1e-3;
inline constexpr double kKvLargestTessellationAngle = 360.0;

bool IsUsableSizeRatio(double ratio);
bool IsUsableTessellationAngle(double degrees);
