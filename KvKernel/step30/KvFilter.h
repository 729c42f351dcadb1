// The filter (PRC type 320) that selects the entities of an occurrence or a view.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvPRCBase.h"

#include <cstdint>

class KvFilter : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1000070;
    static constexpr std::uint32_t kPRCType = 320;

    KvFilter() noexcept = default;
    // The PRC base and the lists copied; each entity reference becomes a new one naming the same entity.
    KvFilter(const KvFilter& other);
    ~KvFilter() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // With flag 1 and an inclusive layer list a listed layer passes; with an exclusive list an unlisted one. An
    // empty inclusive list passes nothing, an empty exclusive list everything.
    bool IsLayerAccepted(std::uint16_t layer, std::uint8_t flag) const;

    // The PRC base, the active flag, the layer list (indices cut to 16 bits), the entity list, schema extension
    // 320 and the user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    bool IsActive() const { return m_active != 0; }
    void SetActive(bool active) { m_active = active ? 1 : 0; }
    bool IsLayerListInclusive() const { return m_layersInclusive != 0; }
    void SetLayerListInclusive(bool inclusive) { m_layersInclusive = inclusive ? 1 : 0; }
    KvgArrayOfUShort& GetLayers() { return m_layers; }
    const KvgArrayOfUShort& GetLayers() const { return m_layers; }
    // The entity list: entity references (KvStepEntityReference) to what the filter names.
    bool IsEntityListInclusive() const { return m_entitiesInclusive != 0; }
    void SetEntityListInclusive(bool inclusive) { m_entitiesInclusive = inclusive ? 1 : 0; }
    KvgArrayOfHandle& GetEntities() { return m_entities; }
    const KvgArrayOfHandle& GetEntities() const { return m_entities; }
    // Colour indices and entity type codes: carried and copied, never tested; the file does not fill them.
    KvgArrayOfUInt& GetColors() { return m_colors; }
    KvgArrayOfUInt& GetTypes() { return m_types; }

private:
    KvgArrayOfUShort m_layers;
    std::uint8_t m_layersInclusive = 0;
    KvgArrayOfHandle m_entities;
    std::uint8_t m_entitiesInclusive = 0;
    KvgArrayOfUInt m_colors;
    std::uint8_t m_colorsInclusive = 0;
    KvgArrayOfUInt m_types;
    std::uint8_t m_typesInclusive = 0;
    std::uint8_t m_active = 0;
};

// One entry of a filter list: 320 and the filter, handed out counted, or a code read past through the schema (no
// filter). true or false.
[[nodiscard]] bool ReadFilterRecord(KvDeserialization& reader, KvHandleT<KvFilter>& out);
