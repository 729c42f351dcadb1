// A kernel status dropped without a cast to void: the build's flags refuse this file; with the status handled, it
// compiles.
#include "KvKernel/base/KvStatusCodes.h"

namespace {

KvStatus Refuse() {
    return kKvInvalidInput;
}

} // namespace

int main() {
#ifdef VORQ_STATUS_HANDLED
    return Refuse() == kKvOk ? 0 : 1;
#else
    Refuse();
    return 0;
#endif
}
