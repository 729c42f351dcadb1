#include "plugin/HostTessellationCallback.h"

int HostTessellationCallback(KvRepresentationItem*, KvGraphicParameters*) { return 0; }
