// Test-only reading context over writer-made bits, the writer of a graphics record and a reference reader.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvReferenceReader.h"
#include "support/PrcTestWriter.h"

#include <cstdint>
#include <vector>

// A reading context over writer-made bits (a plain buffer: reading past them fails with status 1), bound to a
// file-structure context of the given version that registers entities.
class HeadReader {
public:
    HeadReader(PrcTestWriter& writer, std::uint32_t version)
        : m_bytes(writer.Finish()),
          reader(new KvDeserializationStream(m_bytes.data(), static_cast<std::uint32_t>(m_bytes.size()))) {
        context.GetVersionRecord().authoring = version;
        context.GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
        context.CreateModelFileContext();
        reader.Begin(&context, nullptr);
    }
    std::uint64_t Consumed() const { return m_bytes.size() * 8 - reader.GetStream()->GetRemainingBitsBound(); }

private:
    std::vector<std::uint8_t> m_bytes;

public:
    KvFileStructureContext context;
    KvDeserialization reader;
};

// A graphics record without the same-as-current shortcut, behaviour in two Characters.
inline void WriteGraphics(PrcTestWriter& w, std::uint32_t layer, std::uint32_t style, std::uint16_t behaviour) {
    w.WriteBoolean(false);
    w.WriteUnsignedInteger(layer);
    w.WriteUnsignedInteger(style);
    w.WriteCharacter(static_cast<std::uint8_t>(behaviour));
    w.WriteCharacter(static_cast<std::uint8_t>(behaviour >> 8));
}

// Reads a reference on a PRC base of the context's own file structure (205, type, unique id) and answers what
// ReadReference answers, with its target.
[[nodiscard]] inline bool ReadLocalReference(KvFileStructureContext& context, std::uint32_t type, std::uint32_t id,
                                             KvPRCAllBase* owner, KvPRCAllBase*& target) {
    PrcTestWriter w;
    w.WriteUnsignedInteger(205);
    w.WriteUnsignedInteger(type);
    w.WriteBoolean(true); // this file structure
    w.WriteUnsignedInteger(id);
    std::vector<std::uint8_t> bytes = w.Finish();
    KvDeserialization reader(new KvDeserializationStream(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    reader.Begin(&context, nullptr);
    return ReadReference(reader, owner, target);
}
