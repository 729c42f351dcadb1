// The mesh sink of a host import: host meshes built from the tessellation the kernel computes during the read.
#pragma once

#include "KvKernel/step30/KvMeshSink.h"

struct ImportSummary;

// Builds the host mesh of each item the read tessellates (faces over their shared pool with their edge lines, or
// the wire polyline or direction arrow) and records it on the item, where the scene build takes it
// (GetCachedJ5Mesh). An item with a mesh is classified into the import's summary.
class HostMeshSink : public KvMeshSink {
public:
    explicit HostMeshSink(ImportSummary* summary) : m_summary(summary) {}

    // -1 for a null item or parameters (nothing is built); else 0.
    int TakeTessellation(KvRepresentationItem* item, KvGraphicParameters* working) override;

private:
    ImportSummary* m_summary;
};
