// The readers of colours, generic materials and the material-list entries of the globals.
#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/base/KvString.h"
#include "KvKernel/base/KvgExceptions.h"
#include "KvKernel/step30/KvMaterialGeneric.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvMaterialReader.h"

namespace {

// Turns the doubles and indices of the stream into the float and signed-index members of colours
// and materials. ReadMaterial picks the class by the type number and hands over to its Read;
// ReadLegacy fills the same nine members of a generic material after a base step that may read a
// name. The member lists follow stream order, so moving an entry in one of them puts values into
// the wrong members. The reader's version decides on the colour's trailing integer and the legacy
// name.
[[nodiscard]] bool ReadFloat(KvgDeserialization& reader, float& out) {
    double value = 0.0;
    if (!reader.ReadDouble(value))
        return false;
    out = static_cast<float>(value);
    return true;
}

} // namespace

bool KvRgbColor::Read(KvgDeserialization& reader) {
    // The channels are collected in locals first, so a failed read leaves r, g and b as they were.
    double channels[3] = {0.0, 0.0, 0.0};
    for (double& channel : channels) {
        if (!reader.ReadDouble(channel))
            return KV_READ_FAIL(reader);
    }
    // Before kVersionStyleTransparency one more integer follows the channels; it is read only to
    // bring the stream to the next item.
    if (reader.GetVersion() < kVersionStyleTransparency) {
        std::int32_t dropped = 0;
        if (!reader.ReadInteger(dropped))
            return KV_READ_FAIL(reader);
    }
    r = static_cast<float>(channels[0]);
    g = static_cast<float>(channels[1]);
    b = static_cast<float>(channels[2]);
    return true;
}

bool KvMaterial::ReadLegacy(KvDeserialization& reader) {
    // Older data has no name at this place: reading one would eat into the indices that follow, so
    // the material keeps the name it has.
    if (reader.GetVersion() < kVersionStyleTransparency)
        return true;
    KvString name;
    if (!reader.ReadString(name))
        return KV_READ_FAIL(reader);
    SetName(name);
    return true;
}

bool KvMaterialGeneric::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    std::int32_t* indices[4] = {&m_ambient, &m_diffuse, &m_emissive, &m_specular};
    for (std::int32_t* index : indices) {
        // Indices are stored plus one: 5 becomes 4, and 0 wraps to 0xFFFFFFFF, which the cast
        // turns into -1.
        std::uint32_t stored = 0;
        if (!reader.ReadUnsignedInteger(stored))
            return KV_READ_FAIL(reader);
        *index = static_cast<std::int32_t>(stored - 1);
    }
    float* values[5] = {&m_shininess, &m_ambientAlpha, &m_diffuseAlpha, &m_emissiveAlpha, &m_specularAlpha};
    for (float* value : values) {
        if (!ReadFloat(reader, *value))
            return KV_READ_FAIL(reader);
    }
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

bool KvMaterialGeneric::ReadLegacy(KvDeserialization& reader) {
    if (!KvMaterial::ReadLegacy(reader))
        return false;
    std::int32_t* indices[4] = {&m_ambient, &m_diffuse, &m_emissive, &m_specular};
    for (std::int32_t* index : indices) {
        // Unlike in Read, the legacy index is signed and taken as stored, with no shift by one.
        if (!reader.ReadInteger(*index))
            return KV_READ_FAIL(reader);
    }
    float* values[5] = {&m_shininess, &m_ambientAlpha, &m_diffuseAlpha, &m_emissiveAlpha, &m_specularAlpha};
    for (float* value : values) {
        if (!ReadFloat(reader, *value))
            return KV_READ_FAIL(reader);
    }
    return true;
}

[[nodiscard]] bool ReadMaterial(KvDeserialization& reader, KvHandleT<KvMaterial>& out) {
    out = nullptr;
    std::uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(type))
        return KV_READ_FAIL(reader);
    if (type != KvMaterialGeneric::kPRCType && type != KvTextureApplication::kPRCType) {
        if (!reader.ReadUnknownBySchema(type))
            return KV_READ_FAIL(reader, kKvReadStatusKept);
        return true;
    }
    KvHandleT<KvMaterial> material;
    try {
        if (type == KvTextureApplication::kPRCType)
            material = new KvTextureApplication();
        else
            material = new KvMaterialGeneric();
    } catch (const KvgMallocException&) {
        return KV_READ_FAIL(reader);
    }
    if (!material->Read(reader))
        return false;
    // Set only after a complete read: on failure out stays null and the local handle lets go of
    // the half-read material.
    out = material;
    return true;
}
