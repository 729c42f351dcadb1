#include "plugin/ViewBuildContext.h"

namespace {
ViewBuildContext* g_viewBuildContext = nullptr;
}

ViewBuildContext::ViewBuildContext(KvModelFile* modelFile) : m_modelFile(modelFile) {}

ViewBuildContext::~ViewBuildContext() = default;

void SetViewBuildContext(ViewBuildContext* context) {
    g_viewBuildContext = context;
}
ViewBuildContext* GetViewBuildContext() {
    return g_viewBuildContext;
}
