// The working arrays the samplers keep from call to call, one set per tessellation run.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/tessellator/KvSampleChain.h"

struct KvSamplerScratch {
    // The curve sampler's chain and the surface segment sampler's.
    KvSampleChain curveChain;
    KvSampleChain segmentChain;
    // The samples of one side of a whole face domain.
    KvgArrayOfTessSample domainSide;
};

// The scratch of the run installed for the calling thread, else of the thread's own run.
KvSamplerScratch& GetSamplerScratch();
