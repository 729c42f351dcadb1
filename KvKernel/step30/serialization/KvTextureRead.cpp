// The readers of texture definitions, their transformation and mapping type, and texture applications.
#include "KvKernel/KvKGeom/serialization/KvFormatVersions.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvMappingOperator.h"
#include "KvKernel/step30/KvMappingType.h"
#include "KvKernel/step30/KvTextureApplication.h"
#include "KvKernel/step30/KvTextureDefinition.h"
#include "KvKernel/step30/serialization/KvDeserialization.h"
#include "KvKernel/step30/serialization/KvFileStructureContext.h"
#include "KvKernel/step30/serialization/KvTextureReader.h"
#include "KvKernel/step30/serialization/KvTypedEntryReader.h"

#include <cmath>

namespace {

// An Integer kept when it lies in 0..last (unsigned), else 0.
[[nodiscard]] bool ReadRanged(KvDeserialization& reader, std::uint32_t last, std::uint32_t& out) {
    std::int32_t value = 0;
    if (!reader.ReadInteger(value))
        return false;
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, exceeds last
    // and gives 0. An out-of-range value is replaced and does not fail the read.
    out = static_cast<std::uint32_t>(value) <= last ? static_cast<std::uint32_t>(value) : 0;
    return true;
}

// n Doubles as a vector, normalised when its squared length exceeds 1e-24, else the zero vector.
[[nodiscard]] bool ReadUnit(KvDeserialization& reader, int n, double v[3]) {
    // Clearing all three components first lets the length below cover a 2D vector too, whose third
    // component is not read.
    v[0] = v[1] = v[2] = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!reader.ReadDouble(v[i]))
            return false;
    }
    const double squared = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    // The limit on the square means a length of 1e-12; anything shorter becomes zero instead of
    // being divided by almost nothing. For (3, 4) the square is 25, the length 5 and the result
    // (0.6, 0.8).
    if (squared > 1e-24) {
        const double length = std::sqrt(squared);
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
    } else {
        v[0] = v[1] = v[2] = 0.0;
    }
    return true;
}

void SetRow(KvMatrix& m, int row, double x, double y, double z) {
    m.At(row, 0) = x;
    m.At(row, 1) = y;
    m.At(row, 2) = z;
}

} // namespace

// One flag byte tells which parts follow, and they must be read in this order: translation (0x01),
// axes (0x20 or 0x02), scale (0x10 or 0x08), then the extra elements (0x40). Flag 0x04 has no
// values of its own and acts last. Elements that no flag touches keep what a default KvMatrix
// holds.
[[nodiscard]] bool ReadTextureMatrix(KvDeserialization& reader, bool is2D, bool flipS, bool flipT, KvMatrix& out) {
    out = KvMatrix();
    std::uint8_t b = 0;
    if (!reader.ReadCharacter(b))
        return KV_READ_FAIL(reader);
    // Axes given in full (0x20) cannot be combined with the negated last axis (0x04); the record
    // fails before any of its values is read.
    if ((b & 0x04) && (b & 0x20))
        return KV_READ_FAIL(reader);
    const int n = is2D ? 2 : 3;
    if (b & 0x01) {
        double t[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < n; ++i) {
            if (!reader.ReadDouble(t[i]))
                return KV_READ_FAIL(reader);
        }
        // The translation lies in row 3. In 2D its third component stays 0 because only two values
        // are read.
        out.At(3, 0) = t[0];
        out.At(3, 1) = t[1];
        out.At(3, 2) = t[2];
    }
    // With both axis flags set, 0x20 wins and nothing is read for 0x02.
    if (b & 0x20) {
        double axes[3][3] = {};
        for (int i = 0; i < n; ++i) {
            if (!ReadUnit(reader, n, axes[i]))
                return KV_READ_FAIL(reader);
        }
        // The 2D loop fills two axes of two components, so without this the third row would be all
        // zero and the matrix singular.
        if (is2D)
            axes[2][2] = 1.0;
        for (int i = 0; i < 3; ++i)
            SetRow(out, i, axes[i][0], axes[i][1], axes[i][2]);
    } else if (b & 0x02) {
        double x[3], y[3];
        if (!ReadUnit(reader, n, x))
            return KV_READ_FAIL(reader);
        if (is2D) {
            // In 2D only the first axis is stored; the second is that axis turned by a quarter.
            // For x = (0.6, 0.8) it is (-0.8, 0.6).
            SetRow(out, 0, x[0], x[1], 0.0);
            SetRow(out, 1, -x[1], x[0], 0.0);
            SetRow(out, 2, 0.0, 0.0, 1.0);
        } else {
            if (!ReadUnit(reader, n, y))
                return KV_READ_FAIL(reader);
            SetRow(out, 0, x[0], x[1], x[2]);
            SetRow(out, 1, y[0], y[1], y[2]);
            // The third axis is the cross product of the two stored ones: (1, 0, 0) and (0, 1, 0)
            // give (0, 0, 1). It is not normalised again, so it has unit length only if the two
            // are perpendicular.
            SetRow(out, 2, x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]);
        }
    }
    if (b & 0x10) {
        double s[3] = {1.0, 1.0, 1.0};
        for (int i = 0; i < n; ++i) {
            if (!reader.ReadDouble(s[i]))
                return KV_READ_FAIL(reader);
        }
        // The flips act by negating per-axis 2D scales: with flipS set, a scale of (2, 3) is
        // applied as (-2, 3).
        if (is2D) {
            if (flipS)
                s[0] = -s[0];
            if (flipT)
                s[1] = -s[1];
        }
        out.ScaleAxes(s);
    } else if (b & 0x08) {
        double k = 1.0;
        if (!reader.ReadDouble(k))
            return KV_READ_FAIL(reader);
        // The uniform factor leaves the third axis at 1 in 2D, so only the texture plane is
        // scaled.
        const double s[3] = {k, k, is2D ? 1.0 : k};
        out.ScaleAxes(s);
    }
    if (b & 0x40) {
        // One Double is read for each of n + 1 listed elements. The 2D list leaves out 11, which
        // therefore keeps its value.
        const int elements2D[] = {3, 7, 15};
        const int elements3D[] = {3, 7, 11, 15};
        const int* elements = is2D ? elements2D : elements3D;
        for (int i = 0; i < n + 1; ++i) {
            if (!reader.ReadDouble(out.GetData()[elements[i]]))
                return KV_READ_FAIL(reader);
        }
    }
    // This follows the scaling, so it negates the row as scaled: row 1 in 2D, row 2 in 3D. It
    // reverses the handedness of the axes; column 3 is left alone.
    if (b & 0x04) {
        const int row = is2D ? 1 : 2;
        for (int j = 0; j < 3; ++j)
            out.At(row, j) = -out.At(row, j);
    }
    return true;
}

