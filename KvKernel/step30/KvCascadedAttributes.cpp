/*
 * Computes the graphics an entity shows by carrying a state down the product tree, one step per
 * level. ApplyToEntity and ApplyToTopoItem first choose a record, from the entity or face itself
 * or from a parent reference that designates it, and pass it to Merge. Merge starts from a copy of
 * the parent's state, settles each attribute by its two inheritance flags, then applies the
 * marked-entity filter. The flags travel inside the state, so a decision at one level binds the
 * levels below. The filter reads a behaviour bit that MarkReferencedEntities writes, so marking
 * has to come before a filtered walk.
 */
#include "KvKernel/step30/KvCascadedAttributes.h"

#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvReferenceOnTopoItem.h"
#include "KvKernel/step30/KvStep.h"
#include "KvKernel/step30/KvStepEntityReference.h"
#include "KvKernel/step30/KvStepSession.h"

#include <algorithm>
#include <vector>

namespace {

// The rule of one attribute with its imposed flag I and parent-first flag P and the behaviour bits bImposed and
// bParentFirst: whether the child's value is taken (the flags are updated for the child's descendants).
bool TakesChildValue(std::uint8_t& imposed, std::uint8_t& parentFirst, std::uint16_t behaviour, std::uint16_t bImposed,
                     std::uint16_t bParentFirst) {
    // Once an ancestor has imposed its value, only a child that imposes too can replace it. The
    // flag stays set for everything below, and the parent-first flag is not consulted.
    if (imposed)
        return (behaviour & bImposed) != 0;
    if (behaviour & bImposed) {
        imposed = 1;
        return true;
    }
    // The parent-first bit acts one level later: the record that carries it still gets its own
    // value, and its descendants then keep that value unless they impose. With the bit on A, then
    // plain records B and C, A's value is taken and B and C both show it.
    if (!parentFirst) {
        parentFirst = (behaviour & bParentFirst) ? 1 : 0;
        return true;
    }
    return false;
}

void CopyColor(KvCategory1LineStyle& to, const KvCategory1LineStyle& from) {
    // The whole colour word is copied, so a material style stays a material; a style without
    // colour (-1) leaves the inherited colour in place.
    if (from.GetColorWord() != -1)
        to.SetColorIndex(from.GetColorWord());
}

// Both setters keep bit 31 of the target, so the inherited transparency-defined state survives.
// Picture 4 copied onto the pattern word 0x80000002 gives 0xC0000004.
void CopyLinePattern(KvCategory1LineStyle& to, const KvCategory1LineStyle& from) {
    if (from.IsVPicture())
        to.SetVPictureIndex(from.GetVPictureIndex());
    else
        to.SetLinePatternIndex(from.GetLinePatternIndex());
}

// The entity reference a handle of a reference list holds; null for anything else.
const KvStepEntityReference* AsEntityReference(const KvHandle& handle) {
    // The cast precedes the class test, so the list may hold only objects derived from
    // KvgCountedObjectWithType, or null handles.
    auto* object = static_cast<KvgCountedObjectWithType*>(handle.Get());
    if (!object || !object->IsKindOf(KvStepEntityReference::kClassId))
        return nullptr;
    return static_cast<const KvStepEntityReference*>(object);
}

// A reference to the face: a single-index face reference on the same body. The first handle pair that both
// records hold decides.
bool DesignatesFace(const KvStep* target, const KvReferenceOnTopoItem& face, std::uint32_t faceIndex) {
    if (!target || !target->IsKindOf(KvReferenceOnTopoItem::kClassId))
        return false;
    const auto& candidate = static_cast<const KvReferenceOnTopoItem&>(*target);
    if (candidate.GetTopologyKind() != 1000009 || candidate.GetIndices().GetCount() != 1 ||
        candidate.GetIndices()[0] != faceIndex)
        return false;
    const KvgCountedObject* pairs[3][2] = {
        {candidate.GetBody(), face.GetBody()},
        {candidate.GetIdentityHandle2().Get(), face.GetIdentityHandle2().Get()},
        {candidate.GetIdentityHandle3().Get(), face.GetIdentityHandle3().Get()},
    };
    // Pairs with a null on either side are skipped. The first complete pair is final: different
    // bodies answer false even if the identity handles after them would match.
    for (const auto& pair : pairs) {
        if (pair[0] && pair[1])
            return pair[0] == pair[1];
    }
    return false;
}

bool Designates(const KvgArrayOfHandle& references, const KvStep* entity) {
    for (const KvHandle& handle : references) {
        const KvStepEntityReference* reference = AsEntityReference(handle);
        if (reference && reference->GetTarget() == entity)
            return true;
    }
    return false;
}

// The entity a handle of an item or son list holds; null for anything else.
KvStep* AsStep(const KvHandle& handle) {
    auto* object = static_cast<KvgCountedObjectWithType*>(handle.Get());
    return object && object->IsKindOf(KvStep::kClassId) ? static_cast<KvStep*>(object) : nullptr;
}

bool MarkBelow(KvStep* entity, const KvgArrayOfHandle& references, bool mark, std::vector<const KvStep*>& path) {
    // The path holds just the entities between the start and this one, so a part shared by two
    // occurrences is visited under each, while a cycle ends here.
    if (!entity || std::find(path.begin(), path.end(), entity) != path.end())
        return false;
    bool found = Designates(references, entity);
    if (!found) {
        path.push_back(entity);
        if (entity->IsKindOf(KvPartDefinition::kClassId)) {
            for (const KvHandle& item : static_cast<KvPartDefinition*>(entity)->GetRepresentationItems())
                found = MarkBelow(AsStep(item), references, mark, path) || found;
        } else if (entity->IsKindOf(KvProductOccurence::kClassId)) {
            auto* occurrence = static_cast<KvProductOccurence*>(entity);
            // The recursive call stands before "|| found", so short-circuiting can't skip it;
            // every son is visited and marked even after an earlier one was found.
            found = MarkBelow(occurrence->GetEffectivePart(), references, mark, path) || found;
            KvgArrayOfHandle sons;
            occurrence->CollectSons(sons);
            for (const KvHandle& son : sons)
                found = MarkBelow(AsStep(son), references, mark, path) || found;
        }
        path.pop_back();
    }
    // Reached after the children, so the result climbs back up and each ancestor of a designated
    // entity gets the same change. Clearing takes the same route and also removes the bit from the
    // ancestors.
    if (found) {
        KvNameInfo& info = entity->GetOrMakeNameInfo();
        if (mark)
            info.behaviour = static_cast<std::uint16_t>(info.behaviour | kKvBehaviourMarked);
        else
            info.behaviour = static_cast<std::uint16_t>(info.behaviour & ~kKvBehaviourMarked);
    }
    return found;
}

} // namespace

