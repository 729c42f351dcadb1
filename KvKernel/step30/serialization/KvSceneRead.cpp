// The read operations of lights, cameras and scene display parameters.
#include "KvKernel/KvKGeom/KvgPlane.h"
#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvCamera.h"
#include "KvKernel/step30/KvDirectionalLight.h"
#include "KvKernel/step30/KvSceneDisplayParameters.h"
#include "KvKernel/step30/KvSpotLight.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvGeometryReadHooks.h"
#include "KvKernel/step30/serialization/KvGraphicsReader.h"
#include "KvKernel/step30/serialization/KvTypedEntryReader.h"

namespace {

// The components are read in x, y, z order and the chain stops at the first failure, so out may be
// left partly filled. No failure is recorded here; each caller does that with KV_READ_FAIL.
[[nodiscard]] bool ReadVector(KvDeserialization& reader, KvgVector3d& out) {
    return reader.ReadDouble(out.x) && reader.ReadDouble(out.y) && reader.ReadDouble(out.z);
}

// Converts a stored index + 1 to a zero-based index: 1 gives 0 and 5 gives 4. A stored 0 wraps to
// 0xFFFFFFFF in the unsigned subtraction and comes out as -1, so -1 means no index. On failure out
// keeps its former value.
[[nodiscard]] bool ReadIndexPlusOne(KvDeserialization& reader, std::int32_t& out) {
    std::uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(value))
        return false;
    out = static_cast<std::int32_t>(value - 1);
    return true;
}

} // namespace

