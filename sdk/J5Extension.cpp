/*
 * Supplies the fallback answers of an extension that overrides nothing: version 0, parameter calls
 * unhandled, commands and queries refused. The type test rests on a shared name comparison that
 * derived classes reuse, adding their own name.
 */
#include "sdk/J5Extension.h"

#include "sdk/J5TextCase.h"

bool IsTypeName(const char* name, const char* typeName) {
    return name && CompareNarrowNoCase(name, typeName, 256) == 0;
}

int j5_EXTENSION::GetInterfaceVersion() {
    return 0;
}

bool j5_EXTENSION::IsTypeOf(const char* name) {
    return IsTypeName(name, "j5_extension");
}

std::uint64_t j5_EXTENSION::SetParam(int, std::uint64_t, j5_VALUETYPE) {
    return 0;
}

std::uint64_t j5_EXTENSION::GetParam(int, std::uint64_t, j5_VALUETYPE) {
    return 0;
}

J5RESULT j5_EXTENSION::Invoke(int, j5_PARAM, j5_CONTEXT) {
    return J5_E_NOTIMPL;
}

J5RESULT j5_EXTENSION::QueryInfo(j5_XMLNODE, unsigned) {
    return J5_E_NOTIMPL;
}
