// The curve item (PRC type 233): a single wire body whose wire edge carries the curve, and its tessellation.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvBaseTessData.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvSingleWireBody.h"

#include <cstdint>

// The wire body arrives when the geometry section has been read; the curve is its wire edge's.
class KvCurve : public KvRepresentationItem {
public:
    static constexpr std::uint32_t kClassId = 1000052;
    static constexpr std::uint32_t kPRCType = 233;

    KvCurve() noexcept = default;
    // The item copy with a clone of the wire body owned by the copy; the tessellation is not copied.
    KvCurve(const KvCurve& other);
    ~KvCurve() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The item content, the has-wire-body flag with the pending body indices, schema extension 233 and the user
    // data (whose failure is ignored). true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The curve's box over the edge interval times the item scale: 0, 200 without curve, or the curve's failure.
    std::int32_t GetBoundingBox(KvBoundingBox& box, std::uint8_t flag) override;
    // Samples the curve (the vertices of polylines, piece by piece for a composite) into a new wireframe
    // tessellation in the parameters' result: 0, -1 without curve, context or points, or the box failure.
    std::int32_t TessellateInto(KvGraphicParameters& parameters) override;
    // Unless a stored tessellation is there and the low byte of the flags is 0: tessellates into a working copy of
    // the request's parameters, hands the result to the callback when asked and drops the exact curve at release
    // level 2. 0 or the failure of TessellateInto.
    std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) override;
    // True without a wire body.
    bool IsEmpty() const override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;
    // A Kv3DWireTessData replaces the stored one (0); null clears it; another class answers 200.
    std::int32_t SetTessellation(KvBaseTessData* tessellation) override;
    std::int32_t ClearTessellation() override;
    KvBaseTessData* GetTessellation() const override;

    // The 3D curve of the wire body's edge; null without body or edge.
    KvgCurve* GetCurve() const;
    // Null releases the wire body (the item becomes empty); the current curve changes nothing; another curve
    // becomes the curve of a new wire edge over its own range, in a new wire body when there is none (whose
    // failure is answered). 0.
    std::int32_t SetCurve(KvgCurve* curve);
    // The scale of the wire body's topology context; 1.0 without body.
    double GetScale() const;
    // KvBody::SetContextScale of the wire body; 200 without body.
    std::int32_t SetScale(const double* scale);

    // The curve of the wire edge, the edge's interval (unset: the curve's own) and the body's context; null where
    // absent.
    struct CurveInfo {
        KvgCurve* curve = nullptr;
        KvgInterval interval;
        KvTopoContext* context = nullptr;
    };
    CurveInfo GetCurveInfo() const;
    // The context's scale; 1.0 without context.
    static double GetCurveInfoScale(const CurveInfo& info);

    KvSingleWireBody* GetWireBody() const { return m_wireBody.Get(); }
    // The body becomes the item's, its owner this item; a body left behind forgets this item.
    void SetWireBody(KvSingleWireBody* body);

private:
    KvHandleT<KvSingleWireBody> m_wireBody;
    KvHandleT<KvBaseTessData> m_tessellation;
};
