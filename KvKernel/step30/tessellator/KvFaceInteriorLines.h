// Lines of samples across the inside of a sampled face, which the triangulator inserts as inner vertices, and the
// face's u and v step counts that balance the scales of its parameters.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvArrayOfStripes;
class KvGraphicParameters;
class KvPoolOfPoints;
class KvSolidFaceTessData;
class KvgArrayOfBox2d;
class KvgSurface;
struct KvgBox2d;

// The face's interior lines into its interior line list and its step counts: nothing for planes, counts only for
// cones and for cylinders with few stripe lists, analytic grids for cylinders, spheres and tori, lines at probed
// parameters elsewhere. 0, or the status of a failed evaluation (the face is then dropped).
std::int32_t BuildInteriorLines(const KvgSurface& surface, const KvGraphicParameters& parameters,
                                KvSolidFaceTessData& record);
// The (u,v) box of every point but the last of every stripe of every stripe list, one box per face. 0.
std::int32_t ComputeStripeBoxes(KvSolidFaceTessData& record, const KvgSurface& surface, KvgArrayOfBox2d& boxes);
// Samples the segment from start to end over the box (the surface's domain when null) into one stripe, kept
// without its two end samples when interior only is set and it has three or more; every point goes into the pool
// and extends the tessellation box. The sampler's status.
std::int32_t BuildStripeFromSegment(const KvgSurface& surface, const KvgBox2d* box, const KvUVPair& start,
                                    const KvUVPair& end, const KvGraphicParameters& parameters, KvPoolOfPoints& pool,
                                    KvStripe& stripe, bool interiorOnly);
// The segment ordered from its smaller end, sampled over the surface's domain into a stripe appended to the array
// when it holds a point. The sampler's status.
std::int32_t AddInteriorLine(KvSolidFaceTessData& record, const KvgSurface& surface, const KvUVPair& start,
                             const KvUVPair& end, const KvGraphicParameters& parameters, KvArrayOfStripes& stripes,
                             bool interiorOnly);
// Samples the segment over the box; when it gives more samples than the best count, the best count and the
// parameters become the samples'. The sample count, and the chord length per parameter when asked.
std::int32_t ProbeSegmentParameters(const KvgSurface& surface, const KvgBox2d& box, const KvUVPair& start,
                                    const KvUVPair& end, const KvGraphicParameters& parameters,
                                    std::uint32_t& bestCount, KvgArrayOfDouble& bestParameters,
                                    std::uint32_t& sampleCount, double* lengthPerParameter);
// Three probes running in u and three in v at 5, 50 and 95 % of the box: the largest sample count of each
// direction and that probe's parameters; both counts 0 for a box whose diagonal is below 1e-12.
std::int32_t ComputeGridParameters(const KvgSurface& surface, const KvgBox2d& box,
                                   const KvGraphicParameters& parameters, std::uint32_t& uCount, std::uint32_t& vCount,
                                   KvgArrayOfDouble& uParameters, KvgArrayOfDouble& vParameters);
// Sets a step count still 0 from its direction's accumulated count less 2, saturating at 65534; a count below 2
// leaves it 0.
void ApplyAccumulatedStepCounts(KvSolidFaceTessData& record, std::uint64_t uAccumulated, std::uint64_t vAccumulated);
// The division count of a direction for an analytic grid: from 4, doubled until it covers the extent at the
// angular step, capped at 1000; the uncapped ratio when asked. 0 when a value is not a number: the face fails.
std::uint32_t ComputeAnalyticDivisions(double extent, double period, double step, double* ratio);
