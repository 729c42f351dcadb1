// The host-node cache record kept on a PRC entity, and the operations of the node cache.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class HostNode;
class KvgObjectWithAdditionalData;
class KvStep;
class KvVorqCascadedAttributes;

// The host nodes built for one entity (one per use) and a flag byte; the nodes are not counted through it.
class KvJ5Node : public KvMemoryManageableObject {
public:
    // Additional-data id of the pointer attribute that holds the record.
    static constexpr std::int32_t kAdditionalDataId = 10403;

    // The first node is appended when not null; flag 1.
    explicit KvJ5Node(HostNode* first);
    ~KvJ5Node() override;

    KvgArrayOfPointer& GetNodes() { return m_nodes; }
    const KvgArrayOfPointer& GetNodes() const { return m_nodes; }
    std::uint8_t flag = 1;

private:
    KvgArrayOfPointer m_nodes;
};

// The record on the entity, or null.
KvJ5Node* GetCachedNodeRecord(const KvgObjectWithAdditionalData* entity);
// Appends the node to the entity's record (made at the first use) and sets its flag to 1; -1 for a null node.
int CacheHostNode(HostNode* node, KvgObjectWithAdditionalData* entity);
// The record's flag; 0 without one.
std::uint8_t GetCachedNodeFlag(const KvgObjectWithAdditionalData* entity);
// Clears the record's flag; false without a record.
bool ClearCachedNodeFlag(KvgObjectWithAdditionalData* entity);
// The node when exactly one was recorded, else null.
HostNode* GetSingleCachedNode(const KvgObjectWithAdditionalData* entity);
// The first recorded node whose name has the same text after its last '.' as the entity's node name computed into
// the state; null when none.
HostNode* FindCachedNodeByExtension(const KvStep& entity, KvVorqCascadedAttributes& state);
