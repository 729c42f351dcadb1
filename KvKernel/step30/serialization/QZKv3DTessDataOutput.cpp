// The output stage of the compressed tessellation reader: the decoded triangles become face records of plain or
// textured triangles, wound to agree with their normals, with the faces' colours, line attributes and behaviours.
#include "KvKernel/step30/serialization/QZKv3DTessDataReader.h"

#include "KvKernel/step30/Kv3DTessData.h"
#include "KvKernel/step30/KvTessEntityKinds.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <algorithm>

namespace {

template <class Record> void SortRecordsByFace(KvgArray<Record>& records) {
    const auto byFace = [](const Record& a, const Record& b) { return a.face < b.face; };
    if (!std::is_sorted(records.begin(), records.end(), byFace))
        std::stable_sort(records.begin(), records.end(), byFace);
}

} // namespace

void QZKv3DTessDataReader::OutputCoordinates() {
    const std::uint32_t points = m_pointsDecoded;
    KvgArrayOfFloat& coordinates = m_target->GetCoordinates();
    // In the block of the coordinate values the points were decoded from (as many values); every value is written
    // below.
    coordinates.AdoptUnfilledStorage(m_coordinates, 3 * points);
    coordinates.Resize(3 * points);
    const PrcPt* decoded = m_points.GetData();
    float* out = coordinates.GetData();
    for (std::uint32_t p = 0; p < points; ++p) {
        out[3 * p] = static_cast<float>(decoded[p].x);
        out[3 * p + 1] = static_cast<float>(decoded[p].y);
        out[3 * p + 2] = static_cast<float>(decoded[p].z);
    }
    // The winding was settled with the triangles: the points are no longer needed.
    m_points.Clear();
}

