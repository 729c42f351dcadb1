// The tessellated B-rep item (PRC type 237): a 3D tessellation and its closure kind.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvBaseTessData.h"
#include "KvKernel/step30/KvRepresentationItem.h"

#include <cstdint>

class KvPolyBrepModel : public KvRepresentationItem {
public:
    static constexpr std::uint32_t kClassId = 1000066;
    static constexpr std::uint32_t kPRCType = 237;

    // Closure kinds.
    static constexpr std::uint32_t kClosed = 1000029;
    static constexpr std::uint32_t kOpen = 1000030;

    KvPolyBrepModel() noexcept = default;
    // The item copy sharing the tessellation, the closure kind copied.
    KvPolyBrepModel(const KvPolyBrepModel& other) = default;
    ~KvPolyBrepModel() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The item content, the closed flag, schema extension 237 and the user data (whose failure is ignored).
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The tessellation is the stored one: 0.
    std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) override;
    // True: no exact geometry.
    bool IsEmpty() const override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;
    // A Kv3DTessData replaces the stored one (0); null clears it; another class answers 200.
    std::int32_t SetTessellation(KvBaseTessData* tessellation) override;
    std::int32_t ClearTessellation() override;
    KvBaseTessData* GetTessellation() const override;

    std::uint32_t GetClosureKind() const { return m_closureKind; }
    void SetClosureKind(std::uint32_t kind) { m_closureKind = kind; }

private:
    KvHandleT<KvBaseTessData> m_tessellation;
    std::uint32_t m_closureKind = 0;
};
