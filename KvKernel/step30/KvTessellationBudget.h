// The limit an import puts on the face tessellator's work: asked before each face is triangulated.
#pragma once

#include <cstdint>

// Implemented by the import; the face tessellator holds it only while the import runs (none means no limit).
class KvTessellationBudget {
public:
    virtual ~KvTessellationBudget() = default;

    // Whether a face of this many sampled points, expected to give at most this many triangles, may be
    // triangulated. False leaves the face without triangles; the triangulator says so in the log.
    virtual bool AllowFace(std::uint64_t points, std::uint64_t triangles) = 0;
};
