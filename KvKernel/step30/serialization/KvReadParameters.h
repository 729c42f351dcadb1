// What the reader and the tessellation that follows it should do for one import.
#pragma once

#include "KvKernel/step30/KvProductTessellation.h"
#include "KvKernel/step30/serialization/KvReadOptions.h"

#include <cstdint>

class KvTessellationRun;

class KvReadParameters {
public:
    KvReadParameters();
    virtual ~KvReadParameters();
    KvReadParameters(const KvReadParameters&) = delete;
    KvReadParameters& operator=(const KvReadParameters&) = delete;

    // 0 for these parameters; KvReadPrcParameters::kKind for the PRC read parameters.
    virtual std::uint32_t GetKind() const { return 0; }

    KvReadOptions options;
    // flag1 to word4: settings of the caller's that no part of the reader or tessellation consults; they keep
    // these initial values.
    std::uint16_t flag1 = 0;
    std::uint16_t flag2 = 0;
    std::uint64_t word1 = 0;
    std::uint32_t word2 = 0;
    std::uint32_t word3 = 1;
    // The tessellation settings; the bridge replaces them.
    KvGraphicParameters graphicParameters;
    // The options after the parameters; part definitions copy both into their product tessellation.
    KvTessellationSettings tessellation;
    // The run the part definitions tessellate in after reading: the import's tolerances and the sink its meshes go
    // to. Null: the thread's own run.
    KvTessellationRun* tessellationRun = nullptr;
    std::uint64_t word4 = 0;
};

class KvReadPrcParameters : public KvReadParameters {
public:
    KvReadPrcParameters() = default;
    ~KvReadPrcParameters() override;

    static constexpr std::uint32_t kKind = 24;
    std::uint32_t GetKind() const override { return kKind; }

    // An option byte of the caller's that nothing here reads; the bridge sets it to 0.
    std::uint8_t reservedFlag = 0;
    // When set, the globals reader copies the file's tessellation tolerances into the graphic parameters.
    std::uint8_t copyFileTolerances = 0;
};
