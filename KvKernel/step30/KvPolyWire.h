// The tessellated wire item (PRC type 238): a 3D wire tessellation.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvBaseTessData.h"
#include "KvKernel/step30/KvRepresentationItem.h"

#include <cstdint>

class KvPolyWire : public KvRepresentationItem {
public:
    static constexpr std::uint32_t kClassId = 1000069;
    static constexpr std::uint32_t kPRCType = 238;

    KvPolyWire() noexcept = default;
    // The item copy sharing the tessellation.
    KvPolyWire(const KvPolyWire& other) = default;
    ~KvPolyWire() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The item content, schema extension 238 and the user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The tessellation is the stored one: 0.
    std::int32_t ComputeTessellation(std::uint32_t flags, KvProductTessellation* request) override;
    // True: no exact geometry.
    bool IsEmpty() const override;
    KvRepresentationItem* Clone() const override;
    KvRepresentationItem* CloneSecond() const override;
    // A Kv3DWireTessData replaces the stored one (0); null clears it; another class answers 200.
    std::int32_t SetTessellation(KvBaseTessData* tessellation) override;
    std::int32_t ClearTessellation() override;
    KvBaseTessData* GetTessellation() const override;
    // The address of the tessellation handle.
    void* GetContentHandle() override;

private:
    KvHandleT<KvBaseTessData> m_tessellation;
};
