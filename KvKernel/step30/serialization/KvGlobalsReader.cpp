/*
 * Reads the globals of a file structure in stream order and merges each entry into the session's
 * shared tables. Every file list gets a table, indexed by file position, that holds the session
 * index of each entry; later lists translate their references through the tables filled before
 * them. Colours therefore come before materials, and both before line styles and fill patterns.
 * References that can point forward, such as texture chains, pattern chains and picture line
 * styles, are resolved in a later pass. A failure ends the read at once, and nothing here undoes
 * the entries already merged.
 */
#include "KvKernel/step30/serialization/KvGlobalsReader.h"

#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvReport.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvCoordinateSystem.h"
#include "KvKernel/step30/KvGraphicParameters.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvPicture.h"
#include "KvKernel/step30/KvSolidPattern.h"
#include "KvKernel/step30/KvStepSession.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/KvTextureDefinition.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructure.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvFillPatternReader.h"
#include "KvKernel/step30/serialization/KvInfoLoadFile.h"
#include "KvKernel/step30/serialization/KvMaterialReader.h"
#include "KvKernel/step30/serialization/KvReadParameters.h"
#include "KvKernel/step30/serialization/KvRepresentationItemReader.h"
#include "KvKernel/step30/serialization/KvTypedEntryReader.h"
#include "fonts/KvFontManager.h"

#include <vector>

