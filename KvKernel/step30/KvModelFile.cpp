#include "KvKernel/step30/KvModelFile.h"

#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvProductTreeWalk.h"

#include <unordered_set>

namespace {

using Visited = std::unordered_set<const KvProductOccurence*>;

KvProductOccurence* AsOccurrence(const KvHandle& h) {
    return static_cast<KvProductOccurence*>(h.Get());
}

// The external-data occurrence of o (own, or the first along its prototype chain) when its effective product
// information has the file path of the one searched for.
KvProductOccurence* ExternalDataWithPath(const KvProductOccurence* o, const KvProductInformation& wanted) {
    KvProductOccurence* external = o->GetEffectiveExternalData();
    if (!external)
        return nullptr;
    const KvProductInformation* information = external->GetEffectiveProductInformation();
    if (!information || information->GetFilePath().IsNull() || wanted.GetFilePath().IsNull() ||
        information->GetFilePath().CompareNoCase(wanted.GetFilePath().GetText()) != 0)
        return nullptr;
    return external;
}

bool MatchesInformation(const KvProductOccurence* o, const KvProductInformation& wanted, bool* changed) {
    const KvProductInformation* information = o->GetEffectiveProductInformation();
    return information && information->Matches(wanted, changed);
}

// The collected sons of o in order: a matching son, a hit below it, or its external data with the path. A son
// without product information does not match and is searched below. Each occurrence is searched once.
KvProductOccurence* FindInSubTree(const KvProductOccurence* o, const KvProductInformation& wanted, bool* changed,
                                  Visited& seen, int depth) {
    if (depth >= KvProductOccurence::kMaxTreeDepth || !seen.insert(o).second)
        return nullptr;
    KvgArrayOfHandle sons;
    o->CollectSons(sons);
    for (const KvHandle& h : sons) {
        const KvProductOccurence* son = AsOccurrence(h);
        if (!son)
            continue;
        if (MatchesInformation(son, wanted, changed))
            return const_cast<KvProductOccurence*>(son);
        if (KvProductOccurence* hit = FindInSubTree(son, wanted, changed, seen, depth + 1))
            return hit;
        if (KvProductOccurence* external = ExternalDataWithPath(son, wanted))
            return external;
    }
    return nullptr;
}

} // namespace

KvModelFile::KvModelFile() {
    SetName(u"");
}

KvModelFile::~KvModelFile() {
    KvgArrayOfHandle occurrences;
    CollectOccurrences(occurrences, nullptr, false);
    for (const KvHandle& h : occurrences)
        AsOccurrence(h)->SetFather(nullptr);
}

std::uint32_t KvModelFile::GetClassId() const {
    return kClassId;
}

bool KvModelFile::IsKindOf(std::uint32_t classId) const {
    return classId == kClassId || KvPRCBase::IsKindOf(classId);
}

std::uint32_t KvModelFile::GetPRCType() const {
    return kPRCType;
}

void KvModelFile::AddRootOccurrence(KvProductOccurence* occurrence, bool recordIndex) {
    const int position = m_roots.Append(KvHandle(occurrence));
    if (recordIndex)
        m_rootIndices.Append(static_cast<std::uint32_t>(position));
}

void KvModelFile::CollectOccurrences(KvgArrayOfHandle& list, KvgArrayOfUInt* partIndices, bool effective) {
    for (const KvHandle& root : m_roots)
        CollectTreeOccurrences(AsOccurrence(root), list, partIndices, effective, false);
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
        KvProductOccurence* o = AsOccurrence(list[static_cast<int>(i)]);
        RemoveVisitMark(o);
        if (partIndices && i < partIndices->GetCount() && (*partIndices)[static_cast<int>(i)] != kKvNoPartIndex)
            RemoveVisitMark(effective ? o->GetEffectivePart() : o->GetPart());
    }
}

void KvModelFile::CollectPartDefinitions(KvgArrayOfHandle& out) {
    KvgArrayOfHandle occurrences;
    KvgArrayOfUInt partIndices;
    CollectOccurrences(occurrences, &partIndices, false);
    out.SetCapacity(occurrences.GetCount());
    for (std::uint32_t i = 0; i < occurrences.GetCount(); ++i)
        if (partIndices[static_cast<int>(i)] == i)
            out.Append(KvHandle(AsOccurrence(occurrences[static_cast<int>(i)])->GetPart()));
    out.SetCapacity(out.GetCount());
}

bool KvModelFile::CheckLoadedTree() const {
    return CheckRootTrees() && AreRootLoadStatesKnown();
}

bool KvModelFile::CheckRootTrees() const {
    for (const KvHandle& root : m_roots)
        if (!root || !AsOccurrence(root)->CheckTree())
            return false;
    return true;
}

bool KvModelFile::AreRootLoadStatesKnown() const {
    for (const KvHandle& root : m_roots)
        if (!root || !AsOccurrence(root)->IsLoadStateKnown())
            return false;
    return true;
}

void KvModelFile::FindOccurrenceByProductInformation(KvHandle& out, const KvProductInformation& information,
                                                     bool* changed) {
    out = nullptr;
    for (const KvHandle& h : m_roots) {
        const KvProductOccurence* root = AsOccurrence(h);
        if (!root)
            continue;
        if (MatchesInformation(root, information, changed)) {
            out = const_cast<KvProductOccurence*>(root);
            return;
        }
        Visited seen;
        if (KvProductOccurence* hit = FindInSubTree(root, information, changed, seen, 0)) {
            out = hit;
            return;
        }
        if (KvProductOccurence* external = ExternalDataWithPath(root, information)) {
            out = external;
            return;
        }
    }
}

void KvModelFile::FindOccurrenceByFilePath(KvHandle& out, const KvString& path, bool* changed) {
    KvProductInformationGeneric wanted;
    wanted.SetFilePath(path);
    FindOccurrenceByProductInformation(out, wanted, changed);
}

std::uint32_t KvModelFile::GetTopRootOccurrences(KvgArrayOfHandle& out) const {
    out.SetCapacity(m_roots.GetCount());
    for (const KvHandle& root : m_roots)
        if (root && !AsOccurrence(root)->GetFather())
            out.Append(root);
    return out.GetCount();
}
