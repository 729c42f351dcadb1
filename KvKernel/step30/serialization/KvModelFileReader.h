// The main road of the reader: the header and model-file phase, every file structure section by section, and the
// model-file section with the root occurrences.
#pragma once

class KvDeserialization;
class KvFileStructureContext;
class KvModelFile;

// Reads the whole file into the model file, on a clone of the reader bound to the header context (which must not
// have been read before). A failed phase has set its status and, unless an earlier failure of the import was
// reported, its load status and message. true or false.
[[nodiscard]] bool ReadModelFile(KvFileStructureContext* header, KvDeserialization& reader, KvModelFile* modelFile);

// Reads one file structure on a clone of the reader bound to its context: header section, schema, sections 303 to
// 307 (the geometry section skipped when the read parameters allow it), then its part definitions are finished.
// The stream stands at the structure's header section. true or false.
[[nodiscard]] bool ReadFileStructure(KvFileStructureContext* context, KvDeserialization& reader);

// Reads the model-file section on the reader bound to the header context: PRC base, unit, root references, the
// order of the file structures, schema extension and user data; the roots are resolved to occurrences read in the
// file structures. true or false.
[[nodiscard]] bool ReadModelFileSection(KvDeserialization& reader, KvModelFile* modelFile);
