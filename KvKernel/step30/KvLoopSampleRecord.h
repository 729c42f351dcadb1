// The working record of one loop while the face tessellator cuts it into stripes.
#pragma once

#include "KvKernel/KvKGeom/KvgBox2d.h"
#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvGraphicParameters;
class KvLoop;
class KvPoolOfPoints;
class KvgSurface;

// One coedge's samples between the projection passes.
struct KvCoEdgeSamples {
    KvgArrayOfTessSample samples;
    // Made in this run: stored in the edge map after assembly.
    std::uint8_t store = 0;
    // The samples run in the coedge's direction, against their edge's: reversed before they are stored.
    std::uint8_t reversed = 0;
    // The stripe's kind becomes 1 rather than 2.
    std::uint8_t fresh = 1;
    // The samples carry their (u,v) already: the parameter pass leaves them alone.
    std::uint8_t hasUVPoints = 0;
};

class KvgArrayOfCoEdgeSamples : public KvgArray<KvCoEdgeSamples> {
public:
    using KvgArray::KvgArray;
};

// The fields in the order the loop cutting fills them.
struct KvLoopSampleRecord {
    const KvgSurface* surface = nullptr;
    // The face's index in the run; kept, not read.
    std::uint32_t faceIndex = 0;
    KvgBox2d domain;
    std::uint8_t closedU = 0;
    std::uint8_t closedV = 0;
    // The loop whose coedges are cut; not counted.
    const KvLoop* loop = nullptr;
    KvGraphicParameters* parameters = nullptr;
    // Behaviour bit 0 of the context is clear: (u,v) curve samples are wrapped into the domain.
    std::uint8_t wrap = 0;
    std::int32_t seedCoEdge = -1;
    // Low byte: the seed coedge's (u,v) were found by projection.
    std::uint32_t seedFound = 0;
    KvgArrayOfCoEdgeSamples coedgeSamples;
    // Per coedge: 1 when it was sampled along its 3D edge curve.
    KvgArrayOfByte uses3DCurve;
    // The projection tolerance: the context's tolerance with body tolerances in use, else the thickness.
    double edgeTolerance = 0.0;
    KvPoolOfPoints* pool = nullptr;
    double contextTolerance = 0.0;

    KvLoopSampleRecord() = default;
    KvLoopSampleRecord(const KvLoopSampleRecord&) = delete;
    KvLoopSampleRecord& operator=(const KvLoopSampleRecord&) = delete;
};

// Fills the record: seed -1, nothing found, empty coedge arrays, the edge tolerance from the settings.
void InitLoopSampleRecord(KvLoopSampleRecord& record, const KvgSurface* surface, std::uint32_t faceIndex,
                          const KvgBox2d& domain, std::uint8_t closedU, std::uint8_t closedV, const KvLoop* loop,
                          KvGraphicParameters* parameters, std::uint8_t wrap, KvPoolOfPoints* pool,
                          double contextTolerance);
// True when every coedge of the record's loop has a (u,v) curve, and for a loop without coedges; a null coedge
// throws KvStrongAssertFailed.
bool AllCoEdgesHaveUVCurves(const KvLoopSampleRecord& record);
