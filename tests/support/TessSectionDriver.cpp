/*
 * Reads the tessellation section of each file structure in a PRC byte stream and stops at the
 * first failure. A header phase is cloned from the bridge and reads the file header; each
 * structure then gets its own phase, cloned from the header phase, which reads the structure's
 * header section before it moves to the tessellation. The result owns the top context and the
 * model file, and on failure it names the place where reading stopped.
 */
#include "TessSectionDriver.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationCallback.h"
#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"

namespace {

// The tessellation section is the fourth offset of a description: header section, globals, tree, tessellation.
constexpr std::size_t kTessellationSection = 3;

} // namespace

TessSectionResult ReadTessellationSections(std::vector<std::uint8_t> bytes, const TessSectionHook& beforeSection) {
    TessSectionResult result;
    KvMemoryStreamAdapter adapter(std::move(bytes));
    KvReadPrcParameters parameters;
    // The bridge is given the address of this object, so it is declared first and is destroyed
    // after the bridge.
    KvInfoLoadFile info(KvString(u"stream"), &parameters);
    KvDeserialization bridge(adapter.GetCallbacks(), 0);
    bridge.GetReportTarget()->loadInfo = &info;
    result.top = std::make_unique<KvFileStructureContext>();
    result.modelFile = KvHandleT<KvModelFile>(new KvModelFile);
    bridge.Begin(result.top.get(), result.modelFile.Get());

    std::unique_ptr<KvDeserialization> header(bridge.CloneForPhase(result.top.get()));
    if (!header->ReadHeader()) {
        result.status = header->GetStatus();
        result.stoppedAt = "header";
        return result;
    }
    const std::uint32_t count = result.top->GetChildCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        KvFileStructureContext* context = result.top->GetContextByIndex(static_cast<std::int32_t>(i));
        std::unique_ptr<KvDeserialization> phase(header->CloneForPhase(context));
        const std::string name = "structure " + std::to_string(i);
        // Moves the result out, so the caller must return it at once. Structures finished earlier
        // stay in the list, and a failure in the second one reads for example "structure 1
        // tessellation".
        auto stop = [&](const std::string& where) {
            result.status = phase->GetStatus();
            result.stoppedAt = name + where;
            return std::move(result);
        };
        if (phase->SeekFileStructure(i) == 0xFFFFFFFFu || !ReadFileStructureHeaderSection(*phase))
            return stop(" header section");
        const KvFileStructureDescriptor& descriptor = context->GetDescriptor();
        if (descriptor.sectionOffsets.size() <= kTessellationSection)
            return stop(" tessellation");
        const std::vector<std::uint32_t>& sizes = descriptor.sectionSizes;
        // The sizes are indexed one lower than the offsets: the section at offset index 3 has its
        // size at index 2. The sizes from there to the end are passed on, so 4 sizes give 2
        // blocks.
        phase->GetStream()->SetBlocks(descriptor.sectionOffsets[kTessellationSection],
                                      sizes.data() + (kTessellationSection - 1),
                                      static_cast<std::uint32_t>(sizes.size() - (kTessellationSection - 1)));
        phase->ResetStream();
        phase->GetStream()->Seek(descriptor.sectionOffsets[kTessellationSection], kKvSeekSet);
        // The hook runs when the structure's header section has been read and the stream stands at
        // the tessellation, so it can still change the context before any of the content is read.
        if (beforeSection)
            beforeSection(*context);
        std::uint32_t code = 0;
        // The section's read: PRC base, the reader's own tessellation content, schema extension, user data.
        if (!phase->ReadUnsignedInteger(code) || code != 305 ||
            !descriptor.fileStructure->GetTessellation().Read(*phase))
            return stop(" tessellation");
        // A successful content read isn't enough: the rest of the block must be readable too
        // before the structure is added to the list.
        KvDeserializationCallback* stream = phase->GetCallbackStream();
        if (!stream || !stream->ReadToBlockEnd())
            return stop(" tessellation");
        result.structures.push_back(context);
    }
    // Reached only when no structure has stopped the loop; a file without structures also ends
    // here, with an empty list.
    result.ok = true;
    return result;
}
