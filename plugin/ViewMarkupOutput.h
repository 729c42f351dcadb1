// The markup output that the view builders call: the markups of an annotation shown in a view or outside the
// views, and the dashed frame of an annotation view.
#pragma once

#include "KvKernel/base/KvBoundingBox.h"
#include "KvKernel/base/KvgArray.h"

class HostMesh;
class HostNode;
class KvStep;
class KvView;
class KvVorqCascadedAttributes;
class ViewBuildContext;

// The host boxes of the markup meshes built for one view.
class KvArrayOfBoundingBox : public KvgArray<KvBoundingBox> {
public:
    using KvgArray::KvgArray;
};

// The markups of an annotation entity shown in a view, under the parent (the "3D PMI" group); with hide they are
// built hidden. Every markup mesh made appends its box to the list when one is given.
void BuildViewAnnotationMarkups(ViewBuildContext& context, HostNode* parent, KvStep* entity,
                                const KvVorqCascadedAttributes& parentAttributes, KvArrayOfBoundingBox* boxes,
                                bool hide);
// The markups of an annotation entity of the occurrence or part, shown outside the views.
void BuildAnnotationMarkups(ViewBuildContext& context, HostNode* parent, KvStep* entity,
                            const KvVorqCascadedAttributes& parentAttributes, bool hasDefaultView);
// The frame around the boxes in the view's annotation plane (a new mesh, one reference for the caller), or null.
HostMesh* BuildAnnotationViewFrame(ViewBuildContext& context, KvView& view, const KvArrayOfBoundingBox& boxes);
