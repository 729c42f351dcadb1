/*
 * Gives bounds-checked access to the reusable scratch arrays and frees them in descending order.
 */
#include "KvKernel/step30/KvTessAlloc.h"

#include "KvKernel/base/KvgExceptions.h"

KvTessAlloc::~KvTessAlloc() {
    for (int i = kArrayCount - 1; i >= 0; --i)
        m_arrays[i].Clear();
}

KvgArrayOfByte& KvTessAlloc::GetArray(int i) {
    if (i < 0 || i >= kArrayCount)
        ThrowStrongAssertFailed();
    return m_arrays[i];
}