namespace {

// Marks a file entry that has no session counterpart. Cast to a signed index it is -1, so a signed
// -1 stored in a table reads back as this same value.
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

void DefaultSetFont(const KvString& name) {
    KvFontManager::SetDefaultFamily(name);
}

bool DefaultFindFont(const KvString& family, std::uint16_t size, std::uint8_t attributes, std::uint32_t,
                     KvFontHandle& out) {
    return KvFontManager::FindFont(family, size, attributes, out);
}

KvString DefaultFamilyName(const KvFontHandle& handle) {
    return KvFontManager::GetFamily(handle).name;
}

void DefaultMeasure(const KvFontHandle& handle, const char16_t* text) {
    KvFontManager::MeasureText(handle, text);
}

// Not owned: the installed services must stay alive until they are replaced. Null selects the
// defaults, and Fonts() looks here on each call, so a change takes effect with the next font
// request.
const KvGlobalsFontServices* g_fontServices = nullptr;

const KvGlobalsFontServices& Fonts() {
    return g_fontServices ? *g_fontServices : KvGlobalsFontServices::Default();
}

// A count of list entries, each of at least minBits bits, checked against the stream before any table is sized.
[[nodiscard]] bool ReadCount(KvDeserialization& reader, std::uint32_t& count, std::uint32_t minBits = 1) {
    return reader.ReadUnsignedInteger(count) && reader.CheckCount(count, minBits);
}

// The index is a position in the colour map, not a colour number. With two colours the map has six
// entries: index 3 gives the second colour's session index, index 4 holds kNone and gives -1, and
// index 6 is past the end and also gives -1.
std::int32_t MapColour(const std::vector<std::uint32_t>& map, std::int32_t index) {
    if (index < 0 || std::size_t(index) >= map.size())
        return -1;
    return static_cast<std::int32_t>(map[std::size_t(index)]);
}

// A file's tolerance outside the range the tessellation works with gives way to the default, with a warning that
// names the field.
double UsableTolerance(double value, bool usable, double fallback, const char16_t* field) {
    if (usable)
        return value;
    GetReportTable().printWarning(nullptr, u"The %s of the globals (%g) is out of range: %g is used\n", field, value,
                                  fallback);
    return fallback;
}

// The checked values go to two places: the file structure's own graphic parameters, when there is
// a structure, and the caller's read parameters, when these ask for the file's tolerances. Both
// get the fallback in place of an unusable value.
void StoreTolerances(KvFileStructureContext& context, KvDeserialization& reader, double fileRatio, double fileAngle) {
    const double ratio = UsableTolerance(fileRatio, IsUsableSizeRatio(fileRatio), kKvDefaultSizeRatio,
                                         u"tessellation chord-height ratio");
    const double angle = UsableTolerance(fileAngle, IsUsableTessellationAngle(fileAngle), kKvDefaultTessellationAngle,
                                         u"tessellation angle");
    if (KvFileStructure* structure = context.GetDescriptor().fileStructure.Get()) {
        KvGraphicParameters& parameters = structure->GetGlobals().GetGraphicParameters();
        parameters.sizeRatio = ratio;
        parameters.angleDegrees = angle;
    }
    KvInfoLoadFile* info = reader.GetLoadInfo();
    KvReadParameters* read = info ? info->GetReadParameters() : nullptr;
    // The kind is compared first because copyFileTolerances exists on the derived type, and the
    // cast is valid for that kind alone.
    if (read && read->GetKind() == KvReadPrcParameters::kKind &&
        static_cast<KvReadPrcParameters*>(read)->copyFileTolerances) {
        read->graphicParameters.sizeRatio = ratio;
        read->graphicParameters.angleDegrees = angle;
    }
}

[[nodiscard]] bool ReadFonts(KvFileStructureContext& context, KvDeserialization& reader) {
    KvString name;
    if (!reader.ReadString(name))
        return KV_READ_FAIL(reader);
    // An empty name leaves the current default font alone, yet it is still recorded in the context
    // below.
    if (name.GetLength() > 0)
        Fonts().setDefaultFont(name);
    context.GetDefaultFontName() = name;
    std::uint32_t familyCount = 0;
    if (!ReadCount(reader, familyCount))
        return KV_READ_FAIL(reader);
    std::vector<KvFileFontFamily>& families = context.GetFontFamilies();
    // A repeated read replaces the families of the context instead of adding to them.
    families.clear();
    families.reserve(familyCount);
    for (std::uint32_t f = 0; f < familyCount; ++f) {
        KvFileFontFamily family;
        std::uint32_t charset = 0, fontCount = 0;
        // A font entry is an unsigned integer of at least one bit and an 8-bit character, hence
        // the minimum of 9 bits per font.
        if (!reader.ReadString(family.name) || !reader.ReadUnsignedInteger(charset) || !ReadCount(reader, fontCount, 9))
            return KV_READ_FAIL(reader);
        // Values up to 31 are kept, while 32 and above all become this one value. The result is
        // what the family stores and what the font lookup receives.
        family.charset = charset >= 32 ? 0x40000000u : charset;
        family.fonts.reserve(fontCount);
        for (std::uint32_t i = 0; i < fontCount; ++i) {
            std::uint32_t size = 0;
            std::uint8_t attributes = 0;
            if (!reader.ReadUnsignedInteger(size) || !reader.ReadCharacter(attributes))
                return KV_READ_FAIL(reader);
            KvFontHandle handle;
            // The file stores the size plus one: 13 asks for size 12, and 0 means there is no size
            // to look up. The zero test must come first, since the subtraction would wrap.
            if (size != 0 && Fonts().findFont(family.name, static_cast<std::uint16_t>(size - 1), attributes,
                                              family.charset, handle)) {
                // The lookup may answer with a font of another family. Such a handle is flagged
                // before it is measured and stored.
                if (Fonts().getFamilyName(handle).Compare(family.name.GetText()) != 0)
                    handle.AddStyleFlags(0x40);
                Fonts().measureText(handle, u"a");
            }
            // The handle is stored even when no font was found, so that positions in the list
            // still match the file's font indices.
            family.fonts.push_back(handle);
        }
        families.push_back(std::move(family));
    }
    return true;
}

// Entries of a typed list (pictures, texture definitions, line patterns) are always there; an entry of another
// type is read past and gives none.
constexpr KvTypedEntryForm kListEntry{};

} // namespace

const KvGlobalsFontServices& KvGlobalsFontServices::Default() {
    static const KvGlobalsFontServices services{DefaultSetFont, DefaultFindFont, DefaultFamilyName, DefaultMeasure};
    return services;
}

// The pointer is kept, not a copy of the services. A caller that installs services for a limited
// time can pass the returned pointer back to restore the earlier state, null included.
const KvGlobalsFontServices* SetGlobalsFontServices(const KvGlobalsFontServices* services) {
    const KvGlobalsFontServices* previous = g_fontServices;
    g_fontServices = services;
    return previous;
}

