// libFuzzer entry of the "section" target.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzSection(data, size);
    return 0;
}
