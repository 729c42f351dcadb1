// The view groups of the node walk: "PRODUCT VIEWS", "ANNOTATIONS VIEWS" and "3D PMI" under an occurrence, one
// node per view, and the markups of the occurrence or part.
#pragma once

class HostNode;
class KvgArrayOfHandle;
class KvPartDefinition;
class KvVorqCascadedAttributes;
class ViewBuildContext;

// Group flags (parameter 513).
constexpr unsigned kPmiGroupFlags = 0x10002000;
constexpr unsigned kProductViewsGroupFlags = 0x10010000;
constexpr unsigned kAnnotationViewsGroupFlags = 0x10020000;

// The views and annotations of one occurrence or part under the parent; each group is made at most once, the
// first time something goes into it, and handed back through its handle. An empty "3D PMI" group is taken out
// of the parent again (its handle cleared).
void BuildViewGroups(ViewBuildContext& context, HostNode* parent, KvgArrayOfHandle& views,
                     KvgArrayOfHandle& annotations, KvVorqCascadedAttributes& attributes, HostNode*& pmiGroup,
                     HostNode*& productViewsGroup, HostNode*& annotationViewsGroup);
// The part's views and markups under the occurrence's node, with the occurrence's groups.
void BuildPartViewGroups(ViewBuildContext& context, HostNode* parent, KvPartDefinition* part,
                         KvVorqCascadedAttributes& attributes, HostNode*& pmiGroup, HostNode*& productViewsGroup,
                         HostNode*& annotationViewsGroup);
// The part's markups become the context's markup list, each with a 0 byte.
void CollectPartMarkups(ViewBuildContext& context, KvPartDefinition* part);
