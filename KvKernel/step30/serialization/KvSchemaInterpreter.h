// The schema interpreter: reads past data of versions newer than the reader's as a schema entry describes it.
#pragma once

class KvDeserialization;
struct KvSchemaEntry;

// Interprets the entry's tokens, reading through the reader. True on success.
bool InterpretSchemaEntry(KvDeserialization& reader, const KvSchemaEntry& entry);