KvCascadedAttributes::KvCascadedAttributes() : name(u"") {
    // A virtual call inside a constructor runs this class's version, so a derived state has to
    // initialise its own fields.
    Reset();
}

KvCascadedAttributes::KvCascadedAttributes(const KvCascadedAttributes& other) {
    CopyFields(other);
}

KvCascadedAttributes& KvCascadedAttributes::operator=(const KvCascadedAttributes& other) {
    if (this != &other)
        CopyFields(other);
    return *this;
}

KvCascadedAttributes::~KvCascadedAttributes() = default;

void KvCascadedAttributes::Reset() {
    shown = 1;
    removed = 0;
    layer = 0xFFFF;
    style = KvCategory1LineStyle();
    for (std::uint8_t& flag : flags)
        flag = 0;
}

void KvCascadedAttributes::Assign(const KvCascadedAttributes& other) {
    if (this != &other)
        CopyFields(other);
}

// Copy construction, assignment and Assign all come through here, so a new field must be added to
// this list. The references and coordinate system are copied as pointers and stay shared.
void KvCascadedAttributes::CopyFields(const KvCascadedAttributes& other) {
    shown = other.shown;
    removed = other.removed;
    layer = other.layer;
    style = other.style;
    for (int i = 0; i < kFlagCount; ++i)
        flags[i] = other.flags[i];
    name = other.name;
    references = other.references;
    coordinateSystem = other.coordinateSystem;
}

