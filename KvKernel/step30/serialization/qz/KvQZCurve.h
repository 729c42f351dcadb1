// Base of the compressed edge-curve records: the two end points and the read and build operations.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgVector3d.h"
#include "KvKernel/step30/serialization/qz/KvTarget.h"

#include <cstdint>

class KvQZDeserialization;

// The end points are the edge's vertices as the record stores them; both (0, 0, 0) in a new record.
class KvQZCurve : public KvTarget {
public:
    static constexpr std::uint32_t kClassId = 1001150;

    KvQZCurve() noexcept = default;
    ~KvQZCurve() override;

    std::uint32_t GetClassId() const override;           // 1001150
    bool IsKindOf(std::uint32_t classId) const override; // 1001150, 1000040

    // The kernel curve of the record running from start to end, handed to out (which owns it); false when it
    // cannot be built, out unchanged.
    virtual bool Build(const KvgVector3d& start, const KvgVector3d& end, KvHandleT<KvgCurve>& out) = 0;
    // Reads the record's own fields.
    [[nodiscard]] virtual bool Read(KvQZDeserialization& qz) = 0;

    const KvgVector3d& GetStartPoint() const { return m_start; }
    const KvgVector3d& GetEndPoint() const { return m_end; }
    void SetStartPoint(const KvgVector3d& point) { m_start = point; }
    void SetEndPoint(const KvgVector3d& point) { m_end = point; }

private:
    KvgVector3d m_start;
    KvgVector3d m_end;
};
