// The entry points of the face tessellator that the B-rep model calls, behind an installable interface.
#pragma once

#include "KvKernel/base/KvHandle.h"

#include <cstdint>

class KvArrayOfTessData;
class KvBrepData;
class KvGraphicParameters;
class KvTessData;
class KvTessellationBudget;
class KvgArrayOfTessSample;
class KvgCurve;
struct KvgInterval;
class KvgSurface;

// The answer of TessellateFaces for a body it refuses (a body without faces).
constexpr std::uint32_t kKvBodyRefused = 0xFFFFFFFFu;

class KvFaceTessellator {
public:
    virtual ~KvFaceTessellator();

    // Tessellates every face of the body into face tessellation data sharing one pool of points (installed in the
    // array with SetSharedPool), one entry per face in face order. Answers the number of faces left without
    // tessellation, or kKvBodyRefused.
    virtual std::uint32_t TessellateFaces(KvBrepData* body, KvGraphicParameters& parameters,
                                          KvHandleT<KvArrayOfTessData>& array) = 0;
    // Triangulates one face's tessellation data on its surface.
    virtual std::int32_t TriangulateFace(KvTessData* face, const KvgSurface* surface, std::uint32_t faceIndex) = 0;
    // Samples a bare 3D curve over the interval (its own range when null) into samples carrying a parameter and a
    // point. 0 on success, -1 for a null curve. The default makes no samples.
    virtual std::int32_t SampleWireCurve(const KvgCurve* curve, const KvgInterval* interval,
                                         KvGraphicParameters& parameters, KvgArrayOfTessSample& samples);

    // The budget that TriangulateFace asks before each face (not owned; null, the default, sets no limit). The
    // import sets it for its run and puts null back at its end.
    void SetBudget(KvTessellationBudget* budget) { m_budget = budget; }
    KvTessellationBudget* GetBudget() const { return m_budget; }

private:
    KvTessellationBudget* m_budget = nullptr;
};

// The installed tessellator. The default samples B-rep faces and wire curves and triangulates sampled faces.
KvFaceTessellator& GetFaceTessellator();
// Installs a tessellator (not owned); null puts the default back.
void SetFaceTessellator(KvFaceTessellator* tessellator);

// The iso-line counts of the second per-face pass, set before each run from the graphic parameters: the installed
// tessellation run's (KvTessellationRun.h).
void SetIsoLineCounts(std::uint32_t vLines, std::uint32_t uLines);
std::uint32_t GetVLineCount();
std::uint32_t GetULineCount();
