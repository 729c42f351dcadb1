// Reference sources: objects that keep a list of targets and notify them.
#pragma once

#include "sdk/J5RefTarget.h"

class j5_COLLECTION;
class j5_STREAM;

class J5_EXPORT j5_REFSOURCE : public j5_REFTARGET {
public:
    j5_REFSOURCE() = default;

    bool IsTypeOf(const char* name) override;
    // Registers a target (not reference counted) and sends it code 2. False for null, for a target already
    // registered and when the list cannot grow.
    virtual bool AddRefTarget(j5_REFTARGET* target); // slot 11
    // Sends code 3 and forgets the target; the list goes with its last target. False when it was not registered.
    virtual bool RemoveRefTarget(j5_REFTARGET* target); // slot 12
    // Sends the code to every target of a copy of the list (targets may add or remove targets meanwhile) and drops
    // those whose answer has bit 0x100. 0 without targets, else 1.
    virtual std::uint64_t Notify(std::uint32_t code, std::uint64_t value); // slot 13
    // Persistence on a host stream; -4 unless a class implements it.
    virtual J5RESULT Save(j5_STREAM* stream, j5_CONTEXT context); // slot 14
    virtual J5RESULT Load(j5_STREAM* stream, j5_CONTEXT context); // slot 15

protected:
    // Sends code 1 to the registered targets, then lets the list go.
    ~j5_REFSOURCE();

private:
    j5_COLLECTION* m_targets = nullptr;
};
