/*
 * Turns the tessellation delivered for an item into a host mesh and a record about it, and stores
 * both for the item. Faces are tried first, and wire data is used when they give no mesh. The face
 * builder numbers the pool points in use, copies positions and normals, and writes one face record
 * for each triangle; the faces' boundary stripes are added as lines later, once the item is known
 * not to be a placeholder plane. Tessellation offsets count floats, not points, and are checked on
 * conversion. That check can throw, so a face mesh is kept in a holder that releases it.
 */
#include "plugin/HostMeshSink.h"

#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvArrayOfTessData.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPoolOfPoints.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "plugin/DirectionArrows.h"
#include "plugin/FeatureFlags.h"
#include "plugin/HostMeshArrays.h"
#include "plugin/HostMeshBuilder.h"
#include "plugin/ImportSummary.h"
#include "plugin/ItemClassifiers.h"
#include "plugin/KvJ5Mesh.h"

#include <algorithm>

namespace {

// The flag is read once, at the first call, and kept; a later change to it has no effect while the
// plugin stays loaded.
bool DirectionArrowsOnForCallback() {
    static const bool on = ReadFeatureFlagFromBothKeys(kFeatureDirectionArrows, 0) != 0;
    return on;
}

// Entry i of the array as face tessellation data; null for a null entry or another kind.
KvSolidFaceTessData* FaceAt(const KvArrayOfTessData& faces, int i) {
    KvTessData* entry = faces.GetEntry(i);
    return entry && entry->IsKindOf(KvSolidFaceTessData::kClassId) ? static_cast<KvSolidFaceTessData*>(entry) : nullptr;
}

// The result may be missing or of another kind. Both checks must pass before the static cast, and
// null tells the caller that there is no wire to draw.
KvTessData* WireTessellation(const KvGraphicParameters& parameters) {
    KvgCountedObject* result = parameters.GetResult();
    auto* typed = dynamic_cast<KvgCountedObjectWithType*>(result);
    return typed && typed->IsKindOf(KvTessData::kClassId) ? static_cast<KvTessData*>(typed) : nullptr;
}

// Holds one reference to a mesh being built, so that an index check that throws does not leak it.
class MeshHold {
public:
    // Takes over the caller's reference without adding one. Copying is deleted because two holders
    // would release the same reference twice.
    explicit MeshHold(HostMesh* mesh) : m_mesh(mesh) {}
    MeshHold(const MeshHold&) = delete;
    MeshHold& operator=(const MeshHold&) = delete;
    ~MeshHold() {
        if (m_mesh)
            ReleaseCountedMesh(m_mesh);
    }
    HostMesh* Get() const { return m_mesh; }
    // Passes the reference to the caller and empties the holder, so that the destructor releases
    // nothing.
    HostMesh* Take() {
        HostMesh* mesh = m_mesh;
        m_mesh = nullptr;
        return mesh;
    }

private:
    HostMesh* m_mesh;
};

// The point number of a float offset into a pool of n points; an offset that is no point's first float throws.
std::uint32_t PointOf(std::uint32_t offset, std::uint32_t n) {
    // With n = 4, offset 9 is point 3, while 10 (not a multiple of 3) and 12 (point 4, past the
    // end) both fail.
    KV_STRONG_ASSERT(offset % 3 == 0 && offset / 3 < n);
    return offset / 3;
}

// The most the faces' mesh takes: every pool point and normal, two index triples and a face record a triangle, and
// the stripes' edge lines.
std::uint64_t FaceMeshBytes(const KvArrayOfTessData& faces) {
    auto* shared = dynamic_cast<KvgCountedObjectWithType*>(faces.GetSharedPool());
    // The face builder makes no mesh from any other kind of pool, so such data costs nothing.
    if (!shared || !shared->IsKindOf(KvNormalizedPoolOfPoints::kClassId))
        return 0;
    const auto& pool = static_cast<const KvNormalizedPoolOfPoints&>(*shared);
    std::uint64_t bytes =
        sizeof(float) * (std::uint64_t(pool.GetCoordinates().GetCount()) + pool.GetNormals().GetCount());
    const std::uint32_t count = faces.GetTessData().GetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        KvSolidFaceTessData* face = FaceAt(faces, int(i));
        if (!face)
            continue;
        // The count is widened to 64 bits before the product is formed, so a very large face
        // cannot wrap the estimate. The six indices are three for points and three for normals.
        bytes +=
            (6 * sizeof(std::uint32_t) + sizeof(KvJ5MeshFaceRecord)) * std::uint64_t(face->GetTriangles().GetCount());
        const KvgArrayOfArrayOfStripes& loops = face->GetLoopStripeLists();
        // CollectFaceEdges stores one point more than the stripe has, and as many lines as the
        // stripe has points. Counting the extra one for both keeps this an upper bound: a stripe
        // of 4 points is counted as 5 * 20 = 100 bytes and takes 5 * 12 + 4 * 8 = 92.
        for (std::uint32_t l = 0; l < loops.GetCount(); ++l)
            for (std::uint32_t k = 0; k < loops[int(l)].GetCount(); ++k)
                if (const KvStripe* stripe = loops[int(l)].GetStripe(int(k)))
                    bytes += (3 * sizeof(float) + 2 * sizeof(std::uint32_t)) * (stripe->GetPointCount() + 1ull);
    }
    return bytes;
}

} // namespace

