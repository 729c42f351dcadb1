#include "KvKernel/KvKGeom/KvgProjectionCaches.h"

#include "KvKernel/base/KvgArrays.h"

namespace {

// One cache: the projected geometry of each entry, not owned; the projection fills it.
struct ProjectionCache {
    KvgArrayOfPointer entries{kKvgProjectionCacheSize};
};

ProjectionCache* g_curveCache = nullptr;
ProjectionCache* g_surfaceCache = nullptr;

} // namespace

void CreateProjectionCaches() {
    DestroyProjectionCaches();
    g_curveCache = new ProjectionCache();
    g_surfaceCache = new ProjectionCache();
}

void DestroyProjectionCaches() {
    delete g_curveCache;
    g_curveCache = nullptr;
    delete g_surfaceCache;
    g_surfaceCache = nullptr;
}

std::uint32_t GetCurveProjectionCacheSize() {
    return g_curveCache ? g_curveCache->entries.GetCount() : 0;
}

std::uint32_t GetSurfaceProjectionCacheSize() {
    return g_surfaceCache ? g_surfaceCache->entries.GetCount() : 0;
}
