// The compressed composite edge: the curves of its sub-records, end to end.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/serialization/qz/KvQZCurve.h"

#include <cstdint>

class KvQZCompositeCurve : public KvQZCurve {
public:
    static constexpr std::uint32_t kClassId = 1001105;

    KvQZCompositeCurve() noexcept = default;
    ~KvQZCompositeCurve() override;

    std::uint32_t GetClassId() const override;           // 1001105
    bool IsKindOf(std::uint32_t classId) const override; // 1001105, 1001150, 1000040

    // A composite of clones of the sub-curves (the record keeps its own); false for no sub-curves. The end points
    // are not used.
    bool Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) override;
    // Dimension (2 or 3), periodic flag, count and the sub-records one by one, stopping at the first that fails.
    [[nodiscard]] bool Read(KvQZDeserialization& qz) override;

    KvgArrayOfHandle& GetSubCurves() { return m_subCurves; }
    std::uint32_t GetDimension() const { return m_dimension; }
    void SetDimension(std::uint32_t dimension) { m_dimension = dimension; }
    std::uint8_t GetPeriodic() const { return m_periodic; }
    void SetPeriodic(std::uint8_t flag) { m_periodic = flag; }

private:
    KvgArrayOfHandle m_subCurves;
    std::uint32_t m_dimension = 0;
    std::uint8_t m_periodic = 0;
};
