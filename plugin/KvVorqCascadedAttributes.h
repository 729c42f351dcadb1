// The inherited graphic state the scene build carries down the product tree, with the bridge's own additions, and
// the naming rules of host nodes.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvCascadedAttributes.h"

#include <cstdint>
#include <memory>
#include <string>

struct ImportSummary;
class HostNode;
class KvPRCAllBase;
class KvProductOccurence;
class KvStep;
class ViewBuildContext;

class KvVorqCascadedAttributes : public KvCascadedAttributes {
public:
    KvVorqCascadedAttributes();
    // The root state of an import, carrying its summary and view build context down to every state made from it.
    KvVorqCascadedAttributes(ImportSummary* summary, ViewBuildContext* viewBuildContext);
    // The base made anew, then Assign from the other.
    KvVorqCascadedAttributes(const KvVorqCascadedAttributes& other);
    KvVorqCascadedAttributes& operator=(const KvVorqCascadedAttributes&) = delete;
    ~KvVorqCascadedAttributes() override;

    // The base fields, then filters, extension, unit, summary, view build context and unit-known byte; the node name
    // stays.
    void Assign(const KvCascadedAttributes& other) override;
    // The base merge of the parent state with the entity's graphics, then the parent's extension.
    virtual void ApplyToEntity(const KvStep& entity, const KvVorqCascadedAttributes& parent, bool filterApplies,
                               bool combined);

    // The import's summary and view build context (null in states of no import's scene build), and while the
    // scene build runs its unit-known byte.
    ImportSummary* summary = nullptr;
    ViewBuildContext* viewBuildContext = nullptr;
    unsigned char* unitKnown = nullptr;
    // From the last '.' of the nearest dotted occurrence name, '.' included; empty at the root.
    KvString extension;
    // The name the host node of the current entity gets.
    KvString nodeName;
    // KvFilter handles: the display filters of the nearest occurrence that has some.
    KvgArrayOfHandle displayFilters;
    // The unit of the current product occurrence.
    double unit = 1.0;
};

// A new state of the entity under the parent (ApplyToEntity with the filter applying, not combined), kept off the
// call stack of the recursive walks.
std::unique_ptr<KvVorqCascadedAttributes> CascadedAttributesOf(const KvStep& entity,
                                                               const KvVorqCascadedAttributes& parent);
// The state's display filters become a copy of the array.
void ApplyDisplayFilters(KvVorqCascadedAttributes& state, const KvgArrayOfHandle& filters);
// True when an active display filter of the state does not accept the layer; never for layer 65535.
bool IsLayerFilteredOut(const KvVorqCascadedAttributes& state, std::uint16_t layer);
// The state's show byte, or 0 when its layer is filtered out.
std::uint8_t ShownUnlessFilteredOut(const KvVorqCascadedAttributes& state);
// Sets the state's node name (and for a dotted occurrence name its extension); false, nothing changed, for an
// entity without name.
bool ComputeNodeName(KvVorqCascadedAttributes& state, const KvStep& entity);
// The first name of the occurrence and its prototype chain that is not a bare extension, cut before its last '.';
// 0, or -1 when the chain has none.
int GetNameStem(const KvProductOccurence& occurrence, KvString& out);
// Names the node; a bare extension (".prt") becomes "node.prt". False for a null node or name.
bool SetHostNodeName(HostNode* node, const char16_t* name);
// SetHostNodeName, then the node's named flag.
bool SetHostNodeNameAndFlag(HostNode* node, const char16_t* name);
// Names the node with a string of the plug-in's string table.
void NameNodeFromResource(HostNode* node, unsigned stringId);
// Splits at the last '.': stem before it, extension from it ('.' included); false for an empty or undotted name.
bool SplitFileName(const KvString& name, KvString& stem, KvString& extension);
// The node's name through its get-name slot, read into a buffer grown by 256 units while the host fills it.
std::u16string ReadHostNodeName(HostNode* node);
