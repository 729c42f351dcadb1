/*
 * Carries an entity's kind and attributes over to its host node. ConvertAttributesToHost first ORs
 * the kind mark into the node's type word, then goes through the attribute list and sorts by
 * title: projection attributes become node parameters, other reserved or external ones are
 * skipped, and the rest become text fields. The fields share one container that is fetched when
 * the first of them is written, so a node without any text value never asks for it. A refused
 * projection parameter stops the conversion at once.
 */
#include "plugin/HostAttributeConversion.h"

#include "KvKernel/step30/KvArrayOfModellerAttributes.h"
#include "KvKernel/step30/KvModellerAttribute.h"
#include "KvKernel/step30/KvProductOccurence.h"
#include "KvKernel/step30/KvSingleModellerAttribute.h"
#include "platform/hostapi/HostObjects.h"
#include "platform/hostapi/HostParams.h"
#include "platform/win/WideFormat.h"
#include "plugin/ImportSummary.h"
#include "sdk/HostAttributes.h"
#include "sdk/J5Var.h"
#include "sdk/J5VarObjectInterface.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct TypeMark {
    std::uint32_t classId;
    std::uint32_t mark;
};

// Product occurrence, B-rep model, curve, direction, plane, point set, poly-B-rep, poly-wire, set, coordinate system.
constexpr TypeMark kTypeMarks[] = {
    {1000901, 0x20100000}, {1000065, 0x20200000}, {1000052, 0x20300000}, {1000064, 0x20400000}, {1000055, 0x20500000},
    {1000068, 0x20600000}, {1000066, 0x20700000}, {1000069, 0x20800000}, {1000067, 0x20900000}, {1000062, 0x20A00000},
};

constexpr const char16_t* kGeoRefProj = u"__PRC_RESERVED_ATTRIBUTE_GeoRefProj";
constexpr const char16_t* kGeoMasterProj = u"__PRC_RESERVED_ATTRIBUTE_GeoMasterProj";
constexpr const char16_t* kReserved = u"__PRC_RESERVED_ATTRIBUTE";
constexpr const char16_t* kExternal = u"__PRC_EXTERNAL_ATTRIBUTE";

bool BeginsWith(const KvString& text, const char16_t* prefix) {
    // Only a match at position 0 counts; a prefix found further inside the title does not.
    return text.Find(prefix) == 0;
}

// The packed record of parameters 600 and 601: the byte count of the text with its terminator, then the text.
#pragma pack(push, 4)
struct ProjectionRecord {
    std::uint32_t size;
    const char* text;
};
#pragma pack(pop)
// With natural alignment a 64-bit build would need 16 bytes: 4 for the size, 4 of padding and 8
// for the pointer. Packing to 4 drops the padding.
static_assert(sizeof(ProjectionRecord) == 12, "the projection record is 12 packed bytes");

// The value text of one entry; empty for types without text.
std::u16string ValueText(const KvSingleModellerAttribute& entry) {
    switch (entry.GetType()) {
    case kKvAttributeInteger:
        return WideFormatString(u"%d", entry.GetInteger());
    case kKvAttributeDouble:
        // "%g" keeps six significant digits, so 0.123456789 becomes 0.123457.
        return WideFormatString(u"%g", entry.GetDouble());
    case kKvAttributeTime: {
        KvString text;
        FormatAttributeTime(entry.GetTime(), text);
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }
    case kKvAttributeString: {
        if (!entry.GetString())
            return std::u16string();
        KvString text;
        text.SetFromUtf8(entry.GetString());
        return text.GetText() ? std::u16string(text.GetText()) : std::u16string();
    }
    default:
        return std::u16string();
    }
}

// Sets the field of the node's "Basic" container (made at the first use) to the UTF-8 form of the text, counted
// in the summary when there is one.
void SetBasicField(HostNode* node, j5_var& basic, const std::u16string& key, const std::u16string& value,
                   ImportSummary* summary) {
    // Type 0 means the container has not been fetched yet; the caller keeps the variable across
    // entries, so later fields reuse it.
    if (basic.GetType() == 0) {
        j5_var name;
        name.SetString("Basic");
        GetHostAttributeContainer(basic, node, name, true);
    }
    j5_varObject* fields = basic.GetObject();
    if (!fields)
        return;
    j5_var& field = fields->GetFieldW(key.c_str());
    char* utf8 = KvString(value.c_str()).ToUtf8();
    // Clearing drops what an earlier entry with the same key left, so the last value stays, while
    // the summary counts each write.
    field.Clear();
    field.SetString(utf8 ? utf8 : "", -1);
    std::free(utf8);
    if (summary)
        ++summary->attributeCount;
}