// Expects numbers to hold -1 for every pool point. The first pass marks used points with 0, the
// second replaces the marks by consecutive numbers in pool order. If triangles use points 0, 2 and
// 3 of 4, numbers becomes 0, -1, 1, 2 and the result is 3.
std::uint32_t CompactUsedPoints(KvArrayOfTessData& faces, std::vector<std::int64_t>& numbers, bool& compacted) {
    compacted = false;
    const std::uint32_t n = static_cast<std::uint32_t>(numbers.size());
    const std::uint32_t count = faces.GetTessData().GetCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        const KvSolidFaceTessData* face = FaceAt(faces, int(i));
        if (!face)
            continue;
        const KvgArrayOfFaceTriangle& triangles = face->GetTriangles();
        for (std::uint32_t t = 0; t < triangles.GetCount(); ++t)
            for (int v = 0; v < 3; ++v)
                numbers[PointOf(triangles[int(t)].values[2 * v], n)] = 0;
    }
    std::uint32_t used = 0;
    for (std::uint32_t p = 0; p < n; ++p) {
        if (numbers[p] == -1)
            continue;
        numbers[p] = used;
        // Set only when a used point moves down past a gap. If just the last points are unused,
        // say points 0 to 2 of 5 are in use, the numbers equal the pool's and compacted stays
        // false; the caller then copies the whole pool.
        compacted = compacted || used != p;
        ++used;
    }
    return used;
}

HostMesh* BuildMeshFromFaceTessellation(KvArrayOfTessData& faces, KvJ5Mesh& record) {
    auto* shared = dynamic_cast<KvgCountedObjectWithType*>(faces.GetSharedPool());
    if (!shared || !shared->IsKindOf(KvNormalizedPoolOfPoints::kClassId))
        return nullptr;
    const auto& pool = static_cast<const KvNormalizedPoolOfPoints&>(*shared);
    // The point and normal checks below can throw, and the early returns leave without a mesh; in
    // both cases the holder releases it.
    MeshHold hold(MakeMesh());
    HostMesh* mesh = hold.Get();
    if (!mesh)
        return nullptr;

    const std::uint32_t n = pool.GetCoordinates().GetCount() / 3;
    std::vector<std::int64_t> numbers(n, -1);
    bool compacted = false;
    const std::uint32_t used = CompactUsedPoints(faces, numbers, compacted);
    const float* coordinates = pool.GetCoordinates().GetData();
    AllocateMeshPositions(mesh, compacted ? used : n, 1);
    if (!mesh->positions)
        return nullptr;
    if (!compacted) {
        std::copy(coordinates, coordinates + 3 * std::size_t(n), mesh->positions);
    } else {
        for (std::uint32_t p = 0; p < n; ++p)
            if (numbers[p] >= 0)
                std::copy(coordinates + 3 * std::size_t(p), coordinates + 3 * std::size_t(p) + 3,
                          mesh->positions + 3 * std::size_t(numbers[p]));
    }

    // Normals are copied whole, without compacting, so the triangles' normal indices keep their
    // pool numbers.
    const std::uint32_t normals = pool.GetNormals().GetCount() / 3;
    AllocateMeshNormals(mesh, normals, 1);
    if (!mesh->normals)
        return nullptr;
    std::copy(pool.GetNormals().GetData(), pool.GetNormals().GetData() + 3 * std::size_t(normals), mesh->normals);

    const std::uint32_t faceCount = faces.GetTessData().GetCount();
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < faceCount; ++i)
        if (const KvSolidFaceTessData* face = FaceAt(faces, int(i)))
            total += face->GetTriangles().GetCount();
    // The sum is kept in 64 bits and checked here, before it is narrowed to the 32-bit count that
    // sizes the arrays.
    KV_STRONG_ASSERT(total <= 0xFFFFFFFFu);
    const std::uint32_t triangleCount = static_cast<std::uint32_t>(total);
    record.faceRecords.Resize(triangleCount);
    AllocateMeshTriangles(mesh, triangleCount, 3, 1);
    UseMeshNormalIndices(mesh, 1, 1);
    // There is one group for each array entry, null entries included, so that group numbers match
    // face indices.
    mesh->SetFaceGroupCount(faceCount);
    std::uint32_t t = 0;
    for (std::uint32_t i = 0; i < faceCount; ++i) {
        // The previous group ends before triangle t, the first one of this face. Faces of 2, 0 and
        // 3 triangles end group 0 at 2 and group 1 at 2, which leaves group 1 empty. This comes
        // before the null check so that a skipped entry still gets its end.
        if (i > 0)
            mesh->EndFaceGroup(i - 1, t);
        const KvSolidFaceTessData* face = FaceAt(faces, int(i));
        if (!face)
            continue;
        const KvgArrayOfFaceTriangle& triangles = face->GetTriangles();
        for (std::uint32_t k = 0; k < triangles.GetCount(); ++k, ++t) {
            const std::uint32_t* values = triangles[int(k)].values;
            const std::size_t at = 3 * std::size_t(t);
            for (int v = 0; v < 3; ++v) {
                // The six values alternate between point and normal offsets: values 0, 2 and 4 are
                // points, 1, 3 and 5 normals. The lookup in numbers cannot give -1, since
                // CompactUsedPoints marked these same points.
                const std::uint32_t point = PointOf(values[2 * v], n);
                if (mesh->triangles && t < mesh->triangleCount)
                    mesh->triangles[at + v] = compacted ? std::uint32_t(numbers[point]) : point;
                const std::uint32_t normal = PointOf(values[2 * v + 1], normals);
                if (mesh->triangleNormalIndices && t < mesh->triangleCount)
                    mesh->triangleNormalIndices[at + v] = normal;
            }
            // The record at t describes triangle t, so faceRecords must keep the order of the
            // mesh's triangles.
            KvJ5MeshFaceRecord& faceRecord = record.faceRecords[int(t)];
            faceRecord.face = i;
            faceRecord.lineStyle = face->m_value16;
            std::copy(face->m_values32, face->m_values32 + 3, faceRecord.graphics);
            faceRecord.behaviour = face->m_second16;
        }
    }
    mesh->Op95(hostop::kTrianglesFilled);
    mesh->Update();
    return hold.Take();
}

