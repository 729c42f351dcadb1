// A markup leader (PRC type 503): one leader line, the linked item it points at and the next leader of a chain.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvStep.h"

struct KvgVector3d;
class KvMarkupLinkedItem;
class KvMarkupTessData;

class KvMarkupLeader : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000618;
    static constexpr std::uint32_t kPRCType = 503;

    KvMarkupLeader() noexcept = default;
    ~KvMarkupLeader() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // PRC base with graphics, the registration, the optional linked item and next leader, the tessellation
    // index, schema extension 503, the user data (whose failure is ignored). true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // A new leader (count 0): the points cloned, the linked item and the shared handles kept, the chain of next
    // leaders cloned.
    virtual KvMarkupLeader* Clone() const;
    // With the leader-transform attribute and at least two points: the first two points move by the vector.
    virtual void Transform(const KvgVector3d& vector);

    // The leader holds its linked item counted: an item no markup holds lives as long as a leader points at it.
    KvMarkupLinkedItem* GetLinkedItem() const;
    void SetLinkedItem(KvMarkupLinkedItem* item);
    KvMarkupLeader* GetNextLeader() const { return static_cast<KvMarkupLeader*>(m_next.Get()); }
    void SetNextLeader(KvMarkupLeader* next) { m_next.Assign(next); }
    KvMarkupTessData* GetTessellation() const;
    void SetTessellation(KvMarkupTessData* tessellation);
    KvgArrayOfHandle& GetPoints() { return m_points; }

private:
    KvMarkupLeader(const KvMarkupLeader& other);

    KvgArrayOfHandle m_points;
    KvHandle m_linkedItem;
    // m_word1, m_values, m_handle1, m_word2 and m_handle2: no reader fills them; the copy constructor copies the
    // words and values and shares the handles.
    std::uint64_t m_word1 = 0;
    KvgArray<std::uint64_t> m_values;
    KvHandle m_handle1;
    KvHandle m_next;
    std::uint32_t m_word2 = 11;
    KvHandle m_handle2;
    KvHandle m_tessellation;
};
