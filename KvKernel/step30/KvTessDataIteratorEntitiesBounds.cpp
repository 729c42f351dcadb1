/*
 * Turns each entity of the face into a ring of point indices. BeginEntity and EndEntity must stay
 * paired around the VertexAt reads, or the walk does not advance.
 */
#include "KvKernel/step30/KvTessDataIteratorEntitiesBounds.h"

KvTessDataIteratorEntitiesBounds::~KvTessDataIteratorEntitiesBounds() = default;

int KvTessDataIteratorEntitiesBounds::NextEntity(KvgArrayOfUInt& outline) {
    outline.Reset();
    if (!m_face || !BeginEntity())
        return -1;
    const std::uint64_t n = GetEntitySize();
    if (KvTessIsStripKind(GetKind())) {
        for (std::uint64_t v = 1; v < n; v += 2)
            outline.Append(ValueAt(VertexAt(v).point));
        // Starts at the highest even vertex: five vertices give 1, 3, 4, 2, 0. As v is unsigned,
        // the break ends the loop.
        for (std::uint64_t v = (n - 1) & ~std::uint64_t(1);; v -= 2) {
            outline.Append(ValueAt(VertexAt(v).point));
            if (v == 0)
                break;
        }
    } else {
        for (std::uint64_t v = 0; v < n; ++v)
            outline.Append(ValueAt(VertexAt(v).point));
    }
    m_currentEntity = std::int32_t(GetEntityCounter());
    EndEntity();
    return 0;
}
