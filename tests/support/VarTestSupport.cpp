/*
 * Wraps plain values in variants through their setters and makes a new container by exact,
 * case-sensitive type name, handed out as a raw pointer.
 */
#include "VarTestSupport.h"

#include "sdk/VarArray.h"
#include "sdk/VarObject.h"

j5_var TextVar(const char* text) {
    j5_var v;
    v.SetString(text);
    return v;
}

j5_var IntVar(int value) {
    j5_var v;
    v.SetInt(value);
    return v;
}

j5_EXTENSION* MakeSdkContainer(const std::string& typeName) {
    if (typeName == "VAROBJECT")
        return new VarObject;
    if (typeName == "VARARRAY")
        return new VarArray;
    return nullptr;
}