bool KvLight::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    if (!ReadIndexPlusOne(reader, m_ambient) || !ReadIndexPlusOne(reader, m_diffuse) ||
        !ReadIndexPlusOne(reader, m_specular))
        return KV_READ_FAIL(reader);
    // The type is named by class because derived lights run this method too. Each level ends with
    // its own extension, so a spot light reads the light fields and extension, then the point
    // fields and extension, then its own. Moving an extension past a derived field would put the
    // stream out of step.
    if (!reader.ReadSchemaExtension(KvLight::kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

bool KvPointLight::Read(KvDeserialization& reader) {
    if (!KvLight::Read(reader))
        return false;
    if (!ReadVector(reader, m_position) || !reader.ReadDouble(m_constant) || !reader.ReadDouble(m_linear) ||
        !reader.ReadDouble(m_quadratic))
        return KV_READ_FAIL(reader);
    if (!reader.ReadSchemaExtension(KvPointLight::kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

bool KvSpotLight::Read(KvDeserialization& reader) {
    if (!KvPointLight::Read(reader))
        return false;
    if (!ReadVector(reader, m_direction) || !reader.ReadDouble(m_fallOffAngle) || !reader.ReadDouble(m_fallOffExponent))
        return KV_READ_FAIL(reader);
    if (!reader.ReadSchemaExtension(KvSpotLight::kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

bool KvDirectionalLight::Read(KvDeserialization& reader) {
    if (!KvLight::Read(reader))
        return false;
    if (!ReadVector(reader, m_direction))
        return KV_READ_FAIL(reader);
    // Files older than kVersionIntensityAndComponents hold no intensity, so the default is set
    // first and the version test skips the read for them.
    m_intensity = 1.0;
    if (reader.GetVersion() >= kVersionIntensityAndComponents && !reader.ReadDouble(m_intensity))
        return KV_READ_FAIL(reader);
    if (!reader.ReadSchemaExtension(KvDirectionalLight::kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

bool KvCamera::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    // The order of this chain is the order of the values in the file; regrouping it changes which
    // member gets which value.
    if (!reader.ReadBoolean(orthographic) || !ReadVector(reader, position) || !ReadVector(reader, lookAt) ||
        !ReadVector(reader, up) || !reader.ReadDouble(fieldOfViewX) || !reader.ReadDouble(fieldOfViewY) ||
        !reader.ReadDouble(aspectRatio) || !reader.ReadDouble(nearPlane) || !reader.ReadDouble(farPlane) ||
        !reader.ReadDouble(zoomFactor))
        return KV_READ_FAIL(reader);
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

// Success does not imply a light: a type that the schema reads past returns true with out null.
// Out is cleared first and set only after a complete read, so a failed read also leaves it null.
[[nodiscard]] bool ReadLight(KvDeserialization& reader, KvHandleT<KvLight>& out) {
    out = KvHandleT<KvLight>();
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    KvLight* light = nullptr;
    switch (type) {
    case KvLight::kPRCType:
        light = new KvLight;
        break;
    case KvPointLight::kPRCType:
        light = new KvPointLight;
        break;
    case KvDirectionalLight::kPRCType:
        light = new KvDirectionalLight;
        break;
    case KvSpotLight::kPRCType:
        light = new KvSpotLight;
        break;
    default:
        return reader.ReadUnknownBySchema(type) ? true : KV_READ_FAIL(reader, kKvReadStatusKept);
    }
    // Takes hold of the new light before reading, so that a failed read releases it on return.
    KvHandleT<KvLight> held(light);
    if (!light->Read(reader))
        return false;
    out = held;
    return true;
}

bool KvSceneDisplayParameters::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    if (!reader.ReadBoolean(active))
        return KV_READ_FAIL(reader);

    // The count variable serves in turn for the lights, the clipping planes and the type styles.
    // Each time it is checked against the stream before anything is sized from it, so a corrupt
    // count cannot cause a huge allocation.
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_lights.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        KvHandleT<KvLight> light;
        if (!ReadLight(reader, light))
            return false;
        // The handle holds the light, so the scene owns a clone of it.
        AddLight(light.Get());
    }

    KvHandleT<KvCamera> camera;
    if (!ReadTypedEntry(reader, KvTypedEntryForm{/*presentBit=*/true}, camera))
        return false;
    if (camera)
        m_camera = camera.Get(); // held by the handle: the scene owns a copy

    std::uint32_t present = 0;
    if (!reader.ReadBit(present))
        return KV_READ_FAIL(reader);
    if (present) {
        // Filled locally and handed over only once all three values are read, so a failure never
        // leaves a half-read centre in the scene.
        auto centre = std::make_unique<KvgVector3d>();
        if (!ReadVector(reader, *centre))
            return KV_READ_FAIL(reader);
        m_rotationCentre = std::move(centre);
    }

    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 1))
        return KV_READ_FAIL(reader);
    m_planes.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::unique_ptr<KvgPlane> plane;
        if (!ReadClippingSurface(reader, plane))
            return false;
        // An entry that yields no plane is dropped, so m_planes can be shorter than the file's
        // count and its positions need not match the file's.
        if (plane)
            m_planes.push_back(std::move(plane));
    }

    if (!ReadLineStyleIndex(reader, backgroundStyle) || !ReadLineStyleIndex(reader, defaultStyle))
        return false;
    // An entry is a type and a style index, at least one bit each, hence 2: a count of 100 needs
    // at least 200 bits.
    if (!reader.ReadUnsignedInteger(count) || !reader.CheckCount(count, 2))
        return KV_READ_FAIL(reader);
    // The two arrays run in parallel: typeStyles[i] belongs to entityTypes[i]. Both get their full
    // size before the loop, so they stay equally long even when an entry fails; the entries not
    // reached keep these fill values.
    typeStyles.assign(count, 0xFFFF);
    entityTypes.assign(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (!reader.ReadUnsignedInteger(entityTypes[i]))
            return KV_READ_FAIL(reader);
        if (!ReadLineStyleIndex(reader, typeStyles[i]))
            return false;
    }
    // For older files the version test short-circuits, nothing is consumed and lateFlag keeps the
    // value it had.
    if (reader.GetVersion() >= kVersionSceneLateFlag && !reader.ReadBoolean(lateFlag))
        return KV_READ_FAIL(reader);
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}
