// The session colour table: r, g, b triples in one float array, a colour named by the index of its red float.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvRgbColor.h"

#include <cstdint>

// Whether two channels lie within one step of 1/255: d = 255a - 255b in single precision, rounded to the nearest
// integer with halves going up, is at most 1 in absolute value.
bool ColorChannelsMatch(float a, float b);

class KvRgbColors : public KvMemoryManageableObject {
public:
    KvRgbColors() noexcept = default;
    ~KvRgbColors() override;
    KvRgbColors(const KvRgbColors&) = delete;
    KvRgbColors& operator=(const KvRgbColors&) = delete;

    // The index of the first triple whose three channels match the colour's; without one the colour is appended
    // and the index of its red float (the previous float count) is answered.
    std::uint32_t FindOrAddColor(const KvRgbColor& color);

    std::uint32_t GetFloatCount() const { return m_floats.GetCount(); }
    const float* GetFloats() const { return m_floats.GetData(); }
    // An index that is not negative, below the float count and a multiple of 3.
    bool IsValidIndex(std::int32_t index) const;
    // The three floats at a valid index; false otherwise.
    bool GetRgb(std::int32_t index, float rgb[3]) const;
    // The colour at a valid index; black otherwise.
    KvRgbColor GetColor(std::int32_t index) const;

    // Frees the storage (the session's Reset).
    void Clear() { m_floats.Clear(); }

private:
    KvgArrayOfFloat m_floats;
};