void KvCascadedAttributes::Merge(const KvGraphicsRecord* record, const KvCascadedAttributes& parent, bool filterApplies,
                                 bool combined) {
    // Everything is inherited first, flags included; the steps below only overwrite. Being
    // virtual, Assign also brings along the fields of a derived state.
    Assign(parent);
    if (record) {
        const std::uint16_t behaviour = record->behaviour;
        if (!removed)
            removed = (behaviour & kKvBehaviourRemoved) ? 1 : 0;
        // Below an entity hidden by the filter the record is not consulted, so the inherited
        // hidden state stays and the two shown flags don't change.
        if (!flags[kShownLockedOff] && TakesChildValue(flags[kShownImposed], flags[kShownParentFirst], behaviour,
                                                       kKvBehaviourShownImposed, kKvBehaviourShownParentFirst))
            shown = (behaviour & kKvBehaviourShown) ? 1 : 0;
        // The test for 0xFFFF comes first so that a record without a layer neither replaces the
        // inherited layer nor alters the layer flags for its descendants.
        if (record->layer != 0xFFFF && TakesChildValue(flags[kLayerImposed], flags[kLayerParentFirst], behaviour,
                                                       kKvBehaviourLayerImposed, kKvBehaviourLayerParentFirst))
            layer = record->layer;
        KvCategory1LineStyles& styles = GetStepSession().GetLineStyles();
        // A style index outside the session table leaves the inherited style and all its flags as
        // they are.
        if (record->style < styles.GetCount())
            MergeStyle(styles.GetAt(record->style), behaviour, combined);
    }
    ApplyFilter(record, filterApplies);
}

void KvCascadedAttributes::MergeStyle(const KvCategory1LineStyle& s, std::uint16_t behaviour, bool combined) {
    if (!combined) {
        if (TakesChildValue(flags[kColorImposed], flags[kColorParentFirst], behaviour, kKvBehaviourColorImposed,
                            kKvBehaviourColorParentFirst))
            CopyColor(style, s);
        if (TakesChildValue(flags[kLinePatternImposed], flags[kLinePatternParentFirst], behaviour,
                            kKvBehaviourLinePatternImposed, kKvBehaviourLinePatternParentFirst))
            CopyLinePattern(style, s);
        if (TakesChildValue(flags[kLineWidthImposed], flags[kLineWidthParentFirst], behaviour,
                            kKvBehaviourLineWidthImposed, kKvBehaviourLineWidthParentFirst))
            style.SetWidth(s.GetWidth());
    } else if (!flags[kColorImposed] || (behaviour & kKvBehaviourColorImposed)) {
        // The colour bit decides for all three attributes, and their imposed flags are set or
        // cleared together. Parent-first bits play no part in this branch.
        const std::uint8_t imposed = (behaviour & kKvBehaviourColorImposed) ? 1 : 0;
        flags[kColorImposed] = flags[kLinePatternImposed] = flags[kLineWidthImposed] = imposed;
        CopyColor(style, s);
        CopyLinePattern(style, s);
        style.SetWidth(s.GetWidth());
    }
    if (TakesChildValue(flags[kTransparencyImposed], flags[kTransparencyParentFirst], behaviour,
                        kKvBehaviourTransparencyImposed, kKvBehaviourTransparencyParentFirst)) {
        // An undefined transparency keeps the inherited value, though the additional bytes are
        // still taken. The explicit SetTransparencyDefined is needed for 255, which
        // SetTransparency stores without setting the bit.
        if (s.IsTransparencyDefined()) {
            style.SetTransparency(s.GetTransparency());
            style.SetTransparencyDefined(true);
        }
        style.SetAdditionalBytes(s.GetAdditionalBytes());
    }
}

