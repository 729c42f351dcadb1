/*
 * Builds the new array aside and moves it into out last, so source may even point into out's own
 * entries.
 */
#include "KvKernel/step30/KvgArrayOfSingleModellerAttribute.h"

void KvgArrayOfSingleModellerAttribute::Create(KvgArrayOfSingleModellerAttribute& out, std::uint32_t count,
                                               const KvSingleModellerAttribute* source) {
    KvgArrayOfSingleModellerAttribute made(count);
    if (source) {
        for (std::uint32_t i = 0; i < count; ++i)
            made[static_cast<int>(i)] = source[i];
    }
    out = std::move(made);
}
