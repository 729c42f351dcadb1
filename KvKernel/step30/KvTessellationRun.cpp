#include "KvKernel/step30/KvTessellationRun.h"

#include "KvKernel/step30/KvMeshSink.h"
#include "KvKernel/step30/KvTessellationCallback.h"

namespace {

thread_local KvTessellationRun* t_installed = nullptr;

} // namespace

int KvTessellationRun::DeliverTessellation(KvRepresentationItem* item, KvGraphicParameters* working) const {
    if (m_sink)
        return m_sink->TakeTessellation(item, working);
    return InvokeTessellationCallback(item, working);
}

KvScopedTessellationRun::KvScopedTessellationRun(KvTessellationRun& run) : m_previous(t_installed) {
    t_installed = &run;
}

KvScopedTessellationRun::~KvScopedTessellationRun() {
    t_installed = m_previous;
}

KvTessellationRun& GetCurrentTessellationRun() {
    if (t_installed)
        return *t_installed;
    thread_local KvTessellationRun own;
    return own;
}
