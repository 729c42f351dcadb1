// libFuzzer entry of the "import" target.
#include "tests/fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzImport(data, size);
    return 0;
}
