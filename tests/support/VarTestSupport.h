// Small helpers for tests of the SDK's variants: key variants and the container factory of the fake stream.
#pragma once

#include "sdk/J5Var.h"

#include <string>

class j5_EXTENSION;

j5_var TextVar(const char* text);
j5_var IntVar(int value);
// A new VarObject or VarArray for its type name, else null (a MemoryChunkStream object factory).
j5_EXTENSION* MakeSdkContainer(const std::string& typeName);
