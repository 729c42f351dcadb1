// The commands the host sends the plug-in: through J5DLLFunc and through the importer record's callback.
#pragma once

#include <cstdint>

namespace hostcommand {

// J5DLLFunc.
constexpr std::uint32_t kRegister = 0x1001;        // argument 1 the registry interface, argument 2 the module handle
constexpr std::uint32_t kCommand1006 = 0x1006;     // its meaning is the host's; the plug-in answers 1
constexpr std::uint32_t kApiVersion = 0x1010;      // answered with kApiVersionNumber
constexpr std::uint32_t kVersionText = 0x1020;     // argument 1 a wide buffer, argument 3 its capacity
constexpr std::uint32_t kDescriptionText = 0x1021; // the same arguments
constexpr std::uint64_t kRegistered = 5;           // the answer to kRegister
constexpr std::uint64_t kApiVersionNumber = 145;

// The import callback.
constexpr std::uint32_t kImportStream = 1;      // import the stream into the import context
constexpr std::uint32_t kInformationKinds = 14; // the address of the narrow list of information kinds

// The registry's module texts (GetModuleText with the module id).
constexpr int kPluginDescription = 2;   // answered to kDescriptionText
constexpr int kImporterDescription = 3; // the importer record's description

// The importer record's host flags word.
constexpr std::uint32_t kImporterFlags = 0x21801;

} // namespace hostcommand
