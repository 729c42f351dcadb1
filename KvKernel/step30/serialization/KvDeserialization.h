// The reading context passed to every read operation of the PRC model.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/KvNameInfo.h"
#include "KvKernel/step30/KvUniqueId.h"
#include "KvKernel/step30/serialization/KvPrcTextReader.h"
#include "KvKernel/step30/serialization/qz/KvQZDeserialization.h"

#include <cstdint>

class KvFileStructureContext;
class KvgCountedObject;
class KvInfoLoadFile;
class KvModelFile;
class KvPRCAllBase;
class KvTopoContext;
struct KvSchemaEntry;
struct KvSessionCallbacks;

// What the header reader keeps between reads, and the text tables.
struct KvReadingState {
    // The last 32-bit word of the file structure's UUID, as the header reader leaves it.
    std::uint64_t word = 0;
    char16_t tables[3][256] = {};
};

// An optional progress observer (a table of the report table's layout) and its counters.
struct KvReadProgress {
    const KvSessionCallbacks* observer = nullptr;
    std::uint8_t singleStructure = 0;
    std::uint32_t structureCount = 0;
    std::uint32_t structuresDone = 0;
};

// Where the load status goes; the bridge fills both.
struct KvReportTarget {
    KvInfoLoadFile* loadInfo = nullptr;
    std::uint8_t flag = 0;
};

// The reader never reads through the instance the bridge builds: each phase works on a clone over a clone of the
// stream, bound to its own file-structure context.
class KvDeserialization : public KvgDeserialization {
public:
    // A reader over the host callbacks (zlib blocks); the bridge passes first block size 0.
    KvDeserialization(const KvStreamCallbacks* callbacks, std::uint32_t firstBlockSize);
    // A reader over a stream made elsewhere, which it adopts.
    explicit KvDeserialization(KvDeserializationStream* stream);
    ~KvDeserialization() override;

    // Copies the reading state, the model file, the progress record and the report target, and binds this
    // reader to the context. Answers true.
    bool CopyStateFrom(const KvDeserialization& source, KvFileStructureContext* context);
    // A new reader over a clone of this reader's stream, with this reader's state, bound to the context.
    KvDeserialization* CloneForPhase(KvFileStructureContext* context) const;

    KvReportTarget* GetReportTarget() { return &m_reportTarget; }
    KvInfoLoadFile* GetLoadInfo() const { return m_reportTarget.loadInfo; }
    // Binds the context and the model file; answers true.
    bool Begin(KvFileStructureContext* context, KvModelFile* modelFile);
    // The model file when it is a KvModelFile; else null.
    KvModelFile* GetModelFile() const;
    KvFileStructureContext* GetContext() const { return m_context; }
    void SetContext(KvFileStructureContext* context) { m_context = context; }
    KvReadProgress& GetProgress() { return m_progress; }
    // The topology context whose bodies are being read; null outside one, and without a file-structure context.
    KvTopoContext* GetCurrentTopoContext() const { return m_context ? m_currentTopoContext : nullptr; }
    void SetCurrentTopoContext(KvTopoContext* context) { m_currentTopoContext = context; }
    KvQZDeserialization& GetQZDeserialization() { return m_qz; }

    // True when an observer is installed and its abort flag is set.
    bool IsAborted() const;
    // The load status of the current stream status.
    std::int32_t GetErrorCode() const;
    // Stores the load status in the report target and posts the status message through the error printer.
    void ReportStatus();
    // True when the current stream's status word is not 0.
    bool HasReportedError() const { return GetStatus() != 0; }
    // Reads and drops the user data: a bit count and that many bits. true or false.
    [[nodiscard]] bool SkipUserData();

    // Versions of the current context; 0 without one.
    std::uint32_t GetVersion() const override;
    virtual std::uint32_t GetMinimalVersion() const;
    virtual std::uint32_t GetFormatVersion() const;
    virtual std::uint32_t GetHeaderVersion() const;
    virtual bool IsOldFormatFlagSet() const override;
    virtual bool IsFormatFlagSet() const override;

    [[nodiscard]] bool ReadAdditionalData(KvgAdditionalData*& out) override;
    // Address of the third text table of the reading state.
    virtual char16_t* GetStateTable() { return m_state.tables[2]; }
    // Forgets the stream's buffered bits, the current name and the current graphics (between sections).
    void ResetStream() override;

