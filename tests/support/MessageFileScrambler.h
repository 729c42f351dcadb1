// Test-only writer of message files in the kernel's scrambled form, so tests can make files and check lookups.
#pragma once

#include <string>

// The plain header block: the text, then NULs up to 256 bytes (a longer text is kept whole).
std::string MakeMessageHeaderBlock(const std::string& headerText);

// The header line for a section and an extension, made here from the file format (full names in UTF-8).
std::string MakeMessageHeaderText(const std::u16string& section, const std::u16string& extension);

// The message text as stored: 16-bit little-endian units.
std::string MessageTextBytes(const std::u16string& text);

// Scrambles plain bytes block by block, 256 bytes a block, the last one possibly shorter.
std::string ScrambleMessageBytes(const std::string& plain);

// A whole message file: the scrambled header block of the section and extension, then the scrambled text.
std::string MakeMessageFile(const std::u16string& section, const std::u16string& extension, const std::u16string& text);

// Writes bytes to a file, replacing it.
void WriteBytesToFile(const std::string& path, const std::string& bytes);
