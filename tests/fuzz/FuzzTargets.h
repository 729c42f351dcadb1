// The fuzz targets: each reads one input of arbitrary bytes and must end without a crash, a leak or a hang. The
// libFuzzer executables and the replay of saved inputs call the same functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// 1. The bit reader and the PRC primitives on raw bytes: a plain buffer, or (first byte odd) zlib blocks read
//    through the stream callbacks.
int FuzzPrimitives(const std::uint8_t* data, std::size_t size);

// 2. One section reader on already inflated bits: the first byte chooses the reader (its value mod 7: globals,
//    tree, tessellation, geometry, extra geometry, model file, schema) and the authoring version.
int FuzzSection(const std::uint8_t* data, std::size_t size);

// 3. The compressed tessellation decoder alone; the first byte chooses the authoring version.
int FuzzCompressedTessellation(const std::uint8_t* data, std::size_t size);

// 5. The compressed single-wire body (base part, tolerance and curve record), then the same bits as a compressed
//    B-rep body; the first byte chooses the authoring version (below 6300 the tolerance is a count of the model
//    file's key-16 value, and a B-rep body has no base part).
int FuzzCompressedWireBody(const std::uint8_t* data, std::size_t size);

// 6. A geometry section (inflated bits, authoring version 8137) with its topology contexts, then every body read
//    tessellated as the import tessellates the items holding them: B-rep bodies through a B-rep model item, wire
//    bodies through a curve item.
int FuzzGeometry(const std::uint8_t* data, std::size_t size);

// 4. The whole import of a file through the test host and the plug-in, with a memory ceiling of
//    kFuzzImportMemoryMb. The plug-in is the one built with the targets (VORQ_PLUGIN) unless VORQ_FUZZ_PLUGIN names
//    another.
int FuzzImport(const std::uint8_t* data, std::size_t size);
constexpr std::uint64_t kFuzzImportMemoryMb = 1024;

// The custom mutation of the targets whose inputs are PRC data: three times in four one to five numbers of the
// input changed in place (a whole file: in one of its blocks, inflated and deflated again; a geometry section: in
// its bits), else, or when that cannot be done or would pass maxSize, the byte mutation given. Answers the new
// size of the input, mutated in data.
enum class FuzzInputForm { PrcFile, GeometrySection };
using FuzzByteMutation = std::size_t (*)(std::uint8_t* data, std::size_t size, std::size_t maxSize);
std::size_t MutateFuzzInput(FuzzInputForm form, std::uint8_t* data, std::size_t size, std::size_t maxSize,
                            unsigned int seed, FuzzByteMutation byteMutation);

using FuzzTargetFunction = int (*)(const std::uint8_t*, std::size_t);
// The target of a name ("primitives", "section", "qztess", "qzwire", "geometry", "import"); null for another
// name.
FuzzTargetFunction FindFuzzTarget(const std::string& name);
