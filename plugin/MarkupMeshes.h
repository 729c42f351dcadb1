// Host meshes of markup tessellations: the code streams of a markup and of its leaders drawn into one mesh on the
// markup node.
#pragma once

#include "plugin/ViewMarkupOutput.h"

class HostMesh;
class HostNode;
class KvMarkup;
class KvMarkupTessData;
class ViewBuildContext;

// The mesh of a leader's stream (a counted reference), or null when the stream draws nothing or the host refuses
// a count. Stippled lines stay solid unless the markup line-pattern flag is on.
HostMesh* BuildLeaderMesh(ViewBuildContext* context, const KvMarkupTessData* tessellation);

// Draws the markup's stream into the node, merged with the leader mesh (whose reference it takes over); the mesh's
// box joins the box list when one is given.
void BuildMarkupMesh(ViewBuildContext* context, HostNode* node, const KvMarkup* markup,
                     const KvMarkupTessData* tessellation, HostMesh* leaderMesh, KvArrayOfBoundingBox* boxes);

// The mesh's host box (floats widened) appended to the list.
void AppendMeshBox(const HostMesh& mesh, KvArrayOfBoundingBox& boxes);

// The last calls on a markup's mesh; releases the mesh reference.
void FinishMarkupMesh(HostMesh* mesh, HostNode* node, KvArrayOfBoundingBox* boxes, bool bit4);
