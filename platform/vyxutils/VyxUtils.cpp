#include "platform/vyxutils/VyxUtils.h"

namespace {
void* g_module = nullptr;
}

VYXUTILS_API void SetModuleHandleForDLL(void* module) { g_module = module; }

VYXUTILS_API void* GetModuleHandleForDLL() { return g_module; }
