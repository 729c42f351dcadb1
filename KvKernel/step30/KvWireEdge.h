// A 3D curve with a trim interval (PRC type 145): the wire edge of wire bodies and the base of edges.
#pragma once

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgInterval.h"
#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvTopoItem.h"

#include <cstdint>

class KvDeserialization;

class KvWireEdge : public KvTopoItem {
public:
    static constexpr std::uint32_t kClassId = 1000017;
    static constexpr std::uint32_t kPRCType = 145;

    // No curve, the unset interval (1, -1).
    KvWireEdge() noexcept = default;
    // Counts the curve (may be null) and copies the interval.
    KvWireEdge(KvgCurve* curve, const KvgInterval& interval);
    ~KvWireEdge() override;

    std::uint32_t GetClassId() const override; // 1000017
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 145
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    KvgCurve* GetCurve() const { return m_curve.Get(); }
    // Replaces the curve; nothing for the same pointer.
    void SetCurve(KvgCurve* curve);
    const KvgInterval& GetTrimInterval() const { return m_interval; }
    void SetTrimInterval(const KvgInterval& interval) { m_interval = interval; }
    // True when the trim interval is unset, without curve, or when it equals the curve's range within 1e-12.
    bool HasCurveInterval() const;
    // The curve's range when the edge has a curve and HasCurveInterval; else the stored trim interval.
    void GetInterval(KvgInterval& out) const;

private:
    KvHandleT<KvgCurve> m_curve;
    KvgInterval m_interval;
};
