// The read slots of the curve classes: the curve head, and the classes that read no more than their base.

#include "KvKernel/KvKGeom/KvgCurve.h"
#include "KvKernel/KvKGeom/KvgSatCrvOnSurf.h"
#include "KvKernel/KvKGeom/KvgSatIntCur.h"
#include "KvKernel/KvKGeom/serialization/KvgGeometryHeadReaders.h"

bool KvgCurve::Read(KvgDeserialization& reader) {
    return ReadCurveHead(reader, *this);
}

bool KvgSatIntCur::Read(KvgDeserialization& reader) {
    return KvgCurve::Read(reader);
}

bool KvgSatCrvOnSurf::Read(KvgDeserialization& reader) {
    return KvgSatIntCur::Read(reader);
}
