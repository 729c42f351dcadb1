// Markup and annotation nodes: one host node per markup under the "3D PMI" group, built once per import and found
// again for later views and annotations.
#pragma once

#include "plugin/ViewMarkupOutput.h"

#include <cstdint>

class KvMarkup;

// The type word bits of a markup's node, from its type.
std::uint32_t MarkupNodeFlags(const KvMarkup* markup);

// The node built before for the markup: its single cached node, else the cached node named like the markup under
// the attributes. False when neither exists.
bool FindBuiltMarkupNode(ViewBuildContext& context, const KvMarkup* markup, KvVorqCascadedAttributes& attributes,
                         HostNode*& node);

// One markup's node with its mesh; a markup of the context's list whose node exists already only gets its
// visibility set (and its mesh box added to the box list).
void BuildMarkupNode(ViewBuildContext& context, HostNode* parent, KvMarkup* markup,
                     const KvVorqCascadedAttributes& parentAttributes, KvArrayOfBoundingBox* boxes);

// BuildViewAnnotationMarkups and BuildAnnotationMarkups (declared with the view builders' markup output) hand each
// markup of an annotation to BuildMarkupNode; an annotation that only a view other than the default one shows is
// built hidden.
