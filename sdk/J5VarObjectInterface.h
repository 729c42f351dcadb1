// The interface of the SDK's keyed variant container.
#pragma once

#include "sdk/J5RefSource.h"

struct j5_var;

// Positions count fields in key order from 0. Names beginning with "#" and a digit address numeric ids.
class J5_EXPORT j5_varObject : public j5_REFSOURCE {
public:
    // The field of that key, added empty when absent.
    virtual j5_var& GetFieldW(const char16_t* name) = 0; // slot 16
    virtual j5_var& GetFieldA(const char* name) = 0;     // slot 17
    virtual j5_var& GetField(int id) = 0;                // slot 18
    // The field of that key, or null; nothing is added.
    virtual j5_var* FindFieldW(const char16_t* name) = 0; // slot 19
    virtual j5_var* FindFieldA(const char* name) = 0;     // slot 20
    virtual j5_var* FindField(int id) = 0;                // slot 21
    // Sets the empty out variant to the key at a position: a text for a name, an integer for an id.
    virtual j5_var& GetKeyVariant(j5_var& out, int position) = 0; // slot 22
    // The name at a position; for an id, null with *id set, or "#id" in one buffer shared by all objects.
    virtual const char* GetKeyName(int position, int* id) = 0; // slot 23
    // Clears key, sets it to the key at a position and answers the value there.
    virtual j5_var* GetKeyAndValue(int position, j5_var& key) = 0; // slot 24
    virtual j5_var* GetValueAt(int position) = 0;                  // slot 25
    virtual int GetCount() = 0;                                    // slot 26
    // Remove a field (its value cleared); false when absent.
    virtual bool RemoveFieldW(const char16_t* name) = 0; // slot 27
    virtual bool RemoveFieldA(const char* name) = 0;     // slot 28
    virtual bool RemoveField(int id) = 0;                // slot 29
    virtual bool RemoveAt(int position) = 0;             // slot 30
    // Copies every field into target; with overwrite 0 fields the target has already are kept.
    virtual bool CopyFieldsTo(j5_varObject* target, int overwrite) = 0; // slot 31
    virtual void Clear() = 0;                                           // slot 32
    // A new independent object (count 1); nested containers are cloned too.
    virtual j5_varObject* Clone(int flag) = 0; // slot 33
    // Equal field counts and, key by key, equal values.
    virtual bool IsEqual(j5_varObject* other) = 0; // slot 34

protected:
    ~j5_varObject() = default;
};
