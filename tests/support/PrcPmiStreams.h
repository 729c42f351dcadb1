// Test-only writing of PMI records: references, linked items, leaders, markups and markup blocks, annotation
// entities, filters and views (surface records come from the geometry record writer).
#pragma once

#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "support/PrcGeometryWriter.h"
#include "support/PrcTreeStreams.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A reference on a PRC base of this file structure by PRC type and unique id (before 7046 without its kind).
inline void WriteRef(PrcTestWriter& w, std::uint32_t type, std::uint32_t id,
                     std::uint32_t version = KvgSerialization::kCurrentVersion) {
    if (version >= 7046)
        w.WriteUnsignedInteger(205);
    w.WriteUnsignedInteger(type);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(id);
}

// A linked item entry; target = {type, id} or none.
inline void WriteLinkedItem(PrcTestWriter& w, std::uint32_t id, std::uint32_t targetType = 0,
                            std::uint32_t targetId = 0, std::uint32_t version = KvgSerialization::kCurrentVersion) {
    w.WriteUnsignedInteger(204);
    WriteStepHead(w, "", id, version);
    w.WriteUnsignedInteger(0);
    w.WriteBoolean(targetType != 0);
    if (targetType)
        WriteRef(w, targetType, targetId, version);
    w.WriteBoolean(false);
    for (bool flag : {true, false, true, false})
        w.WriteBoolean(flag);
    WriteNoUserData(w);
}

inline void WriteLeader(PrcTestWriter& w, std::uint32_t id, std::uint32_t itemId, std::uint32_t nextId = 0) {
    w.WriteUnsignedInteger(503);
    WriteStepHead(w, "", id);
    w.WriteBoolean(itemId != 0);
    if (itemId)
        WriteRef(w, 204, itemId);
    w.WriteBoolean(nextId != 0);
    if (nextId)
        WriteRef(w, 503, nextId);
    w.WriteUnsignedInteger(0);
    WriteNoUserData(w);
}

struct MarkupDesc {
    MarkupDesc(std::uint32_t id_, std::uint32_t type_ = 0, std::uint32_t subType_ = 0,
               std::vector<std::uint32_t> items_ = {}, std::vector<std::uint32_t> leaders_ = {})
        : id(id_), type(type_), subType(subType_), items(std::move(items_)), leaders(std::move(leaders_)) {}
    std::uint32_t id;
    std::uint32_t type, subType;
    std::vector<std::uint32_t> items;   // unique ids of linked items (type 204)
    std::vector<std::uint32_t> leaders; // unique ids of leaders (type 503)
    std::uint32_t itemType = 204;       // the type the item references name
};

inline void WriteMarkup(PrcTestWriter& w, const MarkupDesc& m,
                        std::uint32_t version = KvgSerialization::kCurrentVersion) {
    w.WriteUnsignedInteger(502);
    WriteStepHead(w, "", m.id, version);
    w.WriteUnsignedInteger(m.type);
    w.WriteUnsignedInteger(m.subType);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(m.items.size()));
    for (std::uint32_t id : m.items)
        WriteRef(w, m.itemType, id, version);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(m.leaders.size()));
    for (std::uint32_t id : m.leaders)
        WriteRef(w, 503, id, version);
    w.WriteUnsignedInteger(0);
    WriteNoUserData(w);
}

struct BlockDesc {
    std::vector<PrcRecordWriter> items, leaders;
    std::vector<MarkupDesc> markups;
    std::vector<PrcRecordWriter> annotations;
};

// The markup block of a part definition or occurrence: linked items, leaders, markups, annotation entities.
inline void WriteBlock(PrcTestWriter& w, const BlockDesc& b,
                       std::uint32_t version = KvgSerialization::kCurrentVersion) {
    WriteRecords(w, b.items);
    WriteRecords(w, b.leaders);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(b.markups.size()));
    for (const MarkupDesc& m : b.markups)
        WriteMarkup(w, m, version);
    WriteRecords(w, b.annotations);
}

// An annotation item (504) naming {type, id}.
inline void WriteAnnotationItem(PrcTestWriter& w, std::uint32_t id, std::uint32_t type, std::uint32_t targetId,
                                std::uint32_t version = KvgSerialization::kCurrentVersion) {
    w.WriteUnsignedInteger(504);
    WriteStepHead(w, "", id, version);
    WriteRef(w, type, targetId, version);
    WriteNoUserData(w);
}