HostMesh* BuildMeshFromWireTessellation(KvTessData& wire, const DirectionArrowDefinition* direction) {
    KvPoolOfPoints* pool = wire.GetPoolOfPoints();
    if (!pool)
        return nullptr;
    HostMesh* mesh = MakeMesh();
    if (!mesh)
        return nullptr;
    const std::uint32_t n = pool->GetCoordinates().GetCount() / 3;
    // The result tells whether the positions were laid out for an arrow; only then are arrowhead
    // triangles added below.
    const bool arrow = FillWirePositions(mesh, pool->GetCoordinates().GetData(), n, direction);
    if (!mesh->positions) {
        ReleaseCountedMesh(mesh);
        return nullptr;
    }
    // Fewer than two points make no line.
    const std::uint32_t lines = n >= 2 ? n - 1 : 0;
    if (lines > 0)
        AllocateMeshLines(mesh, lines, 2, 1);
    for (std::uint32_t j = 0; mesh->lines && j < lines && j < mesh->lineCount; ++j) {
        mesh->lines[2 * j] = j;
        mesh->lines[2 * j + 1] = j + 1;
    }
    if (arrow && direction)
        MakeArrowheadTriangles(mesh, nullptr, *direction, nullptr);
    mesh->Update();
    return mesh;
}

HostMesh* CollectFaceEdges(KvArrayOfTessData& faces, HostMesh* mesh) {
    std::vector<float> points;
    std::vector<std::uint32_t> pairs;
    const std::uint32_t faceCount = faces.GetTessData().GetCount();
    for (std::uint32_t i = 0; i < faceCount; ++i) {
        KvHandleT<KvSolidFaceTessData> face(FaceAt(faces, int(i)));
        if (!face)
            continue;
        // Edge points are read from the pool by their original offsets, so the renumbering done
        // for the mesh does not matter here.
        const KvPoolOfPoints* pool = face->GetPoolOfPoints();
        KV_STRONG_ASSERT(pool);
        const KvgArrayOfFloat& coordinates = pool->GetCoordinates();
        const std::uint32_t n = coordinates.GetCount() / 3;
        KvgArrayOfArrayOfStripes& loops = face->GetLoopStripeLists();
        for (std::uint32_t l = 0; l < loops.GetCount(); ++l) {
            const KvArrayOfStripes& stripes = loops[int(l)];
            for (std::uint32_t s = 0; s < stripes.GetCount(); ++s) {
                const KvStripe* stripe = stripes.GetStripe(int(s));
                KV_STRONG_ASSERT(stripe);
                const std::uint32_t count = stripe->GetPointCount();
                if (count == 0)
                    continue;
                // Number of this stripe's first point among all points collected so far; its line
                // ends count from here.
                const std::uint32_t g = static_cast<std::uint32_t>(points.size() / 3);
                for (std::uint32_t k = 0; k <= count; ++k) {
                    const std::uint32_t point = PointOf(stripe->GetOffsets()[int(k < count ? k : count - 1)], n);
                    points.insert(points.end(), coordinates.GetData() + 3 * std::size_t(point),
                                  coordinates.GetData() + 3 * std::size_t(point) + 3);
                }
                for (std::uint32_t k = 0; k < count; ++k) {
                    pairs.push_back(g + k);
                    pairs.push_back(g + k + 1);
                }
            }
        }
    }
    MergeEdgeMesh(mesh, points, pairs, false);
    return mesh;
}

