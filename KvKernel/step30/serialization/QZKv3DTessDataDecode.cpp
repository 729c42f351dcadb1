// The traversal of the compressed tessellation reader: seeds and triangles grown across edges, point prediction,
// and the per-triangle steps.
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"

#include "KvKernel/step30/serialization/QZTessNormals.h"
#include "KvKernel/step30/serialization/QZTessPools.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <utility>

namespace {

static_assert(KvgArray<QZTessEdge>::kCapacityLimit <= QZTessEdge::kLink, "edge indices fit the links");

// Edge indices fit the links and the table's capacity.
constexpr std::uint32_t kMaxEdges =
    QZTessEdge::kLink < KvgArray<QZTessEdge>::kCapacityLimit ? QZTessEdge::kLink : KvgArray<QZTessEdge>::kCapacityLimit;

// The push stack's capacity: an edge is pushed once at most, and two pushes always fit below the limit.
constexpr std::uint32_t kMaxPushes = KvgArray<QZTessPush>::kCapacityLimit;
static_assert(std::uint64_t(kMaxEdges) + 2 <= kMaxPushes, "every edge can be pushed");

// Walks both end lists of the edge x-y side by side: an edge is in the lists of both its ends, so the walk ends
// by the shorter list, and a fan around one vertex stays linear.
std::uint32_t FindEdge(const QZTessEdge* edges, const std::uint32_t* lists, std::uint32_t x, std::uint32_t y) {
    std::uint32_t ex = lists[x];
    std::uint32_t ey = lists[y];
    while (ex != QZTessEdge::kNoLink && ey != QZTessEdge::kNoLink) {
        const QZTessEdge& a = edges[ex];
        if (a.OtherEnd(x) == y)
            return ex;
        const QZTessEdge& b = edges[ey];
        if (b.OtherEnd(y) == x)
            return ey;
        ex = a.NextAt(x);
        ey = b.NextAt(y);
    }
    return kQZTessNone;
}

} // namespace

// Finds the edges of one triangle, then makes those not found: a new edge goes to the heads of its ends' lists
// only after every look-up of the triangle, so a triangle with a repeated corner makes one edge per look-up. The
// edges made are put in the lists last first, so that of two edges between the same points, both lists lead to
// the one made first. 0, or -1 when the edge table is full.
int QZKv3DTessDataReader::FindOrMakeEdges(const std::uint32_t (*ends)[2], std::uint32_t* found, int count) {
    std::uint32_t* lists = m_edgeLists.GetData();
    for (int i = 0; i < count; ++i)
        found[i] = FindEdge(m_edges.GetData(), lists, ends[i][0], ends[i][1]);
    int made[3];
    int madeCount = 0;
    for (int i = 0; i < count; ++i) {
        if (found[i] != kQZTessNone)
            continue;
        if (m_edges.GetCount() == m_edges.GetCapacity()) {
            // Past the estimate the table grows by the heap, up to the bound.
            const std::uint32_t capacity = m_edges.GetCapacity();
            if (capacity >= m_edgeBound)
                return -1;
            const std::uint64_t grown = std::uint64_t(capacity) + capacity / 8 + 1024;
            m_edges.Reserve(static_cast<std::uint32_t>(grown < m_edgeBound ? grown : m_edgeBound));
        }
        QZTessEdge edge;
        edge.ends = ends[i][0] ^ ends[i][1];
        edge.nextAtA = edge.nextAtB = QZTessEdge::kNoLink;
        found[i] = static_cast<std::uint32_t>(m_edges.Append(edge));
        made[madeCount++] = i;
    }
    QZTessEdge* edges = m_edges.GetData();
    while (madeCount > 0) {
        const int i = made[--madeCount];
        const std::uint32_t x = ends[i][0];
        const std::uint32_t y = ends[i][1];
        QZTessEdge& edge = edges[found[i]];
        edge.LinkAt(x) = (edge.LinkAt(x) & ~QZTessEdge::kLink) | lists[x];
        lists[x] = found[i];
        if (y != x) {
            edge.LinkAt(y) = (edge.LinkAt(y) & ~QZTessEdge::kLink) | lists[y];
            lists[y] = found[i];
        }
    }
    return 0;
}

