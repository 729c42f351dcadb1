#include "plugin/HostTessellationCallback.h"

#include "plugin/ImportDriver.h"

int HostTessellationCallback(KvRepresentationItem*, KvGraphicParameters*) {
    // The callback stays installed between imports; without a running import there is no host to build for.
    if (!GetImportContext())
        return -1;
    return 0;
}
