// The scene build: the product tree of a model file to host nodes.
#pragma once

class KvModelFile;
class KvVorqCascadedAttributes;
struct ImportSummary;

// Builds the host scene of the model file under the root state; scale (the model-units value) scales the top
// nodes when not 0. unitKnown may be set by the build from an occurrence's product information. Answers 0.
int BuildHostScene(KvModelFile* modelFile, KvVorqCascadedAttributes& root, double scale, ImportSummary* summary,
                   unsigned char& unitKnown);