namespace {

// Marks a triangle on the edge; -1 when both sides are taken: the edge would border a third triangle.
int SetEdgeTriangle(QZTessEdge& edge) {
    if (!edge.IsBordered()) {
        edge.nextAtA |= QZTessEdge::kBorderedFlag;
        return 0;
    }
    if (edge.HasSecondTriangle())
        return -1;
    edge.nextAtB |= QZTessEdge::kFlag;
    return 0;
}

} // namespace

int QZKv3DTessDataReader::Decode() {
    ReleaseWork();

    const std::uint64_t coordinates = m_coordinates.GetCount();
    if (coordinates * 3 > 0xFFFFFFFFu)
        return -1;
    const std::uint32_t points = static_cast<std::uint32_t>(coordinates / 3);
    m_points.Clear();
    m_points.Resize(points);
    // The traversal makes at most one triangle per face index value and per coordinate value; the tables of
    // three per triangle are reserved for that many.
    const std::uint32_t triangles =
        m_faceIndexes.GetCount() < coordinates ? m_faceIndexes.GetCount() : static_cast<std::uint32_t>(coordinates);
    m_triangleLimit = triangles;

    // The tables sized from the counts the header holds. A seed makes at most three edges and takes three
    // vertices, every other triangle makes at most two and takes one: that bounds the edges. A mesh has about as
    // many edges as points and triangles together, so the edge table starts there.
    m_edgeLists.Clear();
    m_edgeLists.Resize(points);
    for (std::uint32_t& list : m_edgeLists)
        list = QZTessEdge::kNoLink;
    const std::uint64_t takes = m_reuseFlags.GetCount();
    const std::uint64_t seeds = takes > triangles ? (takes - triangles) / 2 + 1 : 1;
    std::uint64_t edges = 2 * std::uint64_t(triangles) + seeds;
    if (edges > 3 * std::uint64_t(triangles))
        edges = 3 * std::uint64_t(triangles);
    m_edgeBound = static_cast<std::uint32_t>(edges < kMaxEdges ? edges : kMaxEdges);
    const std::uint64_t estimate = std::uint64_t(points) + triangles + triangles / 64 + 1024;
    m_edges.Clear();
    m_edges.Reserve(static_cast<std::uint32_t>(estimate < m_edgeBound ? estimate : m_edgeBound));
    m_stack.Clear();
    m_vertexNormals.Clear();
    m_ownNormals.Clear();
    m_normalRefs.Clear();
    m_listedRefs.Clear();
    m_decodedNormals.Clear();
    if (m_mustRecalculateNormals) {
        m_decodedNormals.Reserve(9 * triangles);
    } else {
        m_vertexNormals.Resize(points); // zero: no normal yet
        m_listedRefs.Resize(triangles / 32 + 1);
    }
    bool textured = false;
    for (std::uint32_t layers : m_faceTextureLayers)
        textured = textured || layers != 0;
    m_uvVertices.Clear();
    m_textureList.Clear();
    if (textured) {
        m_pools = new QZTessPools;
        SetQZTessPools(m_pools);
        m_uvVertices.Resize(points);
        std::uint64_t values = 0;
        const std::uint32_t entries = m_faceTextureLayers.GetCount();
        for (std::uint32_t t = 0; t < triangles; ++t) {
            const std::uint32_t face = static_cast<std::uint32_t>(m_faceIndexes.GetData()[t]);
            const std::uint32_t entry = m_hasFaces ? face : 0;
            if (entry < entries)
                values += 6 * std::uint64_t(m_faceTextureLayers.GetData()[entry]);
        }
        if (values <= KvgArrayOfDouble::kCapacityLimit)
            m_textureList.Reserve(static_cast<std::uint32_t>(values));
    }

    m_cornerList.Clear();
    m_cornerList.ReserveUnfilled(3 * triangles); // each triangle writes its three
    m_triangleBits.Clear();
    m_triangleBits.Resize(triangles / 16 + 1);
    m_lineRecords.Clear();
    m_lineRecords.Reserve(m_lineAttributeValues.GetCount() < triangles ? m_lineAttributeValues.GetCount() : triangles);
    m_colourRecords.Clear();
    m_colourRecords.Reserve(m_colourBytes.GetCount() / 15 < triangles ? m_colourBytes.GetCount() / 15 : triangles);
    m_faceNormalKnown.Clear();
    m_faceNormalKnown.Resize(m_faceCount);
    m_faceNormals.Clear();
    m_faceNormals.Resize(m_faceCount);
    m_faceNormalRefs.Clear();
    m_faceNormalRefs.Resize(m_faceCount);
    m_entrySeen.Clear();
    m_entrySeen.Resize(m_hasFaces ? m_faceCount : 1);
    m_nextCoordinate = m_nextReuseFlag = m_nextReused = m_pointsDecoded = m_triangleCount = 0;
    m_nextLineAttribute = m_colourOffset = m_uvReuseCursor = m_uvValueCursor = 0;
    m_angleCursor = 0;
    m_normalBits.Rewind();
    m_texture.reuseBits.currentWord = 0;
    m_texture.reuseBits.bitPosition = 0;
    m_texture.reuseBits.nextWordIndex = 0;

    m_runFace = kNoFaceRun;
    const int traversed = Traverse();
    m_cornerList.Resize(3 * m_triangleCount);
    // What only the traversal needs goes before the output is made. The edge table's block is kept for the
    // corner normals, the vertex normals' and the coordinate values' blocks for the output's indices and
    // coordinates: large blocks of the traversal serve again instead of fresh pages.
    m_stack.Clear();
    m_edges.Reset();
    m_edgeLists.Clear();
    m_faceNormals.Clear();
    m_faceNormalRefs.Clear();
    m_faceNormalKnown.Clear();
    ReleaseTraversalInput();
    ReleaseWork();
    int result = -1;
    if (traversed == 0) {
        // The points go before the corner normals take their room.
        if (m_target)
            OutputCoordinates();
        ExpandNormals();
        result = m_target ? Output() : 0;
    }
    // Whatever the output did not take over.
    m_coordinates.Clear();
    m_edges.Clear();
    m_vertexNormals.Clear();
    m_ownNormals.Clear();
    m_normalRefs.Clear();
    m_listedRefs.Clear();
    return result;
}

