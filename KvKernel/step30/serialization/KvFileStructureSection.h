// The section objects of a file structure: the PRC base each section starts with, and the globals' tolerances.
#pragma once

#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvPRCBase.h"

class KvFileStructure;

class KvFileStructureSection : public KvPRCBase {
public:
    static constexpr std::uint32_t kClassId = 1001700;

    explicit KvFileStructureSection(KvFileStructure* owner = nullptr) noexcept : m_owner(owner) {}
    ~KvFileStructureSection() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    KvFileStructure* GetOwner() const { return m_owner; }
    void SetOwner(KvFileStructure* owner) { m_owner = owner; }

private:
    KvFileStructure* m_owner; // not owned
};

// Defines a section class with its class id and PRC type; its Read reads the PRC base, then hands the rest of the
// section (content, schema extension, user data) to the section readers.
#define KV_FILE_STRUCTURE_SECTION(Name, ClassId, PRCType)                                                              \
    class Name : public KvFileStructureSection {                                                                       \
    public:                                                                                                            \
        static constexpr std::uint32_t kClassId = ClassId;                                                             \
        static constexpr std::uint32_t kPRCType = PRCType;                                                             \
        explicit Name(KvFileStructure* owner = nullptr) noexcept : KvFileStructureSection(owner) {}                    \
        ~Name() override;                                                                                              \
        std::uint32_t GetClassId() const override { return kClassId; }                                                 \
        bool IsKindOf(std::uint32_t classId) const override {                                                          \
            return classId == kClassId || KvFileStructureSection::IsKindOf(classId);                                   \
        }                                                                                                              \
        std::uint32_t GetPRCType() const override { return kPRCType; }                                                 \
        [[nodiscard]] bool Read(KvDeserialization& reader) override;                                                   \
    }

KV_FILE_STRUCTURE_SECTION(KvFileStructureTree, 1001702, 304);
KV_FILE_STRUCTURE_SECTION(KvFileStructureTessellation, 1001703, 305);
KV_FILE_STRUCTURE_SECTION(KvFileStructureGeometry, 1001704, 306);
KV_FILE_STRUCTURE_SECTION(KvFileStructureExtraGeometry, 1001705, 307);

#undef KV_FILE_STRUCTURE_SECTION

// The globals section keeps the file's tessellation tolerances in its graphic parameters.
class KvFileStructureGlobals : public KvFileStructureSection {
public:
    static constexpr std::uint32_t kClassId = 1001701;
    static constexpr std::uint32_t kPRCType = 303;

    explicit KvFileStructureGlobals(KvFileStructure* owner = nullptr);
    ~KvFileStructureGlobals() override;

    std::uint32_t GetClassId() const override { return kClassId; }
    bool IsKindOf(std::uint32_t classId) const override {
        return classId == kClassId || KvFileStructureSection::IsKindOf(classId);
    }
    std::uint32_t GetPRCType() const override { return kPRCType; }

    // The PRC base and the internal-version attribute, then the section's readers.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    KvGraphicParameters& GetGraphicParameters() { return m_parameters; }

private:
    KvGraphicParameters m_parameters;
};
