// The exact B-rep item (PRC type 232): a counted handle to its body and, when the file has one, its tessellation.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgCountedObjectWithType.h"
#include "KvKernel/step30/KvBaseTessData.h"
#include "KvKernel/step30/KvRepresentationItem.h"

#include <cstdint>

class KvBrepModel : public KvRepresentationItem {
public:
    static constexpr std::uint32_t kClassId = 1000065;
    static constexpr std::uint32_t kPRCType = 232;

    // Closure kinds.
    static constexpr std::uint32_t kClosed = 1000026;
    static constexpr std::uint32_t kOpen = 1000028;

    KvBrepModel() noexcept = default;
    // The item copy; the body shared, the stored tessellation not copied, the closure kind copied.
    KvBrepModel(const KvBrepModel& other);
    ~KvBrepModel() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The item content, the has-body flag with the pending body indices, the closed flag, schema extension 232
    // and the user data (whose failure is ignored). true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The array becomes exactly this model. 0.
    int CollectBrepModels(KvgArrayOfPointer& models) override;
    // The body's box (computed and stored when it has none) times the context scale; 200 without a body.
    std::int32_t GetBoundingBox(KvBoundingBox& box, std::uint8_t flag) override;
    // Tessellates the body's faces into the parameters' array, scaled and oriented: 0 (also with skipped faces),
    // -1 when the face tessellator refuses the body, or the box computation's failure.
    std::int32_t TessellateInto(KvGraphicParameters& parameters) override;
    // Unless a stored tessellation is there and the low byte of the flags is 0: tessellates into a working copy of
    // the request's parameters, triangulates the faces and hands them to the callback when asked. 0 or the
    // failure of TessellateInto.
    std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) override;
    // True without a body.
    bool IsEmpty() const override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;
    // A Kv3DTessData replaces the stored one (0); null clears it; another class answers 200.
    std::int32_t SetTessellation(KvBaseTessData* tessellation) override;
    std::int32_t ClearTessellation() override;
    KvBaseTessData* GetTessellation() const override;
    // The address of the body handle.
    void* GetContentHandle() override;

    // Replaces the body handle (nothing when it is the same body).
    virtual std::int32_t SetBody(KvgCountedObjectWithType* body);
    KvgCountedObjectWithType* GetBody() const { return m_body.Get(); }
    // The scale of the body's topology context; 1.0 without a body.
    double GetScale() const;
    // KvBody::SetContextScale of the body; 200 without a body.
    std::int32_t SetScale(const double* scale);

    std::uint32_t GetClosureKind() const { return m_closureKind; }
    void SetClosureKind(std::uint32_t kind) { m_closureKind = kind; }

protected:
    // Only the item part of the source: no body, no tessellation, closure kind 0.
    struct ItemPartOnly {};
    KvBrepModel(const KvRepresentationItem& source, ItemPartOnly) : KvRepresentationItem(source) {}

    // The has-body flag and, when set, the two indices recorded as a pending body. true or false.
    [[nodiscard]] bool ReadPendingBody(KvDeserialization& reader);

private:
    KvHandleT<KvgCountedObjectWithType> m_body;
    KvHandleT<KvBaseTessData> m_tessellation;
    std::uint32_t m_closureKind = 0;
};

// Prepares a B-rep run: empties the parameters' array, derives the chord tolerance from the model box when it is
// 0 (derived set), copies the parameters into the working ones with the tolerance brought to the model's scale,
// and sets the process-wide thickness and granularity from the body's context. 0 or the box failure.
std::int32_t PrepareBrepTessellationParameters(KvBrepModel& model, KvGraphicParameters& parameters,
                                               KvGraphicParameters& working, std::uint8_t& derived);
