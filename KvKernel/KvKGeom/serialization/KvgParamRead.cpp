// The read slots of the parameter mappings of curves and surfaces.

#include "KvKernel/KvKGeom/KvgAngleDegParam1d.h"
#include "KvKernel/KvKGeom/KvgAngleParam1d.h"
#include "KvKernel/KvKGeom/KvgAngleRadParam1d.h"
#include "KvKernel/KvKGeom/KvgParam1d.h"
#include "KvKernel/KvKGeom/KvgParam2d.h"
#include "KvKernel/KvKGeom/KvgPeriodicParam1d.h"
#include "KvKernel/KvKGeom/serialization/KvReadFailure.h"
#include "KvKernel/KvKGeom/serialization/KvgBaseTypeReaders.h"
#include "KvKernel/KvKGeom/serialization/KvgDeserialization.h"

#include <cstdint>

bool KvgParam1d::Read(KvgDeserialization& reader) {
    // The fields are read into locals first, so a failed read leaves the mapping as it was.
    KvgInterval interval;
    double a = 0.0;
    double b = 0.0;
    if (!ReadInterval(reader, interval) || !reader.ReadDouble(a) || !reader.ReadDouble(b))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    m_interval = interval;
    m_a = a;
    m_b = b;
    return true;
}

bool KvgPeriodicParam1d::Read(KvgDeserialization& reader) {
    return KvgParam1d::Read(reader);
}

bool KvgAngleParam1d::Read(KvgDeserialization& reader) {
    // The base read must come first, since the line for m_r uses the interval it stores. It has
    // reported its own failure already.
    if (!KvgParam1d::Read(reader))
        return false;
    m_p0 = 0.0;
    // m_halfTurn is not part of the record and must be set before the read; a half turn of 180
    // gives 360 here.
    m_T = 2.0 * m_halfTurn;
    m_r = MapParameter(m_interval.min);
    return true;
}

bool KvgAngleDegParam1d::Read(KvgDeserialization& reader) {
    return KvgAngleParam1d::Read(reader);
}

bool KvgAngleRadParam1d::Read(KvgDeserialization& reader) {
    return KvgAngleParam1d::Read(reader);
}

bool KvgParam2d::Read(KvgDeserialization& reader) {
    std::uint8_t swap = 0;
    KvgBox2d domain;
    double aU = 0.0;
    double aV = 0.0;
    double bU = 0.0;
    double bV = 0.0;
    // The stream gives both a values before both b values, so they are regrouped by direction
    // below.
    if (!reader.ReadBoolean(swap) || !ReadBox2d(reader, domain) || !reader.ReadDouble(aU) || !reader.ReadDouble(aV) ||
        !reader.ReadDouble(bU) || !reader.ReadDouble(bV))
        return KV_READ_FAIL(reader, kKvReadStatusKept);
    // The two mappings are made only after the last field is read, so a failure leaves the old
    // mappings, swap flag and domain in place. Each takes its interval from the matching side of
    // the box.
    AdoptParams(new KvgParam1d(domain.GetURange(), aU, bU), new KvgParam1d(domain.GetVRange(), aV, bV));
    m_swapped = swap != 0;
    m_domain = domain;
    return true;
}
