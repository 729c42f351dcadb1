// The plane item (PRC type 235): a B-rep model under its own class, read without a closed flag.
#pragma once

#include "KvKernel/step30/KvBrepModel.h"

class KvPlane : public KvBrepModel {
public:
    static constexpr std::uint32_t kClassId = 1000055;
    static constexpr std::uint32_t kPRCType = 235;

    // Closure kind 1000055.
    KvPlane() noexcept;
    KvPlane(const KvPlane& other) = default;
    ~KvPlane() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The item content, the has-body flag with the pending body indices, schema extension 235 and the user data
    // (whose failure is ignored). true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    KvRepresentationItem* Clone() const override;
    // A new plane without body or tessellation holding only a copy of the name record, the copied additional data
    // and the local coordinate system.
    KvRepresentationItem* CloneSecond() const override;

private:
    KvPlane(const KvPlane& source, ItemPartOnly tag);
};
