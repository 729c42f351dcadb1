/*
 * Turns the flat polylines and polygons collected in a markup record into one host mesh and hangs
 * it on the markup node at the block's anchor. BuildScreenBlock first moves a mesh to keep into a
 * group of its own, then has MakeBlockMesh count, allocate and fill through WriteRecord, and
 * stores the result in the record or merges it there. Stippled polylines take a detour through a
 * temporary mesh that is dashed before merging. The record owns one reference to its block mesh.
 */
#include "plugin/ScreenBlock.h"

#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/DashedLines.h"
#include "plugin/HostAttributeConversion.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/HostMeshMerge.h"
#include "plugin/HostSceneBuilder.h"
#include "plugin/ImportContext.h"
#include "plugin/MarkupMeshSupport.h"

#include <cstdlib>
#include <cstring>

namespace {

// The group's visibility follows the hidden bit of its parent (of itself without one).
void ShowLikeParent(HostNode* group) {
    if (!group)
        return;
    const HostNode* from = group->parent ? group->parent : group;
    SetNodeVisibility(group, (from->displayFlags & 1) ? 0 : 1, false);
}

// Writes one record into the mesh after its first `base` points; lines and triangles from the given positions.
void WriteRecord(HostMesh* mesh, const ScreenPolyline& record, std::uint32_t& points, std::uint32_t& lines,
                 std::uint32_t& triangles, const MarkupColourList& colours) {
    const std::uint32_t n = record.PointCount();
    // A record that does not fit is skipped whole and the counters stay put. They are running
    // offsets shared by successive calls on one mesh.
    if (n == 0 || !mesh->positions || points + n > mesh->pointCount)
        return;
    const std::uint32_t base = points;
    for (std::uint32_t i = 0; i < n; ++i) {
        float* p = mesh->positions + 3 * (base + i);
        p[0] = record.points[2 * i];
        p[1] = record.points[2 * i + 1];
        p[2] = 0.0f;
    }
    points += n;
    if (!record.polygon) {
        float colour[3];
        UnpackColour(record.colour, colour);
        // A polyline of n points gives n - 1 segments: four points from base 10 give 10-11, 11-12
        // and 12-13. A single point gives none.
        for (std::uint32_t i = 1; i < n && lines < mesh->lineCount && mesh->lines; ++i, ++lines) {
            mesh->lines[2 * lines] = base + i - 1;
            mesh->lines[2 * lines + 1] = base + i;
            if (mesh->lineColours)
                std::memcpy(mesh->lineColours + 3 * lines, colour, sizeof colour);
        }
        return;
    }
    if (n < 2 || !mesh->triangles)
        return;
    // Polygons become a fan around their last point. Five points from base 0, four corners and the
    // centre, give (0, 1, 4), (1, 2, 4), (2, 3, 4) and (3, 0, 4), the last one closing the
    // outline.
    const std::uint32_t centre = base + n - 1, c = colours.IndexOf(record.colour);
    for (std::uint32_t i = 0; i + 1 < n && triangles < mesh->triangleCount; ++i, ++triangles) {
        std::uint32_t* t = mesh->triangles + 3 * triangles;
        t[0] = base + i;
        t[1] = i + 2 < n ? base + i + 1 : base;
        t[2] = centre;
        if (mesh->triangleColourIndices)
            for (int k = 0; k < 3; ++k)
                mesh->triangleColourIndices[3 * triangles + k] = c;
    }
}

// The mesh of the block's records; null when the host gives none or refuses a count.
HostMesh* MakeBlockMesh(const std::vector<ScreenPolyline>& records) {
    // The first pass only counts, since the host arrays are sized once before anything is written.
    // Its sorting into polygon, stippled and plain must match that of the second pass.
    std::uint32_t points = 0, lines = 0, triangles = 0, stipplePoints = 0, stippleLines = 0;
    MarkupColourList colours;
    for (const ScreenPolyline& r : records) {
        const std::uint32_t n = r.PointCount();
        if (r.polygon) {
            triangles += n > 0 ? n - 1 : 0;
            colours.Add(r.colour);
        } else if (r.stippled) {
            stipplePoints += n;
            stippleLines += n > 0 ? n - 1 : 0;
        } else {
            points += n;
            lines += n > 0 ? n - 1 : 0;
        }
    }
    HostMesh* mesh = MakeMarkupHostMesh();
    if (!mesh)
        return nullptr;
    HostMesh* stipple = nullptr;
    bool ok = true;
    if (stipplePoints > 0) {
        stipple = MakeMarkupHostMesh();
        ok = stipple && AllocateMeshPositions(stipple, stipplePoints) && AllocateMeshLines(stipple, stippleLines);
    }
    // Polygons reserve three positions per triangle, although WriteRecord shares points: five
    // points make four triangles and reserve twelve positions, of which five are written.
    ok = ok && AllocateMeshPositions(mesh, points + 3 * triangles) && AllocateMeshLines(mesh, lines);
    if (ok && triangles > 0)
        ok = AllocateMeshTriangles(mesh, triangles) && FillMeshColours(mesh, colours);
    if (!ok) {
        ReleaseMesh(stipple);
        ReleaseMesh(mesh);
        return nullptr;
    }

    // Each mesh has its own offsets. st stays 0, because polygons go to the main mesh even when
    // they are stippled.
    std::uint32_t mp = 0, ml = 0, mt = 0, sp = 0, sl = 0, st = 0;
    for (const ScreenPolyline& r : records) {
        if (!r.polygon && r.stippled && stipple)
            WriteRecord(stipple, r, sp, sl, st, colours);
        else
            WriteRecord(mesh, r, mp, ml, mt, colours);
    }
    if (stipple) {
        // The records cannot be empty here, since a stipple mesh exists only after a stippled
        // record was counted. If no dashed mesh is made, the undashed lines are merged as they
        // are.
        if (HostMesh* dashed = MakeDashedStyleLine(GetImportContext(), stipple, records.front().lineStyle, 1.0f)) {
            // The colours are read from the stipple mesh, so this has to come before its release.
            ColourLinesLike(dashed, stipple, false);
            ReleaseMesh(stipple);
            stipple = dashed;
        }
        MergeHostMesh(mesh, stipple);
        ReleaseMesh(stipple);
    }
    return mesh;
}

} // namespace

