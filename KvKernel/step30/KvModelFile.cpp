/*
 * Keeps the root occurrences of an imported model and answers questions about the tree below them:
 * which occurrences and parts it holds, whether it passes the load checks, and where a given
 * source file is used. Constructor and destructor bracket the object's listing in the session.
 * Roots sit in one array and, for those added with the flag, their positions in a second, which
 * the removal of a single root keeps in step. Lookups try a root itself, then its sub-tree, then
 * its external data, and stop at the first hit.
 */
#include "KvKernel/step30/KvModelFile.h"

#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvProductTreeWalk.h"
#include "KvKernel/step30/KvStepSession.h"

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
    // A null path on either side never matches, so two occurrences without a path are not taken
    // for the same file.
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
    // Depth is tested first, so an occurrence cut off by the limit is not recorded as seen and can
    // still be searched when a shorter way reaches it. The seen set also ends cycles.
    if (depth >= KvProductOccurence::kMaxTreeDepth || !seen.insert(o).second)
        return nullptr;
    KvgArrayOfHandle sons;
    o->CollectSons(sons);
    for (const KvHandle& h : sons) {
        const KvProductOccurence* son = AsOccurrence(h);
        if (!son)
            continue;
        // Compared before the descent, so on one branch the hit nearest the root wins; the son's
        // external data comes last, only when nothing below the son matched.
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

KvModelFile::KvModelFile() : m_modellerInformation(new KvModellerInformation) {
    KvPRCBase::SetName(u"");
    // Embedded: no handle may ever destroy it.
    m_productInformation.SetReferenceCount(KvgCountedObject::kOwnedCount);
    GetStepSession().AddModelFile(this);
}

KvModelFile::~KvModelFile() {
    GetStepSession().RemoveModelFile(this);
    // The list holds a reference to each occurrence, so clearing fathers cannot destroy one that
    // the loop has yet to reach.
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

void KvModelFile::SetName(const KvString& name) {
    if (name.IsNull())
        KvPRCBase::SetName(u"");
    else
        KvPRCBase::SetName(name);
}

void KvModelFile::SetModelInformation(KvModellerInformation* information, const KvString& name, double value1,
                                      double value2, double unit, double value8, double value16, double value32,
                                      std::uint16_t shortValue) {
    if (information)
        m_modellerInformation.Assign(information);
    SetName(name);
    m_productInformation.SetSettings(value1, value2, unit, value8, value16, value32, shortValue);
    // Read back from the member, since the argument may have been adopted or copied. Without a
    // modeller information the code set earlier is not touched. A negative code wraps: -1 is
    // passed on as 4294967295.
    if (information)
        m_productInformation.SetCode(static_cast<std::uint32_t>(m_modellerInformation->GetFirstArrayEntry()));
}

void KvModelFile::AddRootOccurrence(KvProductOccurence* occurrence, bool recordIndex) {
    const int position = m_roots.Append(KvHandle(occurrence));
    if (recordIndex)
        m_rootIndices.Append(static_cast<std::uint32_t>(position));
}

std::int32_t KvModelFile::RemoveRootOccurrence(KvProductOccurence* occurrence) {
    std::int32_t position = -1;
    for (std::uint32_t i = 0; i < m_roots.GetCount(); ++i) {
        if (m_roots[static_cast<int>(i)].Get() == occurrence) {
            position = static_cast<std::int32_t>(i);
            break;
        }
    }
    if (position < 0)
        return -1;
    m_roots.RemoveAt(position);
    // The slot past the count still holds the last root's handle: drop that reference.
    m_roots.GetData()[m_roots.GetCount()] = nullptr;
    const auto removed = static_cast<std::uint32_t>(position);
    // Removing position 2 with the index list {0, 2, 3} drops the 2 and turns the 3 into 2,
    // leaving {0, 2}. After RemoveAt the next entry sits at the same i, hence no increment on that
    // path.
    for (std::uint32_t i = 0; i < m_rootIndices.GetCount();) {
        std::uint32_t& entry = m_rootIndices[static_cast<int>(i)];
        if (entry == removed) {
            m_rootIndices.RemoveAt(static_cast<int>(i));
            continue;
        }
        if (entry > removed)
            --entry;
        ++i;
    }
    return position;
}

void KvModelFile::ClearRootOccurrences() {
    // Each handle is emptied before the reset, so the references go here and do not depend on what
    // the reset does with the slots.
    for (KvHandle& root : m_roots)
        root = nullptr;
    m_roots.Reset();
}

void KvModelFile::AddExtraObject(KvgCountedObject* object) {
    // Identity is the address: two equal but separate objects are both listed.
    for (const KvHandle& listed : m_extraObjects) {
        if (listed.Get() == object)
            return;
    }
    m_extraObjects.Append(KvHandle(object));
}

void KvModelFile::CollectOccurrences(KvgArrayOfHandle& list, KvgArrayOfUInt* partIndices, bool effective) {
    for (const KvHandle& root : m_roots)
        CollectTreeOccurrences(AsOccurrence(root), list, partIndices, effective, false);
    // Marks are removed only after the last root is walked, so that an occurrence reached from two
    // roots is listed once. The effective flag must select the same part here as in the walk, or a
    // marked part would keep its mark.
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
    // An occurrence whose index is its own position is the first with its part. Parts A, B, A and
    // none give the indices 0, 1, 0 and the no-part value, so A and B are appended once each.
    for (std::uint32_t i = 0; i < occurrences.GetCount(); ++i)
        if (partIndices[static_cast<int>(i)] == i)
            out.Append(KvHandle(AsOccurrence(occurrences[static_cast<int>(i)])->GetPart()));
    out.SetCapacity(out.GetCount());
}

bool KvModelFile::CheckLoadedTree() const {
    return CheckRootTrees() && AreRootLoadStatesKnown();
}

bool KvModelFile::CheckRootTrees() const {
    // A null root fails the check, whereas the searches below skip it.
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
        // A new set for each root: a sub-tree shared by two roots is searched again under the
        // second, where the depth count starts anew.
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
    // Room for the case in which no root has a father.
    out.SetCapacity(m_roots.GetCount());
    for (const KvHandle& root : m_roots)
        if (root && !AsOccurrence(root)->GetFather())
            out.Append(root);
    return out.GetCount();
}