void QZKv3DTessDataReader::ReleaseTraversalInput() {
    m_masks.Clear();
    m_reuseFlags.Clear();
    m_reusedIndexes.Clear();
    m_normalAngles.Clear();
    m_normalBits = QZBitSequence();
    m_orientation.Clear();
}

void QZKv3DTessDataReader::ExpandNormals() {
    if (m_mustRecalculateNormals) {
        m_edges.Clear();
        return;
    }
    const std::uint32_t values = 9 * m_triangleCount;
    // Every value is written below.
    m_decodedNormals.AdoptUnfilledStorage(m_edges, values);
    m_decodedNormals.Resize(values);
    float* out = m_decodedNormals.GetData();
    const std::uint32_t* corners = m_cornerList.GetData();
    const std::uint32_t* listed = m_normalRefs.GetData();
    const std::uint32_t* listedBits = m_listedRefs.GetData();
    const QZTessVertexNormals* vertices = m_vertexNormals.GetData();
    const QZTessNormal* own = m_ownNormals.GetData();
    for (std::uint32_t t = 0; t < m_triangleCount; ++t) {
        const std::uint32_t* refs = corners + 3 * std::uint64_t(t);
        if (listedBits[t / 32] & (1u << (t % 32))) {
            refs = listed;
            listed += 3;
        }
        float* slots = out + 9 * std::uint64_t(t);
        for (int j = 0; j < 3; ++j) {
            const std::uint32_t ref = refs[j];
            const PrcPt& n = ref & kQZTessOwnRef ? own[ref & ~kQZTessOwnRef].normal : vertices[ref].first;
            slots[3 * j] = static_cast<float>(n.x);
            slots[3 * j + 1] = static_cast<float>(n.y);
            slots[3 * j + 2] = static_cast<float>(n.z);
        }
    }
    // The vertex normals' block stays for the output.
    m_normalRefs.Clear();
    m_listedRefs.Clear();
    m_vertexNormals.Reset();
    m_ownNormals.Clear();
}

