/*
 * Derives the axis intercepts and dash repeat length of hatching lines, and compares, copies and
 * splits patterns made of such lines. The repeat length comes from the session's line-style table,
 * so a line's style must be in that table before ComputeIntercepts runs, or the length stays 0.
 */
#include "KvKernel/step30/KvHatchingPattern.h"

#include "KvKernel/KvKGeom/KvgTolerance.h"
#include "KvKernel/step30/KvSessionTableMerge.h"
#include "KvKernel/step30/KvStepSession.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double SquaredDistance(const KvgVector2d& a, const KvgVector2d& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

} // namespace

KvHatchingPatternLine::~KvHatchingPatternLine() = default;

void KvHatchingPatternLine::ComputeIntercepts(double readAngle) {
    const double a = readAngle;
    const double x = second.x;
    const double y = second.y;
    // The horizontal and vertical cases are taken out first because the formulas below divide by
    // tan(a) or multiply by it, and it is near 0 in the one case and huge in the other.
    const bool horizontal = IsNearlyEqual(a, 0.0) || IsNearlyEqual(std::fabs(a), kPi);
    const bool vertical = IsNearlyEqual(std::fabs(a), kPi / 2);
    if (horizontal)
        xIntercept = 0.0f;
    else if (vertical)
        xIntercept = static_cast<float>(x);
    else
        xIntercept = static_cast<float>(x - y / std::tan(a));
    // With a = pi/4 and second = (3, 1), the x intercept is 3 - 1/1 = 2 and the y intercept is 1 -
    // 1*3 = -2.
    yIntercept = vertical ? 0.0f : static_cast<float>(y - std::tan(a) * x);

    // Cleared first so that both early returns below leave 0 and not the value of an earlier call.
    repeatLength = 0.0f;
    const KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
    if (style >= styles.GetCount())
        return;
    const KvCategory1LineStyle& lineStyle = styles.GetAt(int(style));
    if (lineStyle.IsVPicture())
        return;
    // Dashes and gaps both count, by absolute value: 3, 1.5, 0.5, 1.5 give 6.5.
    double sum = 0.0;
    for (float length : lineStyle.GetLinePattern().GetLengths())
        sum += std::fabs(length);
    repeatLength = static_cast<float>(sum);
}

bool KvHatchingPatternLine::IsSame(const KvHatchingPatternLine& other) const {
    // The bound is on the squared distance, so points up to 1e-6 apart match. The derived
    // intercepts and repeat length are not compared.
    return SquaredDistance(first, other.first) <= 1e-12 && SquaredDistance(second, other.second) <= 1e-12 &&
           IsNearlyEqual(angle, other.angle) && style == other.style;
}

KvHatchingPattern::KvHatchingPattern(const KvHatchingPattern& other) : KvPattern(other) {
    for (const auto& line : other.m_lines)
        AddLine(*line);
}

KvHatchingPattern::~KvHatchingPattern() = default;

std::uint32_t KvHatchingPattern::GetClassId() const {
    return kClassId;
}

bool KvHatchingPattern::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPattern::IsKindOf(classId);
}

bool KvHatchingPattern::IsSame(const KvPattern& other) const {
    // The exact class is required, which is what makes the static_cast below valid.
    if (other.GetClassId() != kClassId)
        return false;
    const auto& o = static_cast<const KvHatchingPattern&>(other);
    if (o.m_lines.GetCount() != m_lines.GetCount())
        return false;
    // Lines are compared by position, so the same lines in another order make a different pattern.
    for (std::uint32_t i = 0; i < m_lines.GetCount(); ++i) {
        if (!m_lines[int(i)]->IsSame(*o.m_lines[int(i)]))
            return false;
    }
    return true;
}

int KvHatchingPattern::SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                                   KvPRCBaseWithFileStructure& origin) const {
    // The copy starts from a default pattern and takes only the lines; this pattern's PRC base
    // goes into the origin instead. The caller receives the new object, or passes null to get the
    // origin alone.
    if (valueCopy) {
        auto* copy = new KvHatchingPattern();
        for (const auto& line : m_lines)
            copy->AddLine(*line);
        *valueCopy = copy;
    }
    FillOrigin(*this, fileStructureId, origin);
    return 0;
}

KvPattern* KvHatchingPattern::Clone() const {
    return new KvHatchingPattern(*this);
}
