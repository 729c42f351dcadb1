// The float sphere that tessellation data carry for the host.
#pragma once

// Centre and radius as floats; a negative radius means empty.
struct KvBoundingSphere {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float radius = -1.0f;

    bool IsEmpty() const { return radius < 0.0f; }
    // Centre 0, radius -1.
    void Reset() { *this = KvBoundingSphere(); }
};
