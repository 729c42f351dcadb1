// Test-only reading of one inflated section outside a whole import: a reader over the bits, bound to a file
// structure's context as the walk binds a phase, and the section readers run on it as the walk runs them.
#pragma once

#include "KvKernel/base/KvHandle.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvModelFile.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "support/PrcFileBlocks.h"

#include <cstddef>
#include <cstdint>
#include <new>

class PrcSectionReader {
public:
    // A reader over bytes owned by the caller (which must outlive it), read as the given authoring version.
    PrcSectionReader(const std::uint8_t* bytes, std::size_t size, std::uint32_t version);
    // Sons and fathers of what was read are unlinked; what the globals merged into the session goes, as at the
    // end of an import.
    ~PrcSectionReader();
    PrcSectionReader(const PrcSectionReader&) = delete;
    PrcSectionReader& operator=(const PrcSectionReader&) = delete;

    // The section as the walk reads it: for the globals the schema first, then the type code and the section (or
    // what the schema says of another code); the model file from 7094 with its schema. True when it read.
    // The failures the reader signals by exception end the read with false.
    bool Read(PrcBlockKind kind);
    // The schema of the globals on another reader's bits (those of the structure's globals), for the sections
    // read after it; false when it does not read.
    bool ReadSchemaFrom(const std::uint8_t* globals, std::size_t size);

    KvDeserialization& GetReader() { return m_reader; }
    KvFileStructureContext& GetStructure() { return *m_structure; }
    KvModelFile& GetModelFile() { return *m_modelFile; }

private:
    std::uint32_t m_version;
    KvFileStructureContext m_top;
    KvFileStructureContext* m_structure = nullptr;
    KvHandleT<KvModelFile> m_modelFile{new KvModelFile};
    KvDeserialization m_reader;
};

// Runs a read the way a phase of the walk runs it: the failures the reader signals by exception (a failed
// allocation, a failed strong assertion) end it with 0.
template <class Body> int RunGuardedRead(Body&& body) {
    try {
        return body();
    } catch (const KvgMallocException&) {
    } catch (const std::bad_alloc&) {
    } catch (const KvStrongAssertFailed&) {
    }
    return 0;
}
