// One import's tessellation: the tolerances its samplers work to, the box of the face being sampled, the samplers'
// and the triangulator's working state, and the sink its meshes go to.
#pragma once

#include "KvKernel/base/KvBoundingBox.h"

#include <cstdint>
#include <memory>

class KvGraphicParameters;
class KvMeshSink;
class KvRepresentationItem;
struct KvSamplerScratch;
struct TriangulatorState;

// The import owns one run and passes it down with its read parameters; each part definition installs it for the
// thread while it tessellates its items (KvScopedTessellationRun), and the face tessellator and its samplers read
// the installed run through the functions of KvTessellationState.h, the triangulator its state through
// GetTriangulatorState. Tessellation outside an import (tools, tests) uses the thread's own run and state.
class KvTessellationRun {
public:
    // Without a sink the meshes go to the process-wide tessellation callback.
    explicit KvTessellationRun(KvMeshSink* sink = nullptr);
    // The triangulator's pools and lists and the samplers' arrays go with the run.
    ~KvTessellationRun();
    KvTessellationRun(const KvTessellationRun&) = delete;
    KvTessellationRun& operator=(const KvTessellationRun&) = delete;

    KvMeshSink* GetMeshSink() const { return m_sink; }
    TriangulatorState& GetTriangulatorState() const { return *m_triangulator; }
    KvSamplerScratch& GetSamplerScratch() const { return *m_scratch; }

    // Hands an item's computed tessellation to the sink, or without one to the tessellation callback; answers its
    // status.
    int DeliverTessellation(KvRepresentationItem* item, KvGraphicParameters* working) const;

    // The granularity and the smallest face thickness of the context being tessellated (each body and curve sets
    // them from its topology context).
    double granularity = 0.0;
    double thickness = 0.0;
    // Set while a body is tessellated with each edge's own tolerance in place of the granularity.
    bool bodyToleranceUsed = false;
    // The box the face tessellator sets per face and its samplers extend.
    KvBoundingBox box;
    // The iso-line counts of the faces being tessellated (SetIsoLineCounts).
    std::uint32_t vLineCount = 0;
    std::uint32_t uLineCount = 0;

private:
    KvMeshSink* m_sink;
    std::unique_ptr<TriangulatorState> m_triangulator;
    std::unique_ptr<KvSamplerScratch> m_scratch;
};

// Installs a run for the calling thread for the lifetime of the object and puts the previous one back at its end.
class KvScopedTessellationRun {
public:
    explicit KvScopedTessellationRun(KvTessellationRun& run);
    ~KvScopedTessellationRun();
    KvScopedTessellationRun(const KvScopedTessellationRun&) = delete;
    KvScopedTessellationRun& operator=(const KvScopedTessellationRun&) = delete;

private:
    KvTessellationRun* m_previous;
    TriangulatorState* m_previousTriangulator;
};

// The run installed for the calling thread, else the thread's own.
KvTessellationRun& GetCurrentTessellationRun();
