/*
 * Ties a run's working state to the calling thread: a scope installs the run and its triangulator
 * state together and restores both at its end. Nested scopes must end in reverse order, as each
 * one puts back what it found.
 */
#include "KvKernel/step30/KvTessellationRun.h"

#include "KvKernel/step30/KvMeshSink.h"
#include "KvKernel/step30/KvTessellationCallback.h"
#include "KvKernel/step30/KvTriangulatorBuffers.h"
#include "KvKernel/step30/tessellator/KvSamplerScratch.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorState.h"

namespace {

thread_local KvTessellationRun* t_installed = nullptr;

} // namespace

KvTessellationRun::KvTessellationRun(KvMeshSink* sink)
    : m_sink(sink), m_triangulator(std::make_unique<TriangulatorState>()),
      m_scratch(std::make_unique<KvSamplerScratch>()) {}

KvTessellationRun::~KvTessellationRun() {
    // The free call takes no state argument, so this run's state is installed around it, while
    // m_triangulator still owns it, and the previous one is put back.
    TriangulatorState* previous = InstallTriangulatorState(m_triangulator.get());
    FreeTriangulatorBuffers();
    InstallTriangulatorState(previous);
}

int KvTessellationRun::DeliverTessellation(KvRepresentationItem* item, KvGraphicParameters* working) const {
    if (m_sink)
        return m_sink->TakeTessellation(item, working);
    return InvokeTessellationCallback(item, working);
}

KvScopedTessellationRun::KvScopedTessellationRun(KvTessellationRun& run)
    : m_previous(t_installed), m_previousTriangulator(InstallTriangulatorState(&run.GetTriangulatorState())) {
    t_installed = &run;
}

KvScopedTessellationRun::~KvScopedTessellationRun() {
    t_installed = m_previous;
    InstallTriangulatorState(m_previousTriangulator);
}

KvSamplerScratch& GetSamplerScratch() {
    return GetCurrentTessellationRun().GetSamplerScratch();
}

KvTessellationRun& GetCurrentTessellationRun() {
    if (t_installed)
        return *t_installed;
    // Built on the thread's first call with no run installed, then kept until the thread ends.
    thread_local KvTessellationRun own;
    return own;
}
