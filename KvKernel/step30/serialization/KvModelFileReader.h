// The main road of the reader: the header and model-file phase, every file structure section by section, and the
// model-file section with the root occurrences.
#pragma once

class KvDeserialization;
class KvFileStructureContext;
class KvModelFile;

// Reads the whole file into the model file, on a clone of the reader bound to the header context (which must not
// have been read before). A failed phase has set its status and, unless an earlier failure of the import was
// reported, its load status and message. 1 or 0.
int ReadModelFile(KvFileStructureContext* header, KvDeserialization* reader, KvModelFile* modelFile);

// Reads one file structure on a clone of the reader bound to its context: header section, schema, sections 303 to
// 307 (the geometry section skipped when the read parameters allow it), then its part definitions are finished.
// The stream stands at the structure's header section. 1 or 0.
int ReadFileStructure(KvFileStructureContext* context, KvDeserialization* reader);

// Reads the model-file section on the reader bound to the header context: PRC base, unit, root references, the
// order of the file structures, schema extension and user data; the roots are resolved to occurrences read in the
// file structures. 1 or 0.
int ReadModelFileSection(KvDeserialization* reader, KvModelFile* modelFile);
