// The compressed straight edge: a line from the start to the end point.
#pragma once

#include "KvKernel/step30/serialization/qz/KvQZCurve.h"

class KvgLine;

class KvQZLine : public KvQZCurve {
public:
    static constexpr std::uint32_t kClassId = 1001101;

    KvQZLine() noexcept = default;
    ~KvQZLine() override;

    std::uint32_t GetClassId() const override;           // 1001101
    bool IsKindOf(std::uint32_t classId) const override; // 1001101, 1001150, 1000040

    // The line through start towards end over [0, length]; a line too long for its default range is rescaled.
    bool Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) override;
    // No own fields: true.
    [[nodiscard]] bool Read(KvQZDeserialization& qz) override;
};

// The straight line of the line record from start to end: direction end - start normalised, (1, 0, 0) for points
// 1e-12 or less apart; parameter [0, length], or [0, 3086.25] over a rescaled parameter for a line longer than the
// default range. Also the fallback of every record whose own build fails. false, out unchanged, when no line could
// be made.
bool BuildQZStraightLine(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out);
