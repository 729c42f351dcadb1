// The host's plug-in registry interface, handed to the plug-in with the register command.
#pragma once

#include "platform/hostapi/ImporterRecord.h"

#include <cstdint>

class j5_STREAM;
class HostImage;
class HostLoadOptions;

// Named operations in the host's slot order; slots the plug-in never calls are absent.
class HostRegistry {
public:
    // slot 2: registers a module by its handle; answers the module id.
    virtual std::uintptr_t RegisterModule(void* moduleHandle) = 0;
    // slot 3: a text of the module (index 2 description of the plug-in, 3 description of its importer).
    virtual const char16_t* GetModuleText(std::uintptr_t moduleId, int index) = 0;
    // slot 10: registers an importer; the host copies the record.
    virtual std::uint64_t RegisterImporter(const ImporterRecord* record) = 0;
    // slot 12: registers the plug-in under a name and a class identifier.
    virtual std::uint64_t RegisterPlugin(void* moduleHandle, const char16_t* name, const HostClassId* classId) = 0;
    // slot 39: a new image object (one reference for the caller), or null.
    virtual HostImage* MakeImage() = 0;
    // slot 54: a new memory stream (arguments 0, 0, 0x303), or null.
    virtual j5_STREAM* MakeMemoryStream(std::uint64_t a, std::uint64_t b, std::uint32_t mode) = 0;
    // slot 64: writes a line of the given level to the host log.
    virtual std::uint64_t Log(int level, const char* text) = 0;
    // slot 141: a new image-loading options object (arguments 0, 0), or null.
    virtual HostLoadOptions* MakeLoadOptions(std::uint64_t a, std::uint64_t b) = 0;

protected:
    ~HostRegistry() = default;
};
