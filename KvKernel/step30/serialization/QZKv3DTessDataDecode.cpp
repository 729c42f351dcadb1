// The traversal of the compressed tessellation reader: seeds and triangles grown across edges, point prediction,
// and the per-triangle steps.
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"

#include "KvKernel/step30/serialization/QZTessNormals.h"
#include "KvKernel/step30/serialization/QZTessPools.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

namespace {

// The edge between x and y, or a new one from the pool (created set; not in any list yet); its end a is the lower
// point index (y when both are equal). Every edge made is put in the lists of both its ends before the next
// triangle, so the shorter of the two lists is walked: a fan around one vertex stays linear.
QZTessEdge* FindOrMakeEdge(QZTessVertex& x, std::int32_t xi, QZTessVertex& y, std::int32_t yi, bool& created) {
    const std::int32_t lower = xi < yi ? xi : yi;
    const std::int32_t upper = xi < yi ? yi : xi;
    const QZTessVertex& shorter = y.edgeCount < x.edgeCount ? y : x;
    created = false;
    for (const QZTessEdgeNode* node = &shorter.edges; node && node->edge; node = node->next) {
        if (node->edge->endA == lower && node->edge->endB == upper)
            return node->edge;
    }
    QZTessEdge* edge = GetQZTessPools()->edges.Allocate();
    edge->endA = lower;
    edge->endB = upper;
    created = true;
    return edge;
}

// Puts a new edge at the end of the lists of its ends (one list when both ends are one vertex); an edge found
// before is in both lists already.
void AddEdgeToEnds(QZTessVertex* vertices, QZTessEdge* edge, bool created) {
    if (!created)
        return;
    for (std::int32_t end : {edge->endA, edge->endB}) {
        QZTessVertex& vertex = vertices[end];
        QZTessEdgeNode* last = vertex.edgeTail;
        last->edge = edge;
        last->next = GetQZTessPools()->edgeNodes.Allocate();
        vertex.edgeTail = last->next;
        ++vertex.edgeCount;
        if (edge->endB == edge->endA)
            break;
    }
}

// -1 when both slots are taken: the edge would border a third triangle.
int SetEdgeTriangle(QZTessEdge& edge, std::int32_t triangle, std::int32_t face) {
    for (QZTessEdge::Slot& slot : edge.slots) {
        if (slot.triangle == -1) {
            slot.triangle = triangle;
            slot.face = face;
            return 0;
        }
    }
    return -1;
}

} // namespace

int QZKv3DTessDataReader::Decode() {
    ReleaseWork();
    m_pools = new QZTessPools;
    SetQZTessPools(m_pools);

    const std::uint64_t coordinates = m_coordinates.GetCount();
    if (coordinates * 3 > 0xFFFFFFFFu)
        return -1;
    const std::uint32_t points = static_cast<std::uint32_t>(coordinates / 3);
    m_vertices.Clear();
    m_vertices.Resize(points);
    for (QZTessVertex& vertex : m_vertices) {
        vertex = QZTessVertex(); // kernel arrays of plain records start zero-filled, not constructed
        vertex.edgeTail = &vertex.edges;
    }
    m_points.Clear();
    m_points.Resize(points);
    m_cornerCapacity = static_cast<std::uint32_t>(coordinates * 3);
    const std::uint32_t triangles =
        m_faceIndexes.GetCount() < coordinates ? m_faceIndexes.GetCount() : static_cast<std::uint32_t>(coordinates);
    m_cornerList.Clear();
    m_cornerList.Reserve(3 * triangles);
    m_triangles.Clear();
    m_triangles.Reserve(triangles);
    m_decodedNormals.Clear();
    m_decodedNormals.Reserve(9 * triangles);
    m_textureList.Clear();
    m_lineRecords.Clear();
    m_colourRecords.Clear();
    m_faceNormalKnown.Clear();
    m_faceNormalKnown.Resize(m_faceCount);
    m_faceNormals.Clear();
    m_faceNormals.Resize(m_faceCount);
    m_entrySeen.Clear();
    m_entrySeen.Resize(m_hasFaces ? m_faceCount : 1);
    m_nextCoordinate = m_nextReuseFlag = m_nextReused = m_pointsDecoded = m_triangleCount = 0;
    m_cornerNumber = 0;
    m_nextLineAttribute = m_colourOffset = m_uvReuseCursor = m_uvValueCursor = 0;
    m_angleCursor = 0;
    m_normalBits.Rewind();
    m_texture.reuseBits.currentWord = 0;
    m_texture.reuseBits.bitPosition = 0;
    m_texture.reuseBits.nextWordIndex = 0;

    if (Traverse() != 0)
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
    QZTessVertex& vertex = m_vertices.GetData()[point];
    vertex.pointIndex = static_cast<std::int32_t>(point);
    vertex.decoded = 1;
    return 0;
}

