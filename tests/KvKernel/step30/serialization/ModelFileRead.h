// Test-only import of PRC bytes through KvModelFile::Read, set up as the host bridge sets up the reader, with
// section readers that pass the contents not read yet and log what they passed.
#pragma once

#include "KvKernel/base/KvReport.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvSectionContentReaders.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Passes the tree and tessellation contents, and the globals unless asked to read them; the geometry contents go
// to the reader's own readers, and are logged when those pass them.
class PassingSectionReaders : public KvSectionContentReaders {
public:
    explicit PassingSectionReaders(bool readGlobals = false) : m_readGlobals(readGlobals) {}

    [[nodiscard]] KvSectionRead ReadGlobalsContent(KvFileStructureGlobals& section, KvDeserialization& reader) override;
    [[nodiscard]] KvSectionRead ReadTreeContent(KvFileStructureTree& section, KvDeserialization& reader) override;
    [[nodiscard]] KvSectionRead ReadTessellationContent(KvFileStructureTessellation& section,
                                                        KvDeserialization& reader) override;
    [[nodiscard]] KvSectionRead ReadGeometryContent(KvFileStructureGeometry& section,
                                                    KvDeserialization& reader) override;
    [[nodiscard]] KvSectionRead ReadExtraGeometryContent(KvFileStructureExtraGeometry& section,
                                                         KvDeserialization& reader) override;

    // "globals", "tree", "tessellation", "geometry", "extra geometry", in the order passed.
    std::vector<std::string> log;

private:
    KvSectionRead Log(const char* name, KvSectionRead result);

    bool m_readGlobals;
};

// Installs section readers while it lives.
class ScopedSectionReaders {
public:
    explicit ScopedSectionReaders(KvSectionContentReaders* readers) : m_previous(SetSectionContentReaders(readers)) {}
    ~ScopedSectionReaders() { SetSectionContentReaders(m_previous); }
    ScopedSectionReaders(const ScopedSectionReaders&) = delete;
    ScopedSectionReaders& operator=(const ScopedSectionReaders&) = delete;

private:
    KvSectionContentReaders* m_previous;
};

struct ModelFileReadOptions {
    // The host bridge's read parameters (geometry option 2), else the defaults.
    bool bridgeParameters = false;
    // The section readers: these, else the passing ones, or the reader's own when passContents is false.
    KvSectionContentReaders* readers = nullptr;
    bool passContents = true;
    // With the passing readers: the globals read by the reader's own reader.
    bool readGlobals = false;
    const KvSessionCallbacks* observer = nullptr;
    // The read parameters' tessellate flag.
    bool tessellate = true;
    // Set once the reader is built; 0 for none.
    std::size_t allocationLimit = 0;
    // The topmost context's unique-naming flag, as the host bridge sets it.
    bool uniqueNaming = true;
};

struct ModelFileReadResult {
    int result = 0;
    std::int32_t loadStatus = 0;
    // What the error printer wrote (UTF-8).
    std::string printed;
    std::vector<std::string> passed;
    // The read parameters' chord-height ratio and angle after the read.
    double chordHeightRatio = 0.0;
    double angle = 0.0;
    std::unique_ptr<KvFileStructureContext> top;
    std::unique_ptr<KvModelFile> modelFile;
};

// Never throws for bad data.
ModelFileReadResult ReadModelFileBytes(std::vector<std::uint8_t> bytes, const ModelFileReadOptions& options = {});
