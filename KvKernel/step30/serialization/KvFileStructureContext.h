// What the entities of one file structure refer to by index or identifier while they are read.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/step30/KvUniqueId.h"
#include "KvKernel/step30/serialization/KvContextSerializationHelper.h"
#include "KvKernel/step30/serialization/KvEntityIndex.h"
#include "KvKernel/step30/serialization/KvFileStructureDescriptor.h"
#include "KvKernel/step30/serialization/KvProductOccurenceLinks.h"
#include "KvKernel/step30/serialization/KvSchemaMap.h"
#include "KvKernel/step30/serialization/KvTessellationSerializationHelper.h"
#include "fonts/KvFileFontFamily.h"

#include <cstdint>
#include <memory>
#include <vector>

class KvProductMarkupSerializationHelper;
class KvPRCAllBase;

// Versions of a file structure as its header gives them.
struct KvVersionRecord {
    std::uint32_t authoring = 0;
    std::uint32_t minimal = 0;
    // The authoring version as the header gave it (the model file's internal-version attribute may replace it).
    std::uint32_t header = 0;
    std::uint8_t flags1 = 0;
    std::uint8_t flags2 = 0;
    std::uint32_t legacy = 0;
};

// One row of the topmost context's table of file structures, sorted by UUID.
struct KvFileStructureRow {
    KvUniqueId id;
    std::uint32_t index = 0;
};

// The pair of current helpers saved around one entity's read.
struct KvCurrentHelpersSave {
    KvProductMarkupSerializationHelper* markupHelper = nullptr;
    KvProductOccurenceLinks* occurrenceLinks = nullptr;
};

// Lists the globals section fills besides the index tables; the second lists the referenced file structures.
struct KvGlobalsExtras {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> referencedFileStructures;
};

// The contexts form a tree: the topmost one for the header and model-file part, one child per file structure
// (built by the header reader) and a secondary context under each.
class KvFileStructureContext {
public:
    KvFileStructureContext();
    ~KvFileStructureContext();
    KvFileStructureContext(const KvFileStructureContext&) = delete;
    KvFileStructureContext& operator=(const KvFileStructureContext&) = delete;

    // Builds the secondary context: the same versions, the same file structure, this context's options and this
    // context's parent.
    KvFileStructureContext* CreateModelFileContext();
    KvFileStructureContext* GetSecondaryContext() const { return m_secondary.get(); }

    // Index of a file structure by its UUID, asked of the topmost context; 0xFFFFFFFF when unknown.
    std::uint32_t FindFileStructureIndex(const KvUniqueId& id) const;
    // Child of the topmost context; null when the index is not below the number of children. A negative index
    // is a bound failure.
    KvFileStructureContext* GetContextByIndex(std::int32_t index) const;
    KvFileStructureContext* GetTopmost();
    const KvFileStructureContext* GetTopmost() const;

    // The registered entity of that file structure, PRC type and unique id; null when none.
    KvPRCAllBase* FindEntityByUniqueId(const KvUniqueId& fileStructure, std::uint32_t type, std::int32_t id) const;
    // Enters the entity into the entity index under its PRC type (renaming it when unique naming is on). Answers
    // true, or false for an entity without id; does nothing (true) in a context without secondary context.
    bool RegisterEntity(KvPRCAllBase* entity);
    // The entity's name, ".", and the text of {file-structure UUID, PRC type, unique id}.
    void BuildUniqueName(KvPRCAllBase* entity) const;
    // The id that means "none" for this file's version: -1 below 7043, else 0.
    std::uint32_t GetNoIdValue() const;

    // File index (1-based) to session line-style id; 65535 for 0, an index past the table or an entry of -1.
    std::uint16_t MapLineStyleIndex(std::uint32_t index) const;
    // File index (0-based) to session index; -1 outside the table.
    std::uint32_t MapMaterialIndex(std::int32_t index) const;
    std::uint32_t MapFillPatternIndex(std::int32_t index) const;
    std::uint32_t MapPictureIndex(std::int32_t index) const;
    std::uint32_t MapTextureDefinitionIndex(std::int32_t index) const;

    std::uint32_t GetVersion() const { return m_version.authoring; }
    std::uint32_t GetMinimalVersion() const { return m_version.minimal; }
    std::uint32_t GetHeaderVersion() const { return m_version.header; }
    KvVersionRecord& GetVersionRecord() { return m_version; }
    const KvVersionRecord& GetVersionRecord() const { return m_version; }

    // Store the previous pair in save and set the new helper.
    void SetCurrentMarkupHelper(KvProductMarkupSerializationHelper* helper, KvCurrentHelpersSave& save);
    void SetCurrentOccurrenceLinks(KvProductOccurenceLinks* links, KvCurrentHelpersSave& save);
    void RestoreCurrentHelpers(const KvCurrentHelpersSave& save);
    KvProductMarkupSerializationHelper* GetCurrentMarkupHelper() const { return m_currentMarkupHelper; }
    KvProductOccurenceLinks* GetCurrentOccurrenceLinks() const { return m_currentOccurrenceLinks; }

    // An item waiting for a body of the geometry section.
    void AddPendingBody(std::uint32_t contextNumber, std::uint32_t bodyIndex, KvPRCAllBase* item);
    // An item waiting for the tessellation of the 1-based index; the tessellation helper's answer.
    int AddPendingTessellation(std::uint32_t index, KvgCountedObjectWithType* item);

