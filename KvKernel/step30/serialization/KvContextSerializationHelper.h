// The bodies that representation items and references wait for until the geometry section has been read.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/step30/KvPRCAllBase.h"
#include "KvKernel/step30/serialization/KvContextSerialData.h"

#include <cstdint>
#include <memory>
#include <vector>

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

    // Body bodyIndex of topology context contextNumber (1-based) as read; null when either is out of range. No
    // topology-context records are held here, so there is no body to give.
    KvgCountedObject* GetBody(std::uint32_t contextNumber, std::uint32_t bodyIndex) const;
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
