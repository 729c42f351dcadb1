// The sampling paths of faces with loops and the passes over sampled faces, behind an installable interface so
// that tests can stand in for them. The defaults cut the loops of faces into stripes and build the lines of the
// two passes.
#pragma once

#include "KvKernel/base/KvHandle.h"

#include <cstdint>

class KvBrepData;
class KvFace;
class KvGraphicParameters;
class KvPoolOfPoints;
class KvShell;
class KvSolidFaceTessData;
class KvTopoContext;
class KvgSurface;

class KvFaceStripePaths {
public:
    virtual ~KvFaceStripePaths();

    // Cuts each loop of the face into stripes, one stripe list per loop, into a new record. 0 on success.
    virtual std::int32_t BuildFaceStripeTessData(KvFace& face, KvTopoContext* context, KvShell& shell,
                                                 std::uint32_t faceIndex, KvPoolOfPoints& pool,
                                                 KvGraphicParameters& parameters,
                                                 KvHandleT<KvSolidFaceTessData>& record, KvBrepData& body);
    // The stripe tessellation of a face on a closed surface; a record may come back also on failure.
    virtual std::int32_t TessellateFaceInStripes(KvFace& face, KvTopoContext* context, KvShell& shell,
                                                 std::uint32_t faceIndex, KvPoolOfPoints& pool,
                                                 KvGraphicParameters& parameters,
                                                 KvHandleT<KvSolidFaceTessData>& record, KvBrepData& body);
    // Lines of samples across the inside of a sampled face, and its step counts. 0 keeps the face.
    virtual std::int32_t BuildFaceInteriorLines(KvSolidFaceTessData& record, const KvgSurface& surface,
                                                KvGraphicParameters& parameters);
    // Iso-parameter lines drawn on a sampled face. 0 keeps the face.
    virtual std::int32_t BuildFaceIsoLines(KvSolidFaceTessData& record, const KvgSurface& surface,
                                           KvGraphicParameters& parameters);
};

// The installed paths; the defaults unless a stand-in was installed.
KvFaceStripePaths& GetFaceStripePaths();
// Installs stand-in paths (not owned); null puts the defaults back.
void SetFaceStripePaths(KvFaceStripePaths* paths);

// The installed paths' operations.
std::int32_t BuildFaceStripeTessData(KvFace& face, KvTopoContext* context, KvShell& shell, std::uint32_t faceIndex,
                                     KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                                     KvHandleT<KvSolidFaceTessData>& record, KvBrepData& body);
std::int32_t TessellateFaceInStripes(KvFace& face, KvTopoContext* context, KvShell& shell, std::uint32_t faceIndex,
                                     KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                                     KvHandleT<KvSolidFaceTessData>& record, KvBrepData& body);
std::int32_t BuildFaceInteriorLines(KvSolidFaceTessData& record, const KvgSurface& surface,
                                    KvGraphicParameters& parameters);
std::int32_t BuildFaceIsoLines(KvSolidFaceTessData& record, const KvgSurface& surface, KvGraphicParameters& parameters);