void KvCascadedAttributes::ApplyFilter(const KvGraphicsRecord* record, bool filterApplies) {
    if (!filterApplies || !flags[kFilterActive])
        return;
    // A missing record counts as unmarked. With the mark value 1 such an entity is hidden; with 0
    // it passes and the marked ones are hidden.
    const bool marked = record && (record->behaviour & kKvBehaviourMarked) != 0;
    const bool ok = marked == (flags[kFilterMarkValue] != 0);
    shown = (shown && ok) ? 1 : 0;
    // The lock passes to descendants through Assign, so a descendant that itself matches the
    // filter can't become visible again.
    if (!ok)
        flags[kShownLockedOff] = 1;
}

void KvCascadedAttributes::ApplyToEntity(const KvStep& entity, const KvCascadedAttributes& parent, bool filterApplies,
                                         bool combined) {
    KvGraphicsRecord chosen;
    bool hasRecord = false;
    KvString chosenName(u"");
    if (const KvNameInfo* info = entity.GetNameInfo()) {
        chosen = info->GetGraphics();
        hasRecord = true;
        if (info->name.Get())
            chosenName = KvString(info->name.Get());
    }
    KvCoordinateSystem* system = nullptr;
    if (parent.references) {
        for (const KvHandle& handle : *parent.references) {
            const KvStepEntityReference* reference = AsEntityReference(handle);
            if (!reference || reference->GetTarget() != &entity)
                continue;
            // There is no break in this loop, so a later reference to the same entity overrides
            // the system and graphics of an earlier one.
            system = reference->GetLocalCoordinateSystem();
            const KvNameInfo* own = reference->GetNameInfo();
            if (!own) {
                hasRecord = false;
                continue;
            }
            KvGraphicsRecord replacement = own->GetGraphics();
            if (hasRecord) {
                // The mark is taken from the record chosen so far, because MarkReferencedEntities
                // sets it on the entity and not on the reference.
                replacement.behaviour = static_cast<std::uint16_t>((replacement.behaviour & ~kKvBehaviourMarked) |
                                                                   (chosen.behaviour & kKvBehaviourMarked));
                if (own->name.Get())
                    chosenName = KvString(own->name.Get());
            }
            chosen = replacement;
            hasRecord = true;
        }
    }
    Merge(hasRecord ? &chosen : nullptr, parent, filterApplies, combined);
    // Set after Merge, which has just copied the parent's system and name over these fields. An
    // entity without a name thus gets an empty one, not its parent's.
    coordinateSystem = system;
    name = chosenName;
}

void KvCascadedAttributes::ApplyToTopoItem(const KvGraphicsRecord* record, const KvReferenceOnTopoItem& face,
                                           std::uint32_t faceIndex, const KvCascadedAttributes& parent,
                                           bool filterApplies, bool combined) {
    KvGraphicsRecord chosen;
    const KvGraphicsRecord* used = record;
    // Without a face record the references are not searched, and the face takes the parent's
    // graphics, subject to the filter.
    if (record && parent.references) {
        for (const KvHandle& handle : *parent.references) {
            const KvStepEntityReference* reference = AsEntityReference(handle);
            if (!reference || !DesignatesFace(reference->GetTarget(), face, faceIndex))
                continue;
            const KvNameInfo* own = reference->GetNameInfo();
            if (own)
                chosen = own->GetGraphics();
            // A designating reference without a record also drops the face's own record, so Merge
            // falls back to the parent's graphics.
            used = own ? &chosen : nullptr;
            break;
        }
    }
    Merge(used, parent, filterApplies, combined);
}

bool MarkReferencedEntities(KvStep* entity, const KvgArrayOfHandle& references, bool mark) {
    std::vector<const KvStep*> path;
    return MarkBelow(entity, references, mark, path);
}
