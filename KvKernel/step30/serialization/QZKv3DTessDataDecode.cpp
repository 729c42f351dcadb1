// The traversal of the compressed tessellation reader: seeds and triangles grown across edges, point prediction,
// and the per-triangle steps.
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"

#include "KvKernel/step30/serialization/QZTessNormals.h"
#include "KvKernel/step30/serialization/QZTessPools.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

namespace {

static_assert(KvgArray<QZTessEdge>::kCapacityLimit <= QZTessEdge::kLink, "edge indices fit the links");

// Edge indices fit the links and the table's capacity.
constexpr std::uint32_t kMaxEdges =
    QZTessEdge::kLink < KvgArray<QZTessEdge>::kCapacityLimit ? QZTessEdge::kLink : KvgArray<QZTessEdge>::kCapacityLimit;

// Walks both end lists of the edge x-y side by side: edges join every list in the order they are made, so the
// first match in either list is the earliest edge between the two, and a fan around one vertex stays linear.
std::uint32_t FindEdge(const QZTessEdge* edges, const QZTessVertexEdges* lists, std::int32_t x, std::int32_t y) {
    const std::int32_t lower = x < y ? x : y;
    const std::int32_t upper = x < y ? y : x;
    std::uint32_t ex = lists[x].first;
    std::uint32_t ey = lists[y].first;
    while (ex != QZTessEdge::kNoLink && ey != QZTessEdge::kNoLink) {
        const QZTessEdge& a = edges[ex];
        if (a.endA == lower && a.endB == upper)
            return ex;
        const QZTessEdge& b = edges[ey];
        if (b.endA == lower && b.endB == upper)
            return ey;
        ex = a.NextAt(x);
        ey = b.NextAt(y);
    }
    return kQZTessNone;
}

} // namespace

// The edge between x and y, or a new one (created set; not in any list yet); its end A is the lower point index.
std::uint32_t QZKv3DTessDataReader::FindOrMakeEdge(std::int32_t x, std::int32_t y, bool& created) {
    const std::uint32_t found = FindEdge(m_edges.GetData(), m_vertexEdges.GetData(), x, y);
    created = found == kQZTessNone;
    if (!created)
        return found;
    if (m_edges.GetCount() >= kMaxEdges)
        return kQZTessNone;
    QZTessEdge edge;
    edge.endA = x < y ? x : y;
    edge.endB = x < y ? y : x;
    edge.nextAtA = edge.nextAtB = QZTessEdge::kNoLink;
    return static_cast<std::uint32_t>(m_edges.Append(edge));
}

