/*
 * Turns the segments of a host line mesh into dashes, and holds the small vector and heap-array
 * helpers that go with that. MakeDashedStyleLine takes dash lengths from the session's line style
 * or the standard pattern, converts them by the model unit and tries them in turn with
 * MakeDashedLineMesh. That function walks each line from start to end, gathers points and index
 * pairs in local vectors and passes them to MakeLineMesh, which copies them into a new host mesh.
 * The source mesh is only read, and a failure on one line drops the whole copy.
 */
#include "plugin/DashedLines.h"

#include "KvKernel/step30/KvCategory1LineStyles.h"
#include "KvKernel/step30/KvLinePattern.h"
#include "KvKernel/step30/KvLinePatternTable.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvStepSession.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/HostMeshArrays.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::size_t kMaxDashedPoints = 1000000;
constexpr int kStandardDashPattern = 5;

// Count is in elements and width in values of T per element, so adding a 3-float point to a count
// of 4 asks for 15 floats. The block must be null or come from malloc or realloc, and T must be
// trivially copyable because realloc moves raw bytes. The caller raises the count after writing
// the new element.
template <class T> bool GrowByOne(T*& block, std::uint32_t count, std::size_t width) {
    void* grown = std::realloc(block, (std::size_t(count) + 1) * width * sizeof(T));
    // realloc keeps the old block valid when it fails, so the caller's pointer is replaced only on
    // success; assigning straight into it would lose the block.
    if (!grown)
        return false;
    block = static_cast<T*>(grown);
    return true;
}

KvgArrayOfFloat Scaled(const KvgArrayOfFloat& lengths, double divisor) {
    KvgArrayOfFloat out;
    for (std::uint32_t i = 0; i < lengths.GetCount(); ++i)
        out.Append(static_cast<float>(lengths[int(i)] / divisor));
    return out;
}

} // namespace

