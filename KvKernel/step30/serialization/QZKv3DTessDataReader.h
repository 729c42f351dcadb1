// Reader of the compressed 3D tessellation (PRC type 173): its header with the coded arrays, the traversal that
// rebuilds triangles, points, normals and texture coordinates, and the output into a Kv3DTessData.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/serialization/QZBitSequence.h"
#include "KvKernel/step30/serialization/QZTessGeometry.h"
#include "KvKernel/step30/serialization/QZTessTextureSection.h"
#include "KvKernel/step30/serialization/QZTessTopology.h"

#include <cstdint>

class Kv3DTessData;
class KvDeserialization;
class KvQZDeserialization;
struct QZTessPools;

// Records the traversal collects for the output.
struct QZTessLineAttributeRecord {
    std::uint16_t value;
    std::uint32_t streamIndex;
    std::int32_t face;
};

struct QZTessColourRecord {
    std::uint32_t offset; // of the 15 bytes in the colour bytes
    std::uint32_t ordinal;
    std::int32_t face;
};

class QZKv3DTessDataReader : public KvMemoryManageableObject {
public:
    // More face index values than triangles are allowed for faces without triangles, up to this many.
    static constexpr std::uint32_t kMaxFacesWithoutTriangles = kKvMaxFacesWithoutTriangles;

    // Reads through the stream into the target (not owned; null decodes without output).
    QZKv3DTessDataReader(KvQZDeserialization& stream, Kv3DTessData* target);
    QZKv3DTessDataReader(const QZKv3DTessDataReader&) = delete;
    QZKv3DTessDataReader& operator=(const QZKv3DTessDataReader&) = delete;
    // Frees the arrays and the decoder pools.
    ~QZKv3DTessDataReader() override;

    // The header and all coded arrays. 0, or -1 when a field cannot be read, a count is more than the stream can
    // hold, a coded array fails to decode or a value is out of its range.
    int ReadHeader();
    // Rebuilds the triangles and fills the target. 0 or -1.
    int Decode();

    // What the header read. The coded arrays only the traversal needs (coordinate values, traversal masks, reuse
    // flags and reused indexes, normal angles) are released by the end of Decode.
    const PrcPt& GetOrigin() const { return m_origin; }
    const KvgArrayOfInt& GetCoordinateValues() const { return m_coordinates; }
    const KvgArrayOfByte& GetTraversalMasks() const { return m_masks; }
    const KvgArrayOfInt& GetFaceIndexes() const { return m_faceIndexes; }
    const KvgArrayOfByte& GetReuseFlags() const { return m_reuseFlags; }
    const KvgArrayOfUInt& GetReusedIndexes() const { return m_reusedIndexes; }
    const KvgArrayOfUShort& GetNormalAngles() const { return m_normalAngles; }
    const KvgArrayOfByte& GetFaceSingleNormalFlags() const { return m_faceSingleNormal; }
    const KvgArrayOfByte& GetFaceColourFlags() const { return m_faceColour; }
    const KvgArrayOfByte& GetFaceLineAttributeFlags() const { return m_faceLineAttribute; }
    const KvgArrayOfUShort& GetLineAttributeValues() const { return m_lineAttributeValues; }
    const KvgArrayOfUInt& GetFaceTextureLayers() const { return m_faceTextureLayers; }
    const KvgArrayOfByte& GetFaceBehaviours() const { return m_faceBehaviours; }
    const QZTessTextureSection& GetTextureSection() const { return m_texture; }
    std::uint32_t GetFaceCount() const { return m_faceCount; }
    bool HasFaces() const { return m_hasFaces != 0; }
    bool MustRecalculateNormals() const { return m_mustRecalculateNormals != 0; }

    // What the traversal decoded; the output into a target takes the points over.
    const KvgArray<PrcPt>& GetPoints() const { return m_points; }
    std::uint32_t GetPointsDecoded() const { return m_pointsDecoded; }
    std::uint32_t GetTriangleCount() const { return m_triangleCount; }

private:
    int ReadCoordinates();
    int ReadFaceIndexes();
    int ReadReusedIndexes();
    int ReadNormals();
    int ReadFaceAttributes();

    // The traversal and its per-triangle steps.
    int Traverse();
    int DecodeTriangle(std::uint32_t lo, std::uint32_t hi, std::uint32_t added, const std::uint32_t corners[3],
                       bool seedSwapped, std::uint32_t loNew, std::uint32_t hiNew);
    // The edges between the given ends, made when there are none.
    int FindOrMakeEdges(const std::uint32_t (*ends)[2], std::uint32_t* found, int count);
    // The corner normals from their references, three floats a corner, in the edge table's block; then the own
    // normal records and the references go, and the vertex normals' block is kept for the output.
    void ExpandNormals();
    int TakeNewPoint(const PrcPt& base, bool predicted, const PrcPt& u, const PrcPt& v, const PrcPt& n,
                     std::uint32_t& point);
    int TakeVertex(bool& isNew, std::uint32_t& point);
    // The decoded points as the target's coordinates, in the coordinate values' block; the points go.
    void OutputCoordinates();
    int Output();
    // The corner indices of the triangles first to end - 1 in output order (by the order, or decoding order when
    // null), for triangles without texture indices: written from out on; answers the end of what was written.
    std::uint32_t* WritePlainTriangleIndices(std::uint32_t first, std::uint32_t end, const std::uint32_t* order,
                                             std::uint32_t* out) const;
    // The reuse arrays, masks and normal angles and bits: what only the traversal reads. (The coordinate values
    // go with the output, whose coordinates take their block.)
    void ReleaseTraversalInput();
    // A line-style index of the file as the session's line style.
    std::uint16_t MapLineAttribute(std::uint16_t value) const;
    void ReleaseWork();

