// A fill pattern of hatching lines (PRC type 724) and its lines.
#pragma once

#include "KvKernel/base/KvgArray.h"
#include "KvKernel/base/KvgVector2d.h"
#include "KvKernel/step30/KvPattern.h"

#include <cstdint>
#include <memory>

class KvDeserialization;

// One hatching line: two vectors (the second a point it passes through), its angle and line style; the intercepts
// and the repeat length are derived from them.
class KvHatchingPatternLine {
public:
    virtual ~KvHatchingPatternLine();

    // Vector2d first, Vector2d second, Double angle, a line-style reference mapped to the session; then the
    // derived values. true or false.
    [[nodiscard]] virtual bool Read(KvDeserialization& reader);
    // Intercepts from the angle as read (the float kept would miss 0, pi/2 and pi by far more than the tolerance)
    // and the second vector; the repeat length from the dash lengths of the style's line pattern (0 for a style
    // outside the session table or a pattern without lengths).
    void ComputeIntercepts(double readAngle);
    // First and second vectors within 1e-12 in squared distance, angles within the relative tolerance, equal styles.
    bool IsSame(const KvHatchingPatternLine& other) const;

    float xIntercept = 0.0f;
    float yIntercept = 0.0f;
    float repeatLength = 0.0f;
    KvgVector2d first;
    KvgVector2d second;
    float angle = 0.0f;
    std::uint32_t style = 0xFFFF;
};

class KvHatchingPattern : public KvPattern {
public:
    static constexpr std::uint32_t kClassId = 1001501;
    static constexpr std::uint32_t kPRCType = 724;

    KvHatchingPattern() noexcept = default;
    // The lines are cloned.
    KvHatchingPattern(const KvHatchingPattern& other);
    ~KvHatchingPattern() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override { return kPRCType; }

    // The common part, UnsignedInteger line count (checked against the stream), the lines. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The same class, line count and lines pairwise equal.
    bool IsSame(const KvPattern& other) const override;
    int SplitOrigin(const KvUniqueId& fileStructureId, KvPattern** valueCopy,
                    KvPRCBaseWithFileStructure& origin) const override;
    KvPattern* Clone() const override;

    std::uint32_t GetLineCount() const { return m_lines.GetCount(); }
    const KvHatchingPatternLine& GetLine(int i) const { return *m_lines[i]; }
    void AddLine(const KvHatchingPatternLine& line) { m_lines.Append(std::make_shared<KvHatchingPatternLine>(line)); }

private:
    KvgArray<std::shared_ptr<KvHatchingPatternLine>, kKvgNoArrayLimit> m_lines;
};