namespace {

// What the stages of a globals read share: the file's context and stream, the session the entries are merged
// into and the origin they are merged under (the file structure of a secondary context, else none).
struct GlobalsRead {
    KvFileStructureContext& context;
    KvDeserialization& reader;
    KvStepSession& session;
    // Points at a local of ReadGlobalsContent, so this struct must not outlive that call.
    const KvUniqueId* origin;
};

// Colours: three map entries per colour, the first the session index of its red float.
[[nodiscard]] bool ReadColours(const GlobalsRead& in) {
    std::uint32_t count = 0;
    if (!ReadCount(in.reader, count, 3))
        return KV_READ_FAIL(in.reader);
    std::vector<std::uint32_t>& colourMap = in.context.GetColourMap();
    // The count is widened before the multiplication so that the product is not computed in 32
    // bits. The second and third entry of each colour keep kNone.
    colourMap.assign(std::size_t(count) * 3, kNone);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvRgbColor colour;
        if (!colour.Read(in.reader))
            return false;
        colourMap[3 * std::size_t(i)] = in.session.GetColors().FindOrAddColor(colour);
    }
    return true;
}

// A typed list (pictures, texture definitions, line patterns): the session index that add (Entry&) gives each
// entry, none for an entry of another type.
template <class Entry, class Add>
[[nodiscard]] bool ReadTypedList(const GlobalsRead& in, std::vector<std::uint32_t>& table, Add add) {
    std::uint32_t count = 0;
    if (!ReadCount(in.reader, count))
        return KV_READ_FAIL(in.reader);
    // Filled with kNone up front, so an entry that is read past keeps its position and the indices
    // after it do not shift.
    table.assign(count, kNone);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<Entry> entry;
        if (!ReadTypedEntry(in.reader, kListEntry, entry))
            return false;
        if (entry)
            table[i] = add(*entry);
    }
    return true;
}

// The session index of a file material index (mapped), or false when the index names no merged material.
bool MapMaterial(const std::vector<std::uint32_t>& materials, std::int32_t index, std::int32_t& mapped) {
    // The negative test has to precede the unsigned cast. On false the output is left alone, and
    // the callers then set a colour index of -1 instead.
    if (index < 0 || std::uint32_t(index) >= materials.size() || materials[std::size_t(index)] == kNone)
        return false;
    mapped = std::int32_t(materials[std::size_t(index)]);
    return true;
}

// Texture applications merged in rounds once the materials they name are merged; entries never merged name no
// session material.
void MergeTextureApplications(const GlobalsRead& in, const std::vector<KvHandleT<KvMaterial>>& read,
                              std::vector<bool>& waiting) {
    std::vector<std::uint32_t>& materials = in.context.GetMaterialTable();
    const std::uint32_t materialCount = std::uint32_t(materials.size());
    const auto merged = [&](std::int32_t index) {
        return index >= 0 && std::uint32_t(index) < materialCount && materials[std::size_t(index)] != kNone;
    };
    // Each round merges the applications whose next texture is absent or already merged. If 0
    // names 1, 1 names 2 and 2 names none, the rounds merge 2, then 1, then 0, and a fourth round
    // without progress ends the loop. A cycle never becomes ready, so it also ends there, with its
    // entries left at kNone.
    for (bool progress = true; progress;) {
        progress = false;
        for (std::uint32_t i = 0; i < materialCount; ++i) {
            if (!waiting[i])
                continue;
            // The cast relies on ReadMaterials, which sets the waiting flag just for materials
            // that were read and are not generic.
            auto* application = static_cast<KvTextureApplication*>(read[i].Get());
            const std::int32_t next = application->GetNextTextureIndex();
            if (next != -1 && !merged(next))
                continue;
            // Both indices are rewritten before the merge, so the session is handed session
            // indices and not positions in this file.
            if (next != -1)
                application->SetNextTextureIndex(std::int32_t(materials[std::size_t(next)]));
            const std::int32_t generic = application->GetMaterialGenericIndex();
            if (generic != -1)
                application->SetMaterialGenericIndex(std::int32_t(in.context.MapMaterialIndex(generic)));
            materials[i] = std::uint32_t(in.session.GetMaterials().FindOrAddMaterial(application, 0, in.origin));
            waiting[i] = false;
            progress = true;
        }
    }
}

