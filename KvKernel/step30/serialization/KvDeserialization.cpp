/*
 * Carries the state that a PRC read needs besides the raw stream: the bound file-structure
 * context, the model file, progress and the place to report to. Work is done on clones, which copy
 * this state but have their own stream and context. Version queries and schema reads go through
 * the bound context, so one must be set beforehand; without it versions are 0 and schema reads
 * fail. Stream statuses are turned into load statuses and messages through one table.
 */
#include "KvKernel/step30/serialization/KvDeserialization.h"

#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "KvKernel/base/KvMessages.h"
#include "KvKernel/base/KvOwnedWideString.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvSchemaInterpreter.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"

namespace {

// One row ties a message key and its text to the load status reported for it. The row's place in
// the table gives the read status, so the order of rows matters.
struct StatusText {
    const char16_t* key;
    const char16_t* text;
    std::int32_t loadStatus;
};

// Messages and load statuses of the read statuses 1 to 6; any other is undocumented.
const StatusText kStatusTexts[] = {
    {u"STEP:2550", u"PRC file is corrupted\n", kKvLoadCorrupted},
    {u"STEP:2551", u"Not enough memory to read PRC file\n", kKvLoadNoMemory},
    {u"STEP:2552", u"System error when reading file\n", kKvLoadSystemError},
    {u"STEP:2553", u"Unexpected end of file\n", kKvLoadCorrupted},
    {u"STEP:2554", u"File decompression failed\n", kKvLoadDecompressionFailed},
    {u"STEP:2555", u"Invalid password\n", kKvLoadCorrupted},
};
const StatusText kUndocumented = {u"STEP:2556", u"Undocumented PRC read error\n", kKvLoadUndocumented};

// Status 4 gives row 3, the unexpected end of file, and 7 gives the undocumented entry. So would
// 0, which is why callers deal with success before asking.
const StatusText& TextOf(std::uint32_t status) {
    return status >= 1 && status <= 6 ? kStatusTexts[status - 1] : kUndocumented;
}

} // namespace

std::int32_t GetLoadStatusOfReadStatus(std::uint32_t status) {
    return status == 0 ? kKvLoadOk : TextOf(status).loadStatus;
}

const char16_t* GetLoadStatusMessage(std::int32_t loadStatus) {
    // Read statuses 1, 4 and 6 share kKvLoadCorrupted and the first match wins, so that load
    // status gives the text of status 1. The finer text is available only from the read status, as
    // in ReportStatus.
    for (const StatusText& text : kStatusTexts) {
        if (text.loadStatus == loadStatus)
            return GetMessageText(text.key, text.text);
    }
    if (loadStatus == kUndocumented.loadStatus)
        return GetMessageText(kUndocumented.key, kUndocumented.text);
    return nullptr;
}

KvDeserialization::KvDeserialization(const KvStreamCallbacks* callbacks, std::uint32_t firstBlockSize)
    : KvgDeserialization(callbacks, firstBlockSize), m_qz(nullptr, 0) {
    // The compressed reader is tied to this very object. CopyStateFrom leaves m_qz alone, so a
    // clone's one keeps working on the clone.
    m_qz.SetDeserialization(this);
}

KvDeserialization::KvDeserialization(KvDeserializationStream* stream) : KvgDeserialization(stream), m_qz(nullptr, 0) {
    m_qz.SetDeserialization(this);
}

KvDeserialization::~KvDeserialization() = default;

// The progress counters are copied by value and go their own way afterwards, while the observer
// and the load info are pointers and stay shared. The current name, graphics and topology context
// are not carried over. When a reader is given itself, just the context changes.
bool KvDeserialization::CopyStateFrom(const KvDeserialization& source, KvFileStructureContext* context) {
    if (&source != this) {
        m_state = source.m_state;
        m_modelFile = source.m_modelFile;
        m_progress = source.m_progress;
        m_reportTarget = source.m_reportTarget;
        m_fileSize = source.m_fileSize;
    }
    m_context = context;
    return true;
}

// The caller owns the new reader; null means the stream's clone was not a KvDeserializationStream.
KvDeserialization* KvDeserialization::CloneForPhase(KvFileStructureContext* context) const {
    KvGenericDeserialization* clone = GetStream()->Clone();
    auto* stream = dynamic_cast<KvDeserializationStream*>(clone);
    // Also covers a null clone, since deleting null does nothing.
    if (!stream) {
        delete clone;
        return nullptr;
    }
    auto* reader = new KvDeserialization(stream);
    reader->CopyStateFrom(*this, context);
    return reader;
}

bool KvDeserialization::Begin(KvFileStructureContext* context, KvModelFile* modelFile) {
    m_context = context;
    m_modelFile = modelFile;
    return true;
}

KvModelFile* KvDeserialization::GetModelFile() const {
    return m_modelFile && m_modelFile->GetPRCType() == KvModelFile::kPRCType ? m_modelFile : nullptr;
}

bool KvDeserialization::IsAborted() const {
    // The flag is read through its pointer on each call, so an abort raised during the read shows
    // at the next call, in clones too.
    return m_progress.observer && m_progress.observer->abortFlag && *m_progress.observer->abortFlag != 0;
}

