// The interface of the SDK's indexed variant container.
#pragma once

#include "sdk/J5RefSource.h"

struct j5_var;

class J5_EXPORT j5_varArray : public j5_REFSOURCE {
public:
    // A negative index counts from the end; the index equal to the count appends an empty element; a larger
    // one throws "VarArray: invalid array index".
    virtual j5_var& GetAt(int index) = 0; // slot 16
    virtual void Clear() = 0;             // slot 17
    virtual int GetCount() = 0;           // slot 18
    // Shrinks (clearing what goes) or grows with empty elements.
    virtual void Resize(int count) = 0; // slot 19
    // Appends a copy.
    virtual void Append(const j5_var& value) = 0; // slot 20
    // A new independent array (count 1); nested containers are cloned too.
    virtual j5_varArray* Clone(int flag) = 0; // slot 21
    // Equal counts and pairwise equal elements.
    virtual bool IsEqual(j5_varArray* other) = 0; // slot 22
    // Removes up to count elements from index on; answers how many went (0 when index is not below the count).
    virtual int RemoveRange(int index, int count) = 0; // slot 23

protected:
    ~j5_varArray() = default;
};