// Materials: generic ones at once with their colours mapped, then the texture applications.
[[nodiscard]] bool ReadMaterials(const GlobalsRead& in) {
    std::uint32_t materialCount = 0;
    if (!ReadCount(in.reader, materialCount))
        return KV_READ_FAIL(in.reader);
    const std::vector<std::uint32_t>& colourMap = in.context.GetColourMap();
    std::vector<std::uint32_t>& materials = in.context.GetMaterialTable();
    materials.assign(materialCount, kNone);
    // Holds every material until the function returns, because the texture applications are merged
    // after the whole list has been read.
    std::vector<KvHandleT<KvMaterial>> read(materialCount);
    std::vector<bool> waiting(materialCount, false);
    for (std::uint32_t i = 0; i < materialCount; ++i) {
        if (!ReadMaterial(in.reader, read[i]))
            return false;
        KvMaterial* material = read[i].Get();
        // An entry without a material keeps kNone and is not marked as waiting, so the merge
        // rounds never touch its null handle.
        if (!material)
            continue;
        if (material->GetClassId() == KvMaterialGeneric::kClassId) {
            auto* generic = static_cast<KvMaterialGeneric*>(material);
            // Colour indices are translated on the material itself before it is merged. This needs
            // the colour map that ReadColours has filled.
            generic->SetAmbientIndex(MapColour(colourMap, generic->GetAmbientIndex()));
            generic->SetDiffuseIndex(MapColour(colourMap, generic->GetDiffuseIndex()));
            generic->SetEmissiveIndex(MapColour(colourMap, generic->GetEmissiveIndex()));
            generic->SetSpecularIndex(MapColour(colourMap, generic->GetSpecularIndex()));
            materials[i] = std::uint32_t(in.session.GetMaterials().FindOrAddMaterial(material, 0, in.origin));
        } else {
            waiting[i] = true;
        }
    }
    MergeTextureApplications(in, read, waiting);
    return true;
}

// Line styles, each merged as a copy with its material, colour and line pattern indices mapped.
[[nodiscard]] bool ReadLineStyles(const GlobalsRead& in, const std::vector<std::uint32_t>& linePatterns) {
    KvCategory1LineStyles styles;
    if (!styles.Read(in.reader))
        return KV_READ_FAIL(in.reader, kKvReadStatusKept);
    const std::vector<std::uint32_t>& colourMap = in.context.GetColourMap();
    const std::vector<std::uint32_t>& materials = in.context.GetMaterialTable();
    const std::uint32_t patternCount = std::uint32_t(linePatterns.size());
    std::vector<std::uint32_t>& styleTable = in.context.GetLineStyleTable();
    styleTable.assign(styles.GetCount(), KvCategory1LineStyles::kNoStyle);
    for (std::uint32_t i = 0; i < styles.GetCount(); ++i) {
        // A position without a style keeps kNoStyle in the table, which MapPatternReferences skips
        // later.
        if (!styles.HoldsStyle(int(i)))
            continue;
        KvCategory1LineStyle style(styles.GetAt(int(i)));
        // A style refers to either a material or a colour. A material that was not merged turns
        // the style into one with colour index -1, and a colour word of -1 is left as it is.
        if (style.IsMaterial()) {
            std::int32_t mapped = 0;
            if (MapMaterial(materials, style.GetMaterialIndex(), mapped))
                style.SetMaterialIndex(mapped);
            else
                style.SetColorIndex(-1);
        } else if (style.GetColorWord() != -1) {
            style.SetColorIndex(MapColour(colourMap, style.GetColorWord()));
        }
        // A picture style names a fill pattern, and those have not been read yet. Its index stays
        // a file index until MapPatternReferences translates it.
        if (!style.IsVPicture()) {
            const std::uint32_t index = style.GetLinePatternIndex();
            // With linePatterns holding 5 and kNone, and more than five session patterns, index 0
            // maps to 5, while index 1 (not merged) and index 2 (past the end) both fall back to
            // 0.
            const bool known = index < patternCount && linePatterns[index] != kNone &&
                               linePatterns[index] < in.session.GetLinePatterns().GetCount();
            style.SetLinePatternIndex(known ? linePatterns[index] : 0);
        }
        styleTable[i] = in.session.GetLineStyles().FindOrAdd(style, in.origin);
    }
    return true;
}

