// The tessellation callback the bridge installs: meshes for items tessellated during the read.
#pragma once

class KvRepresentationItem;
class KvGraphicParameters;

// Called by the tessellation of B-rep models and curve items with the item and its graphic parameters.
int HostTessellationCallback(KvRepresentationItem* item, KvGraphicParameters* parameters);