bool KvTextureTransformation::Read(KvDeserialization& reader) {
    // The three flags must come before the matrix, because is2D decides how many Doubles each part
    // of it takes.
    if (!reader.ReadBoolean(flipS) || !reader.ReadBoolean(flipT) || !reader.ReadBoolean(is2D))
        return KV_READ_FAIL(reader);
    if (!ReadTextureMatrix(reader, is2D != 0, flipS != 0, flipT != 0, matrix))
        return false;
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

bool KvMappingOperator::Read(KvDeserialization& reader) {
    std::uint32_t value = 0;
    if (!ReadRanged(reader, 4, value))
        return KV_READ_FAIL(reader);
    m_operator = value;
    // The transformation is kept before it is read, as the texture definition keeps its own.
    return ReadTypedEntry(reader, KvTypedEntryForm{/*presentBit=*/true}, KvCartesianTransformation3d::kPRCType, [&] {
        auto* transformation = new KvCartesianTransformation3d();
        m_transformation = transformation;
        return transformation->Read(reader);
    });
}

[[nodiscard]] bool ReadMappingType(KvDeserialization& reader, KvMappingType*& out) {
    out = nullptr;
    std::int32_t kind = 0;
    if (!reader.ReadInteger(kind))
        return KV_READ_FAIL(reader);
    if (kind == KvMappingOperator::kOperatorKind)
        out = new KvMappingOperator();
    else
        CreateMappingType(kind >= 0 && kind <= 2 ? std::uint32_t(kind) : 0, out);
    return out->Read(reader);
}

bool KvTextureDefinition::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    KvFileStructureContext* context = reader.GetContext();
    std::uint32_t index = 0;
    if (!reader.ReadUnsignedInteger(index) || !reader.ReadCharacter(dimension))
        return KV_READ_FAIL(reader);
    // The file counts pictures from 1, so index 0 wraps to -1, meaning none. The context then
    // turns the file's number into its own; without a context the definition has no picture.
    pictureIndex = context ? static_cast<std::int32_t>(context->MapPictureIndex(std::int32_t(index - 1))) : -1;
    KvMappingType* mapping = nullptr;
    const bool mapped = ReadMappingType(reader, mapping);
    // The object is stored before the result is tested, so one whose record failed still belongs
    // to the definition.
    mappingType = mapping;
    if (!mapped)
        return false;
    std::uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(mappingAttributes) || !reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    // The count is checked before SetCapacity, so that a damaged count cannot ask for memory the
    // rest of the stream could never fill.
    if (!reader.CheckCount(count, 1))
        return false;
    intensities.SetCapacity(count);
    intensities.Reset();
    for (std::uint32_t i = 0; i < count; ++i) {
        double value = 0.0;
        if (!reader.ReadDouble(value))
            return KV_READ_FAIL(reader);
        intensities.Append(value);
    }
    if (!reader.ReadUnsignedInteger(count))
        return KV_READ_FAIL(reader);
    if (!reader.CheckCount(count, 8))
        return false;
    components.SetCapacity(count);
    components.Reset();
    const bool oldComponents = reader.GetVersion() < kVersionIntensityAndComponents;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t value = 0;
        if (!reader.ReadCharacter(value))
            return KV_READ_FAIL(reader);
        // Before kVersionIntensityAndComponents a stored 21 is kept as 15; from that version on 21
        // stays 21. Other values pass unchanged.
        components.Append(oldComponents && value == 21 ? 15 : value);
    }
    if (!ReadRanged(reader, 4, function))
        return KV_READ_FAIL(reader);
    // The colour is in the stream only for this function; reading it for another would shift every
    // field after it.
    if (function == kBlendFunction) {
        for (double& channel : blendColor) {
            if (!reader.ReadDouble(channel))
                return KV_READ_FAIL(reader);
        }
    }
    std::uint32_t* blends[2][2] = {{&blendSourceRgb, &blendDestinationRgb},
                                   {&blendSourceAlpha, &blendDestinationAlpha}};
    // A destination factor follows only a source that is nonzero after the range test. A source of
    // 12 counts as 0, so no destination is read for that pair.
    for (auto& pair : blends) {
        std::int32_t source = 0;
        if (!reader.ReadInteger(source))
            return KV_READ_FAIL(reader);
        *pair[0] = static_cast<std::uint32_t>(source) <= 11 ? static_cast<std::uint32_t>(source) : 0;
        if (*pair[0] != 0 && !ReadRanged(reader, 11, *pair[1]))
            return KV_READ_FAIL(reader);
    }
    if (!reader.ReadCharacter(applyingMode))
        return KV_READ_FAIL(reader);
    if ((applyingMode & kAlphaTestMode) &&
        (!ReadRanged(reader, 8, alphaTestFunction) || !reader.ReadDouble(alphaTestReference)))
        return KV_READ_FAIL(reader);
    // One wrapping mode is stored per dimension: S always, T from dimension 2 on, R from dimension
    // 3 on. The modes not read keep their values.
    if (!ReadRanged(reader, 5, wrappingS))
        return KV_READ_FAIL(reader);
    if (dimension > 1 && !ReadRanged(reader, 5, wrappingT))
        return KV_READ_FAIL(reader);
    if (dimension > 2 && !ReadRanged(reader, 5, wrappingR))
        return KV_READ_FAIL(reader);
    // The transformation is the definition's as soon as it is made, read in full or not.
    const bool readTransformation =
        ReadTypedEntry(reader, KvTypedEntryForm{/*presentBit=*/true}, KvTextureTransformation::kPRCType, [&] {
            auto* read = new KvTextureTransformation();
            transformation = read;
            return read->Read(reader) != 0;
        });
    if (!readTransformation)
        return false;
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

bool KvTextureApplication::Read(KvDeserialization& reader) {
    if (!KvPRCBase::Read(reader))
        return false;
    std::uint32_t generic = 0, definition = 0, next = 0, uv = 0;
    if (!reader.ReadUnsignedInteger(generic) || !reader.ReadUnsignedInteger(definition) ||
        !reader.ReadUnsignedInteger(next) || !reader.ReadUnsignedInteger(uv))
        return KV_READ_FAIL(reader);
    KvFileStructureContext* context = reader.GetContext();
    // All four indexes are 1-based in the file, so 0 becomes -1. Only the definition index is
    // translated by the context; the other three stay relative to the file.
    m_genericIndex = static_cast<std::int32_t>(generic - 1);
    m_definitionIndex =
        context ? static_cast<std::int32_t>(context->MapTextureDefinitionIndex(std::int32_t(definition - 1))) : -1;
    m_nextIndex = static_cast<std::int32_t>(next - 1);
    m_uvIndex = static_cast<std::int32_t>(uv - 1);
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    return true;
}

// A plain mapping type has no content beyond the kind that ReadMappingType has already consumed,
// so nothing is taken from the stream.
bool KvMappingType::Read(KvDeserialization&) {
    return true;
}
