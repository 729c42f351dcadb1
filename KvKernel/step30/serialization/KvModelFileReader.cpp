#include "KvKernel/step30/serialization/KvModelFileReader.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvInternalVersion.h"
#include "KvKernel/step30/serialization/KvPRCBaseReader.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"
#include "KvKernel/step30/serialization/KvSectionContentReaders.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"

#include <memory>
#include <new>
#include <unordered_set>
#include <vector>

namespace {

// Occurrences that no root reaches (through sons, prototypes or external data) die with the occurrence slots; a
// son's counted link to its father would keep such a pair alive for ever, so their father links go first.
void ReleaseUnreachedOccurrenceLinks(KvFileStructureContext& context, KvModelFile& modelFile) {
    std::unordered_set<const KvProductOccurence*> reached;
    std::vector<const KvProductOccurence*> pending;
    for (const KvHandle& root : modelFile.GetRootOccurrences())
        pending.push_back(static_cast<const KvProductOccurence*>(root.Get()));
    while (!pending.empty()) {
        const KvProductOccurence* o = pending.back();
        pending.pop_back();
        if (!o || !reached.insert(o).second)
            continue;
        for (const KvHandle& son : o->GetSons())
            pending.push_back(static_cast<const KvProductOccurence*>(son.Get()));
        pending.push_back(o->GetPrototype());
        pending.push_back(o->GetExternalData());
    }
    std::vector<KvFileStructureContext*> contexts{&context};
    while (!contexts.empty()) {
        KvFileStructureContext* c = contexts.back();
        contexts.pop_back();
        for (KvProductOccurenceLinks& slot : c->GetOccurrenceSlots())
            if (slot.occurrence && !reached.count(slot.occurrence.Get()))
                slot.occurrence->SetFather(nullptr);
        for (std::uint32_t i = 0; i < c->GetChildCount(); ++i)
            contexts.push_back(c->GetContextByIndex(static_cast<std::int32_t>(i)));
    }
}

constexpr std::uint32_t kNoPosition = 0xFFFFFFFFu;

// A failed phase: status 1 unless one is set; its load status and message, unless an earlier failure of the import
// has been reported (the header's -1006 and -1007 stay).
void ReportPhaseFailure(KvDeserialization& phase) {
    phase.SetStatusOnce(kKvReadCorrupted);
    KvInfoLoadFile* info = phase.GetLoadInfo();
    if (info && info->GetLoadStatus() == kKvLoadNotFinished)
        phase.ReportStatus();
}

// Runs a phase on its reader. A failed index or bound check ends it as corrupted data, a failed allocation as a lack
// of memory; a failure is reported.
template <class Body> [[nodiscard]] bool RunPhase(KvDeserialization& phase, Body&& body) {
    bool result = false;
    try {
        result = body();
    } catch (const KvgMallocException&) {
        KV_READ_FAIL(phase, kKvReadNoMemory);
    } catch (const std::bad_alloc&) {
        KV_READ_FAIL(phase, kKvReadNoMemory);
    } catch (const KvStrongAssertFailed&) {
        KV_READ_FAIL(phase, kKvReadCorrupted);
    }
    if (!result)
        ReportPhaseFailure(phase);
    return result;
}

const KvSessionCallbacks* Observer(KvDeserialization& reader) {
    return reader.GetProgress().observer;
}

void EndProgress(KvDeserialization& reader) {
    if (const KvSessionCallbacks* observer = Observer(reader)) {
        if (observer->endProgress)
            observer->endProgress();
    }
}

// Reads one section k (1-based, 303 + k - 1) of the file structure. Each section starts at its own block: a
// decompressor left over from a section that was not read to its end is dropped. The first section follows the
// schema in the first block.
[[nodiscard]] bool ReadSection(KvDeserialization& phase, const KvFileStructureDescriptor& descriptor, std::uint32_t k,
                               KvFileStructureSection& section) {
    if (k > 1 && phase.GetStream()->Seek(descriptor.sectionOffsets[k], kKvSeekSet) == kNoPosition)
        return KV_READ_FAIL(phase);
    std::uint32_t code = 0;
    if (!phase.ReadUnsignedInteger(code))
        return KV_READ_FAIL(phase);
    const bool read = code == section.GetPRCType() ? section.Read(phase) : phase.ReadUnknownBySchema(code);
    if (!read)
        return KV_READ_FAIL(phase);
    phase.ResetStream();
    return true;
}

bool MaySkipGeometry(KvDeserialization& phase, KvFileStructureContext& context) {
    KvInfoLoadFile* info = phase.GetLoadInfo();
    KvReadParameters* parameters = info ? info->GetReadParameters() : nullptr;
    return parameters && parameters->tessellation.releaseLevel >= kKvReleaseExactData &&
           context.GetContextHelper().AreItemsDeferrable();
}

// Each part definition of the structure gets its product tessellation from the read parameters (or, without
// them, the edge map of the one it has).
void FinishPartDefinitions(KvFileStructureContext& context, KvDeserialization& phase) {
    for (KvProductOccurenceLinks& slot : context.GetPartDefinitionSlots())
        FinishPartDefinition(slot, phase);
}

[[nodiscard]] bool ReadFileStructureOn(KvFileStructureContext& context, KvDeserialization& phase) {
    if (!ReadFileStructureHeaderSection(phase))
        return false;
    context.CreateModelFileContext();
    const KvFileStructureDescriptor& descriptor = context.GetDescriptor();
    // Globals, tree, tessellation and geometry, and from 7045 extra geometry: fewer sections are corrupted data,
    // further ones are not read.
    const std::size_t needed = phase.GetVersion() >= kVersionExtraGeometry ? 5 : 4;
    if (descriptor.sectionOffsets.size() < needed + 1 || descriptor.sectionSizes.size() < needed)
        return KV_READ_FAIL(phase);
    phase.GetStream()->SetBlocks(descriptor.sectionOffsets[1], descriptor.sectionSizes.data(),
                                 static_cast<std::uint32_t>(descriptor.sectionSizes.size()));
    KvFileStructure* fileStructure = descriptor.fileStructure.Get();
    if (!fileStructure) {
        KV_READ_FAIL(phase, kKvReadStatusKept);
        return KV_READ_FAIL(phase);
    }
    if (!ReadSchemaMap(context.GetSchemaMap(), phase))
        return KV_READ_FAIL(phase);

    KvFileStructureSection* sections[] = {&fileStructure->GetGlobals(), &fileStructure->GetTree(),
                                          &fileStructure->GetTessellation(), &fileStructure->GetGeometry(),
                                          &fileStructure->GetExtraGeometry()};
    for (std::uint32_t k = 1; k <= 3; ++k) {
        if (!ReadSection(phase, descriptor, k, *sections[k - 1]))
            return false;
    }
    if (MaySkipGeometry(phase, context)) {
        // One forward seek over the geometry section from its start.
        phase.ResetStream();
        if (phase.GetStream()->Seek(descriptor.sectionOffsets[4], kKvSeekSet) == kNoPosition ||
            phase.GetStream()->Seek(descriptor.sectionSizes[3], kKvSeekCurrent) == kNoPosition)
            return KV_READ_FAIL(phase);
    } else if (!ReadSection(phase, descriptor, 4, *sections[3])) {
        return false;
    }
    phase.ResetStream();
    if (phase.GetVersion() >= kVersionExtraGeometry && !ReadSection(phase, descriptor, 5, *sections[4]))
        return false;
    // Damage that the sections lived with still counts: its load status and message, and the read goes on.
    if (phase.GetStatus() != 0)
        phase.ReportStatus();
    FinishPartDefinitions(context, phase);
    return true;
}

[[nodiscard]] bool ReadModelFileOn(KvFileStructureContext& header, KvDeserialization& phase, KvModelFile* modelFile) {
    if (!phase.ReadHeader())
        return false;
    header.CreateModelFileContext();
    const std::uint32_t count = header.GetChildCount();

    KvReadProgress& progress = phase.GetProgress();
    if (const KvSessionCallbacks* observer = progress.observer) {
        if (observer->beginProgress)
            observer->beginProgress(3);
        if (observer->setProgressTitle)
            observer->setProgressTitle(u"");
        progress.singleStructure = count == 1;
        if (count != 1) {
            progress.structureCount = count;
            if (observer->setProgressRange)
                observer->setProgressRange(20);
        }
    }

    for (std::uint32_t i = 0; i < count; ++i) {
        if (phase.SeekFileStructure(i) == kNoPosition)
            return KV_READ_FAIL(phase);
        if (!ReadFileStructure(header.GetContextByIndex(static_cast<std::int32_t>(i)), phase))
            return false;
        if (phase.IsAborted()) {
            EndProgress(phase);
            phase.ReportStatus();
            return false;
        }
        if (progress.observer && !progress.singleStructure && progress.structureCount != 0) {
            const std::uint32_t now = (20 * i + 20) / count;
            const std::uint32_t before = (20 * i) / count;
            if (now != before && progress.observer->setProgressPosition)
                progress.observer->setProgressPosition(static_cast<int>(now));
            ++progress.structuresDone;
        }
    }

    const KvFileStructureDescriptor& descriptor = header.GetDescriptor();
    if (phase.SeekFileStructure(count) == kNoPosition)
        return KV_READ_FAIL(phase);
    phase.GetStream()->SetBlocks(descriptor.sectionOffsets[0], descriptor.sectionSizes.data(), 1);
    if (phase.GetVersion() >= kVersionModelFileSchema && !ReadSchemaMap(header.GetSchemaMap(), phase))
        return KV_READ_FAIL(phase);
    if (!ReadModelFileSection(phase, modelFile)) {
        KV_READ_FAIL(phase, kKvReadStatusKept);
        return KV_READ_FAIL(phase);
    }
    phase.ResetStream();
    EndProgress(phase);
    return true;
}

} // namespace

