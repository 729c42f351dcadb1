// The host's plug-in registry interface, handed to the plug-in with the register command.
#pragma once

#include "sdk/J5Guid.h"

#include <cstdint>

class j5_STREAM;
class HostImage;
class HostLoadOptions;
struct ImporterRecord;

// Named operations in the host's slot order; slots the plug-in never calls are absent. The operations other than
// the log keep the answers of a registry that offers nothing.
class j5_REGISTRY {
public:
    // Registers a module by its handle; answers the module id.
    virtual std::uintptr_t RegisterModule(void* moduleHandle) { // slot 2
        (void)moduleHandle;
        return 0;
    }
    // A text of the module (index 2 the plug-in's description, 3 its importer's).
    virtual const char16_t* GetModuleText(std::uintptr_t moduleId, int index) { // slot 3
        (void)moduleId;
        (void)index;
        return nullptr;
    }
    // Registers an importer; the host copies the record.
    virtual std::uint64_t RegisterImporter(const ImporterRecord* record) { // slot 10
        (void)record;
        return 0;
    }
    // Registers the plug-in under a name and a class identifier.
    virtual std::uint64_t RegisterPlugin(void* moduleHandle, const char16_t* name, const j5_GUID* classId) { // slot 12
        (void)moduleHandle;
        (void)name;
        (void)classId;
        return 0;
    }
    // A new image object (one reference for the caller), or null.
    virtual HostImage* MakeImage() { return nullptr; } // slot 39
    // A new memory stream (arguments 0, 0, 0x303; one reference for the caller), or null.
    virtual j5_STREAM* MakeMemoryStream(std::uint64_t a, std::uint64_t b, std::uint32_t mode) { // slot 54
        (void)a;
        (void)b;
        (void)mode;
        return nullptr;
    }
    // Writes a narrow message to the host log at the given level; the plug-in ignores the answer.
    virtual int Log(int level, const char* text) = 0; // slot 64
    // A new image-loading options object (arguments 0, 0; one reference for the caller), or null.
    virtual HostLoadOptions* MakeLoadOptions(std::uint64_t a, std::uint64_t b) { // slot 141
        (void)a;
        (void)b;
        return nullptr;
    }

protected:
    ~j5_REGISTRY() = default;
};
