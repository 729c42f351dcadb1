// The body of one wire edge (PRC type 153): the topology that carries the curve of a curve item.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvBody.h"
#include "KvKernel/step30/KvWireEdge.h"

#include <cstdint>

class KvDeserialization;
class KvMapPtrToPtr;

class KvSingleWireBody : public KvBody {
public:
    static constexpr std::uint32_t kClassId = 1000018;
    static constexpr std::uint32_t kPRCType = 153;
    static constexpr std::uint32_t kCompressedPRCType = 155;

    KvSingleWireBody() noexcept = default;
    ~KvSingleWireBody() override;

    std::uint32_t GetClassId() const override; // 1000018
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override; // 153
    // The record after its type code; true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    std::uint32_t GetCompressedPRCType() const override; // answers 155
    // The wire-edge handle, reached like a B-rep body's connexes.
    virtual KvHandleT<KvWireEdge>& GetConnexes();
    virtual const KvHandleT<KvWireEdge>& GetConnexes() const;

    // A new body bound with KvBody::BindToContext, handed out at count 0; else the binding status and null.
    static std::int32_t Make(KvTopoContext* context, std::uint8_t behaviour, KvSingleWireBody** out);
    // A copy with a new context holding this one's values and behaviour and a copy of the wire edge, handed out at
    // count 0; 0 or the failing step's status (nothing handed out).
    std::int32_t Clone(KvSingleWireBody** out) const;
    // Replaces the wire edge (a KvWireEdge or a KvEdge). 0.
    std::int32_t SetWireEdge(KvWireEdge* edge);
    KvWireEdge* GetWireEdge() const { return m_wireEdge.Get(); }

private:
    KvHandleT<KvWireEdge> m_wireEdge;
};

// The copy of a curve for a clone: the one the map records for it, else a clone recorded there. Null for null.
// 0, 200 when the clone made nothing, or the clone's status.
std::int32_t CloneCurveThroughMap(const KvgCurve* curve, KvMapPtrToPtr& curves, KvHandleT<KvgCurve>& out);
// A new wire edge (count 0) over the curve's copy (from the map, else cloned and recorded) with the source's
// stored trim interval and name record: 0, 200 when nothing could be made, or the curve clone's status.
std::int32_t CloneWireEdge(const KvWireEdge& edge, KvMapPtrToPtr& curves, KvWireEdge** out);
