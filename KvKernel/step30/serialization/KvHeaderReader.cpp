// The file header, the table of file structures and each structure's header section.
#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"

#include <memory>

namespace {

constexpr std::uint32_t kMaxFileStructures = kKvMaxFileStructures;
// Bytes of the fixed part of the file header: signature, two versions, two UUIDs, the structure count.
constexpr std::uint64_t kHeaderFixedBytes = 3 + 4 + 4 + 16 + 16 + 4;
// The smallest description: UUID, reserved word, section count and two offsets.
constexpr std::uint32_t kMinDescriptionBytes = 16 + 4 + 4 + 2 * 4;

} // namespace

// Reads the words in order, each little-endian. A failure part way leaves the earlier words
// already overwritten and records nothing here, so the caller must drop the id and report the
// failure itself.
bool KvDeserialization::ReadUniqueIdRaw(KvUniqueId& id) {
    for (std::uint32_t& word : id.words) {
        if (!ReadUInt32LittleEndian(word))
            return false;
    }
    return true;
}

// Needs a context, which ReadFileStructureHeader checks first. The order is fixed by the stream:
// signature, minimal version, authoring version, identifier. A stream too short for the signature
// only records the failure, while a wrong signature or a failure in the later fields also marks
// the load as corrupted.
bool KvDeserialization::ReadHeaderPrefix(KvUniqueId& id) {
    // A signature or a version that no reader takes is corrupted data: status, load status and message.
    const auto rejected = [this](bool failed) {
        // The failure passed in has already been evaluated at the call, so it is recorded before
        // the status is reported.
        ReportStatus();
        SetLoadStatus(kKvLoadCorrupted);
        return failed;
    };
    std::uint8_t signature[3] = {0, 0, 0};
    if (!ReadBytes(3, signature))
        return KV_READ_FAIL(*this);
    if (signature[0] != 'P' || signature[1] != 'R' || signature[2] != 'C')
        return rejected(KV_READ_FAIL(*this));
    std::uint32_t minimal = 0;
    if (!ReadUInt32LittleEndian(minimal) || minimal < kVersionTypeCodes)
        return rejected(KV_READ_FAIL(*this));
    // The minimal version decides whether the file can be read, not the authoring one. A file from
    // a newer writer is still accepted as long as its minimal version is not above the current
    // one.
    if (minimal > KvgSerialization::kCurrentVersion) {
        SetLoadStatus(kKvLoadNewerFormat);
        return KV_READ_FAIL(*this);
    }
    std::uint32_t authoring = 0;
    if (!ReadUInt32LittleEndian(authoring) || authoring < minimal)
        return rejected(KV_READ_FAIL(*this));
    KvVersionRecord& version = m_context->GetVersionRecord();
    version.authoring = authoring;
    version.minimal = minimal;
    // The header version starts out as the authoring version; ApplyInternalVersionAttribute may
    // replace it later.
    version.header = authoring;
    if (!ReadUniqueIdRaw(id))
        return rejected(KV_READ_FAIL(*this));
    if (KvFileStructure* fs = m_context->GetDescriptor().fileStructure.Get())
        fs->SetIdentifier(id);
    return true;
}

// Stores both identifiers in the context's file structure if there is one, and hands back the last
// word of the file structure's own id. lastWord is written only after both ids have been read, so
// it keeps its old value on failure.
bool KvDeserialization::ReadFileStructureHeader(std::uint64_t& lastWord) {
    if (!m_context)
        return KV_READ_FAIL(*this);
    KvUniqueId id;
    if (!ReadHeaderPrefix(id))
        return false;
    KvUniqueId application;
    if (!ReadUniqueIdRaw(application))
        return KV_READ_FAIL(*this);
    if (KvFileStructure* fs = m_context->GetDescriptor().fileStructure.Get())
        fs->SetApplicationIdentifier(application);
    lastWord = id.words[3];
    m_context->SetOwnIndex(static_cast<std::int32_t>(m_context->FindFileStructureIndex(id)));
    return true;
}

