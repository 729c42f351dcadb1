/*
 * Turns the samples of a face's stripes into triangulator vertices and records the constraint
 * chains as lists of vertex serials. InsertStripeVertices handles the loops and then, in a second
 * call, the interior lines, while CollectConstraintSegments adds the pole loops that the first
 * call passes over. Both go through FindOrAddVertex, which reuses a vertex that is already at the
 * place, so that stripes meeting at a point share one serial. The periods, the unscaled domain and
 * the scales must already stand in the TriangulatorState when these functions run.
 */
#include "KvKernel/step30/tessellator/delaunay/TriangulatorInput.h"

#include "KvKernel/step30/KvSolidFaceTessData.h"
#include "KvKernel/step30/tessellator/delaunay/KvDelaunayException.h"
#include "KvKernel/step30/tessellator/delaunay/TriangulatorVertexGrid.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// The running triangulation's grid, made on its first face.
TriangulatorVertexGrid& Grid() {
    TriangulatorState& s = GetTriangulatorState();
    if (!s.vertexGrid)
        s.vertexGrid = std::make_unique<TriangulatorVertexGrid>();
    return *s.vertexGrid;
}

// A loop of one stripe holding two samples of one pool point: a pole of the surface.
bool IsPoleLoop(const KvArrayOfStripes& loop) {
    if (loop.GetCount() != 1)
        return false;
    const KvStripe* stripe = loop.GetStripe(0);
    return stripe && stripe->GetPointCount() == 2 && stripe->GetOffsets()[0] == stripe->GetOffsets()[1];
}

// Folds a periodic coordinate into [lower, upper) of the surface domain (single-precision period).
double FoldIntoDomain(double value, double lower, double upper) {
    // Each test below moves the value by one period, which is enough for a sample no more than a
    // period outside. With a domain of 0 to 6.28, 6.5 becomes 0.22 and -0.1 becomes 6.18.
    const double period = static_cast<float>(upper - lower);
    if (value >= upper)
        value -= period;
    if (value < lower)
        value += period;
    // Tested again because adding the rounded period can land on the upper end or just past it.
    if (value >= upper)
        value -= period;
    // A value a hair below the upper end is the seam itself and takes the lower end, so both sides
    // of the seam give the same coordinate.
    if (static_cast<float>(upper - value) < 1e-12)
        value = lower;
    return value;
}

// The largest scaled coordinate of the samples of the face, of its domain and of its periods; a sample that is
// not finite, or that scaling takes past the largest double, fails the face.
double FaceCoordinateBound(KvSolidFaceTessData& face) {
    const TriangulatorState& s = GetTriangulatorState();
    double bound = 0.0;
    auto take = [&bound](double value) {
        // Stops the face here, before a NaN or an infinity can reach the vertex grid or the pool.
        if (!std::isfinite(value))
            ThrowTriangulationProblem();
        bound = std::fmax(bound, std::fabs(value));
    };
    for (KvgArrayOfArrayOfStripes* lists : {&face.GetLoopStripeLists(), &face.GetStripeList(3)})
        for (std::uint32_t l = 0; l < lists->GetCount(); ++l) {
            const KvArrayOfStripes& loop = (*lists)[static_cast<int>(l)];
            for (std::uint32_t k = 0; k < loop.GetCount(); ++k)
                for (const KvUVPair& uv : loop.GetStripe(static_cast<int>(k))->GetUV()) {
                    take(uv.u * s.scaleU);
                    take(uv.v * s.scaleV);
                }
        }
    // Relies on the domain and the periods still being unscaled, as they are before
    // ApplyPeriodicDomain.
    if (s.periodicU) {
        take(s.parameterDomain[0] * s.scaleU);
        take(s.parameterDomain[2] * s.scaleU);
        take(s.periodU * s.scaleU);
    }
    if (s.periodicV) {
        take(s.parameterDomain[1] * s.scaleV);
        take(s.parameterDomain[3] * s.scaleV);
        take(s.periodV * s.scaleV);
    }
    return bound;
}

} // namespace

std::uint64_t GetVertexLookupComparisons() {
    return Grid().GetComparisons();
}

