// PRC base with graphics: the name, identifiers, layer, line style and behaviour in an optional record.
#pragma once

#include "KvKernel/step30/KvNameInfo.h"
#include "KvKernel/step30/KvPRCAllBase.h"

#include <memory>

class KvgArrayOfPointer;

class KvStep : public KvPRCAllBase {
public:
    static constexpr std::uint32_t kClassId = 1000041;

    KvStep() noexcept = default;
    // Copies the flagged additional data (each cloned) and a deep copy of the name record.
    KvStep(const KvStep& other);
    ~KvStep() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;

    const char16_t* GetName() const override;
    // With a record: replaces its name. Without one: adds a record only for a non-empty text.
    void SetName(const KvString& name) override;
    // With a record: replaces its name. Without one: nothing for null, else a record whose name is a copy of the
    // text (an empty text leaves the new record's name null).
    void SetName(const char16_t* name) override;
    KvString GetNameString() const override;
    bool HasName() const override;

    [[nodiscard]] bool Read(KvDeserialization& reader) override;
    // The KvStep part, then the registration in the current file-structure context; fails (status 1 unless one
    // is set) without a context. true or false.
    [[nodiscard]] bool ReadAndRegister(KvDeserialization& reader);

    // Gathers the B-rep models under the entity; the base empties the array and answers 0.
    virtual int CollectBrepModels(KvgArrayOfPointer& models);

    // The name record; null until a name or graphics are set or read.
    KvNameInfo* GetNameInfo() const { return m_nameInfo.get(); }
    // Replaces the record (the old one is deleted).
    void SetNameInfo(std::unique_ptr<KvNameInfo> info) { m_nameInfo = std::move(info); }
    // The record, made with its defaults when there is none.
    KvNameInfo& GetOrMakeNameInfo();

private:
    KvStep& operator=(const KvStep&) = delete;

    std::unique_ptr<KvNameInfo> m_nameInfo;
};
