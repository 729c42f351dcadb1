// The float sphere that tessellation data carry for the host.
#pragma once

struct KvBoundingBox;

// Centre and radius as floats; a negative radius means empty.
struct KvBoundingSphere {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float radius = -1.0f;

    bool IsEmpty() const { return radius < 0.0f; }
    // Centre 0, radius -1.
    void Reset() { *this = KvBoundingSphere(); }

    // The sphere through the corners of the box: its centre and half its diagonal. 1, with the sphere unchanged,
    // for an empty box; else 0.
    int SetFromBox(const KvBoundingBox& box);
    // An empty sphere becomes the box's sphere. Otherwise the box is united with the cube whose corners lie on the
    // sphere, and the sphere becomes that union's; the answer is SetFromBox's.
    int AddBox(const KvBoundingBox& box);
    // Centre and radius times the factor; 1, with the sphere unchanged, for a factor of 0 or less.
    int Scale(double factor);
};
