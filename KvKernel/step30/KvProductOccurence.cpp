/*
 * Builds a tree of product occurrences and answers questions about them by following links.
 * Besides its sons and father an occurrence can link to a prototype and to external data; where it
 * has no value of its own, the effective getters look along these links, each in its own order of
 * preference. Resolved state such as flags and load state comes from the end of the chain that
 * prefers the prototype over the external data. Links may form loops, so the walks keep a set of
 * visited occurrences. Destruction shares one process-wide list, which keeps long chains from
 * nesting destructors.
 */
#include "KvKernel/step30/KvProductOccurence.h"

#include "KvKernel/step30/KvAnnotationEntity.h"
#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPmiReferenceTargets.h"
#include "KvKernel/step30/KvProductTreeWalk.h"
#include "KvKernel/step30/KvRepresentationItem.h"
#include "KvKernel/step30/KvStepEntityReference.h"

#include <unordered_set>
#include <vector>

namespace {

using Visited = std::unordered_set<const KvProductOccurence*>;

// The next occurrence of a link chain: the prototype, or without one the external data.
KvProductOccurence* NextLinked(const KvProductOccurence* occurrence) {
    // External data is reached only from an occurrence without a prototype, even if both links are
    // set.
    if (KvProductOccurence* prototype = occurrence->GetPrototype())
        return prototype;
    return occurrence->GetExternalData();
}

// The next occurrence of the product-information walk: the prototype, or the external data of an occurrence
// without sons.
KvProductOccurence* NextForProductInformation(const KvProductOccurence* occurrence) {
    if (KvProductOccurence* prototype = occurrence->GetPrototype())
        return prototype;
    if (occurrence->GetSonCount() == 0)
        return occurrence->GetExternalData();
    return nullptr;
}

// The owned-member rule: an object nobody holds is taken as it is, a shared one is replaced by its clone.
template <class T> T* Adoptable(T* object) {
    // After a clone, later changes to the caller's object do not reach the occurrence. An object
    // that this same occurrence already holds has a count above 0 and is cloned as well.
    if (!object || object->GetReferenceCount() == 0)
        return object;
    return static_cast<T*>(object->Clone());
}

// Returns the position the object had, or -1. Duplicates after the first stay: removing A from A,
// B, A returns 0 and leaves B, A.
int RemoveFirst(KvgArrayOfHandle& array, const KvgCountedObject* object) {
    for (std::uint32_t i = 0; i < array.GetCount(); ++i)
        if (array[static_cast<int>(i)].Get() == object) {
            array.RemoveAt(static_cast<int>(i));
            return static_cast<int>(i);
        }
    return -1;
}

// Compares addresses, not contents. A null object is found if the array already holds a null
// handle.
bool Contains(const KvgArrayOfHandle& array, const KvgCountedObject* object) {
    for (const KvHandle& h : array)
        if (h.Get() == object)
            return true;
    return false;
}

} // namespace

KvProductOccurence::KvProductOccurence() = default;

KvProductOccurence::KvProductOccurence(KvProductInformation* productInformation, KvTransformation3d* location,
                                       KvFilter* filter) {
    // The setters are used instead of initializers so that the adoption rule applies: shared
    // product information and a shared location are cloned, while the filter is held as given.
    SetProductInformation(productInformation);
    SetLocation(location);
    SetEntityFilter(filter);
}

namespace {

// The occurrence links that dying occurrences give up. Releasing a son from its father's destructor would nest one
// destructor per level of the tree, so a long chain of sons (or prototypes, external data, fathers) would exhaust
// the call stack. The outermost dying occurrence instead releases the links one at a time from a list on its own
// stack; an occurrence that dies meanwhile hands its own links to the same list. The pointer to that list is
// process-wide state like the session's (imports run one at a time on the caller's thread); it is no thread-local,
// whose exit-time handling in a loaded library the leak checker's tracer trips over.
std::vector<KvHandle>* s_pendingReleases = nullptr;

} // namespace

