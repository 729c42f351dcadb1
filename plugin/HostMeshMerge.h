// Host-mesh operations shared by the mesh and markup builders: appending one mesh to another, and the material of
// the markup's current drawing colour.
#pragma once

class HostMesh;
class KvDrawingState;

// Appends the source's positions, colours, triangles (with their normal and colour indices and materials), normals
// and lines to the target, the source's indices moved past the target's entries. Texture coordinates are not
// merged. False when the target has no positions after it grew.
bool MergeHostMesh(HostMesh* target, const HostMesh* source);

// Gives the mesh, as its single material, the host material of a white material that emits the drawing state's
// current colour. True.
bool MakeMaterialFromDrawingColor(HostMesh* mesh, const KvDrawingState& state);
