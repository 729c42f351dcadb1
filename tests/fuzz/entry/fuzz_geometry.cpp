// libFuzzer entry of the "geometry" target, with the structure-aware mutation of its section.
#include "tests/fuzz/FuzzTargets.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzGeometry(data, size);
    return 0;
}

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    return MutateFuzzInput(FuzzInputForm::GeometrySection, data, size, maxSize, seed, &LLVMFuzzerMutate);
}