int QZKv3DTessDataReader::Output() {
    Kv3DTessData& target = *m_target;
    target.GetWireIndexArray().Clear();

    // Triangles go out face after face, in decoding order within a face.
    const std::uint32_t triangles = m_triangleCount;
    const std::int32_t* faceOf = m_faceIndexes.GetData();
    std::int32_t largest = 0;
    bool inOrder = true;
    for (std::uint32_t t = 0; t < triangles; ++t) {
        inOrder = inOrder && (t == 0 || faceOf[t - 1] <= faceOf[t]);
        largest = std::max(largest, faceOf[t]);
    }
    KvgArrayOfFaceTessData& faces = target.GetFaces();
    faces.Clear();
    faces.Resize(m_hasFaces ? static_cast<std::uint32_t>(largest) + 1 : 1);

    KvgArrayOfUInt order;
    if (!inOrder) {
        KvgArrayOfUInt starts;
        starts.Resize(static_cast<std::uint32_t>(largest) + 2);
        for (std::uint32_t t = 0; t < triangles; ++t)
            ++starts.GetData()[faceOf[t] + 1];
        for (std::uint32_t f = 1; f < starts.GetCount(); ++f)
            starts.GetData()[f] += starts.GetData()[f - 1];
        order.Resize(triangles);
        for (std::uint32_t t = 0; t < triangles; ++t)
            order.GetData()[starts.GetData()[faceOf[t]]++] = t;
    }

    // The first texture index of each triangle, counted in decoding order.
    std::uint64_t layersTotal = 0;
    KvgArrayOfUInt textureStart;
    if (m_textureList.GetCount())
        textureStart.Resize(triangles);
    for (std::uint32_t t = 0; t < triangles; ++t) {
        const std::uint32_t layers = m_faceTextureLayers.GetData()[m_hasFaces ? faceOf[t] : 0];
        if (layers)
            textureStart.GetData()[t] = static_cast<std::uint32_t>(layersTotal);
        layersTotal += layers;
    }

    target.GetNormalArray() = std::move(m_decodedNormals);
    KvgArrayOfFloat& textures = target.GetTextureArray();
    textures.Clear();
    textures.Resize(m_textureList.GetCount());
    for (std::uint32_t i = 0; i < m_textureList.GetCount(); ++i)
        textures.GetData()[i] = static_cast<float>(m_textureList.GetData()[i]);

    const std::uint64_t indexCount = 3 * layersTotal + 6 * std::uint64_t(triangles);
    if (indexCount > KvgArrayOfUInt::kCapacityLimit)
        return -1;
    KvgArrayOfUInt& indices = target.GetTriangulatedIndexArray();
    indices.AdoptUnfilledStorage(m_vertexNormals, static_cast<std::uint32_t>(indexCount));
    indices.Resize(static_cast<std::uint32_t>(indexCount));
    // Records are made in decoding order: a stable sort by face puts them in output order.
    SortRecordsByFace(m_colourRecords);
    SortRecordsByFace(m_lineRecords);

    std::uint32_t w = 0;
    // A failure leaves the indices not yet written at zero, as in fresh storage.
    const auto fail = [&] {
        std::fill(indices.GetData() + w, indices.GetData() + indices.GetCount(), 0u);
        return -1;
    };
    std::uint32_t nextColour = 0;
    std::uint32_t nextLine = 0;
    KvFaceTessData* face = nullptr;
    std::int32_t previousFace = 0;
    for (std::uint32_t r = 0; r < triangles; ++r) {
        const std::uint32_t triangle = inOrder ? r : order.GetData()[r];
        if (r > 0 && face && (!m_hasFaces || faceOf[triangle] == previousFace)) {
            // A face's further triangles without texture indices, colours or line attributes of their own give
            // their corner indices alone.
            const std::uint32_t entry = m_hasFaces ? static_cast<std::uint32_t>(previousFace) : 0;
            if (!m_faceTextureLayers.GetData()[entry] && !m_faceColour.GetData()[entry] &&
                !m_faceLineAttribute.GetData()[entry]) {
                std::uint32_t end = r + 1;
                while (end < triangles && (!m_hasFaces || faceOf[inOrder ? end : order.GetData()[end]] == previousFace))
                    ++end;
                if (std::uint64_t(w) + 6 * std::uint64_t(end - r) > indices.GetCount())
                    return fail();
                w = WritePlainTriangleIndices(r, end, inOrder ? nullptr : order.GetData(), indices.GetData() + w) -
                    indices.GetData();
                face->GetTriangulatedSizes().GetData()[0] += end - r;
                r = end - 1;
                continue;
            }
        }
        const std::int32_t faceIndex = faceOf[triangle];
        const std::uint32_t entry = m_hasFaces ? static_cast<std::uint32_t>(faceIndex) : 0;
        const std::uint32_t layers = m_faceTextureLayers.GetData()[entry];
        const bool newFace = r == 0 || (m_hasFaces && faceIndex != previousFace);
        previousFace = faceIndex;
        if (newFace) {
            face = &faces.GetData()[entry];
            face->SetStartWire(0);
            face->GetWireSizes().Clear();
            if (layers) {
                face->SetUsedEntities(kKvTessTexturedTriangles);
                face->SetTextureIndexesPerVertex(static_cast<std::uint16_t>(layers));
            } else {
                face->SetUsedEntities(kKvTessTriangles);
            }
            face->SetStartTriangulated(w);
            face->GetTriangulatedSizes().Clear();
            face->GetTriangulatedSizes().Append(0);
        }

        // Winding: the corner order whose geometric normal agrees with the sum of the stored normals.
        const std::uint32_t* c = m_cornerList.GetData() + 3 * std::uint64_t(triangle);
        const std::uint32_t bits = m_triangleBits.GetData()[triangle / 16] >> (2 * (triangle % 16));
        const bool seedSwapped = (bits & kSeedSwapped) != 0;
        const bool agrees = (bits & kAgrees) != 0;
        const int positions[3] = {0, agrees ? 1 : 2, agrees ? 2 : 1};
        for (int position : positions) {
            const std::uint32_t role = seedSwapped && position < 2 ? 1 - position : position;
            if (std::uint64_t(w) + 2 + layers > indices.GetCount())
                return fail();
            indices.GetData()[w++] = 9 * triangle + 3 * role;
            for (std::uint32_t l = 0; l < layers; ++l)
                indices.GetData()[w++] = 6 * textureStart.GetData()[triangle] + 2 * (role * layers + l);
            indices.GetData()[w++] = 3 * c[position];
        }

        if (newFace && entry < m_faceBehaviours.GetCount())
            face->SetBehaviour(static_cast<std::uint16_t>(static_cast<std::int8_t>(m_faceBehaviours.GetData()[entry])));

        if (m_faceColour.GetData()[entry]) {
            if (nextColour >= m_colourRecords.GetCount())
                return fail();
            const std::uint8_t* bytes = m_colourBytes.GetData() + m_colourRecords.GetData()[nextColour++].offset;
            KvgArrayOfByte& colours = face->GetVertexColours();
            if (newFace)
                colours.Append(bytes[0] ? 1 : 0);
            for (int position : positions) {
                const std::uint8_t* group = bytes + 5 * position;
                colours.Append(group[1]);
                colours.Append(group[2]);
                colours.Append(group[3]);
                if (bytes[0])
                    colours.Append(group[4]);
            }
        }

        if (newFace || m_faceLineAttribute.GetData()[entry]) {
            if (nextLine >= m_lineRecords.GetCount())
                return fail();
            face->GetLineAttributes().Append(MapLineAttribute(m_lineRecords.GetData()[nextLine++].value));
        }
        face->GetTriangulatedSizes().GetData()[0] += 1;
    }
    m_cornerList.Clear();

    target.SetFlag(KvBaseTessData::kIsCalculated, m_isCalculated != 0);
    target.SetFlag(KvBaseTessData::kHasFaces, m_hasFaces != 0);
    target.SetMustRecalculateNormals(m_mustRecalculateNormals != 0);
    if (m_mustRecalculateNormals) {
        target.SetSmoothingAngle(m_smoothingAngle);
        // Kept as read, like the plain 3D tessellation keeps them.
        target.SetNormalsRecalculationFlags(m_recalculationFlags);
    }
    return 0;
}

