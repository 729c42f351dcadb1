/*
 * Walks a PRC file phase by phase, so that a test learns exactly where reading stops. A first
 * clone of the bridge reader reads the header, then a new clone per file structure reads its
 * header section, schema and section blocks, and the header's reader returns for the model-file
 * data. Each exit goes through one lambda that records the place, the status of the reader then at
 * work, the load status and the printed text. A caller's function can read on inside a section
 * before its block is closed.
 */
#include "PhaseDriver.h"

#include "KvKernel/KvKGeom/serialization/KvMemoryStreamAdapter.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "support/TextTestSupport.h"

#include <memory>

namespace {

// Blocks from the first compressed section on, one per section.
void SetSectionBlocks(KvDeserialization& reader, const KvFileStructureDescriptor& descriptor, std::size_t first) {
    // Only the offset is shifted by first, the sizes are passed whole. With first 1,
    // sectionOffsets[1] is paired with sizes[0]; with first 0, sectionOffsets[0] is.
    const std::vector<std::uint32_t>& sizes = descriptor.sectionSizes;
    reader.GetStream()->SetBlocks(descriptor.sectionOffsets[first], sizes.data(),
                                  static_cast<std::uint32_t>(sizes.size()));
}

// The schema map must be empty: its entry count reads 0.
bool ReadEmptySchema(KvDeserialization& reader) {
    std::uint32_t entries = 0;
    // A failed read and a non-zero count are treated alike: status 1 is set and the walk ends.
    if (!reader.ReadUnsignedInteger(entries) || entries != 0) {
        reader.SetStatusOnce(1);
        return false;
    }
    return true;
}

// The stream is reset even when draining failed or there is no callback stream, and the outcome is
// taken before the reset.
bool FinishBlock(KvDeserialization& reader) {
    KvDeserializationCallback* stream = reader.GetCallbackStream();
    const bool drained = stream && stream->ReadToBlockEnd();
    reader.ResetStream();
    return drained;
}

} // namespace

PhaseDriverResult RunPhases(std::vector<std::uint8_t> bytes, const SectionContentReader& content) {
    PhaseDriverResult result;
    ScopedWideCapture capture;
    KvMemoryStreamAdapter adapter(std::move(bytes));
    KvReadPrcParameters parameters;
    KvInfoLoadFile info(KvString(u"stream"), &parameters);
    KvDeserialization bridge(adapter.GetCallbacks(), 0);
    bridge.GetReportTarget()->loadInfo = &info;
    result.top = std::make_unique<KvFileStructureContext>();
    result.top->SetUniqueNaming(true);
    result.modelFile = KvHandleT<KvModelFile>(new KvModelFile);
    bridge.Begin(result.top.get(), result.modelFile.Get());

    std::unique_ptr<KvDeserialization> header(bridge.CloneForPhase(result.top.get()));
    // Points at the reader whose status finish reports. It owns nothing, so it has to follow each
    // change of phase.
    KvDeserialization* failing = header.get();
    std::unique_ptr<KvDeserialization> phase;
    auto finish = [&](bool ok, const std::string& where) {
        result.ok = ok;
        result.stoppedAt = where;
        result.status = failing->GetStatus();
        // The first load status set in the import stays (the header sets -1006 and -1007 itself).
        if (!ok && info.GetLoadStatus() == kKvLoadNotFinished)
            failing->ReportStatus();
        result.loadStatus = info.GetLoadStatus();
        result.printed = capture.Text();
        // The result is captured by reference and holds a unique_ptr, so it has to be moved out
        // explicitly. It is empty afterwards, which is why every call of finish is itself
        // returned.
        return std::move(result);
    };

    if (!header->ReadHeader())
        return finish(false, "header");
    result.top->CreateModelFileContext();
    const std::uint32_t count = result.top->GetChildCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        KvFileStructureContext* context = result.top->GetContextByIndex(static_cast<std::int32_t>(i));
        // The new clone replaces the previous structure's reader, which is destroyed here. Until
        // the next line failing still points at the old one.
        phase.reset(header->CloneForPhase(context));
        failing = phase.get();
        const std::string name = "structure " + std::to_string(i);
        if (phase->SeekFileStructure(i) == 0xFFFFFFFFu || !ReadFileStructureHeaderSection(phase.get()))
            return finish(false, name + " header section");
        context->CreateModelFileContext();
        const KvFileStructureDescriptor& descriptor = context->GetDescriptor();
        // The header section at offset 0 has just been read, so the blocks begin at offset 1.
        SetSectionBlocks(*phase, descriptor, 1);
        if (!ReadEmptySchema(*phase))
            return finish(false, name + " schema");
        KvFileStructure* fs = descriptor.fileStructure.Get();
        KvFileStructureSection* sections[] = {&fs->GetGlobals(), &fs->GetTree(), &fs->GetTessellation(),
                                              &fs->GetGeometry(), &fs->GetExtraGeometry()};
        // From version 7045 on the codes run from 303 to 307, below it they end at 306, without
        // extra geometry.
        const std::uint32_t sectionCount = phase->GetVersion() >= 7045 ? 5 : 4;
        // The number of stored sizes bounds the loop as well: version 8137 with three sizes visits
        // 303, 304 and 305 only.
        for (std::uint32_t k = 0; k < sectionCount && k < descriptor.sectionSizes.size(); ++k) {
            const std::uint32_t expected = 303 + k;
            const std::string where = name + " section " + std::to_string(expected);
            std::uint32_t code = 0;
            if (!phase->ReadUnsignedInteger(code))
                return finish(false, where);
            if (code != expected) {
                // A section of another type is read through the schema instead, and the content
                // function is not called for it.
                if (!phase->ReadUnknownBySchema(code))
                    return finish(false, where);
            } else if (!sections[k]->Read(phase.get())) {
                return finish(false, where);
            } else if (content && !content(*phase, code)) {
                return finish(false, where);
            }
            // Passes over whatever the section reader left unread, so the next type code is read
            // from the start of its own block.
            if (!FinishBlock(*phase))
                return finish(false, where);
        }
        // A section can return success and still leave a status behind. It is reported, but the
        // walk goes on to the next structure.
        if (phase->GetStatus() != 0)
            phase->ReportStatus();
    }

    // Back to the header's reader, so a failure below reports its status and not that of the last
    // structure.
    failing = header.get();
    const KvFileStructureDescriptor& model = result.top->GetDescriptor();
    // The structures use indices 0 to count - 1, so index count selects the model-file data: with
    // two structures that is 2.
    header->SeekFileStructure(count);
    SetSectionBlocks(*header, model, 0);
    if (header->GetVersion() >= 7094 && !ReadEmptySchema(*header))
        return finish(false, "model file schema");
    std::uint32_t code = 0;
    // The order matters: the code must be 301 before the model file reads its content, and the
    // block is drained last.
    if (!header->ReadUnsignedInteger(code) || code != 301 || !result.modelFile->Read(header.get()) ||
        !FinishBlock(*header))
        return finish(false, "model file");
    return finish(true, "");
}
