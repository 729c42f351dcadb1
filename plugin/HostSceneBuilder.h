// The scene build: the product tree of a model file to host nodes.
#pragma once

#include <cstdint>

class HostNode;
class KvgArrayOfHandle;
class KvModelFile;
class KvProductOccurence;
class KvRepresentationItem;
class KvSet;
class KvStep;
class KvVorqCascadedAttributes;
struct ImportSummary;

// Builds the host scene of the model file under the root state; scale (the model-units value) scales the top
// nodes when finite and not 0. unitKnown may be set by the build from an occurrence's product information.
// Answers 0.
int BuildHostScene(KvModelFile* modelFile, KvVorqCascadedAttributes& root, double scale, ImportSummary* summary,
                   unsigned char& unitKnown);

// One occurrence, its part's items and its sons. An occurrence already on the path from the top, or nested deeper
// than the tree bound, is passed over.
void BuildOccurrenceNode(HostNode* parent, KvProductOccurence* occurrence, const KvVorqCascadedAttributes& parentState,
                         double scale, ImportSummary* summary);
void BuildSonNodes(HostNode* node, KvProductOccurence* occurrence, const KvVorqCascadedAttributes& state, double scale,
                   ImportSummary* summary);
void BuildRepresentationItemNode(HostNode* parent, KvRepresentationItem* item,
                                 const KvVorqCascadedAttributes& parentState);
void BuildSetItemNodes(HostNode* node, KvSet* set, const KvVorqCascadedAttributes& parentState);

// A new node under the parent, named by the state's node name, carrying the entity (41001) and its attributes.
HostNode* CreateHostNode(HostNode* parent, KvStep* entity, KvVorqCascadedAttributes& state);
HostNode* CreateHostNodeWithFlags(HostNode* parent, KvStep* entity, KvVorqCascadedAttributes& state,
                                  std::uint32_t flags);
// A grouping node: flags OR-ed into 513, attached under the parent and named around the parent's last '.'.
HostNode* CreateGroupNode(HostNode* parent, std::uint32_t flags, const char16_t* name);
// Sets 100: with checkParent a hidden parent hides the node. Answers the value set.
std::uint8_t SetNodeVisibility(HostNode* node, std::uint8_t visible, bool checkParent);
// The six floats of the import context's scene box.
const float* GetSceneBox();
// With an entity filter that lists entities: the state's two filter bytes are set and the entities marked (the
// caller unmarks them after the sons); false, nothing done, otherwise.
bool ApplyEntityFilter(KvProductOccurence* occurrence, KvVorqCascadedAttributes& state);
// Collects the occurrence's entity references into out; when there are some they become the state's current list.
void CollectEntityReferences(KvProductOccurence* occurrence, KvgArrayOfHandle& out, KvVorqCascadedAttributes& state);

// The passes after the walk.
void ExcludePlaceholdersFromBounds();
void ResizeLinePlaceholder(HostNode* node, float halfLength);
void ResizePlanePlaceholder(HostNode* node, float halfSize);
