/*
 * Extends the type test to targets and answers notifications with 0, which keeps the target
 * registered.
 */
#include "sdk/J5RefTarget.h"

bool j5_REFTARGET::IsTypeOf(const char* name) {
    return IsTypeName(name, "j5_reftarget") || j5_EXTENSION::IsTypeOf(name);
}

std::uint64_t j5_REFTARGET::OnNotify(j5_REFSOURCE*, std::uint32_t, std::uint64_t) {
    return 0;
}
