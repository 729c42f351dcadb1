// The name and graphics record of an entity with graphics: layer, line style, behaviour, name and identifiers.
#pragma once

#include "KvKernel/base/KvOwnedWideString.h"
#include "KvKernel/step30/KvUniqueId.h"

#include <cstdint>

// Behaviour bits. Each inherited attribute has two: imposed (the entity's value holds below it) and parent first
// (the parent's value is taken before the entity's).
constexpr std::uint16_t kKvBehaviourShown = 0x0001;
constexpr std::uint16_t kKvBehaviourShownImposed = 0x0002;
constexpr std::uint16_t kKvBehaviourShownParentFirst = 0x0004;
constexpr std::uint16_t kKvBehaviourColorImposed = 0x0008;
constexpr std::uint16_t kKvBehaviourColorParentFirst = 0x0010;
constexpr std::uint16_t kKvBehaviourLayerImposed = 0x0020;
constexpr std::uint16_t kKvBehaviourLayerParentFirst = 0x0040;
constexpr std::uint16_t kKvBehaviourTransparencyImposed = 0x0080;
constexpr std::uint16_t kKvBehaviourTransparencyParentFirst = 0x0100;
constexpr std::uint16_t kKvBehaviourLinePatternImposed = 0x0200;
constexpr std::uint16_t kKvBehaviourLinePatternParentFirst = 0x0400;
constexpr std::uint16_t kKvBehaviourLineWidthImposed = 0x0800;
constexpr std::uint16_t kKvBehaviourLineWidthParentFirst = 0x1000;
constexpr std::uint16_t kKvBehaviourRemoved = 0x2000;
// The model's own mark on entities that an entity reference designates.
constexpr std::uint16_t kKvBehaviourMarked = 0x4000;
// A representation item already placed in a part definition.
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
