// Reads the markup block of a part definition or product occurrence and links the markups that linked items
// designate before they were read.
#pragma once

#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvUniqueId.h"

#include <cstdint>
#include <map>
#include <vector>

class KvDeserialization;
class KvFileStructureContext;
class KvPartDefinition;
class KvPRCAllBase;
class KvProductOccurence;
class KvStep;

// One linked item (or referencing entity) and the markup that claims it; a keyed record names a late target.
struct KvMarkupLinkRecord {
    KvHandle owner;
    KvHandle item;
    KvUniqueId key;
    std::uint32_t prcType = 0;
    std::int32_t uniqueId = -1;
};

class KvProductMarkupSerializationHelper {
public:
    KvProductMarkupSerializationHelper() = default;
    KvProductMarkupSerializationHelper(const KvProductMarkupSerializationHelper&) = delete;
    KvProductMarkupSerializationHelper& operator=(const KvProductMarkupSerializationHelper&) = delete;
    // Reports (and forgets) a record whose item no markup holds and which designates nothing.
    virtual ~KvProductMarkupSerializationHelper();

    virtual KvgArrayOfHandle& GetOwnerAnnotations() = 0;
    virtual void ReserveOwnerAnnotations(std::uint32_t n);
    virtual void AddOwnerAnnotation(KvStep* annotation) = 0;
    virtual KvgArrayOfHandle& GetOwnerViews() = 0;
    // Linked items, leaders, markups and annotation entities, then the late links. true or false.
    [[nodiscard]] virtual bool Read(KvDeserialization& reader);

    // Records the item (no owner) under the key; the record index maps the item to it.
    void AddPendingRecord(const KvMarkupLinkRecord& record);
    // The latest record of the item; null when none.
    KvMarkupLinkRecord* FindRecord(const KvPRCAllBase* item);
    // Gives keyed records' linked items without a target the markup the key names.
    void LinkPendingTargets(KvFileStructureContext* context);

    KvgArrayOfHandle& GetMarkups() { return m_markups; }
    std::uint32_t GetMarkupCount() const { return m_markupCount; }
    const std::vector<KvMarkupLinkRecord>& GetRecords() const { return m_records; }

protected:
    // Collects the markups the owner's annotations reach.
    void CollectOwnerMarkups();

    // A markup read here that nothing of the owner reaches (its annotations, its views, the markups their linked
    // items designate) dies with the helper. Its items' targets may hold it as a father and its items and leaders
    // may lead back to it, so the owner's helper unlinks it as it goes, or the cycle would keep itself alive.
    void ReleaseUnreachedMarkups();

private:
    [[nodiscard]] bool ReadBlock(KvDeserialization& reader);

    KvgArrayOfHandle m_markups;
    std::uint32_t m_markupCount = 0;
    std::vector<KvMarkupLinkRecord> m_records;
    std::map<const KvPRCAllBase*, std::size_t> m_recordIndex;
};

class KvPartDefinitionMarkupSerializationHelper : public KvProductMarkupSerializationHelper {
public:
    explicit KvPartDefinitionMarkupSerializationHelper(KvPartDefinition* owner);
    ~KvPartDefinitionMarkupSerializationHelper() override;
    KvgArrayOfHandle& GetOwnerAnnotations() override;
    void AddOwnerAnnotation(KvStep* annotation) override;
    KvgArrayOfHandle& GetOwnerViews() override;
    KvPartDefinition* GetOwner() const { return m_owner; }

private:
    KvPartDefinition* m_owner;
};

class KvProductOccurenceMarkupSerializationHelper : public KvProductMarkupSerializationHelper {
public:
    explicit KvProductOccurenceMarkupSerializationHelper(KvProductOccurence* owner);
    ~KvProductOccurenceMarkupSerializationHelper() override;
    KvgArrayOfHandle& GetOwnerAnnotations() override;
    void AddOwnerAnnotation(KvStep* annotation) override;
    KvgArrayOfHandle& GetOwnerViews() override;
    KvProductOccurence* GetOwner() const { return m_owner; }

private:
    KvProductOccurence* m_owner;
};

// A markup record in its family form: code 0 (none), 502 and the markup with its user data, or a code read past
// through the schema. The markup is handed out counted in out. true or false.
[[nodiscard]] bool ReadMarkup(KvDeserialization& reader, KvHandle& out);
