// The class id and is-a test that each class of a kernel family with numeric ids declares.
#pragma once

#include <cstdint>

// Gives a class its id and its is-a test over its base's; the base declares both as virtual.
#define KVG_CLASS_ID(Base, id)                                                                                         \
public:                                                                                                                \
    static constexpr std::uint32_t kClassId = id;                                                                      \
    std::uint32_t GetClassId() const override {                                                                        \
        return kClassId;                                                                                               \
    }                                                                                                                  \
    bool IsKindOf(std::uint32_t classId) const override {                                                              \
        return classId == kClassId || Base::IsKindOf(classId);                                                         \
    }
