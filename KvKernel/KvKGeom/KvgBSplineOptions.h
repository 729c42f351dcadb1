// The options of a conversion to B-spline form.
#pragma once

#include <cstdint>

class KvgArrayOfByte;

// Copied field by field (by value).
struct KvgBSplineOptions {
    std::uint8_t failInsteadOfApproximating = 0;
    std::uint8_t bezierSegments = 0; // the result must consist of Bezier segments
    std::uint32_t degree = 0;        // the degree the result must have
    std::uint32_t maxDegree = 0;     // the highest degree allowed
    double tolerance = 0.0;
    double factor = 0.0;
    double reserved0 = 0.0; // reserved0 to reserved3: left zero by every caller and read by no conversion
    // Accepted curve classes, one byte per class id counted from 14001 (non-zero: accepted); null accepts all.
    const KvgArrayOfByte* acceptedCurveClasses = nullptr;
    double reserved1 = 0.0;
    std::uint16_t reserved2 = 0;
    std::uint8_t reserved3 = 0;
    std::uint32_t gridLimit = 0; // of a surface approximation; 0 = the default
};
