/*
 * Answers the host's numbered commands through one exported function. J5DLLFunc passes each call
 * to RunCommand and keeps exceptions from leaving the library. Registration hands ImporterCallback
 * to the host, which then uses it for the imports themselves.
 */
#include "plugin/entry/PluginEntry.h"

#include "platform/hostapi/HostCommands.h"
#include "plugin/ImportDriver.h"
#include "plugin/PluginModule.h"
#include "sdk/J5Registry.h"

namespace {

// The three arguments are plain 64-bit values whose meaning depends on the command: argument1 is
// the registry for registration but the text buffer for the two text commands.
std::uint64_t RunCommand(std::uint32_t command, std::uint64_t argument1, std::uint64_t argument2,
                         std::uint64_t argument3) {
    switch (command) {
    case hostcommand::kRegister:
        return RegisterWithHost(reinterpret_cast<j5_REGISTRY*>(argument1), reinterpret_cast<void*>(argument2),
                                &ImporterCallback);
    case hostcommand::kCommand1006:
        return 1;
    case hostcommand::kApiVersion:
        return hostcommand::kApiVersionNumber;
    case hostcommand::kVersionText:
        CopyHostText(reinterpret_cast<char16_t*>(argument1), argument3, u"9.0.0");
        return 1;
    case hostcommand::kDescriptionText: {
        char16_t* buffer = reinterpret_cast<char16_t*>(argument1);
        j5_REGISTRY* registry = GetHostRegistry();
        // Before registration there is no registry to ask: an empty text and 0.
        if (!registry) {
            CopyHostText(buffer, argument3, u"");
            return 0;
        }
        CopyHostText(buffer, argument3, registry->GetModuleText(GetPluginModuleId(), hostcommand::kPluginDescription));
        return 1;
    }
    default:
        return 0;
    }
}

} // namespace

extern "C" VORQ_EXPORT std::uint64_t J5DLLFunc(std::uint32_t command, std::uint64_t argument1, std::uint64_t argument2,
                                               std::uint64_t argument3) {
    try {
        // An exception must not unwind through the C interface into the host, so it is reported
        // and answered with 0, just like an unknown command.
        return RunCommand(command, argument1, argument2, argument3);
    } catch (...) {
        ReportEscapedException("J5DLLFunc");
        return 0;
    }
}