// bytes counts everything consumed here: the count word, then a size word and the contents for
// each file. Two files of 10 and 0 bytes give 4 + 14 + 4 = 22. For a version without this block
// nothing is read, bytes is 0 and the context's list is left alone.
bool KvDeserialization::ReadUncompressedFiles(KvFileStructureContext* context, std::uint64_t& bytes) {
    bytes = 0;
    if (context->GetVersion() < kVersionTypeCodes)
        return true;
    std::uint32_t count = 0;
    // Every file takes at least its four-byte size word, which is what bounds the count.
    if (!ReadUInt32LittleEndian(count) || !CheckRawCount(count, 4))
        return KV_READ_FAIL(*this);
    bytes += 4;
    std::vector<std::vector<std::uint8_t>>& files = context->GetUncompressedFiles();
    files.clear();
    // The reservation is capped, so a large count does not allocate everything up front; the
    // vector grows past 1024 as entries really arrive.
    files.reserve(count < 1024 ? count : 1024);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        if (!ReadUInt32LittleEndian(size) || !CheckRawCount(size, 1))
            return KV_READ_FAIL(*this);
        files.emplace_back(size);
        // An empty file has no bytes to fetch, and data() of an empty vector may be null.
        if (size != 0 && !ReadBytes(size, files.back().data()))
            return KV_READ_FAIL(*this);
        bytes += 4 + std::uint64_t(size);
    }
    return true;
}

// The byte total is dropped here because, unlike in ReadHeader, no offsets are checked against it.
[[nodiscard]] bool ReadFileStructureHeaderSection(KvDeserialization& reader) {
    if (!reader.ReadFileStructureHeader(reader.m_state.word))
        return false;
    std::uint64_t bytes = 0;
    return reader.ReadUncompressedFiles(reader.m_context, bytes);
}

