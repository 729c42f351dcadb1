// The process-wide hook that takes computed tessellation when the tessellation run has no mesh sink (tools, tests).
#pragma once

class KvRepresentationItem;
class KvGraphicParameters;

using KvTessellationCallback = int (*)(KvRepresentationItem* item, KvGraphicParameters* parameters);

// Installs the callback; null installs the default, which answers -1.
void SetTessellationCallback(KvTessellationCallback callback);

// Calls the installed callback with the item and its graphic parameters and answers its status.
int InvokeTessellationCallback(KvRepresentationItem* item, KvGraphicParameters* parameters);
