// The view pass after the node walk: each view's annotations and linked items applied to the host nodes, the box
// of what is then visible and the view's camera; and the host's view state around it.
#pragma once

#include <cstdint>

class HostNode;
class KvgArrayOfHandle;
class KvMarkupLinkedItem;
class KvProductOccurence;
class KvStep;
class KvVorqCascadedAttributes;
class ViewBuildContext;

// Every group, view and markup node hidden, every node marked for the scene's own state.
void HideViewNodes(ViewBuildContext& context);
// The cameras of all views of the product tree; the group node, when given and left empty, is removed.
void BuildSceneViews(ViewBuildContext& context, HostNode* dropWhenEmpty);
// The host's view state reset (the context's ResetViewState).
void ResetContextViewState(ViewBuildContext& context);
// Gives the two view-state tokens back (second, first, then none).
void ReleaseViewTokens(ViewBuildContext& context);

// The views of the occurrence, of its part and of its sons, the occurrence's placement on the matrix stack.
void BuildOccurrenceViews(ViewBuildContext& context, KvProductOccurence* occurrence,
                          const KvVorqCascadedAttributes& parentAttributes);
// One camera per view that has a node; the occurrence node is the search start of linked items.
void BuildViewCameras(ViewBuildContext& context, HostNode* occurrenceNode, KvgArrayOfHandle& views,
                      const KvVorqCascadedAttributes& attributes);
// Marks the node with the first view-state token.
void MarkNodeWithViewToken(ViewBuildContext& context, HostNode* node);
// On: the nodes marked with the token get bit 0x100 and, when hidden, the local token; off: the bit is cleared and
// the local token given back.
void MarkTokenNodes(const std::uint8_t* token, bool on, std::uint32_t& localToken);
// Finds the first node (from node on, over children and following siblings) made for the item's target, applies
// the item's visibility and placement to it and its subtree; false when none was found.
bool ApplyLinkedItemToNodes(ViewBuildContext& context, HostNode* node, KvMarkupLinkedItem& item,
                            const KvVorqCascadedAttributes& withItem, const KvVorqCascadedAttributes& withoutItem);
// The node and its following siblings (those made for an entity) and their subtrees shown as the attributes say.
void ApplyViewAttributesToSubtree(ViewBuildContext& context, HostNode* first,
                                  const KvVorqCascadedAttributes& attributes);
// Shows the nodes of the markups the annotation entity reaches.
void ShowViewAnnotation(ViewBuildContext& context, KvStep* entity, const KvVorqCascadedAttributes& attributes);
// Centre and viewing distance of the box: (0, 0, 0) and 1 when the query failed.
void ComputeViewDistance(const float box[6], bool ok, float centre[3], double& distance);
