// Runs calls into the geometry library so that no exception of it (or of the kernel) leaves a B-spline operation.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

// The call's own status, or 301 when it raised anything (a library failure, an allocation failure, a kernel
// assertion). The call answers a KvStatus.
template <class Call> KvStatus CallGuarded(Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return kKvException;
    }
}
