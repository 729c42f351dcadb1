#include "KvKernel/step30/serialization/KvSurfaceRecordReader.h"

#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/KvgTransform.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"

namespace {

enum SurfaceCode : std::uint32_t {
    kCone = 81,
    kCylinder = 82,
    kPlane = 86,
    kSphere = 88,
    kTorus = 92,
    kFirstSurfaceCode = 77,
    kLastSurfaceCode = 93,
    kNoSurfaceClass = 85,
};

// Schema type of the common surface head.
constexpr std::uint32_t kSurfaceHeadType = 76;

// The head every surface record starts with, up to its schema extension. true or false.
[[nodiscard]] bool ReadSurfaceHead(KvDeserialization& reader) {
    std::uint32_t extendInfo = 0;
    // The surfaces read here are rebuilt as planes or dropped: their base information is not kept.
    if (!reader.ReadBaseInformation(nullptr) || !reader.ReadUnsignedInteger(extendInfo))
        return KV_READ_FAIL(reader);
    if (!reader.ReadSchemaExtension(kSurfaceHeadType))
        return KV_READ_FAIL(reader);
    return true;
}

[[nodiscard]] bool ReadDoubles(KvDeserialization& reader, int n) {
    for (int i = 0; i < n; ++i) {
        double value = 0;
        if (!reader.ReadDouble(value))
            return KV_READ_FAIL(reader);
    }
    return true;
}

// The rest of the head of a surface other than a plane or a B-spline surface: an optional transformation and
// the UV parameterisation (swap flag, domain, two coefficients and two offsets), read and dropped. true or false.
[[nodiscard]] bool ReadPlacedSurfaceHead(KvDeserialization& reader) {
    if (!ReadSurfaceHead(reader))
        return false;
    std::uint32_t hasTransformation = 0;
    if (!reader.ReadBit(hasTransformation))
        return KV_READ_FAIL(reader);
    if (hasTransformation) {
        KvgTransform* transform = nullptr;
        if (!ReadTransform(reader, transform))
            return KV_READ_FAIL(reader);
        delete transform;
    }
    std::uint8_t swap = 0;
    KvgBox2d domain;
    if (!reader.ReadBoolean(swap) || !ReadBox2d(reader, domain))
        return KV_READ_FAIL(reader);
    return ReadDoubles(reader, 4);
}

// A plane record after its type code: the head, the transformation (always present), the domain and the
// mapping's coefficients and offsets. true or false.
[[nodiscard]] bool ReadPlaneRecord(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane) {
    if (!ReadSurfaceHead(reader))
        return false;
    KvgTransform* read = nullptr;
    if (!ReadTransform(reader, read))
        return KV_READ_FAIL(reader);
    std::unique_ptr<KvgTransform> transform(read);
    KvgBox2d domain;
    if (!ReadBox2d(reader, domain) || !ReadDoubles(reader, 4))
        return KV_READ_FAIL(reader);
    if (!reader.ReadSchemaExtension(kPlane))
        return KV_READ_FAIL(reader);
    // The plane keeps the read placement as its own, the identity included.
    plane = std::make_unique<KvgPlane>(KvgVector3d{}, KvgVector3d{1.0, 0.0, 0.0}, KvgVector3d{0.0, 1.0, 0.0});
    plane->AdoptTransform(transform.release());
    return true;
}

// The values after the head of the analytic surfaces read here.
int ValueCount(std::uint32_t code) {
    switch (code) {
    case kCone:
    case kTorus:
        return 2;
    case kCylinder:
    case kSphere:
        return 1;
    default:
        return -1;
    }
}

} // namespace

[[nodiscard]] bool ReadSurface(KvDeserialization& reader, std::unique_ptr<KvgPlane>& plane) {
    plane.reset();
    std::uint32_t code = 0;
    if (!reader.ReadUnsignedInteger(code))
        return KV_READ_FAIL(reader);
    if (code == 0)
        return true;
    if (code == kPlane)
        return ReadPlaneRecord(reader, plane);
    if (code < kFirstSurfaceCode || code > kLastSurfaceCode || code == kNoSurfaceClass)
        return reader.ReadUnknownBySchema(code);
    const int values = ValueCount(code);
    // A record that holds other curves or surfaces cannot be read past without building them.
    if (values < 0)
        return KV_READ_FAIL(reader);
    if (!ReadPlacedSurfaceHead(reader) || !ReadDoubles(reader, values))
        return false;
    if (!reader.ReadSchemaExtension(code))
        return KV_READ_FAIL(reader);
    return true;
}
