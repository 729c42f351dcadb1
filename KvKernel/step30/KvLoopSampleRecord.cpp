/*
 * Prepares the record that carries one loop through stripe cutting, and asks the record's loop
 * about its (u,v) curves. The surface, loop, parameters and pool are stored as plain pointers, so
 * they must outlive the record's use.
 */
#include "KvKernel/step30/KvLoopSampleRecord.h"

#include "KvKernel/step30/KvLoop.h"
#include "KvKernel/step30/KvTessellationState.h"

void InitLoopSampleRecord(KvLoopSampleRecord& record, const KvgSurface* surface, std::uint32_t faceIndex,
                          const KvgBox2d& domain, std::uint8_t closedU, std::uint8_t closedV, const KvLoop* loop,
                          KvGraphicParameters* parameters, std::uint8_t wrap, KvPoolOfPoints* pool,
                          double contextTolerance) {
    record.surface = surface;
    record.faceIndex = faceIndex;
    record.domain = domain;
    record.closedU = closedU;
    record.closedV = closedV;
    record.loop = loop;
    record.parameters = parameters;
    record.wrap = wrap;
    record.seedCoEdge = -1;
    record.seedFound = 0;
    // Clearing both arrays lets a record be filled again without samples from the loop before.
    record.coedgeSamples.Clear();
    record.uses3DCurve.Clear();
    record.edgeTolerance = IsBodyToleranceUsed() ? contextTolerance : *GetTessellationThickness();
    record.pool = pool;
    record.contextTolerance = contextTolerance;
}

// A record with no loop set also gives true.
bool AllCoEdgesHaveUVCurves(const KvLoopSampleRecord& record) {
    return !record.loop || record.loop->AllCoEdgesHaveUVCurves();
}