    KvQZDeserialization& m_stream;
    PrcPt m_origin;
    KvgArrayOfInt m_coordinates;
    KvgArrayOfByte m_masks;
    KvgArrayOfInt m_faceIndexes;
    KvgArrayOfByte m_reuseFlags;
    KvgArrayOfUInt m_reusedIndexes;
    QZBitSequence m_normalBits;
    std::uint8_t m_isCalculated = 0;
    std::uint8_t m_hasFaces = 0;
    std::uint8_t m_mustRecalculateNormals = 0;
    float m_smoothingAngle = -1.0f;
    std::uint8_t m_recalculationFlags = 0;
    KvgArrayOfUShort m_normalAngles;
    std::uint32_t m_angleCursor = 0;
    KvgArrayOfFloat m_decodedNormals; // three per corner, in the corner order lo, hi, new
    KvgArrayOfByte m_orientation;
    KvgArrayOfByte m_faceSingleNormal;
    KvgArrayOfByte m_faceColour;
    KvgArrayOfByte m_colourBytes;
    KvgArrayOfByte m_faceLineAttribute;
    KvgArrayOfUShort m_lineAttributeValues;
    KvgArrayOfByte m_faceBehaviours;
    QZTessTextureSection m_texture;
    KvgArrayOfUInt m_faceTextureLayers;
    Kv3DTessData* m_target;
    std::uint32_t m_faceCount = 1; // face index values: 1 + the largest face index
    std::uint32_t m_reusedCount = 0;

    // Work of one decode.
    QZTessPools* m_pools = nullptr; // only for textured faces
    KvgArray<PrcPt> m_points;
    KvgArray<QZTessEdge> m_edges;
    std::uint32_t m_edgeBound = 0; // the most edges the triangles can make
    KvgArrayOfUInt m_edgeLists;    // per point, the edge made last at it (kNoLink when none)
    KvgArray<QZTessVertexNormals> m_vertexNormals;
    KvgArray<QZTessNormal> m_ownNormals;
    // Which normal each corner has (decoded normals only): a bit per triangle set when its corners' references
    // are listed in m_normalRefs, three in a row; otherwise every corner has its vertex's first normal.
    KvgArrayOfUInt m_normalRefs;
    KvgArrayOfUInt m_listedRefs;
    KvgArray<QZTessVertex> m_uvVertices;
    KvgArray<QZTessPush> m_stack; // edges to grow across
    KvgArrayOfUInt m_cornerList;
    std::uint32_t m_triangleLimit = 0; // the most triangles the traversal makes (its tables hold that many)
    // Two bits per triangle: kSeedSwapped, a seed whose first corner is the hi end of its first edge; kAgrees, the
    // corners in stored order turn with the sum of the corner normals.
    static constexpr std::uint32_t kSeedSwapped = 1;
    static constexpr std::uint32_t kAgrees = 2;
    KvgArrayOfUInt m_triangleBits;
    KvgArray<QZTessLineAttributeRecord> m_lineRecords;
    KvgArray<QZTessColourRecord> m_colourRecords;
    KvgArrayOfDouble m_textureList;
    KvgArrayOfByte m_faceNormalKnown;
    KvgArray<PrcPt> m_faceNormals;
    KvgArrayOfUInt m_faceNormalRefs;
    KvgArrayOfByte m_entrySeen;
    // The face of the previous triangle and what its records say, looked up once per run of triangles of one face
    // (kNoFaceRun before the first triangle: no face index matches it).
    static constexpr std::int64_t kNoFaceRun = std::int64_t(1) << 40;
    std::int64_t m_runFace = kNoFaceRun;
    std::uint32_t m_runEntry = 0;
    std::uint32_t m_runLayers = 0;
    bool m_runLinePerTriangle = false;
    bool m_runColour = false;
    bool m_runSingleNormal = false;
    std::uint32_t m_nextCoordinate = 0;
    std::uint32_t m_nextReuseFlag = 0;
    std::uint32_t m_nextReused = 0;
    std::uint32_t m_pointsDecoded = 0;
    std::uint32_t m_triangleCount = 0;
    std::uint32_t m_nextLineAttribute = 0;
    std::uint32_t m_colourOffset = 0;
    std::uint32_t m_uvReuseCursor = 0;
    std::uint32_t m_uvValueCursor = 0;
};

// Reads one type-173 entity into the target through the reading context's compressed-reader view, then checks the
// face records. 0, or -1 on failure (the target may be partly filled).
int ReadCompressed3DTessData(KvDeserialization& context, Kv3DTessData& target);

// Reads one byte array as UnsignedInteger count and that many Characters.
int ReadRawByteArray(KvQZDeserialization& stream, KvgArrayOfByte& bytes);