bool KvDeserialization::ReadHeader() {
    KvFileStructureContext* header = m_context;
    if (!header)
        return KV_READ_FAIL(*this);

    // The file's size bounds every count and offset of the header.
    m_fileSize = 0;
    // m_fileSize stays 0 when the stream cannot tell its position or what is left, and 0 switches
    // off the end-of-file check further down.
    if (KvDeserializationCallback* stream = GetCallbackStream()) {
        const std::uint64_t left = stream->GetRemainingRawBytes();
        const std::uint32_t here = stream->Tell();
        if (left != UINT64_MAX && here != 0xFFFFFFFFu)
            m_fileSize = here + left;
    }

    // The file structure must exist before the next call, which stores the identifiers only when
    // it finds one.
    header->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
    if (!ReadFileStructureHeader(m_state.word))
        return false;

    std::uint32_t count = 0;
    if (!ReadUInt32LittleEndian(count) || count > kMaxFileStructures || !CheckRawCount(count, kMinDescriptionBytes))
        return KV_READ_FAIL(*this);

    // The descriptions are read and checked first; their model objects are made once the table holds.
    struct Description {
        KvUniqueId id;
        std::uint32_t reserved = 0;
        std::vector<std::uint32_t> offsets;
    };
    // Tallies the header's length as it is read. One structure with three sections and no
    // uncompressed files gives 47 + 36 + 8 + 4 = 95, so its first offset must be at least 95.
    std::uint64_t headerBytes = kHeaderFixedBytes;
    std::vector<Description> descriptions(count);
    for (Description& description : descriptions) {
        std::uint32_t sections = 0;
        if (!ReadUniqueIdRaw(description.id) || !ReadUInt32LittleEndian(description.reserved) ||
            !ReadUInt32LittleEndian(sections))
            return KV_READ_FAIL(*this);
        // A header section alone leaves no compressed section to read.
        if (sections < 2 || !CheckRawCount(sections, 4))
            return KV_READ_FAIL(*this);
        description.offsets.resize(sections);
        for (std::uint32_t& offset : description.offsets) {
            if (!ReadUInt32LittleEndian(offset))
                return KV_READ_FAIL(*this);
        }
        headerBytes += 24 + 4 * std::uint64_t(sections);
    }

    std::uint32_t modelFileStart = 0;
    std::uint32_t endOfFile = 0;
    if (!ReadUInt32LittleEndian(modelFileStart) || !ReadUInt32LittleEndian(endOfFile))
        return KV_READ_FAIL(*this);
    headerBytes += 8;
    // The top context gets a single offset, the start of the model-file data, which
    // SeekFileStructure uses for it.
    header->GetDescriptor().sectionOffsets.assign(1, modelFileStart);

    std::uint64_t uncompressedBytes = 0;
    if (!ReadUncompressedFiles(header, uncompressedBytes))
        return KV_READ_FAIL(*this, kKvReadStatusKept);
    headerBytes += uncompressedBytes;

    // Sizes are differences of offsets: the offsets must rise from the end of the header to the model-file data,
    // and the model-file data must end within the stream.
    std::uint64_t previous = headerBytes;
    // previous carries over from one structure to the next, so the order holds across the whole
    // table. Equal offsets pass and mean an empty section. This check is what keeps the unsigned
    // subtractions below from wrapping.
    for (const Description& description : descriptions) {
        for (std::uint32_t offset : description.offsets) {
            if (offset < previous)
                return KV_READ_FAIL(*this);
            previous = offset;
        }
    }
    if (modelFileStart < previous || endOfFile < modelFileStart || (m_fileSize != 0 && endOfFile > m_fileSize))
        return KV_READ_FAIL(*this);

    std::vector<KvFileStructureDescriptor> descriptors(count);
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        KvFileStructureDescriptor& descriptor = descriptors[i];
        const Description& description = descriptions[i];
        descriptor.fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
        descriptor.fileStructure->SetIdentifier(description.id);
        descriptor.identifier.id = description.id;
        descriptor.identifier.kind = description.reserved == 2 ? 3 : 1;
        descriptor.sectionOffsets = description.offsets;
        const std::vector<std::uint32_t>& offsets = descriptor.sectionOffsets;
        const std::uint32_t next = i + 1 < descriptions.size() ? descriptions[i + 1].offsets[0] : modelFileStart;
        // Sizes leave out the header section, so size k belongs to offset k + 1. Offsets 100, 140,
        // 200, 275 with the next structure at 300 give 60, 75 and 25. At least two sections were
        // required above, so back() has an element to refer to.
        descriptor.sectionSizes.resize(offsets.size() - 1);
        for (std::size_t k = 0; k + 2 < offsets.size(); ++k)
            descriptor.sectionSizes[k] = offsets[k + 2] - offsets[k + 1];
        descriptor.sectionSizes.back() = next - offsets.back();
    }
    header->GetDescriptor().sectionSizes.assign(1, endOfFile - modelFileStart);

    header->ClearChildren();
    std::vector<KvFileStructureRow>& rows = header->GetRows();
    rows.clear();
    rows.reserve(descriptors.size());
    for (std::size_t i = 0; i < descriptors.size(); ++i) {
        auto child = std::make_unique<KvFileStructureContext>();
        child->GetDescriptor() = descriptors[i];
        child->SetTessellationOption(header->GetTessellationOption());
        child->SetUniqueNaming(header->GetUniqueNaming());
        header->AddChild(std::move(child));
        // The row keeps the child's position, so the rows can be sorted without losing which child
        // each one stands for.
        rows.push_back({descriptors[i].fileStructure->GetIdentifier(), static_cast<std::uint32_t>(i)});
    }
    header->SortRows();
    return true;
}

// An index below the child count selects that structure, and an index equal to it selects the
// model-file data of the topmost context. With two structures, 0 and 1 are structures, 2 is the
// model file and 3 gives 0xFFFFFFFF.
std::uint32_t KvDeserialization::SeekFileStructure(std::uint32_t index) {
    if (!m_context)
        return 0xFFFFFFFFu;
    KvFileStructureContext* top = m_context->GetTopmost();
    const std::uint32_t count = top->GetChildCount();
    if (index > count)
        return 0xFFFFFFFFu;
    KvFileStructureContext* selected = index == count ? top : top->GetContextByIndex(static_cast<std::int32_t>(index));
    const std::vector<std::uint32_t>& offsets = selected->GetDescriptor().sectionOffsets;
    if (offsets.empty())
        return 0xFFFFFFFFu;
    // Reached only once a target offset is known, so a refused index leaves the stream as it was.
    ResetStream();
    return GetStream()->Seek(offsets[0], kKvSeekSet);
}