KvProductOccurence::~KvProductOccurence() {
    // Runs first, while both lists still hold their entries.
    ClearAnnotationAndViewTargets(m_annotations, m_views);

    std::vector<KvHandle> own;
    // Inside another occurrence's release loop this is that loop's list; otherwise it is the local
    // one, which the loop below empties.
    std::vector<KvHandle>& pending = s_pendingReleases ? *s_pendingReleases : own;
    for (KvHandle& son : m_sons)
        if (son)
            pending.push_back(std::move(son));
    if (m_prototype)
        pending.push_back(std::move(m_prototype));
    if (m_externalData)
        pending.push_back(std::move(m_externalData));
    // The list takes its own handle before m_father lets go, so the father's last count is not
    // dropped inside this destructor.
    if (m_father)
        pending.emplace_back(m_father.Get());
    m_father.Release();
    // A nested destructor stops here: its links are on the outer list and the outer loop will
    // release them.
    if (s_pendingReleases)
        return;
    // Publishing the list makes occurrences that die in the loop add to it. If A holds prototype B
    // and B holds prototype C, releasing B only queues C, and A's loop releases it next; the
    // nesting stays at two destructors however long the chain is.
    s_pendingReleases = &own;
    while (!own.empty()) {
        // The handle is moved out and its slot removed before the release, because the release can
        // append to this vector and move its storage.
        KvHandle link = std::move(own.back());
        own.pop_back();
        link.Release();
    }
    // Must be reset before the local list goes out of scope; the next outermost occurrence then
    // starts with its own.
    s_pendingReleases = nullptr;
}

std::uint32_t KvProductOccurence::GetClassId() const {
    return kClassId;
}

bool KvProductOccurence::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvStep::IsKindOf(classId);
}

std::uint32_t KvProductOccurence::GetPRCType() const {
    return kPRCType;
}

KvArrayOfModellerAttributes* KvProductOccurence::GetModellerAttributes() const {
    if (KvArrayOfModellerAttributes* own = KvPRCAllBase::GetModellerAttributes())
        return own;
    Visited seen{this};
    // The qualified call asks each prototype for its own attributes only. The override would start
    // another walk along the prototypes from there.
    for (const KvProductOccurence* p = GetPrototype(); p && seen.insert(p).second; p = p->GetPrototype())
        if (KvArrayOfModellerAttributes* found = p->KvPRCAllBase::FindModellerAttributes())
            return found;
    return nullptr;
}

KvArrayOfModellerAttributes* KvProductOccurence::FindModellerAttributes() const {
    Visited seen;
    for (const KvProductOccurence* p = this; p && seen.insert(p).second; p = p->GetPrototype())
        if (KvArrayOfModellerAttributes* found = p->KvPRCAllBase::FindModellerAttributes())
            return found;
    return nullptr;
}

// A null son is appended as a null entry, which is why walks over the sons test for null.
// Duplicates are not looked for, and a son that had another father is not taken out of that
// father's list.
void KvProductOccurence::AddSon(KvProductOccurence* son) {
    if (son)
        son->SetFather(this);
    m_sons.Append(KvHandle(son));
}

int KvProductOccurence::RemoveSon(KvProductOccurence* son) {
    return RemoveFirst(m_sons, son);
}

void KvProductOccurence::RemoveAllSons() {
    m_sons.Clear();
}

void KvProductOccurence::CollectPartDefinitions(KvgArrayOfHandle& out) {
    KvgArrayOfHandle occurrences;
    KvgArrayOfUInt partIndices;
    // Fills two parallel lists and leaves visit marks on occurrences and parts, which have to be
    // removed before returning so that a later walk starts unmarked.
    CollectTreeOccurrences(this, occurrences, &partIndices, false, false);
    for (const KvHandle& h : occurrences)
        RemoveVisitMark(static_cast<KvProductOccurence*>(h.Get()));
    out.SetCapacity(occurrences.GetCount());
    for (std::uint32_t i = 0; i < occurrences.GetCount(); ++i) {
        // An entry is used only where its part index equals its own position, so a part shared by
        // several occurrences is listed once: indices 0, 0, 2 give the parts of occurrences 0 and
        // 2.
        if (partIndices[static_cast<int>(i)] != i)
            continue;
        KvPartDefinition* part = static_cast<KvProductOccurence*>(occurrences[static_cast<int>(i)].Get())->GetPart();
        out.Append(KvHandle(part));
        RemoveVisitMark(part);
    }
    out.SetCapacity(out.GetCount());
}

