// The model object of one PRC file structure: its identifiers, root occurrences and section objects.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvPRCBase.h"
#include "KvKernel/step30/KvUniqueId.h"
#include "KvKernel/step30/serialization/KvFileStructureSection.h"

class KvFileStructure : public KvPRCBase {
public:
    // The same value as the model file's.
    static constexpr std::uint32_t kClassId = 1000047;
    static constexpr std::uint32_t kPRCType = 302;

    KvFileStructure();
    // A non-null root becomes the single root occurrence.
    explicit KvFileStructure(KvgCountedObject* root);
    ~KvFileStructure() override;
    KvFileStructure(const KvFileStructure&) = delete;
    KvFileStructure& operator=(const KvFileStructure&) = delete;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The internal data at the end of the tree section: type 302, PRC base, next available index and the root
    // occurrence index + 1 (into the descriptor of the context being read, which must hold this file structure),
    // schema extension and user data. Another type code is read past through the schema. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    KvgArrayOfHandle& GetRoots() { return m_roots; }
    std::uint32_t GetNextAvailableIndex() const { return m_nextAvailableIndex; }
    void SetNextAvailableIndex(std::uint32_t index) { m_nextAvailableIndex = index; }

    // The file-structure UUID.
    const KvUniqueId& GetIdentifier() const { return m_identifier; }
    void SetIdentifier(const KvUniqueId& id) { m_identifier = id; }
    // The application UUID.
    const KvUniqueId& GetApplicationIdentifier() const { return m_applicationIdentifier; }
    void SetApplicationIdentifier(const KvUniqueId& id) { m_applicationIdentifier = id; }

    KvFileStructureGlobals& GetGlobals() { return m_globals; }
    KvFileStructureTree& GetTree() { return m_tree; }
    KvFileStructureTessellation& GetTessellation() { return m_tessellation; }
    KvFileStructureGeometry& GetGeometry() { return m_geometry; }
    KvFileStructureExtraGeometry& GetExtraGeometry() { return m_extraGeometry; }

private:
    KvgArrayOfHandle m_roots;
    std::uint32_t m_nextAvailableIndex = 1;
    KvUniqueId m_identifier;
    KvUniqueId m_applicationIdentifier;
    KvFileStructureGlobals m_globals;
    KvFileStructureTree m_tree;
    KvFileStructureTessellation m_tessellation;
    KvFileStructureGeometry m_geometry;
    KvFileStructureExtraGeometry m_extraGeometry;
};