// The head of an annotation set (505) up to its member count; the members and the user data follow.
inline void WriteSetHead(PrcTestWriter& w, std::uint32_t id, std::uint32_t count) {
    w.WriteUnsignedInteger(505);
    WriteStepHead(w, "", id);
    w.WriteUnsignedInteger(count);
}

// A filter record (320): active, an inclusive or exclusive layer list, then the entity records the writer gives.
inline void WriteFilter(PrcTestWriter& w, std::uint32_t id, bool active, bool inclusive,
                        const std::vector<std::uint32_t>& layers, std::uint32_t entityCount = 0,
                        const PrcRecordWriter& entities = {}) {
    w.WriteUnsignedInteger(320);
    w.WriteUnsignedInteger(0); // attributes
    w.WriteName("filter");
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(id);
    w.WriteBoolean(active);
    w.WriteBoolean(inclusive);
    w.WriteUnsignedInteger(static_cast<std::uint32_t>(layers.size()));
    for (std::uint32_t l : layers)
        w.WriteUnsignedInteger(l);
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(entityCount);
    if (entities)
        entities(w);
    WriteNoUserData(w);
}

// A view (501) in the layout of its version.
struct ViewFields {
    std::uint32_t id = 0;
    std::uint32_t version = KvgSerialization::kCurrentVersion;
    // References of the first list: {PRC type, unique id}.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> references;
    // The surface record; unset: code 0.
    PrcRecordWriter surface;
    // From 7046: the scene display parameters record with its type code; unset: the absent bit.
    PrcRecordWriter scene;
    bool annotationView = false; // from 7309
    bool defaultView = false;    // from 8016
    bool deletePlane = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> extraItems;
    std::vector<PrcRecordWriter> filters; // each with its type code
    // Counts written in place of the list sizes, for damaged views; 0: the sizes.
    std::uint32_t referenceCount = 0, extraCount = 0, filterCount = 0;
};

inline void WriteView(PrcTestWriter& w, const ViewFields& v) {
    w.WriteUnsignedInteger(501);
    WriteStepHead(w, "view", v.id, v.version);
    auto count = [](std::uint32_t forced, std::size_t size) {
        return forced ? forced : static_cast<std::uint32_t>(size);
    };
    w.WriteUnsignedInteger(count(v.referenceCount, v.references.size()));
    for (const auto& r : v.references)
        WriteRef(w, r.first, r.second, v.version);
    if (v.surface)
        v.surface(w);
    else
        w.WriteUnsignedInteger(0);
    if (v.version >= 7046) {
        w.WriteBits(v.scene ? 1 : 0, 1);
        if (v.scene)
            v.scene(w);
    }
    if (v.version >= 7309)
        w.WriteBoolean(v.annotationView);
    if (v.version >= 8016) {
        w.WriteBoolean(v.defaultView);
        w.WriteBoolean(v.deletePlane);
        w.WriteUnsignedInteger(count(v.extraCount, v.extraItems.size()));
        for (const auto& r : v.extraItems)
            WriteRef(w, r.first, r.second, v.version);
        w.WriteUnsignedInteger(count(v.filterCount, v.filters.size()));
        for (const PrcRecordWriter& f : v.filters)
            f(w);
    }
    WriteNoUserData(w);
}

// Scene display parameters (741) with their type code: active, no lights, camera or centre, one clipping plane
// through (0, 0, z), no styles.
inline void WriteSceneWithClippingPlane(PrcTestWriter& w, std::uint32_t id, double z,
                                        std::uint32_t version = KvgSerialization::kCurrentVersion) {
    w.WriteUnsignedInteger(741);
    w.WriteUnsignedInteger(0);
    w.WriteName("scene");
    if (version >= 7043) {
        w.WriteUnsignedInteger(0);
        w.WriteUnsignedInteger(0);
    }
    w.WriteUnsignedInteger(id);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(0);
    w.WriteBits(0, 1);
    w.WriteBits(0, 1);
    w.WriteUnsignedInteger(1);
    WritePlaneSurface(w, 0, 0, z);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    w.WriteUnsignedInteger(0);
    if (version >= 8137)
        w.WriteBoolean(false);
}
