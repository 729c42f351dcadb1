// The name and graphics record of an entity with graphics: layer, line style, behaviour, name and identifiers.
#pragma once

#include "KvKernel/base/KvOwnedWideString.h"
#include "KvKernel/step30/KvUniqueId.h"

#include <cstdint>

// Behaviour bit 15: a representation item already placed in a part definition.
constexpr std::uint16_t kKvBehaviourPlacedInPart = 0x8000;

// The graphics part of the record: layer (0xFFFF none), line-style index (0xFFFF none), behaviour bits.
struct KvGraphicsRecord {
    std::uint16_t layer = 0xFFFF;
    std::uint16_t style = 0xFFFF;
    std::uint16_t behaviour = 1;
};

// Copies duplicate the name and copy the graphics words and the identifiers.
class KvNameInfo {
public:
    std::uint16_t layer = 0xFFFF;
    std::uint16_t style = 0xFFFF;
    std::uint16_t behaviour = 1;
    KvOwnedWideString name;
    KvIdentifierTriple ids;

    KvGraphicsRecord GetGraphics() const { return {layer, style, behaviour}; }
    void SetGraphics(const KvGraphicsRecord& g) {
        layer = g.layer;
        style = g.style;
        behaviour = g.behaviour;
    }
};
