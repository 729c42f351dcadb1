#include "plugin/KvVorqCascadedAttributes.h"

#include "plugin/ImportSummary.h"
#include "plugin/ViewBuildContext.h"

KvVorqCascadedAttributes::KvVorqCascadedAttributes() = default;

KvVorqCascadedAttributes::KvVorqCascadedAttributes(ImportSummary* summary, ViewBuildContext* viewBuildContext) {
    SetImportSummary(summary);
    SetViewBuildContext(viewBuildContext);
}

KvVorqCascadedAttributes::~KvVorqCascadedAttributes() = default;
