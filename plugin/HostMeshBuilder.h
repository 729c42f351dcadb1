// Host meshes of representation items: triangle meshes of stored 3D tessellations with their boundary lines, line
// meshes of wire tessellations with their arrowheads and dashes, and point sets.
#pragma once

#include "KvKernel/step30/KvNameInfo.h"

#include <cstdint>
#include <vector>

class HostMesh;
class KvCategory1LineStyle;
class KvFaceTessData;
class Kv3DTessData;
class Kv3DWireTessData;
class KvCascadedAttributes;
class KvReferenceOnTopoItem;
class KvRepresentationItem;
class KvVorqCascadedAttributes;
struct DirectionArrowDefinition;

// State bits handed back by BuildHostMesh.
constexpr std::uint8_t kMeshStatePlaceholder = 0x01;
constexpr std::uint8_t kMeshStateHiddenByStyle = 0x04;
constexpr std::uint8_t kMeshStateArrowhead = 0x08;

// The item's host mesh with one reference for the caller, or null; flags receive the item bits, state the bits
// above, tolerance the item's tolerance value.
HostMesh* BuildHostMesh(KvRepresentationItem* item, KvVorqCascadedAttributes& attributes, std::uint32_t& flags,
                        std::uint8_t& state, float& tolerance);

HostMesh* BuildTriangleMesh(Kv3DTessData& tessellation, const KvCascadedAttributes& attributes,
                            const KvReferenceOnTopoItem& reference);
// Adds the drawn wires of the face records as edge lines, computing the boundary wires of records without wires
// when there is more than one record.
void CollectBoundaryWires(Kv3DTessData& tessellation, HostMesh* mesh);
HostMesh* BuildWireMesh(const Kv3DWireTessData& wires, const KvCascadedAttributes& attributes,
                        const DirectionArrowDefinition* direction);
// Positions of a wire: the points, or with an arrow definition the cone layout of its first two points. False
// when the arrow cannot be drawn (fewer than two points); the mesh then has the plain points.
bool FillWirePositions(HostMesh* mesh, const float* points, std::uint32_t count,
                       const DirectionArrowDefinition* direction);

// A new "j5_mesh" of the running import's context; null without one or when the host gives none.
HostMesh* MakeMesh();
// The style colour: valid when its index addresses the first float of a session colour; rgb gets it then.
bool StyleLineColour(const KvCategory1LineStyle& style, float rgb[3]);
// The record the face's graphics are applied from: its single style, else none.
KvGraphicsRecord FaceGraphics(const KvFaceTessData& face);
// Merges the points and index pairs into the mesh as edge lines (the mesh marked as having them); the line colours
// are allocated before or after the pairs are copied.
void MergeEdgeMesh(HostMesh* mesh, const std::vector<float>& points, const std::vector<std::uint32_t>& pairs,
                   bool coloursBeforeCopy);

bool IsPlaceholderPlane(const KvRepresentationItem* item);
bool IsPlaceholderDirection(const KvRepresentationItem* item);
// Host parameter 223 from the style's first additional byte or the item's closure.
void SetOpenSurfaceParam(HostMesh* mesh, std::uint8_t& state, const KvRepresentationItem* item,
                         const KvCascadedAttributes& attributes);
