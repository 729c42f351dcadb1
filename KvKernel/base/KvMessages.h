// The message catalogue: texts by key, translated from scrambled message files found through ZELAMSGS/ZELALNG.
#pragma once

#include <cstdio>
#include <string>

// The translated text of a key ("SECTION:number", at most 255 units) or the default pointer itself. The section's
// file is "$ZELAMSGS/SECTION.$ZELALNG"; without both variables every key of the section answers its default for
// the rest of the process. A translated result lives in a ring of 20 buffers of 512 units (511 and a NUL) and
// stays valid until 20 more translated results have been handed out.
const char16_t* GetMessageText(const char16_t* key, const char16_t* defaultText);

// The text of a key that is used as a format: the translation only when it takes the same arguments as the
// default format, else the default, so that a translation can never read arguments the caller did not pass.
const char16_t* GetMessageFormat(const char16_t* key, const char16_t* defaultFormat);

// Registers a section with the unscrambled text of its file at path (UTF-8), or without a file when path is null.
// Answers the section's index, or -1 when 256 sections are registered or the file cannot be read.
int OpenMessageFile(const char16_t* section, const char* path, const char16_t* extension);

// Checks the header block of an open message file and unscrambles its message text into stream. 0 or -1.
int ReadMessageFile(std::FILE* file, std::FILE* stream, const char16_t* section, const char16_t* extension);

// The header line a message file of the section and extension carries in its first block, before a NUL:
// "FICHIER de MESSAGES:<section>:<extension>\n" with the full names in UTF-8.
std::string GetMessageFileHeader(const char16_t* section, const char16_t* extension);

// A new anonymous temporary stream for reading and writing, gone when closed; null (after telling why on the
// standard error stream and through the information printer) when none can be made.
std::FILE* CreateTempFile();

// "** OVK Error", the prefix of the system's error text when a message file cannot be opened.
const char* GetKernelErrorBanner();

// An outside translation tried before the files: (key, default, result of 512 units) answering above 0 when it
// translated. A throwing translator is reported in a message box and the lookup goes on without it.
using KvMessageTranslator = int (*)(const char16_t* key, const char16_t* defaultText, char16_t* result);
void SetMessageTranslator(KvMessageTranslator translator);

// Closes the sections' streams and forgets every section, so that the next lookups read the environment again.
void ResetMessageCatalogue();
