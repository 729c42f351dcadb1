#include "plugin/HostSceneBuilder.h"

int BuildHostScene(KvModelFile*, KvVorqCascadedAttributes&, double, ImportSummary*, unsigned char&) {
    return 0;
}
