/*
 * Walks the tree that a file-structure context holds after reading and turns it into labelled
 * counts and quoted names, and parses a dump's tree section into a map of the same form so that
 * the two can be compared. The walk goes over part definitions and their items first, then over
 * occurrences, then the pending bodies and tessellations, and last the occurrence tree from its
 * first root. Counters gather in one map that lives for a single computation, while names gather
 * in a separate list in walking order. Counts become text only at the end, when the zero ones are
 * dropped.
 */
#include "CorpusTreeCounts.h"

#include "KvKernel/step30/KvBrepModel.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvPartDefinition.h"
#include "KvKernel/step30/KvPointSet.h"
#include "KvKernel/step30/KvPolyBrepModel.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSet.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"

#include <algorithm>
#include <set>
#include <vector>

// Encodes each 16-bit unit on its own in one, two or three bytes, so U+00E9 gives C3 A9 and U+20AC
// gives E2 82 AC. A null pointer gives an empty string, as an empty text does.
std::string TreeTextUtf8(const char16_t* text) {
    std::string out;
    for (const char16_t* p = text; p && *p; ++p) {
        const char32_t c = *p;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// The words become part of the count keys and the name entries, so they have to match the dump
// letter for letter. An unlisted type gives "?", and its number in the key still keeps it apart
// from other types.
const char* KindOf(std::uint32_t type) {
    switch (type) {
    case 232:
        return "B-rep model";
    case 233:
        return "curve item";
    case 234:
        return "direction";
    case 235:
        return "plane item";
    case 236:
        return "point set";
    case 237:
        return "poly B-rep model";
    case 238:
        return "poly wire";
    case 239:
        return "set";
    case 240:
        return "coordinate system";
    default:
        return "?";
    }
}

// The dumper's counts and names of a tree section, computed from what the reader built, in the dumper's words.
class TreeCounts {
public:
    // Only a reference is kept, so the context must outlive this object.
    explicit TreeCounts(KvFileStructureContext& context) : m_context(context) {}

    // Adds to counters that are not reset, so one object serves one call.
    std::map<std::string, std::string> Compute() {
        std::vector<std::string> names;
        for (KvProductOccurenceLinks& slot : m_context.GetPartDefinitionSlots()) {
            // A part-definition slot is expected to hold an occurrence with a part, which is why
            // neither pointer is tested here. The occurrence slots below may lack a part and are
            // tested.
            KvPartDefinition* part = slot.occurrence->GetPart();
            if (part->HasName())
                names.push_back("part \"" + TreeTextUtf8(part->GetName()) + "\"");
            for (const KvHandle& item : part->GetRepresentationItems())
                CountItem(static_cast<KvRepresentationItem*>(item.Get()), names);
        }
        for (KvProductOccurenceLinks& slot : m_context.GetOccurrenceSlots()) {
            KvProductOccurence* occurrence = slot.occurrence.Get();
            if (occurrence->HasName())
                names.push_back("occurrence \"" + TreeTextUtf8(occurrence->GetName()) + "\"");
            if (occurrence->GetPart())
                Add("occurrences with a part");
            if (KvTransformation3d* location = occurrence->GetLocation()) {
                Add("occurrences with a location");
                AddTransformation(location);
            }
        }
        // Add with a size of 0 still creates the key; the filter further down removes it again.
        Add("part definitions", m_context.GetPartDefinitionSlots().size());
        Add("product occurrences", m_context.GetOccurrenceSlots().size());
        Add("items referring to a body", m_context.GetContextHelper().GetPendingBodies().size());
        Add("items referring to a tessellation", m_context.GetTessellationHelper().GetPendingItems().GetCount());
        const std::vector<std::uint32_t>& roots = m_context.GetDescriptor().rootIndices;
        // Depth is measured from the first root index only. Without a root, or with an index
        // beyond the slots, the key is not set at all, which differs from a depth of 0.
        if (!roots.empty() && roots[0] < m_context.GetOccurrenceSlots().size()) {
            std::set<KvProductOccurence*> path;
            m_counts["occurrence tree depth"] = Depth(m_context.GetOccurrenceSlots()[roots[0]].occurrence.Get(), path);
        }
        std::map<std::string, std::string> out;
        // Zero counts are left out, except the depth, which is kept whenever it was computed.
        for (const auto& count : m_counts)
            if (count.second != 0 || count.first == "occurrence tree depth")
                out[count.first] = std::to_string(count.second);
        // Names keep the walking order and are joined by ", ", so a part "A" holding a set "B"
        // gives: part "A", set "B". With no names the key is absent.
        std::string joined;
        for (const std::string& name : names)
            joined += (joined.empty() ? "" : ", ") + name;
        if (!joined.empty())
            out["names"] = joined;
        return out;
    }

private:
    void Add(const std::string& key, std::size_t n = 1) { m_counts[key] += n; }

    // Occurrence locations and the transformations of coordinate-system items share these keys. A
    // transformation of neither kind adds nothing.
    void AddTransformation(KvTransformation3d* t) {
        if (t->IsKindOf(KvGeneralTransformation3d::kClassId))
            Add("transformations 207 general transformation");
        else if (t->IsKindOf(KvCartesianTransformation3d::kClassId))
            Add("transformations 202 cartesian transformation");
    }

    // Counts the item under a key such as "ri 239 set", then adds what is particular to its class.
    // A set recurses into its elements, so nested items count under their own types and their
    // names follow the name of the set.
    void CountItem(KvRepresentationItem* item, std::vector<std::string>& names) {
        const std::uint32_t type = item->GetPRCType();
        Add(std::string("ri ") + std::to_string(type) + " " + KindOf(type));
        // Resolved through the globals' coordinate systems.
        if (item->GetLocalCoordinateSystem())
            Add("items with a local coordinate system");
        if (item->HasName())
            names.push_back(std::string(KindOf(type)) + " \"" + TreeTextUtf8(item->GetName()) + "\"");
        if (auto* model = dynamic_cast<KvBrepModel*>(item)) {
            if (model->GetClosureKind() == KvBrepModel::kClosed)
                Add("B-rep models closed");
        } else if (auto* poly = dynamic_cast<KvPolyBrepModel*>(item)) {
            if (poly->GetClosureKind() == KvPolyBrepModel::kClosed)
                Add("poly B-rep models closed");
        } else if (auto* points = dynamic_cast<KvPointSet*>(item)) {
            // Adds the number of points rather than 1, so two sets of 4 and 6 points give 10.
            Add("point-set points", points->GetPoints().GetCount());
        } else if (auto* system = dynamic_cast<KvCoordinateSystem*>(item)) {
            if (system->GetTransformation())
                AddTransformation(system->GetTransformation());
        } else if (auto* set = dynamic_cast<KvSet*>(item)) {
            for (const KvHandle& element : set->GetElements())
                CountItem(static_cast<KvRepresentationItem*>(element.Get()), names);
        }
    }

    // The depth of the linked tree below the occurrence; an occurrence met again on the path ends it.
    std::size_t Depth(KvProductOccurence* occurrence, std::set<KvProductOccurence*>& path) {
        // The insert fails when the occurrence is already on the path, which stops the recursion
        // on a cycle.
        if (!occurrence || !path.insert(occurrence).second)
            return 0;
        std::size_t deepest = 0;
        for (std::uint32_t i = 0; i < occurrence->GetSonCount(); ++i)
            deepest = std::max(deepest, Depth(occurrence->GetSon(static_cast<int>(i)), path));
        // Taking the occurrence off again lets it count on another branch. For a root with the
        // sons D and B, where B also holds D, the depth is 3; if D stayed in the set, B would end
        // at 1 and the result would be 2.
        path.erase(occurrence);
        return 1 + deepest;
    }

    KvFileStructureContext& m_context;
    std::map<std::string, std::size_t> m_counts;
};

} // namespace

std::map<std::string, std::string> ComputeTreeCounts(KvFileStructureContext& context) {
    return TreeCounts(context).Compute();
}

// Splits each line at its first ": ", so "part definitions: 3" gives the key "part definitions"
// and the value "3", and a later ": " stays within the value. When a key repeats, the last line
// wins.
std::map<std::string, std::string> DumpedTreeCounts(const CorpusFile& dump) {
    std::map<std::string, std::string> out;
    for (const CorpusBlock& section : dump.sections) {
        if (section.name != "tree")
            continue;
        for (const std::string& line : section.details) {
            const std::size_t colon = line.find(": ");
            out[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    return out;
}

