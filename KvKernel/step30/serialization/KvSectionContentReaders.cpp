/*
 * Reads the content of file structure sections and settles how each section goes on. The virtual
 * readers turn the outcome of the actual parsing into a KvSectionRead, and ReadSectionRest acts on
 * it: only after kRead do a schema extension and user data follow. PassSection gives up the rest
 * of a block instead. A replacement set of readers can be installed through one global pointer.
 */
#include "KvKernel/step30/serialization/KvSectionContentReaders.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationCallback.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvFileStructureSection.h"
#include "KvKernel/step30/serialization/KvGlobalsReader.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"

namespace {

// Not owned: whoever installs readers must keep them alive until others are installed.
KvSectionContentReaders* g_installed = nullptr;

// The context helper of the reader's file-structure context; null without one, after a failure report.
KvContextSerializationHelper* ContextHelper(KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    if (!context) {
        KV_READ_FAIL(reader);
        return nullptr;
    }
    return &context->GetContextHelper();
}

} // namespace

KvSectionContentReaders::~KvSectionContentReaders() = default;

KvSectionRead KvSectionContentReaders::ReadGlobalsContent(KvFileStructureGlobals& section, KvDeserialization& reader) {
    return ReadGlobalsSectionContent(section, reader) ? KvSectionRead::kRead : KvSectionRead::kFailed;
}

KvSectionRead KvSectionContentReaders::ReadTreeContent(KvFileStructureTree& section, KvDeserialization& reader) {
    return ReadTreeSectionContent(section, reader) ? KvSectionRead::kRead : KvSectionRead::kFailed;
}

KvSectionRead KvSectionContentReaders::ReadTessellationContent(KvFileStructureTessellation&,
                                                               KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    if (!context) {
        KV_READ_FAIL(reader);
        return KvSectionRead::kFailed;
    }
    if (!ReadTessellationSection(context->GetTessellationHelper(), reader))
        return KvSectionRead::kFailed;
    return KvSectionRead::kRead;
}

KvSectionRead KvSectionContentReaders::ReadGeometryContent(KvFileStructureGeometry&, KvDeserialization& reader) {
    KvContextSerializationHelper* helper = ContextHelper(reader);
    bool stopped = false;
    // ContextHelper has already reported a missing context, so a null helper only needs the failed
    // result.
    if (!helper || !helper->ReadTopologyContexts(reader, stopped))
        return KvSectionRead::kFailed;
    // After a body that could not be decoded the rest of the section cannot be read.
    return stopped ? PassSection(reader) : KvSectionRead::kRead;
}

KvSectionRead KvSectionContentReaders::ReadExtraGeometryContent(KvFileStructureExtraGeometry&,
                                                                KvDeserialization& reader) {
    KvContextSerializationHelper* helper = ContextHelper(reader);
    if (!helper || !helper->ReadTopologyContextsExtra(reader))
        return KvSectionRead::kFailed;
    return KvSectionRead::kRead;
}

KvSectionRead PassSection(KvDeserialization& reader) {
    KvDeserializationCallback* stream = reader.GetCallbackStream();
    // Without a callback stream nothing is read and the section still counts as passed.
    if (stream && !stream->ReadToBlockEnd()) {
        KV_READ_FAIL(reader);
        return KvSectionRead::kFailed;
    }
    return KvSectionRead::kPassed;
}

KvSectionContentReaders& GetSectionContentReaders() {
    // Built on the first call and used whenever no readers are installed.
    static KvSectionContentReaders own;
    return g_installed ? *g_installed : own;
}

// The answer is null when none were installed; handing it back later restores the earlier state
// either way.
KvSectionContentReaders* SetSectionContentReaders(KvSectionContentReaders* readers) {
    KvSectionContentReaders* previous = g_installed;
    g_installed = readers;
    return previous;
}

[[nodiscard]] bool ReadSectionRest(KvDeserialization& reader, KvSectionRead content, std::uint32_t type) {
    switch (content) {
    case KvSectionRead::kFailed:
        return false;
    // The block has been consumed to its end, so trying to read the extension or user data would
    // run past it.
    case KvSectionRead::kPassed:
        return true;
    case KvSectionRead::kRead:
        break;
    }
    // The extension lies before the user data, so it must be read even when its values are not
    // needed; otherwise SkipUserData would start at the wrong bit.
    if (!reader.ReadSchemaExtension(type)) {
        KV_READ_FAIL(reader, kKvReadStatusKept);
        return KV_READ_FAIL(reader);
    }
    return reader.SkipUserData();
}
