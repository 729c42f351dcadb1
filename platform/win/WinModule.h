// Module stand-ins: the handle of a loaded module and the plug-in's string table.
#pragma once

#include "platform/win/WinTypes.h"

// The handle of an already loaded module of that file name (dlopen without loading); null when none is loaded.
HMODULE GetModuleHandleW(const char16_t* moduleName);

// Copies string `id` of the string table into the buffer: at most capacity - 1 units, always terminated; answers
// the units copied. An unknown id copies nothing and answers 0. The module handle is not looked at: the table is
// the plug-in's own.
int LoadStringW(HINSTANCE module, UINT id, char16_t* buffer, int capacity);
