/*
 * Counts an object's references and has it destroy itself when the last one is released.
 */
#include "sdk/J5Interface.h"

std::uint32_t j5_interface::AddRef() {
    return ++m_refCount;
}

std::uint32_t j5_interface::Release() {
    if (--m_refCount == 0) {
        DeleteThis();
        // A literal, because m_refCount may no longer exist after DeleteThis.
        return 0;
    }
    return m_refCount;
}
