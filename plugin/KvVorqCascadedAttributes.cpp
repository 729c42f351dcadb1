/*
 * Builds the naming and visibility state that a walk of the product tree passes from a parent
 * entity to its children. A child state starts from the base merge with its parent and inherits
 * the parent's extension, so an undotted entity can still be named with the extension found above
 * it. ComputeNodeName then fills in the node name, and the naming helpers put such names on host
 * nodes or read them back. Layer visibility is decided separately, from the display filters the
 * state holds.
 */
#include "plugin/KvVorqCascadedAttributes.h"

#include "KvKernel/step30/KvFilter.h"
#include "KvKernel/step30/KvProductInformation.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "platform/hostapi/HostObjects.h"
#include "plugin/ImportSummary.h"
#include "plugin/PluginModule.h"
#include "plugin/ViewBuildContext.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

// Position of the last '.' of the text; -1 for none or a null text.
int LastDot(const char16_t* text) {
    // A leading dot answers 0 and a missing one -1, and the callers tell these apart: "a.b.prt"
    // gives 3, ".prt" gives 0, "prt" gives -1.
    int dot = -1;
    if (text)
        for (int i = 0; text[i]; ++i)
            if (text[i] == u'.')
                dot = i;
    return dot;
}

// A null text counts as empty, so a null and an empty string are the same here.
bool SameText(const KvString& a, const KvString& b) {
    const char16_t* x = a.GetText() ? a.GetText() : u"";
    const char16_t* y = b.GetText() ? b.GetText() : u"";
    return std::u16string(x) == std::u16string(y);
}

} // namespace

KvVorqCascadedAttributes::KvVorqCascadedAttributes() = default;

KvVorqCascadedAttributes::KvVorqCascadedAttributes(ImportSummary* summary, ViewBuildContext* viewBuildContext)
    : summary(summary), viewBuildContext(viewBuildContext) {}

KvVorqCascadedAttributes::KvVorqCascadedAttributes(const KvVorqCascadedAttributes& other) : KvCascadedAttributes() {
    Assign(other);
}

KvVorqCascadedAttributes::~KvVorqCascadedAttributes() = default;

void KvVorqCascadedAttributes::Assign(const KvCascadedAttributes& other) {
    if (this == &other)
        return;
    KvCascadedAttributes::Assign(other);
    // A source that is a plain KvCascadedAttributes has none of these fields, so this state keeps
    // its own. The three pointers are copied as pointers: both states then refer to the same
    // summary, context and byte.
    if (const auto* vorq = dynamic_cast<const KvVorqCascadedAttributes*>(&other)) {
        displayFilters = vorq->displayFilters;
        extension = vorq->extension;
        unit = vorq->unit;
        summary = vorq->summary;
        viewBuildContext = vorq->viewBuildContext;
        unitKnown = vorq->unitKnown;
    }
}

void KvVorqCascadedAttributes::ApplyToEntity(const KvStep& entity, const KvVorqCascadedAttributes& parent,
                                             bool filterApplies, bool combined) {
    KvCascadedAttributes::ApplyToEntity(entity, parent, filterApplies, combined);
    extension = parent.extension;
}

void ApplyDisplayFilters(KvVorqCascadedAttributes& state, const KvgArrayOfHandle& filters) {
    state.displayFilters = filters;
}

bool IsLayerFilteredOut(const KvVorqCascadedAttributes& state, std::uint16_t layer) {
    // Without filters nothing is hidden, and layer 0xFFFF is let through before a filter is asked.
    if (state.displayFilters.IsEmpty() || layer == 0xFFFF)
        return false;
    // One active filter that rejects the layer is enough to hide it; null handles and inactive
    // filters have no say.
    for (const KvHandle& handle : state.displayFilters) {
        const auto* filter = static_cast<const KvFilter*>(handle.Get());
        if (filter && filter->IsActive() && !filter->IsLayerAccepted(layer, 1))
            return true;
    }
    return false;
}

int GetNameStem(const KvProductOccurence& occurrence, KvString& out) {
    // The set of visited occurrences ends the walk if the prototype chain loops back on itself.
    std::unordered_set<const KvProductOccurence*> seen;
    for (const KvProductOccurence* o = &occurrence; o && seen.insert(o).second; o = o->GetPrototype()) {
        const char16_t* name = o->GetName();
        if (!name || !name[0])
            continue;
        const int dot = LastDot(name);
        // A name whose last dot comes first, such as ".prt", has no stem, so the search moves on
        // to the prototype. "a.b.prt" would end it with "a.b".
        if (dot == 0)
            continue;
        out = dot < 0 ? KvString(name) : KvString(name).Left(dot);
        return 0;
    }
    return -1;
}

