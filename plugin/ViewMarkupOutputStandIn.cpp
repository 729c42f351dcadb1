// Stand-in for the markup output until the markup node builders are linked: nothing is built.
#include "plugin/ViewMarkupOutput.h"

void BuildViewAnnotationMarkups(ViewBuildContext&, HostNode*, KvStep*, const KvVorqCascadedAttributes&,
                                KvArrayOfBoundingBox*, bool) {}

void BuildAnnotationMarkups(ViewBuildContext&, HostNode*, KvStep*, const KvVorqCascadedAttributes&, bool) {}

HostMesh* BuildAnnotationViewFrame(ViewBuildContext&, KvView&, const KvArrayOfBoundingBox&) {
    return nullptr;
}
