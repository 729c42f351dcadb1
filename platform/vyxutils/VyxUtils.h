// The maker's utility library as the plug-in links it (libVyxUtils.so stand-in).
#pragma once

#define VYXUTILS_API extern "C" __attribute__((visibility("default")))

// Hands the library the module handle of the plug-in that uses it.
VYXUTILS_API void SetModuleHandleForDLL(void* module);

// The handle last given to SetModuleHandleForDLL (null before); the stand-in's read-back for tests.
VYXUTILS_API void* GetModuleHandleForDLL();
