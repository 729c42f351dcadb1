/*
 * Remembers the host nodes made for an entity in a record attached to that entity, and finds them
 * again. The first node creates the record; later ones are appended in order and set its flag to
 * 1, which stays until it is cleared. Lookups answer null when there is no record.
 */
#include "plugin/KvJ5Node.h"

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvPointerAttribute.h"
#include "KvKernel/step30/KvStep.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/KvVorqCascadedAttributes.h"

#include <string>
#include <vector>

KvJ5Node::KvJ5Node(HostNode* first) {
    if (first)
        m_nodes.Append(first);
}

KvJ5Node::~KvJ5Node() = default;

KvJ5Node* GetCachedNodeRecord(const KvgObjectWithAdditionalData* entity) {
    if (!entity)
        return nullptr;
    // The dynamic cast gives null when another kind of object is stored under this id.
    return dynamic_cast<KvJ5Node*>(GetPointerAttributeObject(entity, KvJ5Node::kAdditionalDataId));
}

int CacheHostNode(HostNode* node, KvgObjectWithAdditionalData* entity) {
    if (!node)
        return -1;
    if (KvJ5Node* record = GetCachedNodeRecord(entity)) {
        record->GetNodes().Append(node);
        record->flag = 1;
        return 0;
    }
    // The lookup above also finds nothing for a null entity, so this case ends here: nothing is
    // cached, yet the answer is 0. Only a null node gives -1.
    if (!entity)
        return 0;
    KvHandleT<KvJ5Node> record(new KvJ5Node(node));
    SetPointerAttribute(entity, KvJ5Node::kAdditionalDataId, record.Get());
    return 0;
}

std::uint8_t GetCachedNodeFlag(const KvgObjectWithAdditionalData* entity) {
    const KvJ5Node* record = GetCachedNodeRecord(entity);
    // No record and a cleared flag both read as 0; ClearCachedNodeFlag tells them apart by its
    // result.
    return record ? record->flag : 0;
}

bool ClearCachedNodeFlag(KvgObjectWithAdditionalData* entity) {
    KvJ5Node* record = GetCachedNodeRecord(entity);
    if (!record)
        return false;
    record->flag = 0;
    return true;
}

HostNode* GetSingleCachedNode(const KvgObjectWithAdditionalData* entity) {
    const KvJ5Node* record = GetCachedNodeRecord(entity);
    // With two or more nodes there is no single answer, so the result is null, as it is without a
    // record.
    if (!record || record->GetNodes().GetCount() != 1)
        return nullptr;
    return static_cast<HostNode*>(record->GetNodes()[0]);
}

namespace {

// The text after the last '.'; false without a '.'.
bool ExtensionOf(const std::u16string& name, std::u16string& out) {
    // "a.b.7" gives "7", and "a." gives an empty extension, which still counts as found.
    const auto dot = name.rfind(u'.');
    if (dot == std::u16string::npos)
        return false;
    out = name.substr(dot + 1);
    return true;
}

} // namespace

HostNode* FindCachedNodeByExtension(const KvStep& entity, KvVorqCascadedAttributes& state) {
    // Must come before the comparison, which takes the wanted extension from state.nodeName.
    ComputeNodeName(state, entity);
    const KvJ5Node* record = GetCachedNodeRecord(&entity);
    if (!record)
        return nullptr;
    std::u16string wanted;
    if (!ExtensionOf(state.nodeName.GetText() ? state.nodeName.GetText() : u"", wanted))
        return nullptr;
    for (void* pointer : record->GetNodes()) {
        auto* node = static_cast<HostNode*>(pointer);
        std::u16string extension;
        // Only the text after the last dot is compared: wanting "2" among "x.1" and "y.2" finds
        // the second. If several match, the one cached first wins.
        if (node && ExtensionOf(ReadHostNodeName(node), extension) && extension == wanted)
            return node;
    }
    return nullptr;
}
