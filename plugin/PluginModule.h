// Process-wide values left by the plug-in's registration, and its string-table access.
#pragma once

#include "platform/hostapi/ImporterRecord.h"

#include <cstdint>

class j5_REGISTRY;

// The fixed identifiers of the plug-in class and of its importer; never change them between builds.
extern const j5_GUID kVorqPluginClassId;
extern const j5_GUID kVorqImporterClassId;

// The host registry interface received with the register command; null before it.
j5_REGISTRY* GetHostRegistry();
// The plug-in's module handle: received with the register command, else found by LoadResourceString.
void* GetPluginModuleHandle();
// The module id the registry gave the plug-in; 0 before registration.
std::uintptr_t GetPluginModuleId();

// Registers the plug-in and its importer with the host (the register command); answers 5.
std::uint64_t RegisterWithHost(j5_REGISTRY* registry, void* moduleHandle, HostImporterCallback callback);

// Copies a text into a caller's buffer: with a capacity above 0 at most capacity - 1 units, always terminated; with
// capacity 0 the buffer is taken to be large enough for the whole text and its terminator.
void CopyHostText(char16_t* buffer, std::uint64_t capacity, const char16_t* text);

// Loads string `id` of the plug-in's string table into a buffer of `capacity` units; false for a null buffer or when
// the plug-in's module cannot be found. A missing id leaves an empty text and answers true.
bool LoadResourceString(unsigned id, char16_t* buffer, int capacity);