int QZKv3DTessDataReader::TakeVertex(bool& isNew, std::uint32_t& point) {
    if (m_nextReuseFlag >= m_reuseFlags.GetCount())
        return -1;
    isNew = m_reuseFlags.GetData()[m_nextReuseFlag++] == 0;
    if (isNew)
        return 0;
    // A reused index must name a point decoded before.
    if (m_nextReused >= m_reusedIndexes.GetCount())
        return -1;
    point = m_reusedIndexes.GetData()[m_nextReused++];
    return point < m_pointsDecoded ? 0 : -1;
}

int QZKv3DTessDataReader::TakeNewPoint(const PrcPt& base, bool predicted, const PrcPt& u, const PrcPt& v,
                                       const PrcPt& n, std::uint32_t& point) {
    if (m_pointsDecoded >= m_points.GetCount())
        return -1;
    const double t = *GetQZTolerance();
    const std::int32_t* values = m_coordinates.GetData() + m_nextCoordinate;
    m_nextCoordinate += 3;
    const double x = t * static_cast<double>(values[0]);
    const double y = t * static_cast<double>(values[1]);
    const double z = t * static_cast<double>(values[2]);
    point = m_pointsDecoded++;
    PrcPt& p = m_points.GetData()[point];
    if (predicted) {
        p.x = ((base.x + x * u.x) + y * v.x) + z * n.x;
        p.y = ((base.y + x * u.y) + y * v.y) + z * n.y;
        p.z = ((base.z + x * u.z) + y * v.z) + z * n.z;
    } else {
        p = base + PrcPt{x, y, z};
    }
    return 0;
}

