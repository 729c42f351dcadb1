// The projection path of a loop: its coedges sampled along their 3D (or (u,v)) curves or taken from the edge map,
// the (u,v) of 3D samples recovered by projection across seams, and the samples assembled into stripes.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

struct KvCoEdgeSamples;
struct KvLoopSampleRecord;
struct KvgBox2d;

// Where a coedge's pairs of the face across lie in the pair table.
struct KvCoEdgeUVRange {
    std::uint32_t count = 0;
    std::uint32_t start = 0;
};

class KvgArrayOfCoEdgeUVRange : public KvgArray<KvCoEdgeUVRange> {
public:
    using KvgArray::KvgArray;
};

// The (u,v) of the face across for coedges whose edge sampler yields them: one range per coedge into the pairs,
// which run parallel to that coedge's samples in its direction.
struct KvLoopUVTable {
    KvgArrayOfCoEdgeUVRange ranges;
    KvgArrayOfUVPair pairs;
};

// The four passes in order, stopping at the first nonzero status; the stripes are emptied first.
std::int32_t BuildLoopStripesByProjection(KvLoopSampleRecord& record, KvArrayOfStripes& stripes);
// Pass 1: every coedge's samples into the record, in the coedge's direction, with the (u,v) pairs of the face
// across (intersection curves and blend boundaries that carry both faces' (u,v)) in the table; such a coedge's
// samples keep the curve's (u,v) of this face. 0, -1 for no coedges, a coedge without any curve or a
// coedge that yields fewer than two samples; a sampler's status.
std::int32_t SampleLoopCoEdges(KvLoopSampleRecord& record, KvLoopUVTable* table);
// Pass 2: on a closed surface, the first coedge whose middle sample projects without ambiguity away from the seam
// becomes the seed and gets its (u,v) outwards from that sample. 0.
std::int32_t SeedClosedLoopParameters(KvLoopSampleRecord& record);
// Pass 3: the (u,v) of every coedge, walking the loop from the seed. 0 or -1.
std::int32_t ComputeLoopParameters(KvLoopSampleRecord& record);
// Pass 4: one stripe per coedge, junctions within 1e-6 shared, new edge samples stored (with the table's (u,v) of
// the face across where a coedge has them). 0 or a bridge's status.
std::int32_t AssembleLoopStripes(KvLoopSampleRecord& record, KvArrayOfStripes& stripes, const KvLoopUVTable& table);

// The middle sample projected without a start, then the walk to both ends. 0, -1 for an empty coedge, an
// ambiguous or seam middle point; a failed projection's status.
std::int32_t PropagateParametersFromSeed(KvCoEdgeSamples& samples, KvLoopSampleRecord& record, double granularity,
                                         double tolerance);
// Each sample's (u,v) from the previous one plus a tenth of the last step. 0, -1 for an empty coedge or a point
// that does not project.
std::int32_t ProjectCoEdgeSamples(KvCoEdgeSamples& samples, const KvgVector2d* start, KvLoopSampleRecord& record,
                                  double projectionTolerance, double seamTolerance);
// A closed direction's seam lies within the tolerance of the surface point at (u,v).
bool IsNearSeam(const KvLoopSampleRecord& record, const KvgVector2d& uv, double tolerance);
// Moves a coordinate that jumps by more than half the domain from the previous one onto the domain end nearer the
// previous one, for each closed direction. 0.
std::int32_t ShiftAcrossSeam(const KvLoopSampleRecord& record, const KvgVector2d& previous, KvgVector2d& uv);
// The index of the candidate nearest the point (the first of equals); -1 for an empty list.
int FindNearestUV(const KvgVector2d& point, const KvgArrayOfVector2d& candidates);
// (u,v) lies within the tolerance of a side of the box.
bool IsNearDomainBoundary(const KvgVector2d& uv, const KvgBox2d& box, double tolerance);
