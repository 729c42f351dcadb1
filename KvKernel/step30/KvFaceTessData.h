// One face record of a 3D tessellation: its styles, colours, wires and triangulated entities (PRC type 174).
#pragma once

#include "KvKernel/base/KvgArrays.h"

#include <cstdint>

class Kv3DTessData;
class KvDeserialization;
class KvTessBoundaryEdgeSet;

// Lives by value in the face record array of a Kv3DTessData. The triangulated sizes list, kind after kind in the
// order of kKvTessEntityKindOrder, the count of each used kind (triangle kinds: their triangles; fan and strip kinds:
// their entities, then one vertex count per entity); the kinds' index entries follow one another from start
// triangulated on in the tessellation's triangulated indices.
class KvFaceTessData {
public:
    static constexpr std::uint32_t kPRCType = 174;
    // Wire size bits: the count in bits 0 to 13, then the not-drawn and closes-a-loop marks.
    static constexpr std::uint16_t kWireSizeMask = 0x3FFF;
    static constexpr std::uint16_t kWireNotDrawn = 0x4000;
    static constexpr std::uint16_t kWireClosesLoop = 0x8000;
    // Bit 0 of the colour flag byte: four bytes a colour (RGBA), else three (RGB).
    static constexpr std::uint8_t kColoursRGBA = 0x01;

    KvFaceTessData() = default;
    KvFaceTessData(const KvFaceTessData& other) { Assign(other); }
    KvFaceTessData& operator=(const KvFaceTessData& other) {
        Assign(other);
        return *this;
    }
    virtual ~KvFaceTessData() = default;

    // The record's own operations: its read (1, or 0 on a read failure) and its type.
    [[nodiscard]] virtual bool Read(KvDeserialization& context);
    virtual std::uint32_t GetPRCType() const { return kPRCType; }

    // Copies every array by value and every scalar.
    void Assign(const KvFaceTessData& other);
    // Empties the record: no styles, colours, wires or entities; behaviour keeps its value.
    void Empty();

    // Entry i of the triangulated sizes with bits 30 and 31 cleared; 0 past the list.
    std::uint32_t GetTriangulatedSize(std::uint64_t i) const;
    // Vertices of the face in walk order, the number of colours it needs.
    std::uint64_t GetVertexCount() const;
    std::uint64_t GetTriangleCount() const;
    // Triangles of the triangle kinds, fans and strips.
    std::uint64_t GetEntityCount() const;

    // Whether the record is consistent with the tessellation and the stored triangulated indices (repairs written
    // into them); skipped counts the omitted normal positions of the records checked before, and grows by this
    // record's.
    bool CheckIndices(const Kv3DTessData& tessellation, KvgArrayOfUInt& stored, bool recalculateNormals,
                      std::uint64_t& skipped);

    // Adds the triangle edges that lie on the outline of the face's entities to the set (sorted), each with this
    // face number; an edge already there for another face gets this face as its second. 0.
    int CollectBoundaryEdges(const Kv3DTessData& tessellation, std::uint32_t face, KvTessBoundaryEdgeSet& set) const;
    // Chains the set's edges of this face into wires appended to the tessellation's wire indices, with the
    // matching wire sizes (a chain of more points than a size holds is split, the split point repeated). 0.
    int AppendBoundaryWires(Kv3DTessData& tessellation, std::uint32_t face, KvTessBoundaryEdgeSet& set);

    KvgArrayOfUShort& GetLineAttributes() { return m_lineAttributes; }
    const KvgArrayOfUShort& GetLineAttributes() const { return m_lineAttributes; }
    KvgArrayOfByte& GetVertexColours() { return m_vertexColours; }
    const KvgArrayOfByte& GetVertexColours() const { return m_vertexColours; }
    bool HasVertexColours() const { return m_vertexColours.GetCount() > 1; }
    std::uint32_t GetStartWire() const { return m_startWire; }
    void SetStartWire(std::uint32_t start) { m_startWire = start; }
    KvgArrayOfUShort& GetWireSizes() { return m_wireSizes; }
    const KvgArrayOfUShort& GetWireSizes() const { return m_wireSizes; }
    std::uint16_t GetUsedEntities() const { return m_usedEntities; }
    void SetUsedEntities(std::uint16_t kinds) { m_usedEntities = kinds; }
    std::uint32_t GetStartTriangulated() const { return m_startTriangulated; }
    void SetStartTriangulated(std::uint32_t start) { m_startTriangulated = start; }
    KvgArrayOfUInt& GetTriangulatedSizes() { return m_triangulatedSizes; }
    const KvgArrayOfUInt& GetTriangulatedSizes() const { return m_triangulatedSizes; }
    std::uint16_t GetBehaviour() const { return m_behaviour; }
    void SetBehaviour(std::uint16_t behaviour) { m_behaviour = behaviour; }
    std::uint16_t GetTextureIndexesPerVertex() const { return m_texturesPerVertex; }
    void SetTextureIndexesPerVertex(std::uint16_t t) { m_texturesPerVertex = t; }

private:
    KvgArrayOfUShort m_lineAttributes;
    KvgArrayOfByte m_vertexColours;
    std::uint32_t m_startWire = 0;
    KvgArrayOfUShort m_wireSizes;
    std::uint16_t m_usedEntities = 0;
    std::uint32_t m_startTriangulated = 0;
    KvgArrayOfUInt m_triangulatedSizes;
    std::uint16_t m_behaviour = 1;
    std::uint16_t m_texturesPerVertex = 0;
};