// Parameters 600 (master) or 601 (reference) for each non-empty text entry; false when the host refuses one.
bool SetProjectionParameters(HostNode* node, const KvModellerAttribute& attribute, int id) {
    for (std::uint32_t i = 0; i < attribute.GetCount(); ++i) {
        const KvSingleModellerAttribute& entry = attribute.GetAt(static_cast<int>(i));
        if (entry.GetType() != kKvAttributeString || !entry.GetString() || !entry.GetString()[0])
            continue;
        // The size includes the terminator: "abc" gives 4. The record lives on the stack and
        // points into the entry's own text, so its address is good only during the SetParam call.
        ProjectionRecord record{static_cast<std::uint32_t>(std::strlen(entry.GetString()) + 1), entry.GetString()};
        if (node->SetParam(id, reinterpret_cast<std::uint64_t>(&record), 14) == 0)
            return false;
    }
    return true;
}

} // namespace

std::uint32_t GetEntityTypeMark(const KvPRCAllBase& entity) {
    // The first matching row wins, so the table's order decides if an entity is a kind of more
    // than one listed class.
    for (const TypeMark& m : kTypeMarks)
        if (entity.IsKindOf(m.classId))
            return m.mark;
    return 0;
}

void SetNodeTypeFlags(j5_EXTENSION* object, std::uint32_t bits, bool replace) {
    if (!object)
        return;
    std::uint32_t word = bits;
    // OR cannot take away an earlier kind: a word holding 0x20100000 that is given 0x20200000 ends
    // as 0x20300000, the mark of a curve. Changing a node's kind needs replace.
    if (!replace)
        word |= static_cast<std::uint32_t>(object->GetParam(hostparam::kTypeWord, 0, 1));
    object->SetParam(hostparam::kTypeWord, reinterpret_cast<std::uint64_t>(&word), 1);
}

void FormatAttributeTimeNumber(std::uint32_t seconds, KvString& out) {
    // "%ld" takes a 32-bit long.
    out = KvString(WideFormatString(u"%ld", static_cast<std::int32_t>(seconds)).c_str());
}

void FormatAttributeTime(std::uint32_t seconds, KvString& out) {
    if (!FormatTime(static_cast<std::int64_t>(seconds), out))
        FormatAttributeTimeNumber(seconds, out);
}

bool ConvertAttributesToHost(HostNode* node, const KvPRCAllBase& entity, ImportSummary* summary) {
    if (!node)
        return false;
    if (const std::uint32_t mark = GetEntityTypeMark(entity))
        SetNodeTypeFlags(node, mark, false);

    // Declared outside the branch because list may point to it until the end of the loop.
    KvArrayOfModellerAttributes collected;
    const KvArrayOfModellerAttributes* list = nullptr;
    if (entity.IsKindOf(KvProductOccurence::kClassId)) {
        static_cast<const KvProductOccurence&>(entity).CollectAttributes(collected, true);
        list = &collected;
    } else {
        // The qualified name calls the base class's version even if the entity's class overrides
        // it.
        list = entity.KvPRCAllBase::GetModellerAttributes();
    }
    if (!list)
        return false;

    j5_var basic;
    for (std::uint32_t a = 0; a < list->GetCount(); ++a) {
        const KvModellerAttribute& attribute = list->GetAt(static_cast<int>(a));
        const KvString title = attribute.GetTitle();
        if (title.IsNull() || title.GetLength() == 0)
            continue;
        // Both projection titles also begin with the general reserved prefix, so they must be
        // tested before it or they would be skipped.
        const bool reference = BeginsWith(title, kGeoRefProj);
        if (reference || BeginsWith(title, kGeoMasterProj)) {
            if (!SetProjectionParameters(node, attribute,
                                         reference ? hostparam::kProjectionReference : hostparam::kProjectionMaster))
                return false;
            continue;
        }
        if (BeginsWith(title, kReserved) || BeginsWith(title, kExternal))
            continue;
        for (std::uint32_t e = 0; e < attribute.GetCount(); ++e) {
            const KvSingleModellerAttribute& entry = attribute.GetAt(static_cast<int>(e));
            // The key joins both titles: attribute "Size" with entry "Width" gives "Size/Width".
            // Untitled entries of one attribute all share the attribute's title as their key.
            std::u16string key = title.GetText();
            const KvString entryTitle = entry.GetTitle();
            if (!entryTitle.IsNull() && entryTitle.GetLength() != 0) {
                key += u"/";
                key += entryTitle.GetText();
            }
            const std::u16string value = ValueText(entry);
            if (!value.empty())
                SetBasicField(node, basic, key, value, summary);
        }
    }
    return true;
}