[[nodiscard]] bool ReadModelFile(KvFileStructureContext* header, KvDeserialization& reader, KvModelFile* modelFile) {
    // A header context is read once: reading it again would replace the file structures under the readers that use
    // them (a model file met inside the data is one).
    if (!header || header->GetDescriptor().fileStructure || header->GetParent())
        return KV_READ_FAIL(reader);
    std::unique_ptr<KvDeserialization> phase(reader.CloneForPhase(header));
    if (!phase)
        return KV_READ_FAIL(reader);
    const bool result = RunPhase(*phase, [&] { return ReadModelFileOn(*header, *phase, modelFile); });
    if (!result) {
        // The model file holds no roots through which its destructor would reach the occurrences read.
        for (std::uint32_t i = 0; i < header->GetChildCount(); ++i)
            ReleaseSlotLinks(*header->GetContextByIndex(static_cast<std::int32_t>(i)));
    }
    return result;
}

[[nodiscard]] bool ReadFileStructure(KvFileStructureContext* context, KvDeserialization& reader) {
    if (!context)
        return KV_READ_FAIL(reader);
    std::unique_ptr<KvDeserialization> phase(reader.CloneForPhase(context));
    if (!phase)
        return KV_READ_FAIL(reader);
    return RunPhase(*phase, [&] { return ReadFileStructureOn(*context, *phase); });
}

