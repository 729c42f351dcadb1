/*
 * Gives the decompressor interface its default behaviour: the accessors return addresses of
 * placeholder variables, and both inflate calls fail. The placeholders are shared by all objects
 * that don't override the accessors, so a value written through one is seen through the others.
 */
#include "KvKernel/KvKGeom/serialization/KvDeserializationCompress.h"

#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"

namespace {
// What the interface hands out when a decompressor keeps no state of its own.
const std::uint8_t* gDummyIn = nullptr;
std::uint32_t gDummyAvailableIn = 0;
std::uint8_t* gDummyOut = nullptr;
std::uint32_t gDummyAvailableOut = 0;
} // namespace

const std::uint8_t** KvDeserializationCompress::NextIn() {
    return &gDummyIn;
}
std::uint32_t* KvDeserializationCompress::AvailableIn() {
    return &gDummyAvailableIn;
}
std::uint8_t** KvDeserializationCompress::NextOut() {
    return &gDummyOut;
}
std::uint32_t* KvDeserializationCompress::AvailableOut() {
    return &gDummyAvailableOut;
}

// The pass-through kind inherits this failure, so its blocks must be copied without calling
// Inflate.
std::uint32_t KvDeserializationCompress::Inflate(bool& finished) {
    finished = false;
    return kKvReadDecompressionFailed;
}

std::uint32_t KvDeserializationCompress::InflateBuffer(const std::uint8_t*, std::uint32_t, std::uint8_t*& output,
                                                       std::uint32_t& outputSize) {
    // Cleared so that the caller holds no buffer to free after the failure.
    output = nullptr;
    outputSize = 0;
    return kKvReadDecompressionFailed;
}
