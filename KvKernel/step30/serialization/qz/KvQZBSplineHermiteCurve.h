// The compressed cubic Hermite edge: interpolation points with a tangent at each, built as a cubic B-spline.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/serialization/qz/KvQZCurve.h"

class KvQZBSplineHermiteCurve : public KvQZCurve {
public:
    static constexpr std::uint32_t kClassId = 1001104;

    KvQZBSplineHermiteCurve() noexcept = default;
    ~KvQZBSplineHermiteCurve() override;

    std::uint32_t GetClassId() const override;           // 1001104
    bool IsKindOf(std::uint32_t classId) const override; // 1001104, 1001150, 1000040

    // Points made absolute (start first, end last), knots at accumulated chord lengths (steps of at least the QZ
    // quantum), tangents normalised in place, Bezier poles a third of the chord along them; false for no points.
    bool Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) override;
    // The count, the interior points as differences and one tangent per point; a count that the stream cannot hold
    // fails with status 1 before anything is sized.
    [[nodiscard]] bool Read(KvQZDeserialization& qz) override;

    KvgArrayOfVector3d& GetPoints() { return m_points; }
    KvgArrayOfVector3d& GetTangents() { return m_tangents; }

private:
    KvgArrayOfVector3d m_points;
    KvgArrayOfVector3d m_tangents;
};