    // At the end of an entity with its own type: reads what the schema describes for data newer than this
    // reader's version; no entry means nothing to read. Without a context: false.
    [[nodiscard]] bool ReadSchemaExtension(std::uint32_t prcType) override;
    // The shared curves and surfaces of the topology context being read (its KvContextSerialData); without a
    // file-structure context or a current topology context the adds answer 0, the gets null and nothing is
    // replaced.
    std::uint32_t AddCurve(KvgGeometry* curve, std::uint32_t position) override;
    std::uint32_t AddSurface(KvgGeometry* surface, std::uint32_t position) override;
    bool ReplaceSurface(std::uint32_t position, KvgGeometry* surface) override;
    KvgGeometry* GetCurve(std::uint32_t index) override;
    KvgGeometry* GetSurface(std::uint32_t index) override;
    // The name and the identifier are read past; the attributes go to the object when it is given.
    [[nodiscard]] bool ReadBaseInformation(KvgGeometry* object) override;
    // Reads past a code that no reader knows: the schema must have an entry for it, else status 1 and false.
    [[nodiscard]] bool ReadUnknownBySchema(std::uint32_t code) override;
    // Runs the schema interpreter over one entry.
    virtual bool InterpretSchema(const KvSchemaEntry& entry);

    // Reads one entity of the family (230 representation items, 502 markups, the geometry families through the
    // geometry readers) and hands it out: at count 0 when nothing but
    // this read held it, else still held by the others. 1, or 0 with a null entity.
    [[nodiscard]] virtual bool ReadEntityOfFamily(std::uint32_t family, KvgCountedObject*& out);

    // The caller frees the text with FreeMemory, also after a failure.
    [[nodiscard]] bool ReadCString(char*& out) override;
    [[nodiscard]] bool ReadString(KvString& out) override;
    // The PRC Name with its same-as-current bit; a null or empty name gives no text.
    [[nodiscard]] virtual bool ReadName(KvOwnedWideString& out);
    // The graphics record with its same-as-current bit.
    [[nodiscard]] virtual bool ReadGraphics(KvGraphicsRecord& out);

    // The kernel class id of the entity type that follows: from version 6300 a PRC type code (172, 175, 176, 202 to
    // 204, 301, 310, 311, 501 to 506), before it a compact type identifier. An unknown type fails, and so does a
    // class other than the expected one (0: any), which leaves the status word as it is.
    [[nodiscard]] virtual bool ReadEntityTypeId(std::uint32_t& classId, std::uint32_t expected);
    // The file header and the table of file structures, on the reader bound to the header context.
    [[nodiscard]] virtual bool ReadHeader();
    // Positions the stream at a file structure (N: the model-file data); 0xFFFFFFFF for an unknown index.
    virtual std::uint32_t SeekFileStructure(std::uint32_t index);

    const KvGraphicsRecord& GetCurrentGraphics() const { return m_currentGraphics; }
    void SetCurrentGraphics(const KvGraphicsRecord& graphics) { m_currentGraphics = graphics; }
    const KvString& GetCurrentName() const { return m_text.GetCurrentName(); }
    KvReadingState& GetReadingState() { return m_state; }

    // Fields the compressed B-rep reader reads: the face-progress mode (1 = count faces), the face total and
    // count.
    std::uint8_t faceProgressMode = 0;
    std::uint32_t faceTotal = 0;
    std::uint32_t faceCount = 0;

private:
    void SetLoadStatus(std::int32_t status);

    [[nodiscard]] bool ReadHeaderPrefix(KvUniqueId& id);
    [[nodiscard]] bool ReadFileStructureHeader(std::uint64_t& lastWord);
    // Reads the uncompressed files into the context; bytes receives the bytes they took.
    [[nodiscard]] bool ReadUncompressedFiles(KvFileStructureContext* context, std::uint64_t& bytes);
    [[nodiscard]] bool ReadUniqueIdRaw(KvUniqueId& id);

    friend bool ReadFileStructureHeaderSection(KvDeserialization& reader);

    KvQZDeserialization m_qz;
    KvReadingState m_state;
    KvModelFile* m_modelFile = nullptr;
    KvFileStructureContext* m_context = nullptr;
    KvTopoContext* m_currentTopoContext = nullptr;
    KvReadProgress m_progress;
    // The string readers' scratch buffer and the current name.
    KvPrcTextReader m_text;
    KvGraphicsRecord m_currentGraphics;
    KvReportTarget m_reportTarget;
    // Bytes of the file, taken once when the header phase starts; 0 when the stream cannot tell.
    std::uint64_t m_fileSize = 0;
};

// Reads a file structure's header section (its versions, identifiers and uncompressed files) on the reader
// bound to that structure's context. true or false.
[[nodiscard]] bool ReadFileStructureHeaderSection(KvDeserialization& reader);

// Load status of a read status word.
std::int32_t GetLoadStatusOfReadStatus(std::uint32_t status);
// The catalogue message of a failed read's load status (the first read status that yields it); null for a load
// status that has none (not finished, newer format).
const char16_t* GetLoadStatusMessage(std::int32_t loadStatus);
