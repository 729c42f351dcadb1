/*
 * Holds one leader line and its links to a linked item, a tessellation and the next leader.
 * Copying shares the linked item and tessellation but duplicates the rest of the chain, so a
 * caller that wants the copy to use other items, as KvMarkup's copy constructor does, must
 * re-point every leader in it.
 */
#include "KvKernel/step30/KvMarkupLeader.h"

#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvMarkupTessData.h"

KvMarkupLeader::KvMarkupLeader(const KvMarkupLeader& other)
    : KvStep(other), m_points(other.m_points), m_linkedItem(other.m_linkedItem), m_word1(other.m_word1),
      m_values(other.m_values), m_handle1(other.m_handle1), m_word2(other.m_word2), m_handle2(other.m_handle2),
      m_tessellation(other.m_tessellation) {
    // Clone comes back to this constructor for the next leader, one level deeper per link, so the
    // chain must end in a null and never lead back to itself.
    if (other.m_next)
        m_next.Assign(other.GetNextLeader()->Clone());
}

KvMarkupLeader::~KvMarkupLeader() = default;

std::uint32_t KvMarkupLeader::GetClassId() const {
    return kClassId;
}

bool KvMarkupLeader::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvMarkupLeader::GetPRCType() const {
    return kPRCType;
}

KvMarkupLeader* KvMarkupLeader::Clone() const {
    return new KvMarkupLeader(*this);
}

void KvMarkupLeader::Transform(const KvgVector3d&) {
    // Leaders carry no point objects of a kind this kernel can move: no reader gives a leader points.
}

KvMarkupLinkedItem* KvMarkupLeader::GetLinkedItem() const {
    return static_cast<KvMarkupLinkedItem*>(m_linkedItem.Get());
}

void KvMarkupLeader::SetLinkedItem(KvMarkupLinkedItem* item) {
    m_linkedItem.Assign(item);
}

KvMarkupTessData* KvMarkupLeader::GetTessellation() const {
    return static_cast<KvMarkupTessData*>(m_tessellation.Get());
}

void KvMarkupLeader::SetTessellation(KvMarkupTessData* tessellation) {
    m_tessellation.Assign(tessellation);
}