int QZKv3DTessDataReader::Traverse() {
    const PrcPt none;
    KvgArray<QZTessEdge*> stack;
    QZTessVertex* vertices = m_vertices.GetData();
    const PrcPt* p = m_points.GetData();
    for (;;) {
        if (m_pointsDecoded == m_points.GetCount() && m_nextReused == m_reusedIndexes.GetCount())
            return 0;
        if (m_triangleCount >= m_faceIndexes.GetCount() || 3 * std::uint64_t(m_triangleCount + 1) > m_cornerCapacity)
            return -1;
        const std::int32_t face = m_faceIndexes.GetData()[m_triangleCount];
        const std::int32_t triangle = static_cast<std::int32_t>(m_triangleCount);

        if (stack.IsEmpty()) {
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
            QZTessEdge* ab = FindOrMakeEdge(vertices[a], a, vertices[b], b, newAB);
            QZTessEdge* ac = FindOrMakeEdge(vertices[a], a, vertices[c], c, newAC);
            QZTessEdge* bc = FindOrMakeEdge(vertices[b], b, vertices[c], c, newBC);
            AddEdgeToEnds(vertices, ab, newAB);
            AddEdgeToEnds(vertices, ac, newAC);
            AddEdgeToEnds(vertices, bc, newBC);
            if (SetEdgeTriangle(*ab, triangle, face) != 0 || SetEdgeTriangle(*ac, triangle, face) != 0 ||
                SetEdgeTriangle(*bc, triangle, face) != 0)
                return -1;
            const std::uint32_t lo = static_cast<std::uint32_t>(ab->endA);
            const std::uint32_t hi = static_cast<std::uint32_t>(ab->endB);
            QZTessEdge* loNew = lo == corner[0] ? ac : bc;
            QZTessEdge* hiNew = loNew == ac ? bc : ac;
            if (DecodeTriangle(lo, hi, corner[2], corner, lo != corner[0], loNew, hiNew, stack) != 0)
                return -1;
            continue;
        }

        QZTessEdge* edge = stack.GetData()[stack.GetCount() - 1];
        stack.Resize(stack.GetCount() - 1);
        if (edge->slots[0].triangle != -1 && edge->slots[1].triangle != -1)
            continue; // both sides decoded: dropped
        const std::int32_t old = edge->slots[0].triangle != -1 ? edge->slots[0].triangle : edge->slots[1].triangle;
        const std::uint32_t lo = static_cast<std::uint32_t>(edge->endA);
        const std::uint32_t hi = static_cast<std::uint32_t>(edge->endB);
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
        QZTessEdge* e1 = FindOrMakeEdge(vertices[lo], static_cast<std::int32_t>(lo), vertices[added], ni, new1);
        QZTessEdge* e2 = FindOrMakeEdge(vertices[hi], static_cast<std::int32_t>(hi), vertices[added], ni, new2);
        AddEdgeToEnds(vertices, e1, new1);
        AddEdgeToEnds(vertices, e2, new2);
        if (SetEdgeTriangle(*e1, triangle, face) != 0 || SetEdgeTriangle(*e2, triangle, face) != 0)
            return -1;
        const std::uint32_t corners[3] = {lo, hi, added};
        if (DecodeTriangle(lo, hi, added, corners, false, e1, e2, stack) != 0)
            return -1;
    }
}

int QZKv3DTessDataReader::DecodeTriangle(std::uint32_t lo, std::uint32_t hi, std::uint32_t added,
                                         const std::uint32_t corners[3], bool seedSwapped, QZTessEdge* loNew,
                                         QZTessEdge* hiNew, KvgArray<QZTessEdge*>& stack) {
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
        QZTessVertex* v = m_vertices.GetData();
        const std::uint32_t end = m_normalAngles.GetCount();
        if (single && m_faceNormalKnown.GetData()[face]) {
            normals[0] = normals[1] = normals[2] = m_faceNormals.GetData()[face];
        } else {
            if (DecodeCornerNormal(v[lo].firstNormal, m_cornerNumber++, p0, p1, p2, m_normalBits,
                                   m_normalAngles.GetData(), m_angleCursor, end, normals[0]) != 0)
                return -1;
            if (single) {
                m_faceNormals.GetData()[face] = normals[0];
                m_faceNormalKnown.GetData()[face] = 1;
                normals[1] = normals[2] = normals[0];
            } else if (DecodeCornerNormal(v[hi].firstNormal, m_cornerNumber++, p0, p1, p2, m_normalBits,
                                          m_normalAngles.GetData(), m_angleCursor, end, normals[1]) != 0 ||
                       DecodeCornerNormal(v[added].firstNormal, m_cornerNumber++, p0, p1, p2, m_normalBits,
                                          m_normalAngles.GetData(), m_angleCursor, end, normals[2]) != 0) {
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
    QZTessEdge* first = flip ? loNew : hiNew;
    QZTessEdge* second = flip ? hiNew : loNew;
    if ((mask & 1u) && !(first->flags & QZTessEdge::kPushed)) {
        first->flags |= QZTessEdge::kPushed;
        stack.Append(first);
    }
    if ((mask & 2u) && !(second->flags & QZTessEdge::kPushed)) {
        second->flags |= QZTessEdge::kPushed;
        stack.Append(second);
    }

    const std::uint32_t layers = m_faceTextureLayers.GetData()[entry];
    if (layers &&
        DecodeTriangleUV(m_texture, m_vertices.GetData()[lo], m_vertices.GetData()[hi], m_vertices.GetData()[added],
                         layers, m_uvReuseCursor, m_uvValueCursor, m_textureList) != 0)
        return -1;

    QZTessTriangleRecord record;
    record.corners[0] = corners[0];
    record.corners[1] = corners[1];
    record.corners[2] = corners[2];
    record.face = face;
    record.triangle = t;
    record.textureStart = -1;
    record.seedSwapped = seedSwapped ? 1 : 0;
    m_triangles.Append(record);
    ++m_triangleCount;
    return 0;
}
