// The importer record the plug-in hands to the host registry: the host's exact 102-byte layout.
#pragma once

#include "sdk/J5Guid.h"

#include <cstddef>
#include <cstdint>

static_assert(sizeof(j5_GUID) == 16, "class identifiers are 16 bytes");

class j5_STREAM;
class HostImportContext;

// The import callback: (command, host stream, import context) -> pointer-sized answer.
using HostImporterCallback = std::uintptr_t (*)(std::uint32_t command, j5_STREAM* stream, HostImportContext* context);

#pragma pack(push, 2)
struct ImporterRecord {
    std::uint32_t recordSize;      // 0x00: 0x66
    std::uint32_t flags;           // 0x04: host flags word
    const char16_t* extension;     // 0x08
    const char16_t* description;   // 0x10
    j5_GUID pluginClassId;         // 0x18
    void* moduleHandle;            // 0x28
    const char* signature;         // 0x30
    HostImporterCallback callback; // 0x38
    j5_GUID importerClassId;       // 0x40
    std::uint8_t reserved[22];     // 0x50
};
#pragma pack(pop)

static_assert(sizeof(ImporterRecord) == 0x66, "the host reads 102 bytes");
static_assert(offsetof(ImporterRecord, extension) == 0x08, "host layout");
static_assert(offsetof(ImporterRecord, description) == 0x10, "host layout");
static_assert(offsetof(ImporterRecord, pluginClassId) == 0x18, "host layout");
static_assert(offsetof(ImporterRecord, moduleHandle) == 0x28, "host layout");
static_assert(offsetof(ImporterRecord, signature) == 0x30, "host layout");
static_assert(offsetof(ImporterRecord, callback) == 0x38, "host layout");
static_assert(offsetof(ImporterRecord, importerClassId) == 0x40, "host layout");
static_assert(offsetof(ImporterRecord, reserved) == 0x50, "host layout");