std::int32_t FindVertexAt(double u, double v) {
    TriangulatorState& s = GetTriangulatorState();
    const double x = u * s.scaleU;
    const double y = v * s.scaleV;
    // The grid answers when it is valid; otherwise the pool is scanned from its start, at a cost
    // that grows with each vertex.
    if (Grid().IsValid())
        return Grid().Find(x, y);
    // Restarts the pool's single traversal, so a caller must not be in the middle of its own
    // NextLiveVertex walk.
    ResetPoolTraversal(s.vertexPool);
    while (DelaunayVertex* vertex = NextLiveVertex()) {
        Grid().CountComparison();
        double du = vertex->x - x;
        double dv = vertex->y - y;
        // Compares across the seam: with a scaled period of 6.28, points at 0 and 6.2799999 are
        // 1e-7 apart, not a whole turn.
        if (s.periodicU)
            du = NearestPeriodicDifference(du, s.periodU * s.scaleU);
        if (s.periodicV)
            dv = NearestPeriodicDifference(dv, s.periodV * s.scaleV);
        // Both sides are squares, so the merging distance is 1e-6 in scaled units.
        if (du * du + dv * dv < 1e-12)
            return vertex->mark;
    }
    return 0;
}

std::int32_t FindOrAddVertex(double u, double v, const double point[3], std::int32_t pointIndex) {
    // An existing vertex keeps the point and pool index it was made with; those passed here are
    // then ignored.
    if (const std::int32_t found = FindVertexAt(u, v))
        return found;
    TriangulatorState& s = GetTriangulatorState();
    auto* vertex = static_cast<DelaunayVertex*>(AllocateFromPool(s.vertexPool));
    vertex->x = u * s.scaleU;
    vertex->y = v * s.scaleV;
    for (int k = 0; k < 3; ++k)
        vertex->point[k] = point[k];
    vertex->normalIndex = -1;
    vertex->pointIndex = pointIndex;
    // Serials start at 1, which leaves 0 free to mean that no vertex was found.
    vertex->mark = ++s.vertexCount;
    // The lower and upper tests are independent because the box starts inverted, from DBL_MAX to
    // -DBL_MAX: the first vertex has to set both ends.
    if (vertex->x < s.vertexBox[0])
        s.vertexBox[0] = vertex->x;
    if (vertex->x > s.vertexBox[1])
        s.vertexBox[1] = vertex->x;
    if (vertex->y < s.vertexBox[2])
        s.vertexBox[2] = vertex->y;
    if (vertex->y > s.vertexBox[3])
        s.vertexBox[3] = vertex->y;
    // Added only once its coordinates and serial are set; later look-ups through the grid depend
    // on this entry.
    Grid().Add(*vertex);
    return vertex->mark;
}

void InsertStripeVertices(KvSolidFaceTessData& face, bool boundary, TriangulatorSerialList& vertices) {
    TriangulatorState& s = GetTriangulatorState();
    KvgArrayOfArrayOfStripes& lists = boundary ? face.GetLoopStripeLists() : face.GetStripeList(3);
    const KvPoolOfPoints& pool = *face.GetPoolOfPoints();
    const int listCount = static_cast<int>(lists.GetCount());
    if (boundary) {
        Grid().Prepare(FaceCoordinateBound(face));
        std::uint64_t points = 0;
        for (int l = 0; l < listCount; ++l)
            for (std::uint32_t k = 0; k < lists[l].GetCount(); ++k)
                points += lists[l].GetStripe(static_cast<int>(k))->GetPointCount();
        if (vertices.GetCapacity() < points + 10)
            vertices.Reserve(static_cast<std::uint32_t>(points + 10));
    }
    for (int l = 0; l < listCount; ++l) {
        const KvArrayOfStripes& loop = lists[l];
        // A pole loop leaves no group behind, so the position of a group in the list need not
        // match its loop index.
        if (boundary && IsPoleLoop(loop))
            continue;
        std::int32_t first = 0;
        if (boundary) {
            // Groups are parted by -1 and open with a 0 or 1 taken from the loop byte. A second
            // loop with a non-zero byte and the serials 4, 5, 6 is stored as -1, 0, 4, 5, 6, 4.
            if (vertices.GetCount() != 0)
                vertices.Append(-1);
            vertices.Append(face.GetLoopByte(l) != 0 ? 0 : 1);
        }
        for (std::uint32_t k = 0; k < loop.GetCount(); ++k) {
            const KvStripe* stripe = loop.GetStripe(static_cast<int>(k));
            for (std::uint32_t i = 0; i < stripe->GetPointCount(); ++i) {
                KvStripePoint p;
                (void)stripe->GetPoint(static_cast<int>(i), p, pool);
                double u = p.u;
                double v = p.v;
                // Folding uses the unscaled domain, since FindOrAddVertex applies the scale
                // afterwards.
                if (s.periodicU)
                    u = FoldIntoDomain(u, s.parameterDomain[0], s.parameterDomain[2]);
                if (s.periodicV)
                    v = FoldIntoDomain(v, s.parameterDomain[1], s.parameterDomain[3]);
                const double point[3] = {p.x, p.y, p.z};
                const std::int32_t serial =
                    FindOrAddVertex(u, v, point, static_cast<std::int32_t>(stripe->GetOffsets()[static_cast<int>(i)]));
                if (boundary) {
                    // Stripes that meet at a point give its serial twice in a row, so a reader of
                    // the list has to expect repeated neighbours.
                    vertices.Append(serial);
                    if (first == 0)
                        first = serial;
                }
            }
        }
        // Closes the chain by repeating its first serial; a loop without samples keeps only its
        // opening flag.
        if (boundary && first != 0)
            vertices.Append(first);
    }
}

