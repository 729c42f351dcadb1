// Screen-space blocks of a markup stream: the polylines and polygons drawn in screen units around an anchor, closed
// into a mesh of their own under the markup node.
#pragma once

#include <cstdint>
#include <vector>

class HostMesh;
class HostNode;
class KvDrawingState;
class KvMarkup;

// One polyline or polygon of an open block, in screen units.
struct ScreenPolyline {
    std::uint32_t colour = 0; // packed 0x00BBGGRR
    std::uint8_t stippled = 0;
    std::uint32_t lineStyle = 0xFFFF;
    std::uint8_t polygon = 0;
    // (x, y) pairs; a polygon's last pair is its centre.
    std::vector<float> points;

    std::uint32_t PointCount() const { return static_cast<std::uint32_t>(points.size() / 2); }
};

// The work record of one markup mesh build.
struct KvMarkupMeshData {
    KvMarkupMeshData() = default;
    KvMarkupMeshData(const KvMarkupMeshData&) = delete;
    KvMarkupMeshData& operator=(const KvMarkupMeshData&) = delete;
    // Releases the block mesh reference.
    ~KvMarkupMeshData();

    std::vector<ScreenPolyline> polylines;
    float anchor[3] = {};
    std::uint8_t inBlock = 0;
    std::uint8_t flags = 2;
    // A counted reference, or null.
    HostMesh* blockMesh = nullptr;

    // The block mesh becomes the mesh (a reference taken), the old one released.
    void SetBlockMesh(HostMesh* mesh);
};

// Closes the open block of the record. With a mesh to keep (its reference taken over) the node gets groups "1"
// (holding it) and "2", and node becomes group "2" for the rest of the build. The block's polylines become the
// record's block mesh, attached to the node, which is placed at the anchor; facing 0 saves the mesh box on the node
// and collapses the mesh box to the anchor, facing 1 only marks the node.
void BuildScreenBlock(KvMarkupMeshData& record, HostNode*& node, const KvMarkup* markup, KvDrawingState& state,
                      bool facing, bool bit4, HostMesh* keep);
