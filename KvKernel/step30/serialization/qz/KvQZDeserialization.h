// The compressed readers' view of the PRC reader: fixed-width, sign-and-magnitude and quantised fields over its bit
// stream, the file's versions and read status, the per-body index tables, and the process-wide tolerance values of
// the compressed readers.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgVector3d.h"

#include <cstdint>
#include <vector>

class KvDeserialization;
class KvFileStructureContext;
class KvModelFile;
class KvTopoContext;

// Every read goes through the owning reader; reads answer true on success and false on failure, and write their output
// only on success. Multi-bit fields are read most significant bit first; each of their bits is one PRC Boolean of
// the owning reader's stream.
class KvQZDeserialization {
public:
    // Built by the reader with no reader and 0, then pointed at its owner: the owner is a stored pointer, null until
    // the reader sets it.
    KvQZDeserialization(KvDeserialization* reader, std::int32_t unused);
    KvQZDeserialization(const KvQZDeserialization&) = delete;
    KvQZDeserialization& operator=(const KvQZDeserialization&) = delete;
    // Releases the three tables.
    ~KvQZDeserialization();

    KvDeserialization* GetDeserialization() const { return m_reader; }
    void SetDeserialization(KvDeserialization* reader) { m_reader = reader; }

    [[nodiscard]] bool ReadBoolean(std::uint8_t& out);
    [[nodiscard]] bool ReadBits(std::uint32_t n, std::uint32_t& out);
    [[nodiscard]] bool ReadCharacter(std::uint8_t& out);
    [[nodiscard]] bool ReadUnsignedInteger(std::uint32_t& out);
    [[nodiscard]] bool ReadDouble(double& out);
    // An unsigned field of 0 to 32 bits; width 0 reads nothing and gives 0. A wider field sets status 1 and fails
    // without reading.
    [[nodiscard]] bool ReadUnsignedBits(std::uint32_t width, std::uint32_t& out);
    // A 5-bit width, then an unsigned field of that width.
    [[nodiscard]] bool ReadWidthPrefixedUnsigned(std::uint32_t& out);
    // A sign bit, then width - 1 magnitude bits; width 1 gives 0. Width 0 fails without reading; above 32,
    // status 1 as well.
    [[nodiscard]] bool ReadSignedBits(std::uint32_t width, std::int32_t& out);
    // A sign-and-magnitude integer of the width times the quantum (a set sign with magnitude 0 gives -0.0). Width 0
    // fails without reading; above 32, status 1 as well.
    [[nodiscard]] bool ReadQuantisedDouble(std::uint32_t width, const double* quantum, double& out);
    // x, y and z by ReadQuantisedDouble with one width and quantum; the first failure fails the triple.
    [[nodiscard]] bool ReadQuantisedTriple(std::uint32_t width, const double* quantum, KvgVector3d& out);
    // A 6-bit width w; w of 1 to 30: a quantised triple of width w and the vector quantum; 31 to 63: three PRC
    // Doubles. Width 0 fails after its prefix.
    [[nodiscard]] bool ReadQuantisedVector(KvgVector3d& out);

    // The file's authoring version.
    std::uint32_t GetVersion() const;
    // The format version: the authoring version from 6300 on, the legacy version word before. The compressed
    // readers' version gates compare with it unless they say otherwise.
    std::uint32_t GetFormatVersion() const;
    // The model file being read, or null.
    KvModelFile* GetModelFile() const;
    // The topology context being read, or null.
    KvTopoContext* GetCurrentTopoContext() const;
    // The context of the file structure being read, or null.
    KvFileStructureContext* GetFileStructureContext() const;
    // The status word of the reader's stream: 1 marks a corrupted file, 2 a failed allocation.
    void SetStatus(std::uint32_t status);
    std::uint32_t GetStatus() const;

    // Start of a body: the tables are released and emptied; the legacy edge counter, the vertex index, the Iso and
    // Ana vertex counters, the Iso vertex total and the index width become 0. The Iso and Ana edge counters are the
    // body header's to set, and the face kind keeps its value.
    void Reset();

    // The body's edges, vertices and first co-edges by edge or vertex index.
    KvgArrayOfHandle& GetEdgeTable() { return m_edges; }
    KvgArrayOfHandle& GetVertexTable() { return m_vertices; }
    KvgArrayOfHandle& GetFirstCoEdgeTable() { return m_firstCoEdges; }
    // Whether the vertex of the index was defined by its point (not only referred to ahead of its definition).
    bool IsVertexDefined(std::uint32_t index) const { return index < m_vertexDefined.size() && m_vertexDefined[index]; }
    void SetVertexDefined(std::uint32_t index);

    // -1 outside face topology, 0 while an Iso face's topology is read, 1 while an Ana face's.
    std::int32_t faceKind = -1;
    // Index of the next edge defined in a body of format below 5298.
    std::uint32_t legacyEdgeCounter = 0;
    // Index of the vertex being defined (below format 5298 also the running count of defined vertices).
    std::uint32_t vertexIndex = 0;
    // Vertices defined so far inside Iso and inside Ana faces (format 5298 and later).
    std::uint32_t isoVertexCounter = 0;
    std::uint32_t anaVertexCounter = 0;
    // Vertex indices reserved for Iso faces, from the body header.
    std::uint32_t isoVertexTotal = 0;
    // Next edge index inside an Iso face (from 0) and inside an Ana face (from the Iso edge total).
    std::uint32_t isoEdgeCounter = 0;
    std::uint32_t anaEdgeCounter = 0;
    // Bit width of every edge and vertex index of the body.
    std::uint32_t indexWidth = 0;

private:
    KvDeserialization* m_reader;
    KvgArrayOfHandle m_edges;
    KvgArrayOfHandle m_vertices;
    KvgArrayOfHandle m_firstCoEdges;
    std::vector<std::uint8_t> m_vertexDefined;
};

// Process-wide values of the compressed readers; the getters answer the address of the value, so that a holder
// sees later changes.
void SetQZTolerance(double tolerance);
const double* GetQZTolerance();
void SetQZQuantum(double quantum);
const double* GetQZQuantum();
void SetQZVectorQuantum(double quantum);
const double* GetQZVectorQuantum();
// The three values of a body of tolerance t: t, t / 100 and t / 100.
void SetQZTolerances(double tolerance);
