// Extension objects: type-name tests, parameter calls and commands on a reference-counted interface.
#pragma once

#include "sdk/J5HostTypes.h"
#include "sdk/J5Interface.h"

class J5_EXPORT j5_EXTENSION : public j5_interface {
public:
    virtual const char* GetTypeName() = 0; // slot 3
    // 0 unless a class says otherwise.
    virtual int GetInterfaceVersion(); // slot 4
    // True for "j5_extension" in any letter case; false for null.
    virtual bool IsTypeOf(const char* name); // slot 5
    // Parameter calls; a zero answer means not handled.
    virtual std::uint64_t SetParam(int id, std::uint64_t value, j5_VALUETYPE type); // slot 6
    virtual std::uint64_t GetParam(int id, std::uint64_t value, j5_VALUETYPE type); // slot 7
    // Both answer -4 (not implemented) unless a class says otherwise.
    virtual J5RESULT Invoke(int command, j5_PARAM param, j5_CONTEXT context); // slot 8
    virtual J5RESULT QueryInfo(j5_XMLNODE node, unsigned kind);               // slot 9

protected:
    ~j5_EXTENSION() = default;
};

// Case-insensitive type-name test over at most 256 characters, as every IsTypeOf uses it.
bool IsTypeName(const char* name, const char* typeName);
