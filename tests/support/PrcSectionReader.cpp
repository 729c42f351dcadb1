/*
 * Sets up the least context a section reader needs, a parent with one child structure, and runs a
 * single section read in it. The constructor binds the reader to the child, ReadSchemaFrom can
 * then fill the child's schema map from separate globals bits, and Read picks the section by kind.
 * Both reads go through RunGuardedRead, so a signalled failure comes back as false. The destructor
 * clears links and session state that would otherwise outlast the reader.
 */
#include "support/PrcSectionReader.h"

#include "KvKernel/KvKGeom/serialization/KvDeserializationStream.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureSection.h"
#include "KvKernel/step30/serialization/KvModelFileReader.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"
#include "KvKernel/step30/serialization/KvTreeReader.h"
#include "plugin/MarkupFonts.h"

#include <memory>

// The child's identifier and the row added to the parent have to agree, with index 0 in both. The
// raw m_structure stays valid after the move, since only ownership passes to m_top. Begin comes
// last because it needs that pointer set.
PrcSectionReader::PrcSectionReader(const std::uint8_t* bytes, std::size_t size, std::uint32_t version)
    : m_version(version), m_reader(new KvDeserializationStream(bytes, static_cast<std::uint32_t>(size))) {
    m_top.GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
    m_top.CreateModelFileContext();
    auto child = std::make_unique<KvFileStructureContext>();
    child->GetDescriptor().fileStructure = KvHandleT<KvFileStructure>(new KvFileStructure);
    KvUniqueId id;
    id.words[0] = 0x10;
    id.words[3] = 1;
    child->GetDescriptor().fileStructure->SetIdentifier(id);
    child->GetVersionRecord().authoring = version;
    child->SetOwnIndex(0);
    child->CreateModelFileContext();
    m_structure = child.get();
    m_top.AddChild(std::move(child));
    m_top.GetRows().push_back({id, 0});
    m_top.SortRows();
    m_reader.Begin(m_structure, m_modelFile.Get());
}

// This body runs before the members are destroyed, so m_top is still whole while its links are
// released.
PrcSectionReader::~PrcSectionReader() {
    ReleaseTreeLinks(m_top);
    ImportCleanup();
    GetStepSession().Reset();
}

// A second reader takes the globals bits, so m_reader does not move; the schema is kept because
// both are bound to m_structure.
bool PrcSectionReader::ReadSchemaFrom(const std::uint8_t* globals, std::size_t size) {
    KvDeserialization schema(new KvDeserializationStream(globals, static_cast<std::uint32_t>(size)));
    schema.Begin(m_structure, m_modelFile.Get());
    return RunGuardedRead([&] { return ReadSchemaMap(m_structure->GetSchemaMap(), schema) ? 1 : 0; }) == 1;
}

bool PrcSectionReader::Read(PrcBlockKind kind) {
    KvFileStructure& structure = *m_structure->GetDescriptor().fileStructure;
    const int read = RunGuardedRead([&]() -> int {
        if (kind == PrcBlockKind::ModelFile) {
            // Version 7093 goes straight to the content, while 7094 takes a schema first.
            if (m_version >= 7094 && !ReadSchemaMap(m_structure->GetSchemaMap(), m_reader))
                return 0;
            return ReadModelFileSection(m_reader, m_modelFile.Get()) ? 1 : 0;
        }
        // The array is indexed by the kind's number, so its order has to follow PrcBlockKind;
        // ModelFile has returned by now.
        KvFileStructureSection* sections[] = {&structure.GetGlobals(), &structure.GetTree(),
                                              &structure.GetTessellation(), &structure.GetGeometry(),
                                              &structure.GetExtraGeometry()};
        if (kind == PrcBlockKind::Globals && !ReadSchemaMap(m_structure->GetSchemaMap(), m_reader))
            return 0;
        std::uint32_t code = 0;
        if (!m_reader.ReadUnsignedInteger(code))
            return 0;
        KvFileStructureSection& section = *sections[static_cast<int>(kind)];
        return code == section.GetPRCType() ? (section.Read(m_reader) ? 1 : 0)
                                            : (m_reader.ReadUnknownBySchema(code) ? 1 : 0);
    });
    return read == 1;
}
