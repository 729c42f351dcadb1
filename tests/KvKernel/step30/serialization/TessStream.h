// Test helper: a reader over tessellation entities written with the test writers.
#pragma once

#include "tests/support/PrcTessWriter.h"
#include "tests/support/PrcTestWriter.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace tessstream {

// A reader bound to a file-structure context of the chosen version. Its schema asks nothing at the end of the
// reader's own entities and reads past the foreign codes that AddForeign names, each holding one UnsignedInteger.
class SchemaReader : public KvDeserialization {
public:
    SchemaReader(std::vector<std::uint8_t> bytes, std::uint32_t version)
        : KvDeserialization(new KvDeserializationStream()), m_bytes(std::move(bytes)) {
        GetStream()->SetBuffer(m_bytes.data(), std::uint32_t(m_bytes.size()));
        m_context.GetVersionRecord().authoring = version;
        SetContext(&m_context);
    }
    void AddForeign(std::uint32_t code) {
        KvSchemaEntry entry;
        entry.type = code;
        m_context.GetSchemaMap().AddEntry(entry);
    }
    [[nodiscard]] bool ReadSchemaExtension(std::uint32_t type) override {
        ++hooks[type];
        if (statusOnHook == type)
            SetStatusOnce(kKvReadCorrupted);
        if (!GetContext()->GetSchemaMap().FindEntry(type))
            return true;
        std::uint32_t skipped = 0;
        return ReadUnsignedInteger(skipped);
    }
    KvFileStructureContext& GetOwnContext() { return m_context; }
    // The UnsignedInteger the writer puts after the data under test, to show the read stopped where it should.
    bool AtMarker() {
        std::uint32_t marker = 0;
        return ReadUnsignedInteger(marker) && marker == kMarker;
    }

    static constexpr std::uint32_t kMarker = 0x5A5A;
    std::uint32_t statusOnHook = 0;
    std::map<std::uint32_t, int> hooks;

private:
    std::vector<std::uint8_t> m_bytes;
    KvFileStructureContext m_context;
};

inline std::unique_ptr<SchemaReader> Finish(PrcTestWriter& w, std::uint32_t version) {
    w.WriteUnsignedInteger(SchemaReader::kMarker);
    return std::make_unique<SchemaReader>(w.Finish(), version);
}

} // namespace tessstream