int QZKv3DTessDataReader::Traverse() {
    const PrcPt none;
    const PrcPt* p = m_points.GetData();
    for (;;) {
        if (m_pointsDecoded == m_points.GetCount() && m_nextReused == m_reusedIndexes.GetCount())
            return 0;
        if (m_triangleCount >= m_triangleLimit)
            return -1;
        if (m_stack.IsEmpty()) {
            std::uint32_t corner[3] = {0, 0, 0};
            for (int j = 0; j < 3; ++j) {
                bool isNew = false;
                if (TakeVertex(isNew, corner[j]) != 0)
                    return -1;
                if (!isNew)
                    continue;
                const PrcPt base = j == 0 ? m_origin : j == 1 ? p[corner[0]] : (p[corner[0]] + p[corner[1]]) / 2;
                if (TakeNewPoint(base, false, none, none, none, corner[j]) != 0)
                    return -1;
            }
            const std::uint32_t ends[3][2] = {{corner[0], corner[1]}, {corner[0], corner[2]}, {corner[1], corner[2]}};
            std::uint32_t found[3];
            if (FindOrMakeEdges(ends, found, 3) != 0)
                return -1;
            const std::uint32_t ab = found[0], ac = found[1], bc = found[2];
            QZTessEdge* edges = m_edges.GetData();
            if (SetEdgeTriangle(edges[ab]) != 0 || SetEdgeTriangle(edges[ac]) != 0 || SetEdgeTriangle(edges[bc]) != 0)
                return -1;
            const std::uint32_t lo = corner[0] < corner[1] ? corner[0] : corner[1];
            const std::uint32_t hi = corner[0] < corner[1] ? corner[1] : corner[0];
            const std::uint32_t loNew = lo == corner[0] ? ac : bc;
            const std::uint32_t hiNew = loNew == ac ? bc : ac;
            if (DecodeTriangle(lo, hi, corner[2], corner, lo != corner[0], loNew, hiNew) != 0)
                return -1;
            continue;
        }

        const QZTessPush push = m_stack.GetData()[m_stack.GetCount() - 1];
        const QZTessEdge& edge = m_edges.GetData()[push.edge];
        m_stack.Resize(m_stack.GetCount() - 1);
        if (edge.HasSecondTriangle())
            continue; // both sides decoded: dropped
        // The ends are the two corners of the pushing triangle whose exclusive or the edge keeps (two pairs of
        // corners with one exclusive or hold the same points).
        const std::uint32_t* oldCorners = m_cornerList.GetData() + 3 * std::uint64_t(push.triangle);
        std::uint32_t lo = oldCorners[0], hi = oldCorners[1];
        if ((oldCorners[0] ^ oldCorners[2]) == edge.ends)
            hi = oldCorners[2];
        else if ((oldCorners[1] ^ oldCorners[2]) == edge.ends)
            lo = oldCorners[2];
        if (lo > hi)
            std::swap(lo, hi);
        std::int32_t opposite = -1;
        for (int j = 0; j < 3 && opposite < 0; ++j) {
            if (oldCorners[j] != lo && oldCorners[j] != hi)
                opposite = static_cast<std::int32_t>(oldCorners[j]);
        }
        if (opposite < 0)
            return -1;

        bool isNew = false;
        std::uint32_t added = 0;
        if (TakeVertex(isNew, added) != 0)
            return -1;
        if (isNew) {
            const PrcPt& o = p[opposite];
            const PrcPt m = (p[lo] + p[hi]) / 2;
            PrcPt u = p[lo] - p[hi];
            const double lu = ApproxLength(u);
            if (lu >= kQZTessEpsilon)
                u = u / lu;
            PrcPt n = Cross(o - m, u);
            PrcPt v;
            const double ln = ApproxLength(n);
            if (ln >= kQZTessEpsilon)
                n = n / ln;
            else if (!FrameFromDirection(u, v, n))
                return -1;
            v = Cross(n, u);
            const double lv = ApproxLength(v);
            if (lv < kQZTessEpsilon)
                return -1;
            v = OverLength(v, lv);
            if (Dot(v, m - o) > 0) {
                v = -v;
                n = -n;
            }
            if (TakeNewPoint(m, true, u, v, n, added) != 0)
                return -1;
        }
        const std::uint32_t ends[2][2] = {{lo, added}, {hi, added}};
        std::uint32_t found[2];
        if (FindOrMakeEdges(ends, found, 2) != 0)
            return -1;
        const std::uint32_t e1 = found[0], e2 = found[1];
        QZTessEdge* edges = m_edges.GetData();
        if (SetEdgeTriangle(edges[e1]) != 0 || SetEdgeTriangle(edges[e2]) != 0)
            return -1;
        const std::uint32_t corners[3] = {lo, hi, added};
        if (DecodeTriangle(lo, hi, added, corners, false, e1, e2) != 0)
            return -1;
    }
}

