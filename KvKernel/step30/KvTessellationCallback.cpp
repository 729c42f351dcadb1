/*
 * Keeps one process-wide callback pointer that is never null, since installing null puts the
 * default back; the invoking function therefore calls it untested.
 */
#include "KvKernel/step30/KvTessellationCallback.h"

namespace {

int DefaultTessellationCallback(KvRepresentationItem*, KvGraphicParameters*) {
    return -1;
}

KvTessellationCallback g_callback = &DefaultTessellationCallback;

} // namespace

void SetTessellationCallback(KvTessellationCallback callback) {
    g_callback = callback ? callback : &DefaultTessellationCallback;
}

int InvokeTessellationCallback(KvRepresentationItem* item, KvGraphicParameters* parameters) {
    return g_callback(item, parameters);
}