// Fill patterns, each merged with its colour and material indices mapped and its file next-pattern index.
[[nodiscard]] bool ReadFillPatterns(const GlobalsRead& in) {
    std::uint32_t count = 0;
    if (!ReadCount(in.reader, count))
        return KV_READ_FAIL(in.reader);
    const std::vector<std::uint32_t>& colourMap = in.context.GetColourMap();
    const std::vector<std::uint32_t>& materials = in.context.GetMaterialTable();
    std::vector<std::uint32_t>& fillPatterns = in.context.GetFillPatternTable();
    fillPatterns.assign(count, kNone);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvPattern> pattern;
        if (!ReadFillPattern(in.reader, pattern)) {
            in.reader.SetStatusOnce(kKvReadCorrupted);
            return KV_READ_FAIL(in.reader, kKvReadStatusKept);
        }
        if (!pattern)
            continue;
        KvgArrayOfUInt old, mapped;
        pattern->GetColorIndices(old);
        // The two arrays run in parallel: the entry at position j of the second is the replacement
        // for the one at j in the first. Colours that cannot be mapped become -1.
        for (std::uint32_t j = 0; j < old.GetCount(); ++j)
            mapped.Append(std::uint32_t(MapColour(colourMap, std::int32_t(old[int(j)]))));
        if (old.GetCount())
            pattern->ReplaceColorIndices(old, mapped);
        if (pattern->GetClassId() == KvSolidPattern::kClassId) {
            auto* solid = static_cast<KvSolidPattern*>(pattern.Get());
            if (solid->IsMaterial()) {
                std::int32_t index = 0;
                if (MapMaterial(materials, solid->GetMaterialIndex(), index))
                    solid->SetMaterialIndex(index);
                else
                    solid->SetColorIndex(-1);
            }
        }
        // Taken from the pattern as read, still as a file index. It can name a pattern further
        // down the list, so it cannot be translated in this loop.
        const std::int32_t next = pattern->GetNextPattern();
        const std::int32_t index = in.session.GetPatterns().FindOrAdd(pattern.Get(), in.origin);
        fillPatterns[i] = std::uint32_t(index);
        // The value copy keeps no chain; the file's next-pattern index is carried to the session entry.
        if (index >= 0)
            in.session.GetPatterns().GetAt(index)->SetNextPattern(next);
    }
    return true;
}

// The fill patterns' chains and the picture line styles translated on the session entries.
void MapPatternReferences(const GlobalsRead& in) {
    // Needs the complete fill pattern and line style tables, so it runs after both lists have been
    // read. It changes the session entries, not the objects that were read.
    KvStepSession& session = in.session;
    for (std::uint32_t entry : in.context.GetFillPatternTable()) {
        if (entry == kNone)
            continue;
        KvPattern* pattern = session.GetPatterns().GetAt(int(entry));
        // A next index of -1 ends a chain and stays unchanged.
        if (pattern->GetNextPattern() != -1)
            pattern->SetNextPattern(std::int32_t(in.context.MapFillPatternIndex(pattern->GetNextPattern())));
    }
    for (std::uint32_t entry : in.context.GetLineStyleTable()) {
        if (entry == KvCategory1LineStyles::kNoStyle || entry >= session.GetLineStyles().GetCount())
            continue;
        KvCategory1LineStyle& style = session.GetLineStyles().GetAt(int(entry));
        if (!style.IsVPicture())
            continue;
        const std::uint32_t mapped = in.context.MapFillPatternIndex(std::int32_t(style.GetVPictureIndex()));
        // A picture index that does not lead to a valid session pattern falls back to 0.
        style.SetVPictureIndex(session.GetPatterns().IsValidIndex(std::int32_t(mapped)) ? mapped : 0);
    }
}

