#include "KvKernel/step30/KvMultipleVertex.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

KvMultipleVertex::KvMultipleVertex(const KvMultipleVertex& other) : KvVertex() {
    m_points.Reserve(other.m_points.GetCapacity());
    m_points.AppendAll(other.m_points);
}

KvMultipleVertex::~KvMultipleVertex() = default;

std::uint32_t KvMultipleVertex::GetClassId() const {
    return kClassId;
}

bool KvMultipleVertex::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvVertex::IsKindOf(classId);
}

std::uint32_t KvMultipleVertex::GetPRCType() const {
    return kPRCType;
}

std::int32_t KvMultipleVertex::Clone(KvVertex** out) const {
    *out = nullptr;
    try {
        *out = new KvMultipleVertex(*this);
    } catch (const std::bad_alloc&) {
        return 200;
    }
    return 0;
}

void KvMultipleVertex::GetPoint(KvgVector3d& out) const {
    out = KvgVector3d{};
    const std::uint32_t n = m_points.GetCount();
    if (n == 0)
        return;
    for (const KvgVector3d& p : m_points)
        out = out + p;
    out = KvgVector3d{out.x / n, out.y / n, out.z / n};
}

namespace {

// Pair distances the diameter search may evaluate before it settles for a bound; far above what the points of
// one vertex need, low enough that a file holding millions of points cannot stall the import.
constexpr std::uint64_t kDiameterPairBudget = std::uint64_t(1) << 26;

} // namespace

// The largest squared distance between two points. Points are visited by decreasing distance from the centre of
// their box, so that a pair whose two distances from the centre cannot add up to the best distance found so far
// ends the search; the answer is the one of the plain double loop. On the rare point sets where that pruning does
// not bite (all points on one sphere about the centre) the search stops after its pair budget and answers the
// pair bound of the points still unvisited when it exceeds what was found, so the tolerance never comes out
// smaller than the true one.
double KvMultipleVertex::GetToleranceSquared() const {
    // Each edge and face at the vertex asks again; the pairwise search runs once.
    if (m_toleranceSquared < 0.0)
        m_toleranceSquared = ComputeToleranceSquared();
    return m_toleranceSquared;
}

double KvMultipleVertex::ComputeToleranceSquared() const {
    const std::uint32_t n = m_points.GetCount();
    if (n < 2)
        return 0.0;
    KvgVector3d low = m_points[0];
    KvgVector3d high = m_points[0];
    for (const KvgVector3d& p : m_points) {
        low = KvgVector3d{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = KvgVector3d{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const KvgVector3d centre{(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
    std::vector<std::pair<double, std::uint32_t>> order;
    order.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i)
        order.emplace_back(std::sqrt((m_points[int(i)] - centre).SquaredLength()), i);
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return a.first > b.first || (a.first == b.first && a.second < b.second);
    });

    // A little slack on the bound keeps rounding of the distances from the centre from pruning a pair that is
    // longer than the best one by an ulp.
    constexpr double kSlack = 1.0 + 1e-9;
    double largest = 0.0;
    std::uint64_t pairs = 0;
    for (std::uint32_t i = 0; i + 1 < n; ++i) {
        const double ri = order[i].first;
        if ((ri + order[i + 1].first) * kSlack < std::sqrt(largest))
            break;
        const KvgVector3d& p = m_points[int(order[i].second)];
        for (std::uint32_t j = i + 1; j < n; ++j) {
            if ((ri + order[j].first) * kSlack < std::sqrt(largest))
                break;
            const double d = (p - m_points[int(order[j].second)]).SquaredLength();
            if (d > largest)
                largest = d;
            if (++pairs == kDiameterPairBudget) {
                const double bound = (ri + order[i + 1].first) * kSlack;
                return std::max(largest, bound * bound);
            }
        }
    }
    return largest;
}

KvgArrayOfVector3d& KvMultipleVertex::GetPoints() {
    m_toleranceSquared = -1.0;
    return m_points;
}
