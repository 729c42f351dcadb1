// The reading record of one topology context: its shared tables, its bodies by index, their types and the face
// graphics of the extra-geometry section.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvBody.h"
#include "KvKernel/step30/KvNameInfo.h"
#include "KvKernel/step30/KvTopoContext.h"
#include "KvKernel/step30/KvTopoItem.h"
#include "KvKernel/step30/serialization/KvSharedGeometryTable.h"

#include <cstdint>
#include <vector>

class KvDeserialization;
class KvPRCAllBase;

// Filled while the context's records are read, by the geometry section or the extra-geometry section, in either
// order: later fields of the same context name a shared item, curve or surface by its 1-based position, and the
// representation items find their bodies by their 1-based index.
class KvContextSerialData {
public:
    KvContextSerialData() = default;
    KvContextSerialData(const KvContextSerialData&) = delete;
    KvContextSerialData& operator=(const KvContextSerialData&) = delete;

    KvTopoContext* GetTopoContext() const { return m_context.Get(); }
    void SetTopoContext(KvTopoContext* context) { m_context.Assign(context); }

    KvSharedGeometryTable& GetSurfaceTable() { return m_surfaces; }
    KvSharedGeometryTable& GetCurveTable() { return m_curves; }
    // Position 0 appends the item (null allowed) and answers its 0-based position; a position inside the table
    // replaces that entry; a larger one changes nothing. Answers the position.
    std::uint32_t AddTopologyItem(KvTopoItem* item, std::uint32_t position);
    // The item at the 1-based index; null for 0 or an index past the table.
    KvTopoItem* GetTopologyItem(std::uint32_t index) const;
    std::uint32_t GetTopologyItemCount() const { return static_cast<std::uint32_t>(m_items.size()); }
    // Releases what the three tables hold once the context's records are read.
    void ClearTables() {
        m_items.clear();
        m_surfaces.Clear();
        m_curves.Clear();
    }

    // Whether the geometry section has read the topology context itself.
    bool IsContextRead() const { return m_contextRead != 0; }
    void SetContextRead() { m_contextRead = 1; }
    // Set when a compressed body could not be decoded: where its record ends is unknown, so the rest of the
    // section cannot be read.
    bool IsReadStopped() const { return m_readStopped != 0; }
    void SetReadStopped() { m_readStopped = 1; }
    // The body records the geometry section has read (all of them unless the read stopped).
    std::uint32_t GetBodiesRead() const { return m_bodiesRead; }
    void SetBodiesRead(std::uint32_t count) { m_bodiesRead = count; }

    // The body slots: one type per body (0 for an empty slot), grown to the count given.
    std::uint32_t GetBodyTypeCount() const { return static_cast<std::uint32_t>(m_bodyTypes.size()); }
    std::uint32_t GetBodyType(std::uint32_t position) const { return m_bodyTypes[position]; }
    void SetBodyType(std::uint32_t position, std::uint32_t type) { m_bodyTypes[position] = type; }
    void SetBodyTypeCount(std::uint32_t count) { m_bodyTypes.resize(count, 0); }
    void SetSerialToleranceCount(std::uint32_t count) { m_tolerances.assign(count, -1.0); }
    void SetSerialTolerance(std::uint32_t position, double tolerance) { m_tolerances[position] = tolerance; }

    // The body recorded at the 1-based index, or null.
    KvBody* GetBody(std::uint32_t index) const;
    // Records the body at the 1-based index (0 does nothing).
    void SetBody(std::uint32_t index, KvBody* body);
    // The recorded body; when none, an empty body of the kind the item needs, bound to the context and recorded;
    // null when the item needs none.
    KvBody* GetOrMakeBody(const KvPRCAllBase* item, std::uint32_t index);
    // The body's type and the serial tolerance of a compressed one (else -1.0); type 0 when no summary or body
    // record gave one. false for index 0 or one past the body types.
    bool GetBodyTypeAndTolerance(std::uint32_t index, std::uint32_t& type, double& tolerance) const;

    // Face graphics of the extra-geometry section: per face of the context, whether a record was given, and it.
    void SetFaceGraphicsCount(std::uint32_t count) {
        m_faceFlags.assign(count, 0);
        m_faceGraphics.assign(count, KvGraphicsRecord());
    }
    std::uint32_t GetFaceGraphicsCount() const { return static_cast<std::uint32_t>(m_faceFlags.size()); }
    void SetFaceGraphics(std::uint32_t position, bool given, const KvGraphicsRecord& graphics) {
        m_faceFlags[position] = given ? 1 : 0;
        m_faceGraphics[position] = graphics;
    }
    bool HasFaceGraphics(std::uint32_t position) const { return m_faceFlags[position] != 0; }
    const KvGraphicsRecord& GetFaceGraphics(std::uint32_t position) const { return m_faceGraphics[position]; }
    void ClearFaceGraphics() {
        m_faceFlags.clear();
        m_faceGraphics.clear();
    }

private:
    KvHandleT<KvTopoContext> m_context;
    std::vector<KvHandleT<KvTopoItem>> m_items;
    KvSharedGeometryTable m_surfaces;
    KvSharedGeometryTable m_curves;
    std::vector<std::uint8_t> m_faceFlags;
    std::vector<KvGraphicsRecord> m_faceGraphics;
    // 1-based index - 1 to body.
    std::vector<KvHandleT<KvBody>> m_bodies;
    std::vector<double> m_tolerances;
    std::vector<std::uint32_t> m_bodyTypes;
    std::uint8_t m_contextRead = 0;
    std::uint8_t m_readStopped = 0;
    std::uint32_t m_bodiesRead = 0;
};

// A new empty body of the type: 153 and 155 a single-wire body, 154 and 156 a B-rep body, 157 a wire body; any
// other code clears the handle.
void MakeBodyOfType(std::uint32_t type, KvHandleT<KvBody>& body);
// The empty body an item needs: a curve item a wire body, a B-rep model or a reference on topology a B-rep body;
// other items leave the handle as it is.
void MakeBodyForItem(const KvPRCAllBase* item, KvHandleT<KvBody>& body);

// The geometry section's record of one topology context (its type code, the context, its bodies), into the
// record, which is the helper's current one. true or false.
[[nodiscard]] bool ReadTopologicalContext(KvContextSerialData& record, KvDeserialization& reader);
// One body record: its type code, then the body of that type. true with a null body for an empty slot or a
// record passed through the schema; type is then left as it is.
[[nodiscard]] bool ReadTopologyContextBody(KvDeserialization& reader, KvHandleT<KvBody>& body, std::uint32_t& type);
// The extra-geometry section's summary of one context: its body types and the serial tolerances.
[[nodiscard]] bool ReadGeometrySummary(KvContextSerialData& record, KvDeserialization& reader);
// The extra-geometry section's graphics of one context, by entity kind; only those of faces are kept.
[[nodiscard]] bool ReadContextGraphics(KvContextSerialData& record, KvDeserialization& reader);
// Gives the kept face graphics to the context's faces; false when their numbers differ (nothing applied).
[[nodiscard]] bool ApplyContextGraphics(KvContextSerialData& record);
