// Stand-in for the annotation-view frame until its builder is linked: no frame is drawn.
#include "plugin/ViewMarkupOutput.h"

HostMesh* BuildAnnotationViewFrame(ViewBuildContext&, KvView&, const KvArrayOfBoundingBox&) {
    return nullptr;
}
