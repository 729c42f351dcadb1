// The bodies that representation items and references wait for until the geometry section has been read.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"

#include <cstdint>
#include <memory>
#include <vector>

class KvDeserialization;
class KvgCountedObject;

class KvContextSerializationHelper {
public:
    // An item waiting for body bodyIndex of topology context contextNumber (1-based).
    struct PendingBody {
        std::uint32_t contextNumber = 0;
        std::uint32_t bodyIndex = 0;
        // Held: an item read only to be passed over (schema-driven reading drops what it reads) stays valid until
        // the pending bodies are resolved.
        KvHandleT<KvPRCAllBase> item;
    };

    KvContextSerializationHelper() = default;
    virtual ~KvContextSerializationHelper();
    KvContextSerializationHelper(const KvContextSerializationHelper&) = delete;
    KvContextSerializationHelper& operator=(const KvContextSerializationHelper&) = delete;

    void AddPendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex, KvPRCAllBase* item);
    // Drops every entry of the item (an item that fails to read goes before its body could be attached).
    void RemovePendingBodies(const KvPRCAllBase* item);
    const std::vector<PendingBody>& GetPendingBodies() const { return m_pending; }

    // Body bodyIndex of topology context contextNumber (1-based) as read; null when either is out of range.
    KvgCountedObject* GetBody(std::uint32_t contextNumber, std::uint32_t bodyIndex) const;
    // The record of topology context contextNumber (1-based); null when there is none.
    KvContextSerialData* GetSerialData(std::uint32_t contextNumber) const;
    std::uint32_t GetSerialDataCount() const { return static_cast<std::uint32_t>(m_serialData.size()); }

    // The geometry section's topology contexts: their count, then each one into its record (made when missing),
    // then the pending bodies are attached. A pending body naming a context beyond the count fails. When a
    // compressed body cannot be decoded the read stops after it (stopped set) and the rest is left unread.
    [[nodiscard]] bool ReadTopologyContexts(KvDeserialization& reader, bool& stopped);
    // The extra-geometry section's per-context summaries and graphics (from version 7045), or the graphics only
    // (older files, at the end of the tree section); from 7045 the pending bodies are then resolved with them.
    [[nodiscard]] bool ReadTopologyContextsExtra(KvDeserialization& reader);
    // Attaches to every pending item the body its entry names, when the record holds it. Sets the resolved flag.
    [[nodiscard]] bool ResolvePendingBodies();
    // Once the geometry section was read, nothing; else every pending item gets the recorded body or one made
    // for it, and the summary's type and serial tolerance as a base-types record.
    [[nodiscard]] bool ResolvePendingBodiesWithExtra();
    // One entry: the body of record contextNumber - 1 at bodyIndex, or with extra one made for the item; a body
    // of the wrong kind for the item fails.
    [[nodiscard]] bool ResolvePendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex, KvPRCAllBase* item,
                                          bool withExtra);
    std::vector<PendingBody>& GetPendingBodies() { return m_pending; }

    // Whether the geometry section may be left unread: every waiting representation item is a plane or already
    // has a tessellation; true without waiting items.
    bool AreItemsDeferrable() const;

    // A new reading record for the next topology context, which becomes the current one.
    KvContextSerialData& BeginContextSerialData();
    // The record of the topology context being read; null outside one.
    KvContextSerialData* GetCurrentSerialData() const { return m_current; }
    // Leaves the current topology context (its record stays with the helper).
    void EndContextSerialData() { m_current = nullptr; }

    // Set once the geometry section has attached the pending bodies.
    bool IsResolved() const { return m_resolved != 0; }
    void SetResolved() { m_resolved = 1; }

private:
    std::vector<PendingBody> m_pending;
    std::vector<std::unique_ptr<KvContextSerialData>> m_serialData;
    KvContextSerialData* m_current = nullptr;
    std::uint32_t m_resolved = 0;
};
