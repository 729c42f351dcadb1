// The filter list of layers, and the layer test the scene build asks of an active filter.
#pragma once

#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvFilterItem.h"

class KvLayerFilterItem : public KvFilterItem {
public:
    static constexpr std::uint32_t kClassId = 1000073;

    KvLayerFilterItem() noexcept = default;
    // The inclusive flag and the layers copied.
    KvLayerFilterItem(const KvLayerFilterItem& other) = default;
    ~KvLayerFilterItem() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    // Fails with read status 1 unless a status is set.
    [[nodiscard]] bool ReadOld(KvDeserialization& reader) override;
    // The inclusive flag, the count and the layer indices, each kept as its low 16 bits. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // A listed layer passes when the flag equals the inclusive flag; an unlisted one (and any layer of an empty
    // list) when it differs.
    bool Accepts(std::uint16_t layer, std::uint8_t flag) const;

    KvgArrayOfUShort& GetLayers() { return m_layers; }
    const KvgArrayOfUShort& GetLayers() const { return m_layers; }

private:
    KvgArrayOfUShort m_layers;
};
