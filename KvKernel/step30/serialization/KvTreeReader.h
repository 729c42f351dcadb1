// The readers of the tree section: part definitions, product occurrences and their links.
#pragma once

#include <cstdint>

class KvDeserialization;
class KvFileStructureContext;
class KvFileStructureTree;
class KvProductOccurence;
struct KvProductOccurenceLinks;
struct KvSerializationSubFileInformation;

// The tree section after its PRC base, up to its schema extension: the part definitions and product occurrences
// into the context's slots, the file structure's internal data, the roots, and below version 7045 the topology
// contexts' face graphics. A failure in the slot lists reports the status. true or false.
[[nodiscard]] bool ReadTreeSectionContent(KvFileStructureTree& section, KvDeserialization& reader);

// Clears the fathers of every occurrence of the context's slots, which breaks the son-father cycles: after a read
// that fails, no model file will.
void ReleaseSlotLinks(KvFileStructureContext& context);

// One part-definition slot: a holder occurrence whose part is the part definition read. true or false.
[[nodiscard]] bool ReadPartDefinitionRef(KvProductOccurenceLinks& slot, KvDeserialization& reader);
// One occurrence slot; the occurrence is read with the slot as the context's current links. true or false.
[[nodiscard]] bool ReadProductOccurenceRef(KvProductOccurenceLinks& slot, KvDeserialization& reader);
// The part, prototype, external-data and son fields of the occurrence into the links, and the occurrence's links
// to what is already read. A link naming the occurrence itself is taken as none. true or false.
[[nodiscard]] bool ReadProductOccurenceLinks(KvProductOccurenceLinks& links, KvProductOccurence& occurrence,
                                             KvDeserialization& reader);
// The occurrence of the slot the reference names: null while the slot is empty or while the named context has no
// slots yet (a file structure not read yet); an index past the slots of a context that has some fails.
[[nodiscard]] bool ResolveOccurrenceReference(const KvSerializationSubFileInformation& reference,
                                              KvProductOccurence*& out);
// Clears the father of every occurrence in the slots of the context and of its children. Sons and fathers hold
// each other: after a failed read no model file reaches the tree to do it.
void ReleaseTreeLinks(KvFileStructureContext& context);
// After the file structure: the part definition of the slot tessellates its items, with a product tessellation
// made from the import's read parameters in their tessellation run (the import's tolerances and mesh sink), or
// without read parameters with the product tessellation it has, in the thread's run. 1; 0 for a slot without part
// definition.
int FinishPartDefinition(KvProductOccurenceLinks& slot, KvDeserialization& reader);
