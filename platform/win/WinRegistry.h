// Registry stand-in: keys and values from a .reg-style text file named by VORQ_REGISTRY, read once.
#pragma once

#include "platform/win/WinTypes.h"

struct VorqRegKey;
using HKEY = VorqRegKey*;

#define HKEY_CLASSES_ROOT (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))

enum : REGSAM { KEY_READ = 0x20019 };

enum : DWORD {
    REG_NONE = 0,
    REG_SZ = 1,
    REG_BINARY = 3,
    REG_DWORD = 4,
};

// Opens a key below a root (or below a key opened before); key paths compare without case.
LONG RegOpenKeyExW(HKEY root, const char16_t* subKey, DWORD options, REGSAM access, HKEY* result);

// Reads a value of an open key. With data null only the type and size are answered; a buffer smaller than the
// value gives ERROR_MORE_DATA and the needed size.
LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize);

LONG RegCloseKey(HKEY key);

// Replaces the registry's contents by a .reg-style text (null: an empty registry), for unit tests; the file named
// by VORQ_REGISTRY is then no longer read.
void SetRegistryContentsForTesting(const char* regText);