void KvProductOccurence::AddDisplayFilter(KvFilter* filter) {
    if (!Contains(m_displayFilters, filter))
        m_displayFilters.Append(KvHandle(filter));
}

KvgArrayOfHandle& KvProductOccurence::GetDisplayFilters() {
    return m_displayFilters;
}

// The list returned may belong to a prototype, and changing it changes that prototype for all its
// users. If every list on the chain is empty, the own one is returned. Use GetOwnEntityReferences
// to reach this occurrence's list in every case.
KvgArrayOfHandle& KvProductOccurence::GetEntityReferences() {
    Visited seen;
    for (KvProductOccurence* p = this; p && seen.insert(p).second; p = p->GetPrototype())
        if (!p->m_entityReferences.IsEmpty())
            return p->m_entityReferences;
    return m_entityReferences;
}

KvgArrayOfHandle& KvProductOccurence::GetOwnEntityReferences() {
    return m_entityReferences;
}

void KvProductOccurence::AddEntityReference(KvStep* reference) {
    m_entityReferences.Append(KvHandle(reference));
}

int KvProductOccurence::RemoveEntityReference(KvStep* reference) {
    return RemoveFirst(m_entityReferences, reference);
}

std::uint32_t KvProductOccurence::GetProductCode() const {
    const KvProductInformation* information = GetEffectiveProductInformation();
    return information ? information->GetCode() : 0;
}

bool KvProductOccurence::IsContainer(bool* isDefault) const {
    // The flags come from the resolved occurrence, not from this one. When the answer is false,
    // isDefault is left untouched, so the caller should initialize it. IsConfiguration works the
    // same way.
    const KvProductOccurence* resolved = GetResolvedOccurrence();
    const bool container = (resolved->m_flags & kFlagContainer) != 0;
    if (container && isDefault)
        *isDefault = (resolved->m_flags & kFlagDefault) != 0;
    return container;
}

bool KvProductOccurence::IsConfiguration(bool* isDefault) const {
    const KvProductOccurence* resolved = GetResolvedOccurrence();
    const bool configuration = (resolved->m_flags & kFlagConfiguration) != 0;
    if (configuration && isDefault)
        *isDefault = (resolved->m_flags & kFlagDefault) != 0;
    return configuration;
}

bool KvProductOccurence::IsSkipped() const {
    // Unlike IsContainer and IsConfiguration, this reads the occurrence's own flags without
    // following links.
    return (m_flags & kFlagSkipped) != 0;
}

void KvProductOccurence::CopyTree(const KvProductOccurence& source) {
    Visited path;
    CopyTreeFrom(source, path, 0);
}

// Copies names, part, product information, flags, load state and extra word, then the sons
// recursively. Location, prototype, external data, filters, annotations and views are not copied.
// The part is shared with the source, while the product information is cloned.
void KvProductOccurence::CopyTreeFrom(const KvProductOccurence& source, Visited& path, int depth) {
    const KvNameInfo* info = source.GetNameInfo();
    // The copy is made before SetNameInfo runs, which matters when the source is this occurrence
    // and info points at the value being replaced.
    SetNameInfo(info ? std::make_unique<KvNameInfo>(*info) : nullptr);
    if (&source != this) {
        m_part = source.m_part;
        const KvProductInformation* information = source.GetProductInformation();
        m_productInformation = information ? information->Clone() : nullptr;
        m_flags = source.m_flags;
        m_loadState = source.m_loadState;
        m_extraWord = source.m_extraWord;
    }
    // An occurrence at the depth limit is still copied, but without its sons.
    if (depth >= kMaxTreeDepth)
        return;
    path.insert(&source);
    // The sons as they are now: the source may be this occurrence, whose list grows below.
    const KvgArrayOfHandle sons(source.m_sons);
    for (const KvHandle& h : sons) {
        const auto* son = static_cast<const KvProductOccurence*>(h.Get());
        // The path holds the ancestors being copied, not everything seen. A son that is its own
        // ancestor is skipped, while an occurrence found under two branches is copied twice, since
        // the erase at the end takes it off the path again.
        if (!son || path.count(son))
            continue;
        // The handle holds the new occurrence from the start, so it stays alive while its own sons
        // are attached and until AddSon takes it.
        KvHandleT<KvProductOccurence> copy(new KvProductOccurence);
        copy->CopyTreeFrom(*son, path, depth + 1);
        AddSon(copy.Get());
    }
    path.erase(&source);
}