// Puts a new edge at the end of the lists of its ends (one list when both ends are one vertex); an edge found
// before is in both lists already.
void QZKv3DTessDataReader::AddEdgeToEnds(std::uint32_t index, bool created) {
    if (!created)
        return;
    QZTessEdge* edges = m_edges.GetData();
    const QZTessEdge& edge = edges[index];
    for (std::int32_t end : {edge.endA, edge.endB}) {
        QZTessVertexEdges& list = m_vertexEdges.GetData()[end];
        if (list.last == QZTessEdge::kNoLink) {
            list.first = index;
        } else {
            QZTessEdge& last = edges[list.last];
            std::uint32_t& link = last.endA == end ? last.nextAtA : last.nextAtB;
            link = (link & ~QZTessEdge::kLink) | index;
        }
        list.last = index;
        if (edge.endB == edge.endA)
            break;
    }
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
    m_cornerCapacity = static_cast<std::uint32_t>(coordinates * 3);
    const std::uint32_t triangles =
        m_faceIndexes.GetCount() < coordinates ? m_faceIndexes.GetCount() : static_cast<std::uint32_t>(coordinates);

    // Each table once, sized from the counts the header holds: a seed makes at most three edges and takes three
    // vertices, every other triangle makes at most two and takes one.
    m_vertexEdges.Clear();
    m_vertexEdges.Resize(points);
    for (QZTessVertexEdges& list : m_vertexEdges)
        list.first = list.last = QZTessEdge::kNoLink;
    const std::uint64_t takes = m_reuseFlags.GetCount();
    const std::uint64_t seeds = takes > triangles ? (takes - triangles) / 2 + 1 : 1;
    std::uint64_t edges = 2 * std::uint64_t(triangles) + seeds;
    if (edges > 3 * std::uint64_t(triangles))
        edges = 3 * std::uint64_t(triangles);
    m_edges.Clear();
    m_edges.Reserve(static_cast<std::uint32_t>(edges < kMaxEdges ? edges : kMaxEdges));
    m_stack.Clear();
    m_vertexNormals.Clear();
    m_ownNormals.Clear();
    if (!m_mustRecalculateNormals)
        m_vertexNormals.Resize(points); // zero: no normal yet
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
    m_cornerList.Reserve(3 * triangles);
    m_seedSwapped.Clear();
    m_seedSwapped.Resize(triangles / 32 + 1);
    m_decodedNormals.Clear();
    m_decodedNormals.Reserve(9 * triangles);
    m_lineRecords.Clear();
    m_lineRecords.Reserve(m_lineAttributeValues.GetCount() < triangles ? m_lineAttributeValues.GetCount() : triangles);
    m_colourRecords.Clear();
    m_colourRecords.Reserve(m_colourBytes.GetCount() / 15 < triangles ? m_colourBytes.GetCount() / 15 : triangles);
    m_faceNormalKnown.Clear();
    m_faceNormalKnown.Resize(m_faceCount);
    m_faceNormals.Clear();
    m_faceNormals.Resize(m_faceCount);
    m_entrySeen.Clear();
    m_entrySeen.Resize(m_hasFaces ? m_faceCount : 1);
    m_nextCoordinate = m_nextReuseFlag = m_nextReused = m_pointsDecoded = m_triangleCount = 0;
    m_nextLineAttribute = m_colourOffset = m_uvReuseCursor = m_uvValueCursor = 0;
    m_angleCursor = 0;
    m_normalBits.Rewind();
    m_texture.reuseBits.currentWord = 0;
    m_texture.reuseBits.bitPosition = 0;
    m_texture.reuseBits.nextWordIndex = 0;

    const int traversed = Traverse();
    // What only the traversal needs goes before the output is made.
    m_stack.Clear();
    m_edges.Clear();
    m_vertexEdges.Clear();
    m_vertexNormals.Clear();
    m_ownNormals.Clear();
    ReleaseWork();
    if (traversed != 0)
        return -1;
    return m_target ? Output() : 0;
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
        if (m_triangleCount >= m_faceIndexes.GetCount() || 3 * std::uint64_t(m_triangleCount + 1) > m_cornerCapacity)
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
            const std::int32_t a = static_cast<std::int32_t>(corner[0]);
            const std::int32_t b = static_cast<std::int32_t>(corner[1]);
            const std::int32_t c = static_cast<std::int32_t>(corner[2]);
            bool newAB = false, newAC = false, newBC = false;
            const std::uint32_t ab = FindOrMakeEdge(a, b, newAB);
            const std::uint32_t ac = FindOrMakeEdge(a, c, newAC);
            const std::uint32_t bc = FindOrMakeEdge(b, c, newBC);
            if (ab == kQZTessNone || ac == kQZTessNone || bc == kQZTessNone)
                return -1;
            AddEdgeToEnds(ab, newAB);
            AddEdgeToEnds(ac, newAC);
            AddEdgeToEnds(bc, newBC);
            QZTessEdge* edges = m_edges.GetData();
            if (SetEdgeTriangle(edges[ab]) != 0 || SetEdgeTriangle(edges[ac]) != 0 || SetEdgeTriangle(edges[bc]) != 0)
                return -1;
            const std::uint32_t lo = static_cast<std::uint32_t>(edges[ab].endA);
            const std::uint32_t hi = static_cast<std::uint32_t>(edges[ab].endB);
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
        const std::int32_t old = push.triangle;
        const std::uint32_t lo = static_cast<std::uint32_t>(edge.endA);
        const std::uint32_t hi = static_cast<std::uint32_t>(edge.endB);
        const std::uint32_t* oldCorners = m_cornerList.GetData() + 3 * old;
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
            v = v / lv;
            if (Dot(v, m - o) > 0) {
                v = -v;
                n = -n;
            }
            if (TakeNewPoint(m, true, u, v, n, added) != 0)
                return -1;
        }
        const std::int32_t ni = static_cast<std::int32_t>(added);
        bool new1 = false, new2 = false;
        const std::uint32_t e1 = FindOrMakeEdge(static_cast<std::int32_t>(lo), ni, new1);
        const std::uint32_t e2 = FindOrMakeEdge(static_cast<std::int32_t>(hi), ni, new2);
        if (e1 == kQZTessNone || e2 == kQZTessNone)
            return -1;
        AddEdgeToEnds(e1, new1);
        AddEdgeToEnds(e2, new2);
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
    if (face < 0 || static_cast<std::uint32_t>(face) >= m_faceCount)
        return -1;
    const std::uint32_t entry = m_hasFaces ? static_cast<std::uint32_t>(face) : 0;
    for (int j = 0; j < 3; ++j)
        m_cornerList.Append(corners[j]);

    // Line attribute and colour records.
    if (!m_entrySeen.GetData()[entry] || m_faceLineAttribute.GetData()[entry]) {
        if (m_nextLineAttribute >= m_lineAttributeValues.GetCount())
            return -1;
        m_lineRecords.Append({m_lineAttributeValues.GetData()[m_nextLineAttribute], m_nextLineAttribute, face});
        ++m_nextLineAttribute;
    }
    m_entrySeen.GetData()[entry] = 1;
    if (m_faceColour.GetData()[entry]) {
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
        const bool single = m_faceSingleNormal.GetData()[face] != 0;
        QZTessVertexNormals* v = m_vertexNormals.GetData();
        const std::uint16_t* angles = m_normalAngles.GetData();
        const std::uint32_t end = m_normalAngles.GetCount();
        if (single && m_faceNormalKnown.GetData()[face]) {
            normals[0] = normals[1] = normals[2] = m_faceNormals.GetData()[face];
        } else {
            if (DecodeCornerNormal(v[lo], m_ownNormals, p0, p1, p2, m_normalBits, angles, m_angleCursor, end,
                                   normals[0]) != 0)
                return -1;
            if (single) {
                m_faceNormals.GetData()[face] = normals[0];
                m_faceNormalKnown.GetData()[face] = 1;
                normals[1] = normals[2] = normals[0];
            } else if (DecodeCornerNormal(v[hi], m_ownNormals, p0, p1, p2, m_normalBits, angles, m_angleCursor, end,
                                          normals[1]) != 0 ||
                       DecodeCornerNormal(v[added], m_ownNormals, p0, p1, p2, m_normalBits, angles, m_angleCursor, end,
                                          normals[2]) != 0) {
                return -1;
            }
        }
        flip = Dot(ng, normals[0]) < 0;
    }
    for (const PrcPt& n : normals) {
        m_decodedNormals.Append(static_cast<float>(n.x));
        m_decodedNormals.Append(static_cast<float>(n.y));
        m_decodedNormals.Append(static_cast<float>(n.z));
    }

    // Edges the writer chose to grow across, the last pushed taken first.
    if (t >= m_masks.GetCount())
        return -1;
    const std::uint8_t mask = m_masks.GetData()[t];
    QZTessEdge* edges = m_edges.GetData();
    const std::uint32_t first = flip ? loNew : hiNew;
    const std::uint32_t second = flip ? hiNew : loNew;
    if ((mask & 1u) && !edges[first].IsPushed()) {
        edges[first].nextAtA |= QZTessEdge::kFlag;
        m_stack.Append({first, static_cast<std::int32_t>(t)});
    }
    if ((mask & 2u) && !edges[second].IsPushed()) {
        edges[second].nextAtA |= QZTessEdge::kFlag;
        m_stack.Append({second, static_cast<std::int32_t>(t)});
    }

    const std::uint32_t layers = m_faceTextureLayers.GetData()[entry];
    if (layers) {
        QZTessVertex* uv = m_uvVertices.GetData();
        if (DecodeTriangleUV(m_texture, uv[lo], uv[hi], uv[added], layers, m_uvReuseCursor, m_uvValueCursor,
                             m_textureList) != 0)
            return -1;
    }

    if (seedSwapped)
        m_seedSwapped.GetData()[t / 32] |= 1u << (t % 32);
    ++m_triangleCount;
    return 0;
}
