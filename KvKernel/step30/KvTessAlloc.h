// The scratch arrays that the face tessellator borrows from the session and reuses from face to face.
#pragma once

#include "KvKernel/base/KvMemoryManageableObject.h"
#include "KvKernel/base/KvgArrays.h"
#include "KvKernel/step30/KvStripe.h"

#include <cstdint>

class KvTessAlloc : public KvMemoryManageableObject {
public:
    static constexpr int kArrayCount = 11;

    KvTessAlloc() noexcept = default;
    // Frees the eleven storages, the last first.
    ~KvTessAlloc() override;
    KvTessAlloc(const KvTessAlloc&) = delete;
    KvTessAlloc& operator=(const KvTessAlloc&) = delete;

    // Array i (0 to 10); the tessellator grows it as it needs and never shrinks it while the session lives.
    KvgArrayOfByte& GetArray(int i);
    // The scratch sample array, typed: the stripe builders sample (u,v) segments into it.
    KvgArrayOfTessSample& GetSampleArray() { return m_samples; }

private:
    KvgArrayOfByte m_arrays[kArrayCount];
    KvgArrayOfTessSample m_samples;
};

// The session's scratch arrays; valid for the whole life of the session.
KvTessAlloc* GetTessAlloc();