void KvProductOccurence::SetFather(KvgCountedObjectWithType* father) {
    // A father of any other kind is ignored and the former one stays; null clears the link.
    if (father && !father->IsKindOf(kClassId) && !father->IsKindOf(kAcceptedFatherClassId))
        return;
    m_father.Assign(father);
}

KvProductOccurence* KvProductOccurence::GetSon(int index) const {
    return static_cast<KvProductOccurence*>(m_sons[index].Get());
}

KvPartDefinition* KvProductOccurence::GetPart() const {
    return static_cast<KvPartDefinition*>(m_part.Get());
}

void KvProductOccurence::SetPart(KvPartDefinition* part) {
    m_part.Assign(part);
}

void KvProductOccurence::SetLocation(KvTransformation3d* location) {
    m_location = Adoptable(location);
}

void KvProductOccurence::SetProductInformation(KvProductInformation* productInformation) {
    m_productInformation = Adoptable(productInformation);
}

void KvProductOccurence::SetEntityFilter(KvFilter* filter) {
    // Held as given, without the cloning that SetLocation and SetProductInformation apply to
    // shared objects.
    m_entityFilter = filter;
}

KvProductOccurence* KvProductOccurence::GetPrototype() const {
    return static_cast<KvProductOccurence*>(m_prototype.Get());
}

void KvProductOccurence::SetPrototype(KvProductOccurence* prototype) {
    // The prototype's father is left alone, unlike in SetExternalData, where this occurrence
    // becomes the father.
    m_prototype.Assign(prototype);
}

KvProductOccurence* KvProductOccurence::GetExternalData() const {
    return static_cast<KvProductOccurence*>(m_externalData.Get());
}

void KvProductOccurence::SetExternalData(KvProductOccurence* externalData) {
    m_externalData.Assign(externalData);
    if (externalData)
        externalData->SetFather(this);
}

void KvProductOccurence::AddAnnotation(KvStep* annotation) {
    if (!Contains(m_annotations, annotation))
        m_annotations.Append(KvHandle(annotation));
}

int KvProductOccurence::CollectMarkups(KvgArrayOfHandle& markups, KvgArrayOfHandle* annotations) {
    CollectAnnotationMarkups(GetEffectiveAnnotations(), markups, annotations);
    return 0;
}

void KvProductOccurence::SetProductLoadStatus(std::uint8_t flags, std::uint32_t status) {
    // Replaces the whole flag word, including a skip bit set earlier by SetSkipFlag. It must
    // precede the switch, because status 3 adds a bit to it.
    m_flags = flags;
    m_loadState = kLoadStateNotSet;
    switch (status) {
    case 1:
        m_loadState = kLoadStateError;
        break;
    case 2:
        m_loadState = kLoadStateNotLoaded;
        break;
    case 3:
        // Status 3 leaves the load state at not set and is told from an unknown status by this
        // flag alone.
        m_flags |= kFlagNotLoadable;
        break;
    case 4:
        m_loadState = kLoadStateLoaded;
        break;
    default:
        break;
    }
}

void KvProductOccurence::SetSkipFlag(bool skipped) {
    if (skipped)
        m_flags |= kFlagSkipped;
    else
        m_flags &= ~kFlagSkipped;
}

// Returns the last occurrence before the chain ends or meets a visited one, and never null: A to B
// to C and back to B gives C.
KvProductOccurence* KvProductOccurence::GetLastLinked() {
    Visited seen{this};
    KvProductOccurence* current = this;
    for (;;) {
        KvProductOccurence* next = NextLinked(current);
        if (!next || !seen.insert(next).second)
            return current;
        current = next;
    }
}

KvProductOccurence* KvProductOccurence::GetResolvedOccurrence() {
    KvProductOccurence* linked = NextLinked(this);
    if (!linked)
        return this;
    KvProductOccurence* further = NextLinked(linked);
    if (!further)
        return linked;
    // The walk restarts here with an empty set. Without a loop the result equals GetLastLinked of
    // this occurrence; in the loop A, B, C, A it does not: from A this gives B, where
    // GetLastLinked gives C.
    return further->GetLastLinked();
}

