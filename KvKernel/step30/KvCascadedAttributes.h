// The graphics an entity inherits down the product tree: shown and removed flags, layer, style, with the two
// inheritance bits of each attribute, and the marked-entity filter.
#pragma once

#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgArrayOfHandle.h"
#include "KvKernel/step30/KvCategory1LineStyle.h"
#include "KvKernel/step30/KvNameInfo.h"

#include <cstdint>

class KvCoordinateSystem;
class KvReferenceOnTopoItem;
class KvStep;

class KvCascadedAttributes {
public:
    // Indices into the flags.
    enum Flag {
        kUserFlag0 = 0,
        kUserFlag1 = 1,
        kFilterActive = 2,    // the marked-entity filter applies (set by the user of the state)
        kFilterMarkValue = 3, // the value of behaviour bit 0x4000 that keeps an entity shown
        kShownLockedOff = 4,  // the filter hid an ancestor
        kShownImposed = 5,    // each attribute: imposed on descendants, then kept from the parent
        kShownParentFirst = 6,
        kColorImposed = 7,
        kColorParentFirst = 8,
        kLayerImposed = 9,
        kLayerParentFirst = 10,
        kTransparencyImposed = 11,
        kTransparencyParentFirst = 12,
        kLinePatternImposed = 13,
        kLinePatternParentFirst = 14,
        kLineWidthImposed = 15,
        kLineWidthParentFirst = 16,
        kFlagCount = 17,
    };

    // A default style, an empty name, no references, no coordinate system, then Reset.
    KvCascadedAttributes();
    KvCascadedAttributes(const KvCascadedAttributes& other);
    // Copies every field.
    KvCascadedAttributes& operator=(const KvCascadedAttributes& other);
    virtual ~KvCascadedAttributes();

    // Shown, not removed, no layer, the default style, all flags clear; name, references and coordinate system
    // stay.
    virtual void Reset();
    // Copies every field; a derived state copies its own as well.
    virtual void Assign(const KvCascadedAttributes& other);

    // This state from the parent's and the record (none: the parent's, filtered): removal is sticky; shown,
    // layer, colour, line pattern, width and transparency each follow the record or the parent by the two
    // inheritance bits; with the combined flag colour, pattern and width go together, driven by bit 0x0008.
    void Merge(const KvGraphicsRecord* record, const KvCascadedAttributes& parent, bool filterApplies, bool combined);
    // Merge with the entity's own record or that of the last parent reference designating it (a reference
    // without a record of its own leaves the parent's graphics); takes the chosen name and the reference's
    // coordinate system.
    void ApplyToEntity(const KvStep& entity, const KvCascadedAttributes& parent, bool filterApplies, bool combined);
    // Merge for one face of a body with the face's record, or with that of the first parent reference that
    // designates the same single face (a face reference with one index, whose body or identity handles match
    // the face's); name and coordinate system stay the parent's.
    void ApplyToTopoItem(const KvGraphicsRecord* record, const KvReferenceOnTopoItem& face, std::uint32_t faceIndex,
                         const KvCascadedAttributes& parent, bool filterApplies, bool combined);

    std::uint8_t shown = 1;
    std::uint8_t removed = 0;
    std::uint16_t layer = 0xFFFF;
    KvCategory1LineStyle style;
    std::uint8_t flags[kFlagCount] = {};
    // The entity's name as the walk should show it.
    KvString name;
    // Entity references (KvStepEntityReference) of the current occurrence; not owned, set by the user.
    const KvgArrayOfHandle* references = nullptr;
    // The coordinate system (a session table entry) of the reference that designated the entity; null when none.
    KvCoordinateSystem* coordinateSystem = nullptr;

private:
    void CopyFields(const KvCascadedAttributes& other);
    // The style attributes of the session style S under the record's behaviour.
    void MergeStyle(const KvCategory1LineStyle& s, std::uint16_t behaviour, bool combined);
    void ApplyFilter(const KvGraphicsRecord* record, bool filterApplies);
};

// Sets (mark) or clears behaviour bit 0x4000 on every entity below the entity, the entity included, that a
// reference designates, and on its ancestors: through the items of part definitions and the effective part and
// sons of occurrences. An entity that gets a mark without a record gets a default record. Answers whether
// anything was designated. A designated entity's own subtree is not visited; an entity already on the path
// (a cycle) is passed over.
bool MarkReferencedEntities(KvStep* entity, const KvgArrayOfHandle& references, bool mark);
