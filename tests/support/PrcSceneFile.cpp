/*
 * Turns a PrcTestScene into file bytes: each section is written as its own bit stream, and
 * BuildPrcFile receives the list. BuildPrcSceneFile drives this, running the scene's record
 * writers in list order, so each has to write its own type code. The record writers at the end
 * make such entries. Items and markups name a tessellation by its index plus one, and annotations
 * name a markup by unique id, so the caller has to keep these numbers matched.
 */
#include "support/PrcSceneFile.h"

#include "KvKernel/KvKGeom/serialization/KvgSerialization.h"
#include "support/PrcFileImage.h"
#include "support/PrcTreeStreams.h"

namespace {

constexpr std::uint32_t kVersion = KvgSerialization::kCurrentVersion;
constexpr std::uint32_t kStructureWord = 0x51;

// The schema comes before the section's type code, the order in which PrcSectionReader::Read takes
// the globals.
void WriteGlobalsSection(PrcTestWriter& w, const PrcTestScene& scene) {
    w.WriteUnsignedInteger(0); // the schema
    WriteSectionHead(w, 303);
    WritePrcGlobalsContent(w, scene.globals);
    WriteNoUserData(w);
}

} // namespace

void WritePrcTreeSection(PrcTestWriter& w, const PrcTestScene& scene) {
    WriteSectionHead(w, 304);
    // One part definition: box, items, markup block (linked items, leaders, markups, annotations), views.
    w.WriteUnsignedInteger(1);
    w.WriteUnsignedInteger(311);
    WriteStepHead(w, "part", 1, kVersion);
    // The box is fixed from (0, 0, 0) to (1, 1, 1), whatever the items hold.
    WriteVector(w, 0, 0, 0);
    WriteVector(w, 1, 1, 1);
    WriteRecords(w, scene.items);
    WriteRecords(w, scene.linkedItems);
    WriteRecords(w, scene.leaders);
    WriteRecords(w, scene.markups);
    WriteRecords(w, scene.annotations);
    WriteRecords(w, scene.views);
    WriteNoUserData(w);
    // One occurrence of it, the root.
    w.WriteUnsignedInteger(1);
    prctree::WriteOccurrence(w, prctree::Occ("root", 1), 2, kVersion);
    // The internal data: the next available index and the root occurrence index + 1.
    w.WriteUnsignedInteger(302);
    WritePlainBase(w);
    // The part took 1 and the occurrence 2, so 3 is next; ids used by the scene's own records do
    // not move it.
    w.WriteUnsignedInteger(3);
    w.WriteUnsignedInteger(1);
    WriteNoUserData(w);
    // The call before ends the internal data, this one the tree section.
    WriteNoUserData(w);
}

namespace {

void WriteTessellationSection(PrcTestWriter& w, const PrcTestScene& scene) {
    WriteSectionHead(w, 305);
    WriteRecords(w, scene.tessellations);
    WriteNoUserData(w);
}

} // namespace

std::vector<std::uint8_t> BuildPrcSceneFile(const PrcTestScene& scene) {
    PrcTestFile file;
    file.minimalVersion = kVersion;
    file.authoringVersion = kVersion;
    file.fileUuid.words[0] = 0x99;
    PrcTestStructure structure;
    structure.uuid.words[0] = kStructureWord;
    // Globals, tree and tessellation with their contents; the geometry sections as the version has them.
    std::vector<std::vector<std::uint8_t>> plain = MakeSections(kVersion);
    // One writer serves three sections in turn, so the code relies on Finish leaving it ready for
    // a new stream.
    PrcTestWriter w;
    WriteGlobalsSection(w, scene);
    structure.sections.push_back(w.Finish());
    WritePrcTreeSection(w, scene);
    structure.sections.push_back(w.Finish());
    WriteTessellationSection(w, scene);
    structure.sections.push_back(w.Finish());
    // Sections 0 to 2 were written above, so their plain versions go unused; k = 3 is the geometry
    // and k = 4 the extra geometry.
    for (std::size_t k = 3; k < plain.size(); ++k) {
        const std::vector<std::uint8_t>& given = k == 3 ? scene.geometry : scene.extraGeometry;
        structure.sections.push_back(given.empty() ? plain[k] : given);
    }
    file.structures.push_back(structure);
    PrcTestRoot root;
    // The root has to carry the same id as the structure above, as that is how the model file
    // names it.
    root.structure = structure.uuid;
    root.indexPlusOne = 1;
    file.modelFile = MakeModelFile(kVersion, 1.0, {root}, {0});
    return BuildPrcFile(file);
}

void WritePolyBrepItem(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t tessellationPlusOne, bool closed) {
    w.WriteUnsignedInteger(237);
    WriteItemContent(w, "mesh", uniqueId, 0, tessellationPlusOne);
    w.WriteBoolean(closed);
    WriteNoUserData(w);
}

// The layout is that of WriteMarkup with both lists empty; a value of 1 names the first entry of
// scene.tessellations.
void WriteTessellatedMarkup(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t tessellationPlusOne) {
    w.WriteUnsignedInteger(502);
    WriteStepHead(w, "note", uniqueId);
    w.WriteUnsignedInteger(0); // type
    w.WriteUnsignedInteger(0); // subtype
    w.WriteUnsignedInteger(0); // linked items
    w.WriteUnsignedInteger(0); // leaders
    w.WriteUnsignedInteger(tessellationPlusOne);
    WriteNoUserData(w);
}

// The markupId is the uniqueId the markup was written with, not its position in scene.markups.
void WriteMarkupAnnotation(PrcTestWriter& w, std::uint32_t uniqueId, std::uint32_t markupId) {
    w.WriteUnsignedInteger(504);
    WriteStepHead(w, "", uniqueId);
    w.WriteUnsignedInteger(205); // a reference by unique id
    w.WriteUnsignedInteger(502);
    w.WriteBoolean(true);
    w.WriteUnsignedInteger(markupId);
    WriteNoUserData(w);
}
