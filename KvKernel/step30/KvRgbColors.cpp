/*
 * Keeps the colours as one flat float array in which a colour's index is the position of its red
 * float. FindOrAddColor searches the triples in order with ColorChannelsMatch, so a near match
 * gets the index of the earlier colour. GetColor relies on GetRgb, which relies on IsValidIndex.
 */
#include "KvKernel/step30/KvRgbColors.h"

#include <cmath>

bool ColorChannelsMatch(float a, float b) {
    // Each product and the difference are rounded to float, as the table has always compared them.
    const float scaledA = 255.0f * a;
    const float scaledB = 255.0f * b;
    const float difference = scaledA - scaledB;
    // Halves go up on both sides of zero, so the argument order matters: a difference of 1.5 gives
    // 2 and no match, while -1.5 gives -1 and a match.
    const double steps = std::floor(static_cast<double>(difference) + 0.5);
    return std::fabs(steps) <= 1.0;
}

KvRgbColors::~KvRgbColors() = default;

std::uint32_t KvRgbColors::FindOrAddColor(const KvRgbColor& color) {
    const std::uint32_t count = m_floats.GetCount();
    const float* floats = m_floats.GetData();
    for (std::uint32_t i = 0; i + 2 < count; i += 3) {
        if (ColorChannelsMatch(floats[i], color.r) && ColorChannelsMatch(floats[i + 1], color.g) &&
            ColorChannelsMatch(floats[i + 2], color.b))
            return i;
    }
    const KvRgbColor copy(color);
    m_floats.Append(copy.r);
    m_floats.Append(copy.g);
    m_floats.Append(copy.b);
    // The count was read before the three appends, so with two colours stored the new one gets
    // index 6.
    return count;
}

bool KvRgbColors::IsValidIndex(std::int32_t index) const {
    return index >= 0 && static_cast<std::uint32_t>(index) < m_floats.GetCount() && index % 3 == 0;
}

bool KvRgbColors::GetRgb(std::int32_t index, float rgb[3]) const {
    if (!IsValidIndex(index))
        return false;
    const float* floats = m_floats.GetData() + index;
    rgb[0] = floats[0];
    rgb[1] = floats[1];
    rgb[2] = floats[2];
    return true;
}

KvRgbColor KvRgbColors::GetColor(std::int32_t index) const {
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    // The result can be dropped because GetRgb leaves the zeros in place for an invalid index,
    // which gives black.
    GetRgb(index, rgb);
    return KvRgbColor(rgb[0], rgb[1], rgb[2]);
}
