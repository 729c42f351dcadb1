// Inflates the compressed sections of a PRC file found through its header's section table, for the benches that
// set an import beside zlib alone.
#pragma once

#include <cstdint>
#include <vector>

// Every compressed section of every file structure and the model file's data, each inflated once; the inflated
// byte count, or 0 when the header's table cannot be walked. Uncompressed files of the header (pictures) are not
// inflated: they are no part of what zlib has to undo.
std::uint64_t InflatePrcSections(const std::vector<std::uint8_t>& bytes);
