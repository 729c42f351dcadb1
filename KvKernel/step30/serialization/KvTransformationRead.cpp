// The bodies of the transformation base and of the cartesian (202) and general (207) transformation entities.
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"
#include "KvKernel/step30/KvTransformation3d.h"

namespace {

[[nodiscard]] bool ReadVector(KvgDeserialization& reader, KvgVector3d& out) {
    return reader.ReadDouble(out.x) && reader.ReadDouble(out.y) && reader.ReadDouble(out.z);
}

} // namespace

// The first byte is a set of flags saying which parts follow, in a fixed order: origin, two axes,
// scale. A clear flag means the stream holds nothing for that part and its member keeps its value.
// With translation and uniform scale alone, four doubles follow.
bool KvCartesianTransformation3d::Read(KvgDeserialization& reader) {
    std::uint8_t behaviour = 0;
    if (!reader.ReadCharacter(behaviour))
        return KV_READ_FAIL(reader);
    m_behaviour = behaviour;

    // Declared outside the branch because the rotation step hands it on as the origin of the frame
    // it builds from the axes.
    KvgVector3d origin;
    if (behaviour & kTranslate) {
        if (!ReadVector(reader, origin))
            return KV_READ_FAIL(reader);
        m_placement = KvgAxis2Placement();
        (void)m_placement.Translate(origin); // translating cannot fail
    }
    if (behaviour & kRotate) {
        KvgVector3d x, y;
        if (!ReadVector(reader, x) || !ReadVector(reader, y))
            return KV_READ_FAIL(reader);
        // X normalised, Z = X x Y normalised, Y = Z x X.
        (void)m_placement.SetFromAxes(origin, x, y, false); // a frame not built keeps what was set
    }
    // Non-uniform scale wins when both scale flags are set: three doubles are read and no uniform
    // one is looked for.
    if (behaviour & kNonUniformScale) {
        KvgVector3d scales;
        if (!ReadVector(reader, scales))
            return KV_READ_FAIL(reader);
        m_scale = scales;
    } else if (behaviour & kUniformScale) {
        double s = 1.0;
        if (!reader.ReadDouble(s))
            return KV_READ_FAIL(reader);
        m_scale = KvgVector3d{s, s, s};
    }
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader);
    return true;
}

bool KvGeneralTransformation3d::Read(KvgDeserialization& reader) {
    double* m = m_matrix.GetData();
    // Values go into the matrix storage in file order, without transposing. A failure at i = 5
    // leaves elements 0 to 4 already replaced.
    for (int i = 0; i < 16; ++i) {
        double value = 0.0;
        if (!reader.ReadDouble(value))
            return KV_READ_FAIL(reader);
        m[i] = value;
    }
    if (!reader.ReadSchemaExtension(kPRCType))
        return KV_READ_FAIL(reader);
    return true;
}

// The base has no content of its own, so it takes nothing from the stream and succeeds.
bool KvTransformation3d::Read(KvgDeserialization&) {
    return true;
}
