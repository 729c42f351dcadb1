/*
 * Builds and copies the settings of a tessellation run and checks the ranges of its size ratio and
 * angle. Both value constructors allocate a new data array, while a copy shares the result, the
 * array and the edge map with its source, so what is added to the array through one object shows
 * in the other.
 */
#include "KvKernel/step30/KvGraphicParameters.h"

KvGraphicParameters::KvGraphicParameters() : m_tessData(new KvArrayOfTessData) {}

KvGraphicParameters::KvGraphicParameters(double ratio, double angle, std::uint32_t modes)
    : sizeRatio(ratio), angleDegrees(angle), tolerance4(1.0), modeBits(modes), m_tessData(new KvArrayOfTessData) {}

// The array handle starts out empty here and is set by the assignment, so no array is allocated
// only to be dropped.
KvGraphicParameters::KvGraphicParameters(const KvGraphicParameters& other) : KvMemoryManageableObject(other) {
    *this = other;
}

KvGraphicParameters& KvGraphicParameters::operator=(const KvGraphicParameters& other) {
    if (this == &other)
        return *this;
    sizeRatio = other.sizeRatio;
    box = other.box;
    chordTolerance = other.chordTolerance;
    angleDegrees = other.angleDegrees;
    tolerance3 = other.tolerance3;
    tolerance4 = other.tolerance4;
    resultCounter = other.resultCounter;
    modeBits = other.modeBits;
    vLineCount = other.vLineCount;
    uLineCount = other.uLineCount;
    m_result = other.m_result;
    m_tessData = other.m_tessData;
    m_edgeMap = other.m_edgeMap;
    return *this;
}

KvGraphicParameters::~KvGraphicParameters() = default;

// The comparisons are false for a NaN.
bool IsUsableSizeRatio(double ratio) {
    // Both ends are included; 0 and negative ratios fail.
    return ratio >= kKvSmallestSizeRatio && ratio <= kKvLargestSizeRatio;
}

bool IsUsableTessellationAngle(double degrees) {
    return degrees >= kKvSmallestTessellationAngle && degrees <= kKvLargestTessellationAngle;
}
