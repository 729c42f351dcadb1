/*
 * Checks markup types, and copies and destroys markups while keeping the links between markups,
 * linked items, targets and leaders consistent. A markup is registered as father with the targets
 * of its linked items: the copy constructor adds that entry for each copied item and the
 * destructor takes it away. Leaders refer to linked items of their markup, so a copy has to build
 * its items before its leaders.
 */
#include "KvKernel/step30/KvMarkup.h"

#include "KvKernel/step30/KvMarkupLeader.h"
#include "KvKernel/step30/KvMarkupLinkedItem.h"
#include "KvKernel/step30/KvMarkupTessData.h"

namespace {

// The highest sub-type of each type 0 to 15.
constexpr std::uint32_t kLastSubType[16] = {0, 0, 19, 0, 0, 0, 0, 2, 0, 1, 0, 0, 0, 2, 0, 4};

} // namespace

bool CheckMarkupTypeAndSubType(std::uint32_t& type, std::uint32_t& subType, bool fix) {
    // This test must come first, as the type indexes a table of 16 entries. With fix, type 16
    // becomes the pair 0, 0, and type 7 with sub-type 3 becomes 7, 0 because its highest sub-type
    // is 2; without fix both are refused unchanged.
    if (type > 15) {
        if (!fix)
            return false;
        type = 0;
        subType = 0;
        return true;
    }
    if (subType > kLastSubType[type]) {
        if (!fix)
            return false;
        subType = 0;
    }
    return true;
}

// The tessellation handle is shared with the source, while the view is not taken over: the copy
// starts with none.
KvMarkup::KvMarkup(const KvMarkup& other)
    : KvStep(other), m_word1(other.m_word1), m_words{other.m_words[0], other.m_words[1]}, m_word5(other.m_word5),
      m_index(other.m_index), m_word6(other.m_word6), m_tessellation(other.m_tessellation),
      m_words78{other.m_words78[0], other.m_words78[1]}, m_type(other.m_type), m_subType(other.m_subType) {
    const std::uint32_t items = other.m_linkedItems.GetCount();
    m_linkedItems.Reserve(items);
    for (std::uint32_t i = 0; i < items; ++i) {
        auto* source = static_cast<KvMarkupLinkedItem*>(other.m_linkedItems[static_cast<int>(i)].Get());
        KvHandle copy(source ? new KvMarkupLinkedItem(*source) : nullptr);
        if (source)
            static_cast<KvMarkupLinkedItem*>(copy.Get())->AddFatherToTargets(this, true);
        // Null entries are appended as well, so an index means the same item in both arrays, which
        // the leader loop relies on.
        m_linkedItems.Append(copy);
    }
    for (const KvHandle& leader : other.m_leaders) {
        auto* source = static_cast<KvMarkupLeader*>(leader.Get());
        KvHandle clone(source ? source->Clone() : nullptr);
        // A cloned leader brings its whole chain, each still pointing at the source's item, so
        // every link is visited. One that pointed at the source's item 2 now points at the copy's
        // item 2; an item not in the source's list stays shared.
        for (auto* l = static_cast<KvMarkupLeader*>(clone.Get()); l; l = l->GetNextLeader()) {
            for (std::uint32_t k = 0; k < items; ++k)
                if (other.m_linkedItems[static_cast<int>(k)].Get() == l->GetLinkedItem()) {
                    l->SetLinkedItem(static_cast<KvMarkupLinkedItem*>(m_linkedItems[static_cast<int>(k)].Get()));
                    break;
                }
        }
        m_leaders.Append(clone);
    }
}

KvMarkup::~KvMarkup() {
    for (KvHandle& item : m_linkedItems)
        if (item)
            static_cast<KvMarkupLinkedItem*>(item.Get())->RemoveFatherFromTargets(this, true);
}

std::uint32_t KvMarkup::GetClassId() const {
    return kClassId;
}

bool KvMarkup::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvMarkup::GetPRCType() const {
    return kPRCType;
}

// Only linked items are reported, not leaders or the tessellation.
KvHandle* KvMarkup::GetReferences(std::uint32_t& count) {
    count = m_linkedItems.GetCount();
    return m_linkedItems.GetData();
}

KvMarkup* KvMarkup::Clone() const {
    return new KvMarkup(*this);
}

void KvMarkup::TransformLeaders(const KvgVector3d& vector) {
    for (KvHandle& leader : m_leaders)
        if (leader)
            static_cast<KvMarkupLeader*>(leader.Get())->Transform(vector);
}

int KvMarkup::GetTypeAndSubType(std::uint32_t& type, std::uint32_t& subType) const {
    type = m_type;
    subType = m_subType;
    return 0;
}

KvMarkupTessData* KvMarkup::GetTessellation() const {
    return static_cast<KvMarkupTessData*>(m_tessellation.Get());
}

void KvMarkup::SetTessellation(KvMarkupTessData* tessellation) {
    m_tessellation.Assign(tessellation);
}
