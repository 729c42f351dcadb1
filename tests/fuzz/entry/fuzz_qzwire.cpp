// libFuzzer entry of the "qzwire" target.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzCompressedWireBody(data, size);
    return 0;
}
