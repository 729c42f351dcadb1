// Helpers for the B-spline classes' calls into the geometry library: exception guard, counted references, arrays.
#pragma once

#include "KvKernel/base/KvStatusCodes.h"

#include <cstdint>

// The call's own status, or 301 when it raised anything (a library failure, an allocation failure, a kernel
// assertion). The call answers a KvStatus.
template <class Call> KvStatus CallGuarded(Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return kKvException;
    }
}

// Points slot to a library object (a Standard_Transient) holding one counted reference to it: the new object
// gains a reference, the old one is released and deleted with its last reference.
template <class T> void ReplaceLibraryObject(T*& slot, T* object) {
    if (object == slot)
        return;
    if (object)
        object->IncrementRefCounter();
    T* old = slot;
    slot = object;
    if (old && old->DecrementRefCounter() == 0)
        old->Delete();
}

// Copies a library array (any lower bound) into a kernel array of its length, converting each entry.
template <class Out, class In, class Convert> void CopyLibraryArray(const In& in, Out& out, Convert convert) {
    out.Resize(static_cast<std::uint32_t>(in.Length()));
    for (int i = 0; i < in.Length(); ++i)
        out[i] = convert(in(in.Lower() + i));
}
