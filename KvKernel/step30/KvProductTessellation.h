// The tessellation settings of an import and of each part definition: graphic parameters and five options.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/step30/KvEdgeTessellationMap.h"
#include "KvKernel/step30/KvGraphicParameters.h"

#include <cstdint>

// The release level from which exact data that tessellation has replaced is let go.
inline constexpr std::uint32_t kKvReleaseExactData = 2;

// The options that follow the graphic parameters, in the read parameters and in every product tessellation.
struct KvTessellationSettings {
    // 1: part definitions get their product tessellation after reading.
    std::uint8_t tessellate = 1;
    // A flag of the caller's, kept and copied; nothing here reads it.
    std::uint8_t reservedFlag = 0;
    // One setting, three uses, each at kKvReleaseExactData or more: the reader skips the geometry section when every
    // item waiting for a body is a plane or tessellated; curve items drop their exact curve once tessellated; the
    // topology of a context is released once all its items are tessellated.
    std::uint32_t releaseLevel = 0;
    // A word of the caller's, kept and copied; nothing here reads it.
    std::uint32_t reservedWord = 8;
    // 1: each tessellation result goes to the tessellation callback.
    std::uint32_t sendToCallback = 0;
};

// The per-part record of the settings its B-rep models are triangulated with; one part definition owns it.
class KvProductTessellation : public KvMemoryManageableObject {
public:
    KvProductTessellation();
    // Copies of the parameters (values copied, their handles shared) and of the options.
    KvProductTessellation(const KvGraphicParameters& parameters, const KvTessellationSettings& settings);
    KvProductTessellation(const KvProductTessellation& other);
    ~KvProductTessellation() override;

    KvGraphicParameters& GetGraphicParameters() { return m_parameters; }
    const KvGraphicParameters& GetGraphicParameters() const { return m_parameters; }
    KvTessellationSettings& GetSettings() { return m_settings; }
    const KvTessellationSettings& GetSettings() const { return m_settings; }

    // The edge samples the part's items share; a copy of the record starts without one.
    KvEdgeTessellationMap* GetEdgeMap() const { return m_edgeMap.Get(); }
    void SetEdgeMap(KvEdgeTessellationMap* map) { m_edgeMap.Assign(map); }

private:
    KvGraphicParameters m_parameters;
    KvTessellationSettings m_settings;
    KvHandleT<KvEdgeTessellationMap> m_edgeMap;
};
