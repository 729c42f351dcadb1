// Temporary stand-in for the SDK's interface chain until the SDK library lands: the host interfaces derive from it.
#pragma once

#include <cstdint>

using j5_VALUETYPE = int;
using J5RESULT = int;

// A new object starts with one reference, which belongs to whoever made it. Copying is deleted
// because a copy would duplicate the count.
class j5_interface {
public:
    j5_interface() = default;
    j5_interface(const j5_interface&) = delete;
    j5_interface& operator=(const j5_interface&) = delete;
    virtual void DeleteThis() = 0;
    virtual std::uint32_t AddRef() { return ++refCount_; }
    // With a count of 2 this answers 1 and the object lives on; with 1 it calls DeleteThis and
    // answers a literal 0, since refCount_ may no longer exist by then.
    virtual std::uint32_t Release() {
        if (--refCount_ != 0)
            return refCount_;
        DeleteThis();
        return 0;
    }

protected:
    // Protected, so outside code cannot delete through this type and has to go through Release.
    virtual ~j5_interface() = default;
    std::uint32_t refCount_ = 1;
};

class j5_EXTENSION : public j5_interface {
public:
    virtual const char* GetTypeName() = 0;
    virtual int GetInterfaceVersion() { return 0; }
    virtual bool IsTypeOf(const char*) { return false; }
    // A class that does not override this ignores the parameter and answers 0.
    virtual std::uint64_t SetParam(int, std::uint64_t, j5_VALUETYPE) { return 0; }
    virtual std::uint64_t GetParam(int, std::uint64_t, j5_VALUETYPE) { return 0; }
    virtual J5RESULT Invoke(int, void*, void*) { return -4; }
    virtual J5RESULT QueryInfo(void*, unsigned) { return -4; }
};

// Declared ahead because OnNotify takes a pointer to a class that itself derives from
// j5_REFTARGET.
class j5_REFSOURCE;

class j5_REFTARGET : public j5_EXTENSION {
public:
    virtual std::uint64_t OnNotify(j5_REFSOURCE*, std::uint32_t, std::uint64_t) { return 0; }
};

class j5_REFSOURCE : public j5_REFTARGET {
public:
    // No target list is kept at this level: registration answers false and Notify reaches nobody
    // until a subclass overrides them.
    virtual bool AddRefTarget(j5_REFTARGET*) { return false; }
    virtual bool RemoveRefTarget(j5_REFTARGET*) { return false; }
    virtual std::uint64_t Notify(std::uint32_t, std::uint64_t) { return 0; }
    virtual J5RESULT Save(void*, void*) { return -4; }
    virtual J5RESULT Load(void*, void*) { return -4; }
};

// The host's pointer collection: count and the item at an index (slot 4).
class j5_COLLECTION : public j5_interface {
public:
    virtual void* At(std::int64_t index) = 0; // slot 4
    virtual void DeleteAll() = 0;              // slot 10
    std::int64_t count = 0;
};