KvMarkupMeshData::~KvMarkupMeshData() {
    ReleaseMesh(blockMesh);
}

void KvMarkupMeshData::SetBlockMesh(HostMesh* mesh) {
    if (mesh == blockMesh)
        return;
    if (mesh)
        mesh->AddRef();
    ReleaseMesh(blockMesh);
    blockMesh = mesh;
}

void BuildScreenBlock(KvMarkupMeshData& record, HostNode*& node, const KvMarkup*, KvDrawingState& state, bool facing,
                      bool bit4, HostMesh* keep) {
    if (keep) {
        std::uint32_t flags = bit4 ? 0x10004000u : 0x10000000u;
        // An existing node passes its own type word on to the groups; bit4 matters only without a
        // node.
        if (node)
            flags = static_cast<std::uint32_t>(node->GetParam(hostparam::kTypeWord, 0, 1)) | 0x1000u;
        HostNode* first = CreateGroupNode(node, flags, u"1");
        if (first)
            first->AttachGeometry(keep);
        ShowLikeParent(first);
        HostNode* second = CreateGroupNode(node, flags, u"2");
        ShowLikeParent(second);
        // The kept mesh now hangs under group 1, so the old node lets go of its geometry. node is
        // a reference parameter: the caller also continues with group 2.
        if (node)
            node->AttachGeometry(nullptr);
        node = second;
        keep->Release();
    }

    if (!record.polylines.empty()) {
        if (HostMesh* mesh = MakeBlockMesh(record.polylines)) {
            if (!record.blockMesh) {
                // The reference from MakeBlockMesh moves into the record without a further count.
                // A later block is merged instead and its own reference dropped.
                record.blockMesh = mesh;
            } else {
                MergeHostMesh(record.blockMesh, mesh);
                ReleaseCountedMesh(mesh);
            }
            MakeMaterialFromDrawingColor(record.blockMesh, state);
            record.blockMesh->SetParam(hostparam::kOpenSurface, 1, 1);
        }
    }

    if (node)
        node->AttachGeometry(record.blockMesh);

    double matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The translation sits in elements 12 to 14, so an anchor of (5, 6, 7) moves the node there
    // while the points stay relative to it. This happens even without a mesh.
    for (int k = 0; k < 3; ++k)
        matrix[12 + k] = record.anchor[k];
    if (node)
        node->SetMatrixValues(matrix);

    HostMesh* mesh = record.blockMesh;
    if (!mesh)
        return;
    mesh->Update();
    // This points into the mesh itself, so the size and the saved box must be taken before the box
    // is collapsed below.
    const float* box = mesh->boundingBox;
    if (node)
        for (int k = 0; k < 3; ++k)
            node->size[k] = box[3 + k] - box[k];
    if (!facing) {
        if (node) {
            // A box saved by an earlier block of the same node is overwritten in place.
            float* saved = node->savedBox && node->savedBoxSize == 24
                               ? node->savedBox
                               : static_cast<float*>(std::malloc(6 * sizeof(float)));
            // If the allocation fails, no box is saved and the rest of the block goes on.
            if (saved) {
                std::memcpy(saved, box, 6 * sizeof(float));
                node->savedBox = saved;
                node->savedBoxSize = 24;
            }
        }
        for (int k = 0; k < 3; ++k)
            mesh->boundingBox[k] = mesh->boundingBox[3 + k] = record.anchor[k];
        mesh->flagWord |= 0x10000u;
        SetNodeTypeFlags(node, 0x10, false);
    } else {
        SetNodeTypeFlags(node, 8, false);
    }
}
