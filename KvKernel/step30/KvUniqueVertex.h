// A vertex of one point and a tolerance (PRC type 144).
#pragma once

#include "KvKernel/step30/KvVertex.h"

class KvDeserialization;

// Both tolerance queries rest on the one stored value, so setting it leaves nothing else to
// update.
class KvUniqueVertex : public KvVertex {
public:
    static constexpr std::uint32_t kClassId = 1000004;
    // Hides the 140 of KvVertex; GetPRCType is overridden too, so that a call through a base
    // pointer gives 144.
    static constexpr std::uint32_t kPRCType = 144;

    // Point (0, 0, 0), tolerance 0.
    KvUniqueVertex() noexcept = default;
    // The tolerance is the linear one, not its square: 0.001 here makes GetToleranceSquared return
    // 0.000001.
    KvUniqueVertex(const KvgVector3d& point, double tolerance) noexcept : m_point(point), m_tolerance(tolerance) {}
    KvUniqueVertex(const KvUniqueVertex& other) noexcept;
    ~KvUniqueVertex() override;

    std::uint32_t GetClassId() const override; // 1000004
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 144
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    std::int32_t Clone(KvVertex** out) const override;
    void GetPoint(KvgVector3d& out) const override;
    double GetToleranceSquared() const override;
    double GetTolerance() const override;

    // Refers to the stored point itself, so it shows later SetPoint calls and must not outlive the
    // vertex; GetPoint fills the caller's own vector.
    const KvgVector3d& Point() const { return m_point; }
    void SetPoint(const KvgVector3d& point) { m_point = point; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }

private:
    KvgVector3d m_point;
    double m_tolerance = 0.0;
};
