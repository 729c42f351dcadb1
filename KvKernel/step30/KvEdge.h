// An edge of the B-rep (PRC type 146): a wire edge between two vertices, with a tolerance.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvVertex.h"
#include "KvKernel/step30/KvWireEdge.h"

#include <cstdint>

class KvDeserialization;

// Not kind of its base's class id 1000017, yet accepted wherever a wire edge is.
class KvEdge : public KvWireEdge {
public:
    static constexpr std::uint32_t kClassId = 1000006;
    static constexpr std::uint32_t kPRCType = 146;

    // No curve, the unset interval, no vertices, tolerance 0.
    KvEdge() noexcept = default;
    KvEdge(KvVertex* start, KvVertex* end, KvgCurve* curve, const KvgInterval& interval, double tolerance);
    // Releases the end vertex, the start vertex, then the wire-edge part.
    ~KvEdge() override;

    std::uint32_t GetClassId() const override;           // 1000006
    bool IsKindOf(std::uint32_t classId) const override; // not 1000017
    std::uint32_t GetPRCType() const override;           // 146
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    KvVertex* GetStartVertex() const { return m_start.Get(); }
    KvVertex* GetEndVertex() const { return m_end.Get(); }
    // The vertex handles and tolerance, which the readers write directly.
    KvHandleT<KvVertex>& StartVertex() { return m_start; }
    KvHandleT<KvVertex>& EndVertex() { return m_end; }
    void SetStartVertex(KvVertex* vertex);
    void SetEndVertex(KvVertex* vertex);
    double GetTolerance() const { return m_tolerance; }
    void SetTolerance(double tolerance) { m_tolerance = tolerance; }

    // Class 1000006 only (else 20 and null): this edge when the target is it or one of its two vertices, else null.
    // 0.
    std::int32_t FindSubItem(std::uint32_t classId, const KvTopoItem* target, KvTopoItem*& out) const;

private:
    KvHandleT<KvVertex> m_start;
    KvHandleT<KvVertex> m_end;
    double m_tolerance = 0.0;
};
