// A node of the PRC product tree (PRC type 310): sons, part, location, product information, links and flags.
#pragma once

#include "KvKernel/KvKGeom/serialization/KvReadLimits.h"
#include "KvKernel/base/KvOwnedPtr.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvStep.h"
#include "KvKernel/step30/KvTransformation3d.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

class KvArrayOfModellerAttributes;
class KvPartDefinition;

// Occurrences are shared: many may instantiate one prototype, and an occurrence may stand for an external file
// through its external data. Most properties are therefore looked up along those links (the effective values
// below). Links may form cycles in memory; every walk stops at the first occurrence it meets again.
class KvProductOccurence : public KvStep {
public:
    static constexpr std::uint32_t kClassId = 1000901;
    static constexpr std::uint32_t kPRCType = 310;

    // Flag bits: the PRC product flags, then the reader's own two.
    enum : std::uint32_t {
        kFlagDefault = 0x1,
        kFlagInternal = 0x2,
        kFlagContainer = 0x4,
        kFlagConfiguration = 0x8,
        kFlagView = 0x10,
        kFlagNotLoadable = 0x20,
        kFlagSkipped = 0x40,
    };
    // Load states.
    enum : std::int32_t {
        kLoadStateNotSet = -2,
        kLoadStateNotLoaded = -1,
        kLoadStateLoaded = 4,
        kLoadStateError = 5,
    };
    // Fathers of other kinds that an occurrence accepts.
    static constexpr std::uint32_t kAcceptedFatherClassId = 1000124;
    // The deepest nesting that the recursive walks (tree copy, searches) follow; deeper sub-trees are passed over.
    static constexpr int kMaxTreeDepth = kKvMaxProductTreeDepth;

    KvProductOccurence();
    // Each given object is adopted when nobody holds it and copied when it is shared; missing ones stay null.
    KvProductOccurence(KvProductInformation* productInformation, KvTransformation3d* location, KvFilter* filter);
    KvProductOccurence(const KvProductOccurence&) = delete;
    KvProductOccurence& operator=(const KvProductOccurence&) = delete;
    ~KvProductOccurence() override;

    std::uint32_t GetClassId() const override;
    bool IsKindOf(std::uint32_t classId) const override;
    std::uint32_t GetPRCType() const override;

    // The occurrence of the tree section: the PRC base with graphics, its links to part, prototype, external data
    // and sons (through the context's current occurrence links), flags, unit, location, entity references and the
    // lists that follow, schema extension 310 and user data. true or false.
    [[nodiscard]] bool Read(KvDeserialization& reader) override;

    // The own attributes, else the first found along the prototype chain.
    KvArrayOfModellerAttributes* GetModellerAttributes() const override;
    KvArrayOfModellerAttributes* FindModellerAttributes() const override;

    // Makes this occurrence the son's father, then appends the son.
    virtual void AddSon(KvProductOccurence* son);
    // Removes the first equal handle; its position, or -1 when absent.
    virtual int RemoveSon(KvProductOccurence* son);
    virtual void RemoveAllSons();
    // The distinct own part definitions of the sub-tree, in walk order.
    virtual void CollectPartDefinitions(KvgArrayOfHandle& out);
    // Appends unless the same filter is listed.
    virtual void AddDisplayFilter(KvFilter* filter);
    virtual KvgArrayOfHandle& GetDisplayFilters();
    // The own entity references when there are any, else the first non-empty list along the prototype chain,
    // else the own (empty) list.
    virtual KvgArrayOfHandle& GetEntityReferences();
    virtual KvgArrayOfHandle& GetOwnEntityReferences();
    virtual void AddEntityReference(KvStep* reference);
    virtual int RemoveEntityReference(KvStep* reference);
    // The code of the effective product information; 0 without one.
    virtual std::uint32_t GetProductCode() const;
    // Flag 0x4 (0x8) of the resolved occurrence; when set, isDefault receives its flag 0x1.
    virtual bool IsContainer(bool* isDefault = nullptr) const;
    virtual bool IsConfiguration(bool* isDefault = nullptr) const;
    // Flag 0x40 of this occurrence itself.
    virtual bool IsSkipped() const;
    // Makes this occurrence a copy of the source's sub-tree: name record, part (shared), product information
    // (copied), flags, load state, extra word, and new copies of the sons. Location, filters, references,
    // annotations, views, prototype and external data are not copied.
    virtual void CopyTree(const KvProductOccurence& source);

    // Null, an occurrence or a kind of 1000124; anything else leaves the father as it is.
    void SetFather(KvgCountedObjectWithType* father);
    KvgCountedObjectWithType* GetFather() const { return m_father.Get(); }
    const KvgArrayOfHandle& GetSons() const { return m_sons; }
    std::uint32_t GetSonCount() const { return m_sons.GetCount(); }
    // The son at the index, null for a null entry; an index outside the list throws KvStrongAssertFailed.
    KvProductOccurence* GetSon(int index) const;