bool ComputeNodeName(KvVorqCascadedAttributes& state, const KvStep& entity) {
    const char16_t* own = entity.GetName();
    if (!own)
        return false;
    if (entity.IsKindOf(KvProductOccurence::kClassId)) {
        const int dot = LastDot(own);
        if (dot >= 0) {
            // The extension comes from the entity's own name, the stem perhaps from a prototype:
            // ".prt" over a prototype "bolt.asm" gives "bolt.prt". If no stem is found, the new
            // extension stays in the state and is used by the fallback below.
            state.extension = KvString(own + dot);
            KvString stem;
            if (GetNameStem(static_cast<const KvProductOccurence&>(entity), stem) == 0) {
                KvString name = stem;
                name.Append(static_cast<std::uint32_t>(state.extension.GetLength()), state.extension.GetText());
                state.nodeName = name;
                return true;
            }
        }
    }
    KvString s(own);
    const KvString& kept = state.name;
    // When the state's name differs and both names are dotted, the state's stem is joined to the
    // entity's own ending: "a.x" kept and "b.y" own give "a.y".
    if (!SameText(kept, s) && LastDot(own) >= 0) {
        const int keptDot = LastDot(kept.GetText());
        if (keptDot >= 0) {
            KvString joined = kept.Left(keptDot);
            const char16_t* tail = own + LastDot(own);
            joined.Append(static_cast<std::uint32_t>(std::char_traits<char16_t>::length(tail)), tail);
            s = joined;
        }
    }
    state.nodeName = MakeNameWithExtension(s, state.extension);
    return true;
}

bool SetHostNodeName(HostNode* node, const char16_t* name) {
    if (!node || !name)
        return false;
    if (LastDot(name) == 0) {
        std::u16string text = u"node";
        text += name;
        node->SetName(text.c_str());
    } else {
        node->SetName(name);
    }
    return true;
}

bool SetHostNodeNameAndFlag(HostNode* node, const char16_t* name) {
    if (!SetHostNodeName(node, name))
        return false;
    node->namedFlag = 1;
    return true;
}

void NameNodeFromResource(HostNode* node, unsigned stringId) {
    // The zeroed buffer is a valid empty text even if the load writes nothing into it.
    char16_t buffer[260] = {};
    LoadResourceString(stringId, buffer, 260);
    SetHostNodeNameAndFlag(node, buffer);
}

bool SplitFileName(const KvString& name, KvString& stem, KvString& extension) {
    const int dot = LastDot(name.GetText());
    if (name.IsNull() || name.GetLength() == 0 || dot < 0)
        return false;
    // A bare extension is split too: ".prt" gives an empty stem and ".prt". Both outputs stay
    // untouched when the answer is false.
    stem = name.Left(dot);
    extension = KvString(name.GetText() + dot);
    return true;
}

std::u16string ReadHostNodeName(HostNode* node) {
    if (!node)
        return std::u16string();
    std::vector<char16_t> buffer(256);
    for (int round = 0; round < 255; ++round) {
        const int n = node->GetName(buffer.data(), static_cast<int>(buffer.size()));
        if (n < 0)
            return std::u16string();
        // A name is accepted only if it leaves a spare unit beyond its terminator, since a full
        // buffer may mean a cut name: with 256 units a length of 254 is taken, while 255 leads to
        // another read with 512.
        if (static_cast<std::size_t>(n) + 1 < buffer.size())
            return std::u16string(buffer.data(), static_cast<std::size_t>(n));
        buffer.assign(buffer.size() + 256, 0);
    }
    return std::u16string(buffer.data());
}

std::unique_ptr<KvVorqCascadedAttributes> CascadedAttributesOf(const KvStep& entity,
                                                               const KvVorqCascadedAttributes& parent) {
    auto state = std::make_unique<KvVorqCascadedAttributes>();
    state->ApplyToEntity(entity, parent, true, false);
    return state;
}

std::uint8_t ShownUnlessFilteredOut(const KvVorqCascadedAttributes& state) {
    return IsLayerFilteredOut(state, state.layer) ? 0 : state.shown;
}
