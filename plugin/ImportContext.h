// The host import context of the running import, which the scene build reaches from everywhere.
#pragma once

class HostImportContext;

// The current import context (the last one an import was given; cleared when an import ends).
void SetImportContext(HostImportContext* context);
HostImportContext* GetImportContext();
