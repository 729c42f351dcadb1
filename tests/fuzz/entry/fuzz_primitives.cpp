// libFuzzer entry of the "primitives" target.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzPrimitives(data, size);
    return 0;
}