[[nodiscard]] bool ReadModelFileSection(KvDeserialization& reader, KvModelFile* modelFile) {
    KvFileStructureContext* context = reader.GetContext();
    if (!context || !modelFile)
        return KV_READ_FAIL(reader);
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    if (code != KvModelFile::kPRCType)
        return reader.ReadUnknownBySchema(code);

    modelFile->KvPRCBase::SetName(static_cast<const char16_t*>(nullptr));
    if (!modelFile->KvPRCBase::Read(reader))
        return KV_READ_FAIL(reader);
    ApplyInternalVersionAttribute(*modelFile, *context);

    std::uint8_t unitFromCad = 0;
    double unit = 0.0;
    if (!reader.ReadBoolean(unitFromCad) || !reader.ReadDouble(unit))
        return KV_READ_FAIL(reader);
    KvProductInformationGeneric& information = modelFile->GetProductInformation();
    information.SetKeyFlags(kKvProductKeyUnit, unitFromCad != 0);
    information.SetUnit(unit);

    // Root references: a file-structure UUID, the occurrence index + 1 and the root-index flag; at least six bits.
    KvFileStructureContext* top = context->GetTopmost();
    std::uint32_t rootCount = 0;
    if (!reader.ReadUnsignedInteger(rootCount) || !reader.CheckCount(rootCount, 6)) {
        KV_READ_FAIL(reader);
        reader.ReportStatus();
        return false;
    }
    std::vector<KvProductOccurenceLinks>& roots = context->GetRootLinks();
    roots.clear();
    roots.resize(rootCount);
    for (KvProductOccurenceLinks& root : roots) {
        KvUniqueId id;
        std::uint32_t index = 0;
        std::uint8_t flag = 0;
        if (!ReadUniqueId(id, reader) || !reader.ReadUnsignedInteger(index) || !reader.ReadBoolean(flag)) {
            KV_READ_FAIL(reader);
            reader.ReportStatus();
            return false;
        }
        const std::uint32_t structure = context->FindFileStructureIndex(id);
        if (structure == kNoPosition || index == 0) {
            KV_READ_FAIL(reader);
            reader.ReportStatus();
            return false;
        }
        root.externalData.context = top->GetContextByIndex(static_cast<std::int32_t>(structure));
        root.externalData.index = static_cast<std::int32_t>(index - 1);
        root.rootIndexFlag = flag;
    }

    modelFile->SetModelFileStructure(context->GetDescriptor().fileStructure.Get());
    // Each file structure in header order names its position in the model file's list; a position taken twice
    // would leave another empty.
    const std::uint32_t count = top->GetChildCount();
    KvgArrayOfHandle& fileStructures = modelFile->GetFileStructures();
    fileStructures.SetCapacity(0);
    fileStructures.Resize(count);
    std::vector<bool> taken(count, false);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t position = 0;
        if (!reader.ReadUnsignedInteger(position) || position >= count || taken[position])
            return KV_READ_FAIL(reader);
        taken[position] = true;
        KvFileStructureContext* child = top->GetContextByIndex(static_cast<std::int32_t>(i));
        fileStructures[static_cast<int>(position)] = child->GetDescriptor().fileStructure.Get();
    }

    for (KvProductOccurenceLinks& root : roots) {
        KvFileStructureContext* target = root.externalData.context;
        std::vector<KvProductOccurenceLinks>& slots = target->GetOccurrenceSlots();
        const auto index = static_cast<std::uint32_t>(root.externalData.index);
        if (!slots.empty() && index >= slots.size()) {
            KV_READ_FAIL(reader);
            reader.ReportStatus();
            return false;
        }
        KvProductOccurence* occurrence = slots.empty() ? nullptr : slots[index].occurrence.Get();
        if (!occurrence) {
            KV_READ_FAIL(reader);
            reader.ReportStatus();
            return false;
        }
        modelFile->AddRootOccurrence(occurrence, root.rootIndexFlag != 0);
    }

    if (!reader.ReadSchemaExtension(KvModelFile::kPRCType)) {
        KV_READ_FAIL(reader, kKvReadStatusKept);
        return KV_READ_FAIL(reader);
    }
    return reader.SkipUserData();
}

bool KvModelFile::Read(KvDeserialization& reader) {
    bool result = false;
    try {
        result = ReadModelFile(reader.GetContext(), reader, this);
    } catch (const KvgMallocException&) {
        reader.SetStatusOnce(kKvReadNoMemory);
    } catch (const std::bad_alloc&) {
        reader.SetStatusOnce(kKvReadNoMemory);
    } catch (const KvStrongAssertFailed&) {
        reader.SetStatusOnce(kKvReadCorrupted);
    }
    if (result) {
        try {
            if (KvFileStructureContext* context = reader.GetContext())
                ReleaseUnreachedOccurrenceLinks(*context, *this);
        } catch (const std::bad_alloc&) {
        }
    } else {
        try {
            // A failure that no phase could report (the reader's own clone could not be made) is reported here.
            if (reader.GetStatus() != 0)
                ReportPhaseFailure(reader);
            EndProgress(reader);
            if (KvFileStructureContext* context = reader.GetContext())
                ReleaseTreeLinks(*context);
        } catch (const KvgMallocException&) {
        } catch (const std::bad_alloc&) {
        } catch (const KvStrongAssertFailed&) {
        }
    }
    return result;
}