float Length3f(const float v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

void Normalize3f(float v[3]) {
    const float squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    if (squared == 1.0f)
        return;
    const float length = std::sqrt(squared);
    // Vectors so short that their squares underflow in float, such as (1e-23, 0, 0), also end
    // here.
    if (length == 0.0f) {
        v[0] = v[1] = 0.0f;
        v[2] = 1.0f;
        return;
    }
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

bool AppendPoint3f(float*& points, std::uint32_t& count, const float point[3]) {
    if (!GrowByOne(points, count, 3))
        return false;
    std::memcpy(points + 3 * std::size_t(count), point, 3 * sizeof(float));
    ++count;
    return true;
}

bool AppendIndexPair(std::uint32_t*& pairs, std::uint32_t& count, std::uint32_t first, std::uint32_t second) {
    if (!GrowByOne(pairs, count, 2))
        return false;
    pairs[2 * std::size_t(count)] = first;
    pairs[2 * std::size_t(count) + 1] = second;
    ++count;
    return true;
}

HostMesh* MakeLineMesh(HostImportContext* context, const float* points, std::uint32_t pointCount,
                       const std::uint32_t* pairs, std::uint32_t pairCount) {
    if (!context || !points || !pairs)
        return nullptr;
    auto* mesh = static_cast<HostMesh*>(context->MakeObject("j5_mesh"));
    if (!mesh)
        return nullptr;
    AllocateMeshPositions(mesh, pointCount, 1);
    AllocateMeshLines(mesh, pairCount, 2, 1);
    if (mesh->positions)
        std::copy(points, points + 3 * std::size_t(pointCount), mesh->positions);
    if (mesh->lines)
        std::copy(pairs, pairs + 2 * std::size_t(pairCount), mesh->lines);
    return mesh;
}

HostMesh* MakeDashedLineMesh(HostImportContext* context, const HostMesh* mesh, const KvgArrayOfFloat& lengths,
                             float scale) {
    const std::uint32_t n = lengths.GetCount();
    if (!mesh || !context || n < 2 || mesh->lineCount > 100 || !mesh->lines || !mesh->positions)
        return nullptr;
    float sum = 0.0f, smallest = lengths[0], largest = lengths[0];
    for (std::uint32_t i = 0; i < n; ++i) {
        const float v = lengths[int(i)];
        // A length that is not finite would keep the walk from reaching the line's end: the pattern is solid.
        if (!std::isfinite(v))
            return nullptr;
        sum += v;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
    }
    if (!std::isfinite(sum))
        return nullptr;
    // The tolerance of the zero tests shrinks as the scale grows: at scale 10, values within 1e-5
    // of zero count as zero.
    const float e = 1e-4f / scale;
    auto isZero = [e](float v) { return v >= -e && v <= e; };

    std::vector<float> points;
    std::vector<std::uint32_t> pairs;
    std::vector<float> w(n);
    for (std::uint32_t line = 0; line < mesh->lineCount; ++line) {
        const std::uint32_t a = mesh->lines[2 * line], b = mesh->lines[2 * line + 1];
        if (a >= mesh->pointCount || b >= mesh->pointCount)
            return nullptr;
        const float* P = mesh->positions + 3 * std::size_t(a);
        const float* Q = mesh->positions + 3 * std::size_t(b);
        float u[3] = {Q[0] - P[0], Q[1] - P[1], Q[2] - P[2]};
        const float len = Length3f(u);
        Normalize3f(u);
        if (isZero(len))
            return nullptr;
        // Pairs index the points of the whole new mesh, so each line remembers where its own
        // points begin.
        const std::uint32_t first = static_cast<std::uint32_t>(points.size() / 3);
        auto append = [&points](const float* p) { points.insert(points.end(), p, p + 3); };
        append(P);
        std::uint32_t added = 1;
        auto solid = [&]() {
            append(Q);
            ++added;
        };
        // A sum near zero cannot serve as the divisor below, and a length that is not finite gives
        // the walk no end to reach.
        if (!std::isfinite(len) || isZero(sum)) {
            solid();
        } else {
            long k = static_cast<long>(len / sum + 0.5f);
            const float* lengthsUsed = lengths.GetData();
            // Outside 30 to 200 repeats the pattern is rescaled to the line. Lengths {3, 1} on a
            // line of 10 give k = 3, so repeats becomes 30 and w becomes {0.25, 0.0833}, one
            // thirtieth of the line per pass.
            if (k < 30 || k > 200) {
                long repeats = k < 30 ? 30 : 200;
                const float r = smallest / largest * len;
                // Fewer repeats are taken when the shortest dash would get too small. A zero entry
                // makes r zero and repeats 1, which ends in a solid line below.
                if (r / float(repeats) < 0.0001f)
                    repeats = std::max(1L, static_cast<long>(r / 0.0001f));
                float wsum = 0.0f;
                for (std::uint32_t i = 0; i < n; ++i) {
                    w[i] = lengths[int(i)] / sum * len / float(repeats);
                    wsum += w[i];
                }
                k = static_cast<long>(len / wsum + 0.5f);
                lengthsUsed = w.data();
            }
            if (k <= 1) {
                solid();
            } else {
                float p[3] = {P[0] + lengthsUsed[0] * u[0], P[1] + lengthsUsed[0] * u[1], P[2] + lengthsUsed[0] * u[2]};
                auto distance = [&]() {
                    const float d[3] = {p[0] - P[0], p[1] - P[1], p[2] - P[2]};
                    return Length3f(d);
                };
                float dist = distance();
                if (isZero(dist) || !(dist < len)) {
                    solid();
                } else {
                    std::uint32_t walked = 0, i = 0;
                    while (!isZero(dist) && dist < len) {
                        append(p);
                        ++walked;
                        if (points.size() / 3 > kMaxDashedPoints)
                            return nullptr;
                        i = (i + 1) % n;
                        for (int c = 0; c < 3; ++c)
                            p[c] += lengthsUsed[i] * u[c];
                        dist = distance();
                    }
                    added += walked;
                    // Points are joined as (P, p1), (p2, p3) and so on, so their number must be
                    // even. After an even number of walked points the line ends inside a dash,
                    // which Q closes: two points give P-p1 and p2-Q. After an odd number it ends
                    // inside a gap.
                    if (walked % 2 == 0)
                        solid();
                }
            }
        }
        for (std::uint32_t j = 0; j + 1 < added; j += 2)
            pairs.insert(pairs.end(), {first + j, first + j + 1});
        if (points.size() / 3 > kMaxDashedPoints)
            return nullptr;
    }
    return MakeLineMesh(context, points.data(), static_cast<std::uint32_t>(points.size() / 3), pairs.data(),
                        static_cast<std::uint32_t>(pairs.size() / 2));
}

HostMesh* MakeDashedStyleLine(HostImportContext* context, const HostMesh* mesh, std::uint32_t styleIndex, float scale) {
    KvStepSession& session = GetStepSession();
    KvgArrayOfFloat a;
    // An index past the last style leaves the array empty, so A and B fail the two-length minimum
    // and the standard pattern is used.
    if (styleIndex < session.GetLineStyles().GetCount()) {
        a = session.GetLineStyles().GetAt(int(styleIndex)).GetLinePattern().GetLengths();
        if (a.GetCount() == 2 && a[1] == 0.0f)
            return nullptr;
    }
    const KvModelFile* file = session.GetCurrentModelFile();
    const double unit = file ? file->GetUnit() : 1.0;
    // A missing file, or a unit of 0 or 1, leaves the lengths as they are; a unit of 25.4 turns
    // 50.8 into 2.
    const double divisor = unit != 1.0 && unit != 0.0 ? unit : 1.0;
    const KvgArrayOfFloat A = Scaled(a, divisor);
    const KvgArrayOfFloat B = Scaled(A, 10.0);
    const KvgArrayOfFloat C = Scaled(session.GetStandardDashLengths().Get(kStandardDashPattern), divisor);
    const KvgArrayOfFloat D = Scaled(C, 10.0);
    // The first mesh made ends the search. Lengths that sum to zero give a solid copy, not null,
    // so they end it too.
    for (const KvgArrayOfFloat* lengths : {&A, &B, &C, &D})
        if (HostMesh* dashed = MakeDashedLineMesh(context, mesh, *lengths, scale))
            return dashed;
    return nullptr;
}
