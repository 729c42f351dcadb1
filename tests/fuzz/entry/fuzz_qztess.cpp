// libFuzzer entry of the "qztess" target.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzCompressedTessellation(data, size);
    return 0;
}