    // The n-th font counted across the families in order; a default handle past the end.
    KvFontHandle GetFont(std::uint32_t n) const;

    std::vector<std::uint32_t>& GetLineStyleTable() { return m_lineStyles; }
    std::vector<std::uint32_t>& GetMaterialTable() { return m_materials; }
    std::vector<std::uint32_t>& GetFillPatternTable() { return m_fillPatterns; }
    std::vector<std::uint32_t>& GetPictureTable() { return m_pictures; }
    std::vector<std::uint32_t>& GetTextureDefinitionTable() { return m_textureDefinitions; }
    std::vector<std::uint32_t>& GetCoordinateSystemTable() { return m_coordinateSystems; }
    std::vector<std::uint32_t>& GetColourMap() { return m_colourMap; }
    KvEntityIndex& GetEntityIndex() { return m_entityIndex; }
    KvString& GetDefaultFontName() { return m_defaultFontName; }
    std::vector<KvFileFontFamily>& GetFontFamilies() { return m_fontFamilies; }
    KvContextSerializationHelper& GetContextHelper() { return m_contextHelper; }
    KvTessellationSerializationHelper& GetTessellationHelper() { return m_tessellationHelper; }
    KvGlobalsExtras& GetGlobalsExtras() { return *m_globalsExtras; }
    std::vector<std::vector<std::uint8_t>>& GetUncompressedFiles() { return m_uncompressedFiles; }
    // The tree's slots: one per occurrence and part definition of the tree section, one per root reference of the
    // model-file section.
    std::vector<KvProductOccurenceLinks>& GetOccurrenceSlots() { return m_occurrenceSlots; }
    std::vector<KvProductOccurenceLinks>& GetPartDefinitionSlots() { return m_partDefinitionSlots; }
    std::vector<KvProductOccurenceLinks>& GetRootLinks() { return m_rootLinks; }
    KvFileStructureDescriptor& GetDescriptor() { return m_descriptor; }
    const KvFileStructureDescriptor& GetDescriptor() const { return m_descriptor; }
    KvSchemaMap& GetSchemaMap() { return m_schemaMap; }
    const KvSchemaMap& GetSchemaMap() const { return m_schemaMap; }

    // The UUID of this context's own file structure (zero without one).
    KvUniqueId GetFileStructureId() const;

    std::uint8_t GetTessellationOption() const { return m_tessellationOption; }
    void SetTessellationOption(std::uint8_t option) { m_tessellationOption = option; }
    bool GetUniqueNaming() const { return m_uniqueNaming != 0; }
    void SetUniqueNaming(bool on) { m_uniqueNaming = on ? 1 : 0; }
    std::int32_t GetOwnIndex() const { return m_ownIndex; }
    void SetOwnIndex(std::int32_t index) { m_ownIndex = index; }

    KvFileStructureContext* GetParent() const { return m_parent; }
    void SetParent(KvFileStructureContext* parent) { m_parent = parent; }
    std::uint32_t GetChildCount() const { return static_cast<std::uint32_t>(m_children.size()); }
    // Takes ownership of a new child.
    void AddChild(std::unique_ptr<KvFileStructureContext> child);
    void ClearChildren() { m_children.clear(); }
    // The (UUID, index) rows of the topmost context, sorted by UUID.
    std::vector<KvFileStructureRow>& GetRows() { return m_rows; }
    // Sorts the rows with CompareUniqueIds.
    void SortRows();

private:
    std::vector<std::uint32_t> m_lineStyles;
    std::vector<std::uint32_t> m_materials;
    std::vector<std::uint32_t> m_fillPatterns;
    std::vector<std::uint32_t> m_pictures;
    std::vector<std::uint32_t> m_fifthTable; // kept empty
    std::vector<std::uint32_t> m_textureDefinitions;
    std::vector<std::uint32_t> m_coordinateSystems;
    KvEntityIndex m_entityIndex;
    KvString m_defaultFontName;
    std::vector<KvFileFontFamily> m_fontFamilies;
    KvContextSerializationHelper m_contextHelper;
    KvTessellationSerializationHelper m_tessellationHelper;
    KvVersionRecord m_version;
    std::uint8_t m_tessellationOption = 1;
    std::uint8_t m_uniqueNaming = 0;
    std::int32_t m_ownIndex = -1;
    std::vector<std::vector<std::uint8_t>> m_uncompressedFiles;
    [[maybe_unused]] std::uint8_t m_uncompressedFlag = 0; // kept as made; nothing reads it
    std::vector<KvProductOccurenceLinks> m_occurrenceSlots;
    std::vector<KvProductOccurenceLinks> m_partDefinitionSlots;
    std::vector<KvProductOccurenceLinks> m_rootLinks;
    std::unique_ptr<KvGlobalsExtras> m_globalsExtras;
    KvFileStructureDescriptor m_descriptor;
    std::vector<std::unique_ptr<KvFileStructureContext>> m_children;
    std::vector<KvFileStructureRow> m_rows;
    KvFileStructureContext* m_parent = nullptr;
    KvProductMarkupSerializationHelper* m_currentMarkupHelper = nullptr;
    KvProductOccurenceLinks* m_currentOccurrenceLinks = nullptr;
    std::unique_ptr<KvFileStructureContext> m_secondary;
    KvSchemaMap m_schemaMap;
    std::vector<std::uint32_t> m_colourMap;
};
