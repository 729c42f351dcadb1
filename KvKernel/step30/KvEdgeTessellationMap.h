// The samples of a part's edges shared by every face that bounds them, judged by the run that made them.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvMapPtrToPtr.h"
#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>
#include <memory>

// The samples of one edge and the values the face tessellator keeps with them; owned by the map.
struct KvEdgeTessellationRecord {
    KvgArrayOfTessSample samples;
    std::uint8_t flag = 0;
    // The stripes built from these samples, face after face.
    KvgArrayOfHandle handles;
    // The surface whose (u,v) the samples carry.
    std::uint64_t value = 0;
    // The tessellation of the face that made the samples (counted; null from AddRecord): the later faces' junction
    // repair reaches its stripes.
    KvHandle handle;
    // The run that made the record.
    std::uint32_t stamp = 0;
};

class KvEdgeTessellationMap : public KvMemoryManageableObject {
public:
    static constexpr std::uint32_t kTableSize = 10;

    KvEdgeTessellationMap() = default;
    // Destroys every record and both tables.
    ~KvEdgeTessellationMap() override;

    // Makes the edge table and then the key table, 10 buckets each at first (they grow with their entries).
    void CreateTables();
    // Numbers the key with the count of keys before it (0, 1, 2 ... in registration order) and answers it.
    std::int32_t RegisterEdge(const void* key);
    // The key's number, or -1.
    std::int32_t FindEdgeNumber(const void* key) const;

    // The edge's record, with found = 1 and the optional outputs filled from it; null (found untouched) for an
    // unknown edge. A record of an earlier run gives found = 0: with its flag clear its samples must be pooled
    // again (every pool offset is reset) and it is answered; with its flag set it is destroyed and null answered.
    KvEdgeTessellationRecord* FindEdgeSamples(const void* edge, std::uint8_t& found,
                                              KvgArrayOfHandle** handles = nullptr, std::uint64_t* value = nullptr,
                                              std::uint8_t* flag = nullptr, KvHandle** handle = nullptr);
    // Gives the map a new record for the edge (an earlier one is destroyed) and answers it.
    KvEdgeTessellationRecord* AddRecord(const void* edge, std::uint32_t stamp);
    // Appends the stripe (counted) to the edge record's stripes: false when the edge has no record.
    bool AddEdgeStripe(const void* edge, KvStripe* stripe);
    // The edge record keeps a counted reference to the face's tessellation itself (null releases it), so that
    // stripes stored into it later are reached; nothing without a record.
    void SetEdgeFaceTessData(const void* edge, KvMemoryManageableObject* tessellation);
    // A new record of the current run for the edge (replacing an earlier one): a copy of the samples, the byte
    // telling they carry (u,v) of their own, one clone of the stripe (none for null), the surface they were made on
    // (not counted) and the optional object (counted; null here). 0, or -1 when the map has no edge table.
    std::int32_t StoreEdgeSamples(const void* edge, const KvgArrayOfTessSample& samples, const KvStripe* stripe,
                                  const void* surface, std::uint8_t hasOwnUV, KvgCountedObject* object);
    // Takes the edge's record out of the map and destroys it; false when the edge had none.
    bool RemoveEdgeSamples(const void* edge);

    std::uint32_t GetStamp() const { return m_stamp; }
    void SetStamp(std::uint32_t stamp) { m_stamp = stamp; }
    std::uint32_t GetRecordCount() const { return m_edges ? m_edges->GetCount() : 0; }

private:
    void DestroyRecords();

    std::unique_ptr<KvMapPtrToPtr> m_keys;
    std::unique_ptr<KvMapPtrToPtr> m_edges;
    std::uint32_t m_stamp = 0;
};