std::uint32_t* QZKv3DTessDataReader::WritePlainTriangleIndices(std::uint32_t first, std::uint32_t end,
                                                               const std::uint32_t* order, std::uint32_t* out) const {
    // By the triangle's two bits (seed swapped, agrees): the corner positions in output order and the roles of
    // their normals, as the general path takes them.
    struct Winding {
        std::uint8_t position[3];
        std::uint8_t role[3];
    };
    static constexpr Winding kWindings[4] = {
        {{0, 2, 1}, {0, 2, 1}}, // neither
        {{0, 2, 1}, {1, 2, 0}}, // seed swapped
        {{0, 1, 2}, {0, 1, 2}}, // agrees
        {{0, 1, 2}, {1, 0, 2}}, // both
    };
    const std::uint32_t* corners = m_cornerList.GetData();
    const std::uint32_t* triangleBits = m_triangleBits.GetData();
    for (std::uint32_t r = first; r < end; ++r) {
        const std::uint32_t triangle = order ? order[r] : r;
        const std::uint32_t* c = corners + 3 * std::uint64_t(triangle);
        const Winding& winding = kWindings[(triangleBits[triangle / 16] >> (2 * (triangle % 16))) & 3u];
        for (int k = 0; k < 3; ++k) {
            *out++ = 9 * triangle + 3 * winding.role[k];
            *out++ = 3 * c[winding.position[k]];
        }
    }
    return out;
}

std::uint16_t QZKv3DTessDataReader::MapLineAttribute(std::uint16_t value) const {
    // Without a file structure there is no style table: no style.
    const KvFileStructureContext* context = m_stream.GetFileStructureContext();
    return context ? context->MapLineStyleIndex(value) : std::uint16_t(0xFFFF);
}
