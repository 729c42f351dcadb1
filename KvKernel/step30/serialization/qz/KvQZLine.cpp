#include "KvKernel/step30/serialization/qz/KvQZLine.h"

#include "KvKernel/KvKGeom/KvgLine.h"

namespace {

// Shorter lines get the direction (1, 0, 0).
constexpr double kShortestDirection = 1e-12;
// A line whose interval cannot be restricted to its length is rescaled when it is longer than this: half the
// default range.
constexpr double kRescaleLength = 6172.5;
// s = length / 12345 x 4, so that the rescaled line ends at parameter 12345 / 4.
constexpr double kRescaleNumerator = 4.0;

} // namespace

KvQZLine::~KvQZLine() = default;

std::uint32_t KvQZLine::GetClassId() const {
    return kClassId;
}

bool KvQZLine::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvQZCurve::IsKindOf(classId);
}

bool KvQZLine::Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) {
    return BuildQZStraightLine(start, end, out);
}

bool KvQZLine::Read(KvQZDeserialization&) {
    return true;
}

bool BuildQZStraightLine(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) {
    const KvgVector3d d = end - start;
    const double length = d.Length();
    const KvgVector3d direction = length <= kShortestDirection ? KvgVector3d{1.0, 0.0, 0.0} : d * (1.0 / length);
    KvgLine* made = nullptr;
    if (KvgLine::Create(start, direction, &made) != kKvOk || !made)
        return false;
    KvHandleT<KvgCurve> line(made);
    if (line->RestrictRange(KvgInterval(0.0, length)) == kKvOk) {
        out = line;
        return true;
    }
    if (length <= kRescaleLength)
        return false;
    // Beyond the default range: the parameter is divided by s and the line restricted to [0, length / s].
    const double s = length / KvgLine::kDefaultRangeLimit * kRescaleNumerator;
    KvgInterval range;
    if (line->GetRange(range) != kKvOk)
        return false;
    if (line->Reparameterize(KvgInterval(range.min / s, range.max / s)) != kKvOk ||
        line->SetParamInterval(range) != kKvOk || line->RestrictRange(KvgInterval(0.0, length / s)) != kKvOk)
        return false;
    out = line;
    return true;
}
