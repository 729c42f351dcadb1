// The readers of each section's content in a file structure: what lies between the section's PRC base and its
// schema extension and user data. The walk calls them through this interface so that a content this reader does
// not read can be passed with the rest of its section, and tests can watch what was passed.
#pragma once

#include <cstdint>

class KvDeserialization;
class KvFileStructureExtraGeometry;
class KvFileStructureGeometry;
class KvFileStructureGlobals;
class KvFileStructureTessellation;
class KvFileStructureTree;

// What became of a section's content.
enum class KvSectionRead {
    kFailed, // the stream's status is set
    kRead,   // the schema extension and the user data follow
    kPassed, // the rest of the section's block has been inflated and dropped
};

// The reader's own set.
class KvSectionContentReaders {
public:
    KvSectionContentReaders() = default;
    virtual ~KvSectionContentReaders();
    KvSectionContentReaders(const KvSectionContentReaders&) = delete;
    KvSectionContentReaders& operator=(const KvSectionContentReaders&) = delete;

    // Referenced file structures, tolerances, fonts and the graphics tables, merged into the session.
    [[nodiscard]] virtual KvSectionRead ReadGlobalsContent(KvFileStructureGlobals& section, KvDeserialization& reader);
    // Part definitions, product occurrences, the file structure's internal data and its roots.
    [[nodiscard]] virtual KvSectionRead ReadTreeContent(KvFileStructureTree& section, KvDeserialization& reader);
    // The tessellations of the file structure, linked to the items that wait for them.
    [[nodiscard]] virtual KvSectionRead ReadTessellationContent(KvFileStructureTessellation& section,
                                                                KvDeserialization& reader);
    // The topology contexts with their bodies, then the pending bodies are attached; after a compressed body that
    // cannot be decoded the rest is passed.
    [[nodiscard]] virtual KvSectionRead ReadGeometryContent(KvFileStructureGeometry& section,
                                                            KvDeserialization& reader);
    // The topology contexts' body summaries and face graphics.
    [[nodiscard]] virtual KvSectionRead ReadExtraGeometryContent(KvFileStructureExtraGeometry& section,
                                                                 KvDeserialization& reader);
};

// Inflates and drops the rest of the current section's block, so that damage to its compressed data still shows.
KvSectionRead PassSection(KvDeserialization& reader);

// The readers in use: the installed ones, else the reader's own.
KvSectionContentReaders& GetSectionContentReaders();
// Installs readers (null: the reader's own) and answers the previous ones.
KvSectionContentReaders* SetSectionContentReaders(KvSectionContentReaders* readers);

// The rest of a section after its PRC base: the content through the readers in use, then, when it was read, the
// schema extension of the type and the user data. true or false.
[[nodiscard]] bool ReadSectionRest(KvDeserialization& reader, KvSectionRead content, std::uint32_t type);