void CollectConstraintSegments(KvSolidFaceTessData& face, TriangulatorSerialList& segments) {
    KvgArrayOfArrayOfStripes& lists = face.GetLoopStripeLists();
    const KvgArrayOfFloat& coordinates = face.GetPoolOfPoints()->GetCoordinates();
    for (std::uint32_t l = 0; l < lists.GetCount(); ++l) {
        const KvArrayOfStripes& loop = lists[static_cast<int>(l)];
        if (!IsPoleLoop(loop))
            continue;
        const KvStripe* stripe = loop.GetStripe(0);
        const KvUVPair p0 = stripe->GetUV()[0];
        const KvUVPair p1 = stripe->GetUV()[1];
        const std::int32_t index = static_cast<std::int32_t>(stripe->GetOffsets()[0]);
        // The offset addresses the first of three floats in the pool and is not a point number, so
        // it is used without multiplying by 3.
        const double point[3] = {coordinates[index], coordinates[index + 1], coordinates[index + 2]};
        if (segments.GetCount() != 0)
            segments.Append(-1);
        // Steps from p0 towards p1 in tenths and stops before p1: u from 0 to 10 gives 0, 1 and so
        // on up to 9. The ten places differ in (u,v) but are all given the one pole point and its
        // pool index.
        for (int k = 0; k < 10; ++k) {
            const double u = ((10 - k) * double(p0.u) + k * double(p1.u)) / 10.0;
            const double v = ((10 - k) * double(p0.v) + k * double(p1.v)) / 10.0;
            segments.Append(FindOrAddVertex(u, v, point, index));
        }
    }
}

// An upper bound used for pool sizes and the budget. Samples that will merge are counted each
// time, so the real vertex count may be lower.
std::uint64_t CountStripeVertices(KvSolidFaceTessData& face) {
    std::uint64_t points = 0;
    KvgArrayOfArrayOfStripes& loops = face.GetLoopStripeLists();
    for (std::uint32_t l = 0; l < loops.GetCount(); ++l) {
        const KvArrayOfStripes& loop = loops[static_cast<int>(l)];
        if (IsPoleLoop(loop)) {
            // Has to match the length of the run that CollectConstraintSegments makes for a pole
            // loop, not its two samples.
            points += 10;
            continue;
        }
        for (std::uint32_t k = 0; k < loop.GetCount(); ++k)
            points += loop.GetStripe(static_cast<int>(k))->GetPointCount();
    }
    // Interior lines are counted sample by sample with no pole test, just as InsertStripeVertices
    // inserts them.
    KvgArrayOfArrayOfStripes& lines = face.GetStripeList(3);
    for (std::uint32_t l = 0; l < lines.GetCount(); ++l) {
        const KvArrayOfStripes& line = lines[static_cast<int>(l)];
        for (std::uint32_t k = 0; k < line.GetCount(); ++k)
            points += line.GetStripe(static_cast<int>(k))->GetPointCount();
    }
    return points;
}
