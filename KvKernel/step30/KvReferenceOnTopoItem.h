// A reference to one topological item inside a body (PRC type 206).
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvStep.h"

#include <cstdint>

class KvReferenceOnTopoItem : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000077;
    static constexpr std::uint32_t kPRCType = 206;
    // Kernel class id of "any topology item", the kind of a new reference.
    static constexpr std::int32_t kAnyTopologyKind = 1000001;

    KvReferenceOnTopoItem() noexcept = default;
    KvReferenceOnTopoItem(const KvReferenceOnTopoItem&) = delete;
    KvReferenceOnTopoItem& operator=(const KvReferenceOnTopoItem&) = delete;
    ~KvReferenceOnTopoItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The topology type (from version 7046), the has-target bit, the file structure, the topology context and
    // body of the item, its index path and the schema extension of 206. A body in the file structure being read
    // is waited for; one in another file structure is looked up at once. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // The body (a KvBrepData) that holds the designated item; null until known.
    KvgCountedObject* GetBody() const { return m_body.Get(); }
    void SetBody(KvgCountedObject* body) { m_body.Assign(body); }
    // Two further handles the cascaded-attribute lookup compares with the body.
    KvHandle& GetIdentityHandle2() { return m_identity2; }
    KvHandle& GetIdentityHandle3() { return m_identity3; }
    const KvHandle& GetIdentityHandle2() const { return m_identity2; }
    const KvHandle& GetIdentityHandle3() const { return m_identity3; }
    // Kernel class id of the designated item type (1000009 face, 1000006 edge, ...).
    std::int32_t GetTopologyKind() const { return m_topologyKind; }
    void SetTopologyKind(std::int32_t kind) { m_topologyKind = kind; }
    // The index path of the item inside the body.
    KvgArrayOfUInt& GetIndices() { return m_indices; }
    const KvgArrayOfUInt& GetIndices() const { return m_indices; }

private:
    KvHandle m_body;
    KvHandle m_identity2;
    KvHandle m_identity3;
    std::int32_t m_topologyKind = kAnyTopologyKind;
    KvgArrayOfUInt m_indices;
};

// The kernel class id of a PRC topology type accepted in a reference (141, 143-151, 153, 154, 157); -1 for any
// other type.
std::int32_t TopologyKindOfPRCType(std::uint32_t prcType);