const KvProductOccurence* KvProductOccurence::GetResolvedOccurrence() const {
    // The cast only serves to share the walk, which modifies nothing.
    return const_cast<KvProductOccurence*>(this)->GetResolvedOccurrence();
}

KvProductInformation* KvProductOccurence::GetEffectiveProductInformation() const {
    Visited seen{this};
    const KvProductOccurence* current = this;
    for (;;) {
        const KvProductOccurence* next = NextForProductInformation(current);
        // The answer comes from the last occurrence of the walk alone. If that one has no product
        // information the result is null, even when an earlier one had some.
        if (!next || !seen.insert(next).second)
            return current->GetProductInformation();
        current = next;
    }
}

KvPartDefinition* KvProductOccurence::GetEffectivePart() const {
    Visited seen;
    const KvProductOccurence* current = this;
    while (current && seen.insert(current).second) {
        if (KvPartDefinition* own = current->GetPart())
            return own;
        // Prototypes are marked in the same set, so external data that was already passed as a
        // prototype ends the search with null.
        for (const KvProductOccurence* p = current->GetPrototype(); p && seen.insert(p).second; p = p->GetPrototype())
            if (KvPartDefinition* part = p->GetPart())
                return part;
        // Own sons stop the search: an occurrence with sons and no part on its prototype chain has
        // no effective part, and its external data is not asked.
        if (current->GetSonCount() != 0)
            return nullptr;
        current = current->GetEffectiveExternalData();
    }
    return nullptr;
}

// Returns the first non-empty list along the prototypes, or the empty list of the last one
// reached, so the reference is valid in both cases.
const KvgArrayOfHandle& KvProductOccurence::GetEffectiveSons() const {
    Visited seen{this};
    const KvProductOccurence* current = this;
    while (current->m_sons.IsEmpty()) {
        const KvProductOccurence* prototype = current->GetPrototype();
        if (!prototype || !seen.insert(prototype).second)
            break;
        current = prototype;
    }
    return current->m_sons;
}

KvProductOccurence* KvProductOccurence::GetEffectiveExternalData() const {
    Visited seen;
    for (const KvProductOccurence* p = this; p && seen.insert(p).second; p = p->GetPrototype())
        if (KvProductOccurence* external = p->GetExternalData())
            return external;
    return nullptr;
}

// The member pointer lets views and annotations share one walk. If every list is empty, the last
// prototype's list is returned, not this occurrence's as in GetEntityReferences. Appending to the
// result therefore can change a prototype.
KvgArrayOfHandle& KvProductOccurence::FirstNonEmptyAlongPrototypes(KvgArrayOfHandle KvProductOccurence::*list) {
    Visited seen{this};
    KvProductOccurence* current = this;
    while ((current->*list).IsEmpty()) {
        KvProductOccurence* prototype = current->GetPrototype();
        if (!prototype || !seen.insert(prototype).second)
            break;
        current = prototype;
    }
    return current->*list;
}

KvgArrayOfHandle& KvProductOccurence::GetEffectiveViews() {
    return FirstNonEmptyAlongPrototypes(&KvProductOccurence::m_views);
}

KvgArrayOfHandle& KvProductOccurence::GetEffectiveAnnotations() {
    return FirstNonEmptyAlongPrototypes(&KvProductOccurence::m_annotations);
}

namespace {

// The effective location: along the prototype chain, an occurrence's effective external data with a location wins
// over its own location. A link met again gives nothing; external data nested deeper than the tree bound neither.
KvTransformation3d* EffectiveLocation(const KvProductOccurence* occurrence, Visited& seen, int depth) {
    for (; occurrence && seen.insert(occurrence).second; occurrence = occurrence->GetPrototype()) {
        // The external data may come from a prototype further on and still wins over the own
        // location: if A has location L1 and its prototype's external data has L2, the result for
        // A is L2.
        if (const KvProductOccurence* external = occurrence->GetEffectiveExternalData())
            if (depth < KvProductOccurence::kMaxTreeDepth) {
                // The branch gets a copy of the set, so occurrences it marks do not cut short the
                // walk along the remaining prototypes.
                Visited branch = seen;
                if (KvTransformation3d* location = EffectiveLocation(external, branch, depth + 1))
                    return location;
            }
        if (KvTransformation3d* own = occurrence->GetLocation())
            return own;
    }
    return nullptr;
}

} // namespace

