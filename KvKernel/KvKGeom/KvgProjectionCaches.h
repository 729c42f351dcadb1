// The two process-wide caches of the point projection onto B-spline curves and surfaces.
#pragma once

#include <cstdint>

// Entries of each cache.
inline constexpr std::uint32_t kKvgProjectionCacheSize = 100;

// (Re)builds both caches with empty entries; the session calls it as the last step of its construction.
void CreateProjectionCaches();
// Frees both caches and clears their pointers; safe when none exist.
void DestroyProjectionCaches();
// Entries of the curve and of the surface cache; 0 when the caches do not exist.
std::uint32_t GetCurveProjectionCacheSize();
std::uint32_t GetSurfaceProjectionCacheSize();