int HostMeshSink::TakeTessellation(KvRepresentationItem* item, KvGraphicParameters* parameters) {
    // Only a missing item or missing parameters give -1; an item for which no mesh could be built
    // still returns 0.
    if (!item || !parameters)
        return -1;
    KvHandleT<KvJ5Mesh> record;
    HostMesh* mesh = nullptr;
    KvArrayOfTessData* faces = parameters->GetTessData();
    bool facesBuilt = false;
    if (faces && faces->GetTessData().GetCount() > 0) {
        // The record is made before the mesh because the face builder fills its face records while
        // it writes the triangles.
        record = KvHandleT<KvJ5Mesh>(new KvJ5Mesh(nullptr));
        // A mesh that would pass the import's memory is not started; the item goes without.
        if (HostMeshFitsImportBudget(FaceMeshBytes(*faces))) {
            mesh = BuildMeshFromFaceTessellation(*faces, *record);
            // A mesh may also come from the wire below, so this remembers that it came from the
            // faces; only then are edges collected.
            facesBuilt = mesh != nullptr;
        } else {
            ReportMeshSkippedForMemory(item);
        }
    }

    KvTessData* wire = WireTessellation(*parameters);
    DirectionArrowDefinition definition;
    bool direction = false;
    // A direction item without wire tessellation has nothing to draw its arrow on: it gets none.
    if (wire && DirectionArrowsOnForCallback() && ReadDirectionDefinition(item, definition) == 5 &&
        definition.present) {
        KvHandleT<KvPoolOfPoints> pool(new KvPoolOfPoints());
        KvgArrayOfFloat& coordinates = pool->GetCoordinates();
        for (int i = 0; i < 3; ++i)
            coordinates.Append(definition.start[i]);
        for (int i = 0; i < 3; ++i)
            coordinates.Append(definition.end[i]);
        // The wire's own points are replaced by the arrow's start and end, so the wire builder
        // draws a single line between them.
        wire->SetPoolOfPoints(pool.Get());
        direction = true;
    }
    if (!mesh && wire)
        mesh = BuildMeshFromWireTessellation(*wire, direction ? &definition : nullptr);
    // Covers the steps below that may throw, such as collecting edges. The mesh is never taken
    // back out, so this reference is also released on a normal return, and whatever keeps the mesh
    // needs one of its own.
    MeshHold hold(mesh);

    std::uint32_t flags = 0;
    double tolerance = 0.0;
    // Without a mesh nothing is recorded for the item, and the scene build classifies and counts it itself.
    if (m_summary && mesh)
        ClassifyItemForSummary(*m_summary, item, 1.0, flags, tolerance);
    // Added after the classification, which receives flags by reference, and also when no
    // classification took place.
    flags |= KvJ5Mesh::kCallbackMesh;

    // No record yet means that there was no face data, so one is made around the wire mesh, which
    // may be null.
    if (!record) {
        record = KvHandleT<KvJ5Mesh>(new KvJ5Mesh(mesh));
        if (!direction && IsPlaceholderDirection(item))
            record->state |= KvJ5Mesh::kPlaceholder;
    } else if (IsPlaceholderPlane(item)) {
        // A placeholder plane is only marked; it gets neither edge lines nor the preparation for a
        // coloured copy.
        record->state |= KvJ5Mesh::kPlaceholder;
    } else if (facesBuilt) {
        CollectFaceEdges(*faces, mesh);
        ExpectColouredCopy(*mesh);
    }
    // Every record the callback makes keeps the item's classification, so that its node gets the item's flags.
    record->flags |= flags;
    record->tolerance = tolerance;
    record->state |= KvJ5Mesh::kTolerancePerUnit;
    StoreCallbackMesh(mesh, item, direction ? KvJ5Mesh::kArrowhead : 0, record.Get());
    return 0;
}