KvTransformation3d* KvProductOccurence::GetEffectiveLocation() const {
    Visited seen;
    return EffectiveLocation(this, seen, 0);
}

// Appends to out without clearing it. Sons S1, S2 and external data E give S1, S2, E. Without sons
// E itself is not listed; the walk moves into E and takes its sons by the same rule.
void KvProductOccurence::CollectSons(KvgArrayOfHandle& out) const {
    Visited seen;
    const KvProductOccurence* current = this;
    while (current && seen.insert(current).second) {
        const KvgArrayOfHandle& sons = current->GetEffectiveSons();
        out.AppendAll(sons);
        KvProductOccurence* external = current->GetEffectiveExternalData();
        if (!external)
            return;
        if (!sons.IsEmpty()) {
            out.Append(KvHandle(external));
            return;
        }
        current = external;
    }
}

double KvProductOccurence::GetUnit() const {
    const KvProductInformation* information = GetEffectiveProductInformation();
    // The unit is read whatever the key mask says; 1.0 stands in when there is no product
    // information.
    return information ? information->GetUnit() : 1.0;
}

bool KvProductOccurence::IsLoadStateKnown() const {
    if (!GetEffectiveProductInformation())
        return false;
    // The load state comes from the resolved occurrence, which can differ from the one that
    // supplied the product information, since the two walks treat external data differently.
    return GetResolvedOccurrence()->m_loadState >= 0;
}

// True if every occurrence reached has effective product information, a resolved load state of at
// least 0 and no representation item that counts any items. The explicit stack keeps deep trees
// from recursing, and the first failure ends the walk.
bool KvProductOccurence::CheckTree() const {
    // Every occurrence of the sub-tree once, in any order: the answer is the same.
    Visited seen;
    std::vector<const KvProductOccurence*> pending{this};
    while (!pending.empty()) {
        const KvProductOccurence* o = pending.back();
        pending.pop_back();
        if (!o || !seen.insert(o).second)
            continue;
        if (!o->GetEffectiveProductInformation())
            return false;
        if (o->GetResolvedOccurrence()->m_loadState < 0)
            return false;
        if (const KvPartDefinition* part = o->GetEffectivePart())
            for (const KvHandle& item : part->GetRepresentationItems())
                if (item && static_cast<const KvRepresentationItem*>(item.Get())->CountItems() != 0)
                    return false;
        const KvProductOccurence* prototype = o->GetPrototype();
        // An empty own list is replaced by the prototype's effective sons, so inherited sons are
        // checked too. External data is not pushed as a node of its own.
        const KvgArrayOfHandle& sons = (!o->m_sons.IsEmpty() || !prototype) ? o->m_sons : prototype->GetEffectiveSons();
        for (const KvHandle& son : sons)
            pending.push_back(static_cast<const KvProductOccurence*>(son.Get()));
    }
    return true;
}

void KvProductOccurence::CollectAttributes(KvArrayOfModellerAttributes& list, bool mergeByTitle) const {
    // This occurrence and its prototypes: the parts' attributes front to back, then the own ones back to front,
    // so that the occurrence itself comes last and wins.
    std::vector<const KvProductOccurence*> chain;
    Visited seen;
    for (const KvProductOccurence* p = this; p && seen.insert(p).second; p = p->GetPrototype())
        chain.push_back(p);
    // Parts are merged first so that attributes set on any occurrence of the chain come after
    // them. An occurrence without a part yields the effective one, so one part can be merged more
    // than once.
    for (const KvProductOccurence* o : chain)
        if (const KvPartDefinition* part = o->GetEffectivePart())
            if (const KvArrayOfModellerAttributes* attributes = part->KvPRCAllBase::GetModellerAttributes())
                MergeModellerAttributes(*attributes, list, mergeByTitle);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (const KvArrayOfModellerAttributes* attributes = (*it)->KvPRCAllBase::GetModellerAttributes())
            MergeModellerAttributes(*attributes, list, mergeByTitle);
}
