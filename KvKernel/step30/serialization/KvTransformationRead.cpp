// The bodies of the cartesian (202) and general (207) transformation entities.
#include "KvKernel/KvKGeom/serialization/KvReadStatus.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"
#include "KvKernel/base/KvStatusCodes.h"
#include "KvKernel/step30/KvCartesianTransformation3d.h"
#include "KvKernel/step30/KvGeneralTransformation3d.h"

namespace {

// A failing step: status 1 unless one is set, the source position to the kernel report, answer 0.
int Fail(KvgDeserialization& reader, int line) {
    reader.SetStatusOnce(kKvReadCorrupted);
    ReportKernelError(kKvSevere, u"" __FILE__, line);
    return 0;
}

bool ReadVector(KvgDeserialization& reader, KvgVector3d& out) {
    return reader.ReadDouble(out.x) && reader.ReadDouble(out.y) && reader.ReadDouble(out.z);
}

} // namespace

int KvCartesianTransformation3d::Read(KvgDeserialization& reader) {
    std::uint8_t behaviour = 0;
    if (!reader.ReadCharacter(behaviour))
        return Fail(reader, __LINE__);
    m_behaviour = behaviour;

    KvgVector3d origin;
    if (behaviour & kTranslate) {
        if (!ReadVector(reader, origin))
            return Fail(reader, __LINE__);
        m_placement = KvgAxis2Placement();
        m_placement.Translate(origin);
    }
    if (behaviour & kRotate) {
        KvgVector3d x, y;
        if (!ReadVector(reader, x) || !ReadVector(reader, y))
            return Fail(reader, __LINE__);
        // X normalised, Z = X x Y normalised, Y = Z x X.
        m_placement.SetFromAxes(origin, x, y, false);
    }
    if (behaviour & kNonUniformScale) {
        KvgVector3d scales;
        if (!ReadVector(reader, scales))
            return Fail(reader, __LINE__);
        m_scale = scales;
    } else if (behaviour & kUniformScale) {
        double s = 1.0;
        if (!reader.ReadDouble(s))
            return Fail(reader, __LINE__);
        m_scale = KvgVector3d{s, s, s};
    }
    if (!reader.ReadSchemaExtension(kPRCType))
        return Fail(reader, __LINE__);
    return 1;
}

int KvGeneralTransformation3d::Read(KvgDeserialization& reader) {
    double* m = m_matrix.GetData();
    for (int i = 0; i < 16; ++i) {
        double value = 0.0;
        if (!reader.ReadDouble(value))
            return Fail(reader, __LINE__);
        m[i] = value;
    }
    if (!reader.ReadSchemaExtension(kPRCType))
        return Fail(reader, __LINE__);
    return 1;
}
