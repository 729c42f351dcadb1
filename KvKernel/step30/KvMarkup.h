// A markup (PRC type 502): a 3D annotation with its type, linked items, leaders and tessellation.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvStep.h"

struct KvgVector3d;
class KvMarkupTessData;
class KvView;

// Accepts a known type (0 to 15) with a sub-type of that type. With fix, an unknown sub-type becomes 0 and an
// unknown type becomes 0 with sub-type 0, and the pair is accepted.
bool CheckMarkupTypeAndSubType(std::uint32_t& type, std::uint32_t& subType, bool fix);

class KvMarkup : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000601;
    static constexpr std::uint32_t kPRCType = 502;

    KvMarkup() noexcept = default;
    // Drops the markup from the father lists of its linked items' targets.
    ~KvMarkup() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The linked items, which the cyclic-reference clean-up of a dying target reaches.
    KvHandle* GetReferences(std::uint32_t& count) override;

    // The content without the user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // A new markup (count 0): linked items copied (the clone is father of their targets), leaders cloned with
    // their links re-pointed at the clone's linked items of the same index.
    virtual KvMarkup* Clone() const;
    virtual void TransformLeaders(const KvgVector3d& vector);
    virtual int GetTypeAndSubType(std::uint32_t& type, std::uint32_t& subType) const;

    void SetTypeAndSubType(std::uint32_t type, std::uint32_t subType) {
        m_type = type;
        m_subType = subType;
    }
    KvgArrayOfHandle& GetLinkedItems() { return m_linkedItems; }
    KvgArrayOfHandle& GetLeaders() { return m_leaders; }
    KvMarkupTessData* GetTessellation() const;
    void SetTessellation(KvMarkupTessData* tessellation);
    // The view whose annotations reach this markup; the view clears it when it dies.
    KvView* GetView() const { return m_view; }
    void SetView(KvView* view) { m_view = view; }

private:
    KvMarkup(const KvMarkup& other);

    // m_word1, m_words, m_word5, m_word6 and m_words78: no reader fills them; they keep their initial values and
    // the copy constructor copies them.
    std::uint64_t m_word1 = 0;
    KvgArrayOfHandle m_linkedItems;
    KvgArrayOfHandle m_leaders;
    std::uint64_t m_words[2] = {0, 0};
    KvView* m_view = nullptr;
    std::uint32_t m_word5 = 0;
    std::int32_t m_index = -1;
    std::uint64_t m_word6 = 0;
    KvHandle m_tessellation;
    std::uint64_t m_words78[2] = {0, 0};
    std::uint32_t m_type = 0;
    std::uint32_t m_subType = 0;
};
