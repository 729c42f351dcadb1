// Bounds on what a file can make the reader do: nesting, interpretation steps, counts and memory, in one place.
#pragma once

#include <cstdint>

// Counts read from a file are checked against the bits their stream can still hold (KvgDeserialization::
// CheckCount); a zlib block can inflate to at most this many times its compressed size.
constexpr std::uint64_t kKvMaxZlibExpansion = 1032;

// The file header: at most 0xFFFFFFFF / 104 file structures, the size of one in-memory descriptor.
constexpr std::uint32_t kKvMaxFileStructures = 41297762;

// Schema interpretation: nested tokens and schema-driven entity reads, counted together across the entries an
// interpretation reaches; and the tokens interpreted, per bit the interpretation consumes on top of a fixed
// allowance, so that a repeat whose body reads nothing ends.
constexpr int kKvSchemaMaxDepth = 64;
constexpr std::uint64_t kKvSchemaStepsPerBit = 4096;
constexpr std::uint64_t kKvSchemaStepAllowance = 1u << 20;

// Composite records: representation items nested inside sets, and annotation sets inside sets.
constexpr int kKvMaxItemNesting = 64;
constexpr std::uint32_t kKvMaxAnnotationSetDepth = 64;

// Product trees: the deepest nesting of occurrences that the recursive walks (tree copy, searches, the host
// scene) follow; deeper sub-trees are passed over.
constexpr int kKvMaxProductTreeDepth = 1000;

// Compressed tessellation: Huffman tables, and face index values beyond the triangles (faces without triangles).
constexpr std::uint32_t kKvMaxHuffmanEntries = 65535;
constexpr std::uint32_t kKvMaxHuffmanCodeLength = 128;
constexpr std::uint32_t kKvMaxFacesWithoutTriangles = 65536;

// Memory: the kernel allocations one import may hold at a time, unless the host sets its own ceiling; beyond it
// the import ends with the memory load status.
constexpr std::uint64_t kKvDefaultImportMemoryCeiling = std::uint64_t(8) << 30;
