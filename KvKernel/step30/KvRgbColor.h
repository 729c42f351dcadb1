// An RGB colour of the PRC globals: three floats from 0 to 1.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"

class KvgDeserialization;

class KvRgbColor : public KvMemoryManageableObject {
public:
    KvRgbColor() noexcept = default;
    KvRgbColor(float red, float green, float blue) noexcept : r(red), g(green), b(blue) {}
    KvRgbColor(const KvRgbColor& other) noexcept : KvMemoryManageableObject(), r(other.r), g(other.g), b(other.b) {}
    KvRgbColor& operator=(const KvRgbColor& other) noexcept {
        r = other.r;
        g = other.g;
        b = other.b;
        return *this;
    }
    ~KvRgbColor() override;

    // Three Doubles kept as floats; files before version 5286 follow them with an Integer that is dropped.
    // true or false (status 1 unless one is set).
    [[nodiscard]] bool Read(KvgDeserialization& reader);

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};
