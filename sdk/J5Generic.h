// Named host objects that collections can look up by name.
#pragma once

#include "sdk/J5RefSource.h"
#include "sdk/J5String.h"

class J5_EXPORT j5_GENERIC : public j5_REFSOURCE {
public:
    // The object's type, which name look-ups can filter on.
    virtual int GetType() = 0; // slot 16

    j5_STRING Name;

protected:
    ~j5_GENERIC() = default;
};
