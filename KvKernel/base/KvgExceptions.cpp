/*
 * Keeps the throw out of line, behind one function that KV_STRONG_ASSERT calls.
 */
#include "KvKernel/base/KvgExceptions.h"

void ThrowStrongAssertFailed() { throw KvStrongAssertFailed(); }