int QZKv3DTessDataReader::DecodeTriangle(std::uint32_t lo, std::uint32_t hi, std::uint32_t added,
                                         const std::uint32_t corners[3], bool seedSwapped, std::uint32_t loNew,
                                         std::uint32_t hiNew) {
    const std::uint32_t t = m_triangleCount;
    const std::int32_t face = m_faceIndexes.GetData()[t];
    // The face's records are looked up when a run of triangles of one face starts.
    const bool runStarts = face != m_runFace;
    if (runStarts) {
        if (face < 0 || static_cast<std::uint32_t>(face) >= m_faceCount)
            return -1;
        m_runFace = face;
        m_runEntry = m_hasFaces ? static_cast<std::uint32_t>(face) : 0;
        m_runLayers = m_faceTextureLayers.GetData()[m_runEntry];
        m_runLinePerTriangle = m_faceLineAttribute.GetData()[m_runEntry] != 0;
        m_runColour = m_faceColour.GetData()[m_runEntry] != 0;
        m_runSingleNormal = !m_mustRecalculateNormals && m_faceSingleNormal.GetData()[face] != 0;
    }
    const std::uint32_t entry = m_runEntry;
    // The tables of three per triangle hold every triangle the traversal can make (it stops at the triangle
    // limit); their counts are set when it ends.
    std::uint32_t* cornerSlots = m_cornerList.GetData() + 3 * std::uint64_t(t);
    cornerSlots[0] = corners[0];
    cornerSlots[1] = corners[1];
    cornerSlots[2] = corners[2];

    // Line attribute and colour records. An entry's first triangle has a line attribute record whatever its flag;
    // within a run the entry has been seen.
    if (m_runLinePerTriangle || (runStarts && !m_entrySeen.GetData()[entry])) {
        if (m_nextLineAttribute >= m_lineAttributeValues.GetCount())
            return -1;
        m_lineRecords.Append({m_lineAttributeValues.GetData()[m_nextLineAttribute], m_nextLineAttribute, face});
        ++m_nextLineAttribute;
    }
    m_entrySeen.GetData()[entry] = 1;
    if (m_runColour) {
        if (std::uint64_t(m_colourOffset) + 15 > m_colourBytes.GetCount())
            return -1;
        m_colourRecords.Append({m_colourOffset, m_colourOffset / 15, face});
        m_colourOffset += 15;
    }

    // Corner normals and the flip.
    const PrcPt& p0 = m_points.GetData()[lo];
    const PrcPt& p1 = m_points.GetData()[hi];
    const PrcPt& p2 = m_points.GetData()[added];
    const PrcPt ng = Cross(p2 - (p0 + p1) / 2, p1 - p0);
    PrcPt normals[3];
    bool flip = false;
    if (m_mustRecalculateNormals) {
        flip = m_orientation.GetData()[t] != 0;
        normals[0] = normals[1] = normals[2] = flip ? -ng : ng;
    } else {
        const bool single = m_runSingleNormal;
        QZTessVertexNormals* v = m_vertexNormals.GetData();
        const std::uint16_t* angles = m_normalAngles.GetData();
        const std::uint32_t end = m_normalAngles.GetCount();
        std::uint32_t refs[3];
        if (single && m_faceNormalKnown.GetData()[face]) {
            normals[0] = normals[1] = normals[2] = m_faceNormals.GetData()[face];
            refs[0] = refs[1] = refs[2] = m_faceNormalRefs.GetData()[face];
        } else {
            if (DecodeCornerNormal(v[lo], lo, m_ownNormals, p0, p1, p2, m_normalBits, angles, m_angleCursor, end,
                                   normals[0], refs[0]) != 0)
                return -1;
            if (single) {
                m_faceNormals.GetData()[face] = normals[0];
                m_faceNormalRefs.GetData()[face] = refs[0];
                m_faceNormalKnown.GetData()[face] = 1;
                normals[1] = normals[2] = normals[0];
                refs[1] = refs[2] = refs[0];
            } else if (DecodeCornerNormal(v[hi], hi, m_ownNormals, p0, p1, p2, m_normalBits, angles, m_angleCursor, end,
                                          normals[1], refs[1]) != 0 ||
                       DecodeCornerNormal(v[added], added, m_ownNormals, p0, p1, p2, m_normalBits, angles,
                                          m_angleCursor, end, normals[2], refs[2]) != 0) {
                return -1;
            }
        }
        flip = Dot(ng, normals[0]) < 0;
        // Most corners have their vertex's first normal: the reference is the corner's point, which the corner
        // list holds. Only the references of other triangles are listed, three in a row.
        if (refs[0] != cornerSlots[0] || refs[1] != cornerSlots[1] || refs[2] != cornerSlots[2]) {
            const std::uint32_t count = m_normalRefs.GetCount();
            if (count + 3 > m_normalRefs.GetCapacity()) {
                // At most three per triangle: within the corner list's capacity.
                const std::uint64_t grown = std::uint64_t(count) + count / 2 + 3072;
                const std::uint32_t most = m_cornerList.GetCapacity();
                m_normalRefs.ReserveUnfilled(grown < most ? static_cast<std::uint32_t>(grown) : most);
            }
            std::uint32_t* slots = m_normalRefs.GetData() + count;
            slots[0] = refs[0];
            slots[1] = refs[1];
            slots[2] = refs[2];
            m_normalRefs.Resize(count + 3);
            m_listedRefs.GetData()[t / 32] |= 1u << (t % 32);
        }
    }
    float stored[9];
    for (int j = 0; j < 3; ++j) {
        stored[3 * j] = static_cast<float>(normals[j].x);
        stored[3 * j + 1] = static_cast<float>(normals[j].y);
        stored[3 * j + 2] = static_cast<float>(normals[j].z);
    }
    if (m_mustRecalculateNormals) {
        for (float value : stored)
            m_decodedNormals.Append(value);
    }
    // Winding of the output: whether the corners in stored order turn with the sum of the normals.
    const PrcPt* p = m_points.GetData();
    const PrcPt a = p[corners[1]] - p[corners[0]];
    const PrcPt b = p[corners[2]] - p[corners[1]];
    const PrcPt sum{stored[0] + stored[3] + stored[6], stored[1] + stored[4] + stored[7],
                    stored[2] + stored[5] + stored[8]};
    const bool agrees = Dot(Cross(a, b), sum) > 0;

    // Edges the writer chose to grow across, the last pushed taken first: (lo, new) and (hi, new).
    if (t >= m_masks.GetCount())
        return -1;
    const std::uint8_t mask = m_masks.GetData()[t];
    if (mask & 3u) {
        // Room for both pushes at once, grown by the heap where it can, not by copying. Every edge is pushed once
        // at most, so the stack stays within its limit.
        const std::uint32_t count = m_stack.GetCount();
        if (std::uint64_t(count) + 2 > m_stack.GetCapacity()) {
            const std::uint64_t grown = std::uint64_t(m_stack.GetCapacity()) * 3 / 2 + 256;
            m_stack.ReserveUnfilled(static_cast<std::uint32_t>(grown < kMaxPushes ? grown : kMaxPushes));
        }
        QZTessEdge* edges = m_edges.GetData();
        QZTessPush* top = m_stack.GetData() + count;
        std::uint32_t pushed = 0;
        const std::uint32_t pushes[2] = {flip ? loNew : hiNew, flip ? hiNew : loNew};
        for (int k = 0; k < 2; ++k) {
            const std::uint32_t index = pushes[k];
            if (!(mask & (1u << k)) || edges[index].IsPushed())
                continue;
            edges[index].nextAtA |= QZTessEdge::kFlag;
            top[pushed++] = {index, t};
        }
        m_stack.Resize(count + pushed);
    }

    const std::uint32_t layers = m_runLayers;
    if (layers) {
        QZTessVertex* uv = m_uvVertices.GetData();
        if (DecodeTriangleUV(m_texture, uv[lo], uv[hi], uv[added], layers, m_uvReuseCursor, m_uvValueCursor,
                             m_textureList) != 0)
            return -1;
    }

    m_triangleBits.GetData()[t / 16] |= ((seedSwapped ? kSeedSwapped : 0u) | (agrees ? kAgrees : 0u)) << (2 * (t % 16));
    ++m_triangleCount;
    return 0;
}
