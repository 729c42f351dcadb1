// The process-wide hook through which computed tessellation reaches the host.
#pragma once

class KvRepresentationItem;
class KvGraphicParameters;

using KvTessellationCallback = int (*)(KvRepresentationItem* item, KvGraphicParameters* parameters);

// Installs the callback; null installs the default, which answers -1.
void SetTessellationCallback(KvTessellationCallback callback);

// Calls the installed callback with the item and its graphic parameters and answers its status.
int InvokeTessellationCallback(KvRepresentationItem* item, KvGraphicParameters* parameters);
