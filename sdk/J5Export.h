// Export marker of the host SDK surface and the SDK's result codes.
#pragma once

#include <cstdint>

// The SDK's classes and functions stay visible from the plug-in library while everything else is hidden.
#define J5_EXPORT __attribute__((visibility("default")))

// Results of SDK operations that report success or failure.
using J5RESULT = std::int32_t;

enum : J5RESULT {
    J5_OK = 1,
    J5_E_NOTIMPL = -4, // not implemented or unreadable data
    J5_E_STREAM = -8,  // stream failure, or a container that cannot be cloned
    J5_E_OUTOFMEMORY = -12,
};