    KvPartDefinition* GetPart() const;
    void SetPart(KvPartDefinition* part);
    KvTransformation3d* GetLocation() const { return m_location.Get(); }
    // Adopted at count 0, else cloned; null removes it.
    void SetLocation(KvTransformation3d* location);
    KvProductInformation* GetProductInformation() const { return m_productInformation.Get(); }
    void SetProductInformation(KvProductInformation* productInformation);
    KvFilter* GetEntityFilter() const { return m_entityFilter.Get(); }
    void SetEntityFilter(KvFilter* filter);
    KvProductOccurence* GetPrototype() const;
    void SetPrototype(KvProductOccurence* prototype);
    KvProductOccurence* GetExternalData() const;
    // Replaces the external data and makes this occurrence its father.
    void SetExternalData(KvProductOccurence* externalData);

    KvgArrayOfHandle& GetAnnotations() { return m_annotations; }
    // Appends unless the same entity is listed.
    void AddAnnotation(KvStep* annotation);
    // The markups (each once) of the effective annotations and, when given, the annotation entities visited. 0.
    int CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations);
    KvgArrayOfHandle& GetViews() { return m_views; }
    void AddView(KvStep* view) { m_views.Append(KvHandle(view)); }
    // Read from files of version 7031 on, kept by value.
    std::vector<KvSceneDisplayParameters>& GetSceneDisplayParameters() { return m_sceneDisplayParameters; }
    const std::vector<KvSceneDisplayParameters>& GetSceneDisplayParameters() const { return m_sceneDisplayParameters; }

    std::uint32_t GetFlags() const { return m_flags; }
    void SetFlags(std::uint32_t flags) { m_flags = flags; }
    std::int32_t GetLoadState() const { return m_loadState; }
    void SetLoadState(std::int32_t state) { m_loadState = state; }
    std::uint32_t GetExtraWord() const { return m_extraWord; }
    void SetExtraWord(std::uint32_t word) { m_extraWord = word; }
    // Flags := the PRC product flags c, load state from the PRC load status s: 1 load error (5), 2 not loaded
    // (-1), 3 flag 0x20 with the state not set, 4 loaded (4); any other value leaves the state not set.
    void SetProductLoadStatus(std::uint8_t flags, std::uint32_t status);
    void SetSkipFlag(bool skipped);

    // The occurrence reached by following the prototype, or without one the external data, until neither exists.
    KvProductOccurence* GetLastLinked();
    // The occurrence whose flags and load state stand for this one.
    KvProductOccurence* GetResolvedOccurrence();
    const KvProductOccurence* GetResolvedOccurrence() const;
    KvProductInformation* GetEffectiveProductInformation() const;
    KvPartDefinition* GetEffectivePart() const;
    const KvgArrayOfHandle& GetEffectiveSons() const;
    KvProductOccurence* GetEffectiveExternalData() const;
    // The views (annotations) of the first occurrence of the prototype chain that has some, else the last one's.
    KvgArrayOfHandle& GetEffectiveViews();
    KvgArrayOfHandle& GetEffectiveAnnotations();
    // The effective external data's own effective location when it has one; else the own location; else the
    // prototype's effective location; else null.
    KvTransformation3d* GetEffectiveLocation() const;
    // Appends the sons the tree walks visit: the effective sons, then the effective external data itself when
    // there was a son, else the external data's own collected sons.
    void CollectSons(KvgArrayOfHandle& out) const;

    // The unit of the effective product information; 1.0 without one.
    double GetUnit() const;
    // False without effective product information; else the resolved occurrence is loaded or failed to load.
    bool IsLoadStateKnown() const;
    // Every occurrence of the sub-tree has effective product information and a known load state, and no
    // effective part holds an item.
    bool CheckTree() const;
    // The attributes of the effective part, then those collected from the prototype, then the own ones; by
    // title, a later attribute replaces an earlier one of the same title.
    void CollectAttributes(KvArrayOfModellerAttributes& list, bool mergeByTitle) const;

private:
    // The list of the first occurrence of the prototype chain whose list is not empty, else the last one's.
    KvgArrayOfHandle& FirstNonEmptyAlongPrototypes(KvgArrayOfHandle KvProductOccurence::*list);
    // Copies the source into this occurrence; path holds the sources above, whose repetition closes a cycle.
    void CopyTreeFrom(const KvProductOccurence& source, std::unordered_set<const KvProductOccurence*>& path, int depth);

    KvgArrayOfHandle m_sons;
    KvHandleT<KvgCountedObjectWithType> m_father;
    KvHandle m_part;
    KvOwnedPtr<KvTransformation3d> m_location;
    KvOwnedPtr<KvProductInformation> m_productInformation;
    KvOwnedPtr<KvFilter> m_entityFilter;
    KvgArrayOfHandle m_displayFilters;
    KvgArrayOfHandle m_entityReferences;
    KvgArrayOfHandle m_annotations;
    std::vector<KvSceneDisplayParameters> m_sceneDisplayParameters;
    KvgArrayOfHandle m_views;
    KvHandle m_prototype;
    KvHandle m_externalData;
    std::uint32_t m_flags = 0;
    std::int32_t m_loadState = kLoadStateNotSet;
    std::uint32_t m_extraWord = 3;
};