// Reference coordinate systems.
[[nodiscard]] bool ReadCoordinateSystems(const GlobalsRead& in) {
    std::uint32_t count = 0;
    if (!ReadCount(in.reader, count))
        return KV_READ_FAIL(in.reader);
    std::vector<std::uint32_t>& systems = in.context.GetCoordinateSystemTable();
    // One table position per item in the file, so later references can use the file's index
    // directly.
    systems.assign(count, kNone);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandle item;
        if (!ReadRepresentationItem(in.reader, item))
            return false;
        auto* system = dynamic_cast<KvCoordinateSystem*>(item.Get());
        systems[i] = std::uint32_t(in.session.FindOrAddCoordinateSystem(system, 1e-12));
    }
    return true;
}

} // namespace

[[nodiscard]] bool ReadGlobalsContent(KvFileStructureContext& context, KvDeserialization& reader, bool treeFlag) {
    const KvUniqueId structureId = context.GetFileStructureId();
    // Entries carry this structure's id as their origin only when the context has a secondary
    // context; otherwise the origin is null. The id is a local copy that lives as long as the
    // stages that use it.
    const GlobalsRead in{context, reader, GetStepSession(), context.GetSecondaryContext() ? &structureId : nullptr};

    double ratio = 0.0, angle = 0.0;
    if (!reader.ReadDouble(ratio) || !reader.ReadDouble(angle))
        return KV_READ_FAIL(reader);
    StoreTolerances(context, reader, ratio, angle);

    // The flag must match how the content was written: reading fonts that are not there, or
    // leaving out fonts that are, would put every later read at the wrong position.
    if (!treeFlag && !ReadFonts(context, reader))
        return false;
    if (!ReadColours(in))
        return false;
    if (!ReadTypedList<KvPicture>(in, context.GetPictureTable(), [&](KvPicture& picture) {
            return std::uint32_t(in.session.GetPictures().FindOrAdd(&picture, in.origin));
        }))
        return false;
    if (!ReadTypedList<KvTextureDefinition>(
            in, context.GetTextureDefinitionTable(), [&](KvTextureDefinition& definition) {
                return std::uint32_t(in.session.GetTextureDefinitions().FindOrAdd(&definition, in.origin));
            }))
        return false;
    if (!ReadMaterials(in))
        return false;
    // Line patterns: their session indices are needed by the styles only.
    std::vector<std::uint32_t> linePatterns;
    if (!ReadTypedList<KvLinePattern>(in, linePatterns, [&](KvLinePattern& pattern) {
            return in.session.GetLinePatterns().FindOrAdd(pattern, in.origin);
        }))
        return false;
    // Styles come before patterns in the stream, and the short-circuit keeps that order as well as
    // stopping on the first failure.
    if (!ReadLineStyles(in, linePatterns) || !ReadFillPatterns(in))
        return false;
    MapPatternReferences(in);
    return ReadCoordinateSystems(in);
}

[[nodiscard]] bool ReadGlobalsSectionContent(KvFileStructureGlobals&, KvDeserialization& reader) {
    KvFileStructureContext* context = reader.GetContext();
    if (!context)
        return KV_READ_FAIL(reader);
    std::uint32_t count = 0;
    if (!ReadCount(reader, count, 4))
        return KV_READ_FAIL(reader);
    std::vector<std::uint32_t>& referenced = context->GetGlobalsExtras().referencedFileStructures;
    // Appended to what the context already lists; nothing is cleared here.
    referenced.reserve(referenced.size() + count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvUniqueId id;
        for (std::uint32_t& word : id.words) {
            if (!reader.ReadUnsignedInteger(word))
                return KV_READ_FAIL(reader);
        }
        const std::uint32_t index = context->FindFileStructureIndex(id);
        // An id without an index fails the whole section before any of the globals content is
        // merged.
        if (index == kNone)
            return KV_READ_FAIL(reader);
        referenced.push_back(index);
    }
    return ReadGlobalsContent(*context, reader, false);
}