std::int32_t KvDeserialization::GetErrorCode() const {
    return GetLoadStatusOfReadStatus(GetStatus());
}

void KvDeserialization::ReportStatus() {
    // After an abort, or without load info, neither the load status nor a message goes out.
    if (IsAborted() || !m_reportTarget.loadInfo)
        return;
    // Stored before the test for 0, so a good read records kKvLoadOk and then leaves without a
    // message.
    m_reportTarget.loadInfo->SetLoadStatus(GetErrorCode());
    const std::uint32_t status = GetStatus();
    if (status == 0)
        return;
    const StatusText& text = TextOf(status);
    // The text is printed as it stands: a translation is never used as a format.
    GetReportTable().printError(nullptr, u"%s", GetMessageText(text.key, text.text));
}

// Unlike ReportStatus, this writes even after an abort.
void KvDeserialization::SetLoadStatus(std::int32_t status) {
    if (m_reportTarget.loadInfo)
        m_reportTarget.loadInfo->SetLoadStatus(status);
}

bool KvDeserialization::SkipUserData() {
    std::uint32_t bits = 0;
    if (!ReadUnsignedInteger(bits))
        return KV_READ_FAIL(*this);
    std::uint32_t dropped = 0;
    // Whole 32-bit words go first, then the remainder: 70 bits are read as two words and 6 bits.
    // For a multiple of 32 the last read asks for 0 bits.
    for (std::uint32_t i = bits / 32; i > 0; --i) {
        if (!ReadBits(32, dropped))
            return KV_READ_FAIL(*this);
    }
    if (!ReadBits(bits % 32, dropped))
        return KV_READ_FAIL(*this);
    return true;
}

std::uint32_t KvDeserialization::GetVersion() const {
    return m_context ? m_context->GetVersion() : 0;
}

std::uint32_t KvDeserialization::GetMinimalVersion() const {
    return m_context ? m_context->GetMinimalVersion() : 0;
}

std::uint32_t KvDeserialization::GetFormatVersion() const {
    if (!m_context)
        return 0;
    const KvVersionRecord& version = m_context->GetVersionRecord();
    // The authoring version counts from kVersionTypeCodes upward; one below it, the legacy version
    // is the answer.
    return version.authoring >= kVersionTypeCodes ? version.authoring : version.legacy;
}

std::uint32_t KvDeserialization::GetHeaderVersion() const {
    return m_context ? m_context->GetHeaderVersion() : 0;
}

bool KvDeserialization::IsOldFormatFlagSet() const {
    if (!m_context)
        return false;
    const KvVersionRecord& version = m_context->GetVersionRecord();
    // The lowest bit of flags2 has a meaning only for authoring versions from 1 to just below
    // kVersionTypeCodes. With authoring 0 the answer is false whatever the bit says.
    return version.authoring >= 1 && version.authoring < kVersionTypeCodes && (version.flags2 & 1) != 0;
}

bool KvDeserialization::IsFormatFlagSet() const {
    // Tests the second bit of flags1, at any version: 2 and 3 give true, 1 gives false.
    return m_context && (m_context->GetVersionRecord().flags1 & 2) != 0;
}

void KvDeserialization::ResetStream() {
    KvgDeserialization::ResetStream();
    // Names and graphics can be stored as "same as current". Without clearing both, the first such
    // bit in the next section would pick up a value from the previous one.
    m_text.ClearCurrentName();
    m_currentGraphics = KvGraphicsRecord();
}

bool KvDeserialization::ReadSchemaExtension(std::uint32_t prcType) {
    if (!m_context)
        return false;
    const KvSchemaEntry* entry = m_context->GetSchemaMap().FindEntry(prcType);
    // Nothing is read, and that is success, when the type has no entry or its entry names no
    // version above the one this reader knows. Running the interpreter then would consume bits
    // that belong to the next entity.
    if (!entry || !entry->NamesVersionAbove(KvgSerialization::kCurrentVersion))
        return true;
    if (!InterpretSchema(*entry))
        return KV_READ_FAIL(*this, kKvReadStatusKept);
    return true;
}

bool KvDeserialization::ReadUnknownBySchema(std::uint32_t code) {
    if (!m_context)
        return false;
    // A missing entry is fatal here, unlike in ReadSchemaExtension: with neither a reader nor a
    // description, the length of the data is unknown and the stream could not be placed after it.
    if (!m_context->GetSchemaMap().FindEntry(code))
        return KV_READ_FAIL(*this);
    return ReadSchemaExtension(code);
}

bool KvDeserialization::InterpretSchema(const KvSchemaEntry& entry) {
    if (InterpretSchemaEntry(*this, entry))
        return true;
    return KV_READ_FAIL(*this, kKvReadStatusKept);
}

// This and the next two reads go through the same m_text, which also holds the current name that
// ResetStream clears.
bool KvDeserialization::ReadString(KvString& out) {
    return m_text.ReadString(*this, out);
}

bool KvDeserialization::ReadCString(char*& out) {
    return m_text.ReadCString(*this, out);
}

bool KvDeserialization::ReadName(KvOwnedWideString& out) {
    return m_text.ReadName(*this, out);
}
