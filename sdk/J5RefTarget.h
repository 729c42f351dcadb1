// Targets that a reference source notifies.
#pragma once

#include "sdk/J5Extension.h"

class j5_REFSOURCE;

// Codes the SDK itself sends to targets, and the answer bit that asks the source to drop the target.
enum : std::uint32_t {
    J5_NOTIFY_SOURCE_DESTROYED = 1,
    J5_NOTIFY_TARGET_ADDED = 2,
    J5_NOTIFY_TARGET_REMOVED = 3,
};
constexpr std::uint64_t J5_NOTIFY_REMOVE_ME = 0x100;

class J5_EXPORT j5_REFTARGET : public j5_EXTENSION {
public:
    bool IsTypeOf(const char* name) override;
    // Answers 0 unless a class says otherwise.
    virtual std::uint64_t OnNotify(j5_REFSOURCE* source, std::uint32_t code, std::uint64_t value); // slot 10

protected:
    ~j5_REFTARGET() = default;
};
