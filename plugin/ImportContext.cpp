/*
 * Keeps one process-wide pointer, null until first set, which the setter overwrites and the getter
 * returns.
 */
#include "plugin/ImportContext.h"

namespace {

HostImportContext* g_importContext = nullptr;

} // namespace

void SetImportContext(HostImportContext* context) {
    g_importContext = context;
}

HostImportContext* GetImportContext() {
    return g_importContext;
}
