/*
 * Routes four free functions, which sample faces and build lines on them, through one object with
 * virtual methods. A call goes from the free function through g_paths to the installed object, and
 * the default object hands it on to builder functions declared in the other tessellator headers.
 * The pointer is the shared state: SetFaceStripePaths swaps it and the free functions read it
 * afresh, so a swap takes effect with the next call.
 */
#include "KvKernel/step30/tessellator/KvFaceStripePaths.h"

#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/tessellator/ClosedFaceStripes.h"
#include "KvKernel/step30/tessellator/KvFaceInteriorLines.h"
#include "KvKernel/step30/tessellator/KvFaceIsoLines.h"
#include "KvKernel/step30/tessellator/KvLoopStripes.h"

namespace {

KvFaceStripePaths g_defaultPaths;
// Never null: it starts at the default object and SetFaceStripePaths turns null into that same
// address, which is why the functions below dereference it without a test.
KvFaceStripePaths* g_paths = &g_defaultPaths;

} // namespace

KvFaceStripePaths::~KvFaceStripePaths() = default;

// The shell and the body play no part in cutting the loops.
std::int32_t KvFaceStripePaths::BuildFaceStripeTessData(KvFace& face, KvTopoContext* context, KvShell&,
                                                        std::uint32_t faceIndex, KvPoolOfPoints& pool,
                                                        KvGraphicParameters& parameters,
                                                        KvHandleT<KvSolidFaceTessData>& record, KvBrepData&) {
    return BuildFaceStripeTessDataFromLoops(face, context, faceIndex, pool, parameters, record);
}

std::int32_t KvFaceStripePaths::TessellateFaceInStripes(KvFace& face, KvTopoContext* context, KvShell& shell,
                                                        std::uint32_t faceIndex, KvPoolOfPoints& pool,
                                                        KvGraphicParameters& parameters,
                                                        KvHandleT<KvSolidFaceTessData>& record, KvBrepData& body) {
    // The builder takes the body by pointer, hence the address; unlike the method above, this one
    // hands on both shell and body.
    return TessellateClosedFaceInStripes(face, context, shell, faceIndex, pool, parameters, record, &body);
}

std::int32_t KvFaceStripePaths::BuildFaceInteriorLines(KvSolidFaceTessData& record, const KvgSurface& surface,
                                                       KvGraphicParameters& parameters) {
    // The builder takes the record last, while this interface takes it first.
    return BuildInteriorLines(surface, parameters, record);
}

std::int32_t KvFaceStripePaths::BuildFaceIsoLines(KvSolidFaceTessData& record, const KvgSurface& surface,
                                                  KvGraphicParameters& parameters) {
    return BuildIsoLines(surface, parameters, record);
}

KvFaceStripePaths& GetFaceStripePaths() {
    return *g_paths;
}

void SetFaceStripePaths(KvFaceStripePaths* paths) {
    g_paths = paths ? paths : &g_defaultPaths;
}

std::int32_t BuildFaceStripeTessData(KvFace& face, KvTopoContext* context, KvShell& shell, std::uint32_t faceIndex,
                                     KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                                     KvHandleT<KvSolidFaceTessData>& record, KvBrepData& body) {
    return g_paths->BuildFaceStripeTessData(face, context, shell, faceIndex, pool, parameters, record, body);
}

std::int32_t TessellateFaceInStripes(KvFace& face, KvTopoContext* context, KvShell& shell, std::uint32_t faceIndex,
                                     KvPoolOfPoints& pool, KvGraphicParameters& parameters,
                                     KvHandleT<KvSolidFaceTessData>& record, KvBrepData& body) {
    return g_paths->TessellateFaceInStripes(face, context, shell, faceIndex, pool, parameters, record, body);
}

std::int32_t BuildFaceInteriorLines(KvSolidFaceTessData& record, const KvgSurface& surface,
                                    KvGraphicParameters& parameters) {
    return g_paths->BuildFaceInteriorLines(record, surface, parameters);
}

std::int32_t BuildFaceIsoLines(KvSolidFaceTessData& record, const KvgSurface& surface,
                               KvGraphicParameters& parameters) {
    return g_paths->BuildFaceIsoLines(record, surface, parameters);
}
