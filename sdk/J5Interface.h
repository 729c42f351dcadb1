// Root of the host SDK's reference-counted interfaces.
#pragma once

#include "sdk/J5Export.h"

#include <cstdint>

class J5_EXPORT j5_interface {
public:
    j5_interface() = default;
    j5_interface(const j5_interface&) = delete;
    j5_interface& operator=(const j5_interface&) = delete;

    // Destroys the object; called by Release when the last reference goes.
    virtual void DeleteThis() = 0; // slot 0
    // Adds a reference and answers the new count.
    virtual std::uint32_t AddRef(); // slot 1
    // Drops a reference; at 0 the object is destroyed and 0 answered.
    virtual std::uint32_t Release(); // slot 2

    std::uint32_t GetRefCount() const { return m_refCount; }

protected:
    ~j5_interface() = default;

private:
    std::uint32_t m_refCount = 1;
};
