// The inherited graphic state the scene build carries down the product tree, with the bridge's own additions.
#pragma once

struct ImportSummary;
class ViewBuildContext;

class KvVorqCascadedAttributes {
public:
    KvVorqCascadedAttributes();
    // The root state of an import: also publishes the summary and the view build context as the running import's.
    KvVorqCascadedAttributes(ImportSummary* summary, ViewBuildContext* viewBuildContext);
    virtual ~KvVorqCascadedAttributes();

    double unit = 1.0; // unit of the current product occurrence
};
