/*
 * Keeps one process-wide pointer to the pools, without freeing what it replaces.
 */
#include "KvKernel/step30/serialization/QZTessPools.h"

namespace {

QZTessPools* g_pools = nullptr;

} // namespace

QZTessPools* GetQZTessPools() {
    return g_pools;
}

void SetQZTessPools(QZTessPools* pools) {
    g_pools = pools;
}
